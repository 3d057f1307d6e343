#include "vcl/object.h"

namespace vcl {

TObject::~TObject() = default;

} // namespace vcl
