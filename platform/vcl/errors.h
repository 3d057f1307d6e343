#pragma once
// The exception classes that the class library raises, and the library's own
// message texts. Every class is exported with an out-of-line destructor, so
// that one shared object can catch by type what another one throws.

#include "vcl/exception.h"
#include "vcl/export.h"

#include <string>

namespace vcl {

// Message texts of the class library (format-routine placeholders).
inline constexpr const char* SOperationAborted = "Operation aborted";
inline constexpr const char* SInvalidFormat = "Format '%s' invalid or incompatible with argument";
inline constexpr const char* SInvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* SInvalidDate = "'%s' is not a valid date";
inline constexpr const char* SInvalidTime = "'%s' is not a valid time";
inline constexpr const char* SInvalidDateTime = "'%s' is not a valid date and time";
inline constexpr const char* SDateEncodeError = "Invalid argument to date encode";
inline constexpr const char* STimeEncodeError = "Invalid argument to time encode";
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
inline constexpr const char* SListCountError = "List count out of bounds (%d)";
inline constexpr const char* SDuplicateString = "String list does not allow duplicates";
inline constexpr const char* SSortedListError = "Operation not allowed on sorted string list";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SInvalidProperty = "Invalid property value";
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* SFReadError = "Cannot read file \"%s\". %s";
inline constexpr const char* SFWriteError = "Cannot write file \"%s\". %s";
inline constexpr const char* SStreamSizeError = "Cannot change the size of \"%s\". %s";
inline constexpr const char* SResNotFound = "Resource %s not found";
inline constexpr const char* SCantWriteResourceStream =
    "Can't write to a read-only resource stream";
inline constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
inline constexpr const char* SInvalidCast = "Invalid class typecast";

#define KLSVCL_DECLARE_EXCEPTION(Class, Base)                                                      \
    class KLSVCL_EXPORT Class : public Base {                                                      \
    public:                                                                                        \
        using Base::Base;                                                                          \
        ~Class() override;                                                                         \
    };

// The silent abort: the application object drops it without a message.
class KLSVCL_EXPORT EAbort : public Exception {
public:
    EAbort() : Exception(SOperationAborted) {}
    using Exception::Exception;
    ~EAbort() override;
};

KLSVCL_DECLARE_EXCEPTION(EConvertError, Exception)
KLSVCL_DECLARE_EXCEPTION(EInvalidCast, Exception)
KLSVCL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
KLSVCL_DECLARE_EXCEPTION(EListError, Exception)
KLSVCL_DECLARE_EXCEPTION(EStringListError, Exception)
KLSVCL_DECLARE_EXCEPTION(EOutOfMemory, Exception)
KLSVCL_DECLARE_EXCEPTION(EResNotFound, Exception)
KLSVCL_DECLARE_EXCEPTION(EStreamError, Exception)
KLSVCL_DECLARE_EXCEPTION(EFilerError, EStreamError)
KLSVCL_DECLARE_EXCEPTION(EReadError, EFilerError)
KLSVCL_DECLARE_EXCEPTION(EWriteError, EFilerError)
KLSVCL_DECLARE_EXCEPTION(EFOpenError, EStreamError)
KLSVCL_DECLARE_EXCEPTION(EFCreateError, EStreamError)

// A file operation of the run-time library failed; ErrorCode is the OS error.
class KLSVCL_EXPORT EInOutError : public Exception {
public:
    EInOutError(std::string message, int errorCode)
        : Exception(std::move(message)), ErrorCode(errorCode) {}
    ~EInOutError() override;

    int ErrorCode = 0;
};

#undef KLSVCL_DECLARE_EXCEPTION

} // namespace vcl
