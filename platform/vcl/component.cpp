/*
 * Keeps the tree of owned components and the links through which they learn of each other's end.
 * InsertComponent and RemoveComponent pair a Notification with the plain list changes made by
 * Insert and Remove. Destruction reports to linked components first, then frees the owned ones,
 * then leaves the owner. Separately, one process-wide state gathers freshly read components until
 * NotifyGlobalLoading calls Loaded on them; the order is begin, add, notify, end.
 */
#include "vcl/component.h"

#include "vcl/exception.h"

#include <algorithm>
#include <cctype>

namespace vcl {

namespace {

struct GlobalLoading {
    int Depth = 0;
    std::vector<TComponent*> Collected;
};

GlobalLoading& globalLoading() {
    static GlobalLoading state;
    return state;
}

void erase(std::vector<TComponent*>& list, TComponent* component) {
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

} // namespace

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               // tolower is undefined for negative values other than EOF, hence the unsigned char
               // parameters.
               return std::tolower(x) == std::tolower(y);
           });
}

bool TClassInfo::InheritsFrom(const char* name) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (std::string_view(c->Name) == name)
            return true;
    return false;
}

TPersistent::~TPersistent() = default;

const TClassInfo* TPersistent::StaticClassInfo() {
    static const TClassInfo info{"TPersistent", nullptr};
    return &info;
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

// The derived parts are already gone here, so whoever is notified may use the pointer only as a
// TComponent. The loop walks a copy because a Notification override may change the list.
TComponent::~TComponent() {
    Destroying();
    for (TComponent* other : std::vector<TComponent*>(FFreeNotifies)) {
        // Unlinking before the call keeps `other` from pointing back at a component that is going
        // away.
        erase(other->FFreeNotifies, this);
        other->Notification(this, TOperation::opRemove);
    }
    FFreeNotifies.clear();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
    // A component freed while a bracket is open must not be notified later.
    std::replace(globalLoading().Collected.begin(), globalLoading().Collected.end(),
                 static_cast<TComponent*>(this), static_cast<TComponent*>(nullptr));
}

void TComponent::Destroying() {
    FComponentState |= csDestroying;
}

void TComponent::SetName(const std::string& name) {
    if (name == FName)
        return;
    if (FOwner && !name.empty()) {
        TComponent* same = FOwner->FindComponent(name);
        // The second test lets a component change just the case of its own name, such as edit1 to
        // Edit1.
        if (same && same != this)
            throw Exception("A component named " + name + " already exists");
    }
    FName = name;
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!FOwner)
        return -1;
    const auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    if (name.empty())
        return nullptr;
    for (TComponent* c : FComponents)
        if (SameName(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    if (!component || component->FOwner == this)
        return;
    // The clash is checked before the old owner lets go, so a throw leaves the component where it
    // was.
    if (!component->FName.empty() && FindComponent(component->FName))
        throw Exception("A component named " + component->FName + " already exists");
    if (component->FOwner)
        component->FOwner->RemoveComponent(component);
    Insert(component);
    Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->FOwner != this)
        return;
    // Sent while the component is still listed and its FOwner is still set; Remove clears both.
    Notification(component, TOperation::opRemove);
    Remove(component);
}

void TComponent::Insert(TComponent* component) {
    FComponents.push_back(component);
    component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
    erase(FComponents, component);
    component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* last = FComponents.back();
        // Detaching first clears FOwner, so the child's destructor does not call back into
        // RemoveComponent. The last entry is read afresh each round because a destructor may free
        // siblings too.
        Remove(last);
        delete last;
    }
}

void TComponent::SetLoading() {
    FComponentState |= csLoading;
}

void TComponent::Loaded() {
    FComponentState &= ~static_cast<unsigned>(csLoading);
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this)
        return;
    // The link is stored on both sides, so whichever component goes first tells the other; a
    // repeated request adds nothing.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(component);
        component->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component)
        return;
    erase(FFreeNotifies, component);
    erase(component->FFreeNotifies, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // Removals travel down through the owned components, skipping the one that leaves; insertions
    // stop here.
    if (operation == TOperation::opRemove)
        for (TComponent* c : FComponents)
            if (c != component)
                c->Notification(component, operation);
}

void BeginGlobalLoading() {
    ++globalLoading().Depth;
}

void NotifyGlobalLoading() {
    // By index: a Loaded override may free a component (its entry becomes
    // empty) or read another layout (its entries are appended).
    std::vector<TComponent*>& collected = globalLoading().Collected;
    for (std::size_t i = 0; i < collected.size(); ++i)
        if (TComponent* c = collected[i])
            c->Loaded();
    collected.clear();
}

void EndGlobalLoading() {
    GlobalLoading& state = globalLoading();
    // Brackets nest: at depth 2 the first call leaves 1 and keeps the list. A surplus call at
    // depth 0 does nothing.
    if (state.Depth > 0 && --state.Depth == 0)
        state.Collected.clear();
}

bool IsGlobalLoading() {
    return globalLoading().Depth > 0;
}

void AddGlobalLoaded(TComponent* component) {
    globalLoading().Collected.push_back(component);
}

} // namespace vcl
