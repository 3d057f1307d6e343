#include "vcl/errors.h"

namespace vcl {

// Anchors each class's type information in this library.
EAbort::~EAbort() = default;
EConvertError::~EConvertError() = default;
EInvalidCast::~EInvalidCast() = default;
EInvalidOperation::~EInvalidOperation() = default;
EListError::~EListError() = default;
EStringListError::~EStringListError() = default;
EOutOfMemory::~EOutOfMemory() = default;
EResNotFound::~EResNotFound() = default;
EStreamError::~EStreamError() = default;
EFilerError::~EFilerError() = default;
EReadError::~EReadError() = default;
EWriteError::~EWriteError() = default;
EFOpenError::~EFOpenError() = default;
EFCreateError::~EFCreateError() = default;
EInOutError::~EInOutError() = default;

} // namespace vcl
