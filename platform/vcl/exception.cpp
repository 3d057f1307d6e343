#include "vcl/exception.h"

namespace vcl {

Exception::Exception(std::string message, int helpContext)
    : FMessage(std::move(message)), FHelpContext(helpContext) {}

// Out of line, so that the class's type information lives in one library and
// exceptions thrown in one shared object are caught by type in another.
Exception::~Exception() = default;

const char* Exception::what() const noexcept { return FMessage.c_str(); }

} // namespace vcl
