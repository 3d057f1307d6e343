#include "dirlib/zxroot.h"

#include "dirlib/zxerror.h"
#include "zarnix/zxerrors.h"

#include <algorithm>
#include <iterator>

namespace kls {

TZXUnicodeTables* UnicodeTables = nullptr;

void TZXRoot::SetOwner(TZXRoot* owner) {
    if (Owner != nullptr && owner == nullptr)
        Invalid = true;
    Owner = owner;
}

void TZXRoot::Invalidate() {
    Invalid = true;
    if (Owner != nullptr)
        Owner->ChildInvalidated(this);
}

void TZXRoot::ChildDestroying(TZXRoot* child) {
    RaiseVQRError(56, {child->ClassName(), ClassName()});
}

void TZXRoot::ChildInvalidated(TZXRoot*) {}

void TZXRoot::Release(TZXRoot* object) {
    if (object == nullptr)
        return;
    if (--object->RefCount <= 0)
        object->Destroy();
}

void TZXRoot::ReleaseChild(TZXRoot* object) {
    if (object == nullptr)
        return;
    if (object->Owner == this)
        object->SetOwner(nullptr);
    Release(object);
}

void TZXRoot::Destroy() {
    CleanUp();
    if (RefCount > 1)
        RaiseVQRError(54, {ClassName(), RefCount});
    if (Owner != nullptr)
        Owner->ChildDestroying(this);
    delete this;
}

TZXList::TZXList(TZXRoot* owner) {
    Standalone = owner == nullptr;
    Owner = Standalone ? this : owner;
}

int TZXList::Add(TZXRoot* object) {
    if (object == nullptr)
        return 0;
    if (Standalone) {
        const auto found = std::find(Items.begin(), Items.end(), object);
        if (found != Items.end())
            return static_cast<int>(found - Items.begin());
    }
    Items.push_back(object);
    if (object->Owner == nullptr)
        object->SetOwner(Owner);
    if (object->Owner != Owner)
        object->AddRef();
    return Count() - 1;
}

void TZXList::ReleaseItem(int index) {
    Owner->ReleaseChild(Item(index));
}

void TZXList::Clear() {
    // Every entry is released once, even when a release takes one out of the
    // list; the later entries of an object that a release destroyed are
    // skipped, as they no longer refer to anything.
    std::vector<TZXRoot*> items = Items;
    for (auto it = items.begin(); it != items.end(); ++it) {
        TZXRoot* item = *it;
        if (item == nullptr)
            continue;
        const bool destroys = item->RefCount <= 1;
        Owner->ReleaseChild(item);
        if (destroys)
            std::replace(std::next(it), items.end(), item, static_cast<TZXRoot*>(nullptr));
    }
    Items.clear();
}

void TZXList::ChildDestroying(TZXRoot* child) {
    Items.erase(std::remove(Items.begin(), Items.end(), child), Items.end());
}

void TZXList::CleanUp() {
    Clear();
    Owner = nullptr; // the owner is not told
    TZXRoot::CleanUp();
}

TDSSchema::TDSSchema()
    : Attributes(new TZXList(this)), Classes(new TZXList(this)), Syntaxes(new TZXList(this)) {}

void TDSSchema::CleanUp() {
    for (TZXList** list : {&Attributes, &Classes, &Syntaxes}) {
        if (*list != nullptr) {
            (*list)->Destroy();
            *list = nullptr;
        }
    }
    TDSBase::CleanUp();
}

TZXUnicodeTables::TZXUnicodeTables() {
    LocaleName = ZXLsetlocale(0, "");
    ZXLlocaleconv(&Conventions);
    const std::int32_t status = ZXInitUnicodeTables(Conventions.country, Conventions.codePage);
    if (status != ZX_ERR_TABLES_ALREADY_LOADED)
        CheckZXError(status);
}

void TZXUnicodeTables::CleanUp() {
    CheckZXError(static_cast<std::int16_t>(ZXFreeUnicodeTables()));
    TZXRoot::CleanUp();
}

void EnsureUnicodeTables() {
    if (UnicodeTables == nullptr)
        UnicodeTables = new TZXUnicodeTables();
}

} // namespace kls
