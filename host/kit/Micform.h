#pragma once
// The empty bases of backing forms and wizards. They add nothing, but their
// class names take part in the layout lookup of their descendants.

#include "host/kit/DFMInDLL.h"

namespace kls {

class TFormBackingBase : public TFormInDLL {
    VCL_CLASS(TFormBackingBase, TFormInDLL)
public:
    using TFormInDLL::TFormInDLL;
};

class TFormBacking : public TFormBackingBase {
    VCL_CLASS(TFormBacking, TFormBackingBase)
public:
    using TFormBackingBase::TFormBackingBase;
};

} // namespace kls
