#pragma once
// The format routine: Format(fmt, {args...}) with the placeholders
//   %[index:][-][width][.precision]type      and %% for a percent sign
// Types (either case): d decimal, u unsigned, x hexadecimal (upper-case
// digits), e scientific, f fixed, g general, n fixed with thousands
// separators, m money, p pointer, s string. '*' as index, width or
// precision takes the next argument, which must be an integer.
//
// Precision: d/u/x pad with zeros to that many digits; s cuts to that many
// bytes (never inside a double-byte character); f/n/m decimals (default 2);
// e/g significant digits (default 15). A negative 32-bit value under x shows
// the eight digits of its 32-bit form. p shows all digits of a pointer
// (sixteen on a 64-bit build). Floats use '.' as the decimal separator and
// ',' between thousands.
//
// A missing argument, an argument of the wrong kind (an integer under f, a
// float under d...) or a malformed placeholder raises EConvertError
// "Format '<fmt>' invalid or incompatible with argument".

#include "vcl/export.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vcl {

// One element of an argument list ("array of const"). Strings are held by
// view: build the list in the call's own expression, as Format({...}) does.
class TVarRec {
public:
    enum class Kind { Integer, Int64, Extended, String, Char, Boolean, Pointer };

    // 32-bit and narrower integers are Integer; wider ones and unsigned
    // 32-bit ones (which do not fit a signed 32-bit value) are Int64.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
        TVarRec(T value) { // NOLINT(google-explicit-constructor)
        if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>)) {
            FKind = Kind::Integer;
        } else {
            FKind = Kind::Int64;
        }
        FInt = static_cast<std::int64_t>(value);
    }
    TVarRec(bool value) : FKind(Kind::Boolean), FInt(value ? 1 : 0) {}
    TVarRec(char value) : FKind(Kind::Char), FInt(static_cast<unsigned char>(value)) {}
    TVarRec(float value) : FKind(Kind::Extended), FFloat(value) {}
    TVarRec(double value) : FKind(Kind::Extended), FFloat(value) {}
    TVarRec(long double value) : FKind(Kind::Extended), FFloat(value) {}
    TVarRec(std::string_view value) : FKind(Kind::String), FString(value) {}
    TVarRec(const std::string& value) : FKind(Kind::String), FString(value) {}
    TVarRec(const char* value) : FKind(Kind::String), FString(value ? value : "") {}
    TVarRec(const void* value) : FKind(Kind::Pointer), FPointer(value) {}
    TVarRec(std::nullptr_t) : FKind(Kind::Pointer), FPointer(nullptr) {}

    Kind VType() const { return FKind; }
    std::int64_t AsInt64() const { return FInt; }
    long double AsExtended() const { return FFloat; }
    std::string_view AsString() const { return FString; }
    const void* AsPointer() const { return FPointer; }

private:
    Kind FKind;
    std::int64_t FInt = 0;
    long double FFloat = 0;
    std::string_view FString;
    const void* FPointer = nullptr;
};

KLSVCL_EXPORT std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args);
// The same for an argument list that is passed on (an exception's arguments).
KLSVCL_EXPORT std::string FormatArgs(std::string_view fmt, std::span<const TVarRec> args);
KLSVCL_EXPORT void FmtStr(std::string& result, std::string_view fmt,
                          std::initializer_list<TVarRec> args);

} // namespace vcl
