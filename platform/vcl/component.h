#pragma once
// Persistent objects and components: an owner keeps the components it owns in
// creation order, finds them by name, tells them when a layout has been read
// (Loaded) and frees them, last first, when it goes.

#include "vcl/export.h"
#include "vcl/object.h"

#include <string>
#include <vector>

namespace vcl {

// A class's name and its parent's, so that code can walk a class chain by
// name (layouts are looked up by class name, ancestors first).
struct KLSVCL_EXPORT TClassInfo {
    const char* Name;
    const TClassInfo* Parent;
    bool InheritsFrom(const char* name) const;
};

// Declares a class's run-time name. Every component class that layouts or
// class-name lookups can see uses it.
#define VCL_CLASS(Class, ParentClass)                                                              \
public:                                                                                            \
    static const ::vcl::TClassInfo* StaticClassInfo() {                                            \
        static const ::vcl::TClassInfo info{#Class, ParentClass::StaticClassInfo()};               \
        return &info;                                                                              \
    }                                                                                              \
    const ::vcl::TClassInfo* ClassType() const override {                                          \
        return StaticClassInfo();                                                                  \
    }                                                                                              \
                                                                                                   \
private:

class KLSVCL_EXPORT TPersistent : public TObject {
public:
    TPersistent() = default;
    ~TPersistent() override;

    static const TClassInfo* StaticClassInfo();
    virtual const TClassInfo* ClassType() const { return StaticClassInfo(); }
    std::string ClassName() const { return ClassType()->Name; }
};

enum TComponentStateFlag : unsigned {
    csLoading = 1u << 0,
    csDestroying = 1u << 1,
};
using TComponentState = unsigned;

enum class TOperation { opInsert, opRemove };

class KLSVCL_EXPORT TComponent : public TPersistent {
    VCL_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    // Names are unique among an owner's components, without regard to case.
    virtual void SetName(const std::string& name);
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // The owned component of that name (compared without case), or nullptr.
    TComponent* FindComponent(const std::string& name) const;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees the owned components, the most recently created first.
    void DestroyComponents();

    TComponentState ComponentState() const { return FComponentState; }
    bool IsLoading() const { return (FComponentState & csLoading) != 0; }
    bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
    // Marks the component as being read from a layout; Loaded clears it.
    void SetLoading();
    // Called once a layout that holds the component has been read.
    virtual void Loaded();

    // Asks to be told (Notification opRemove) when `component` goes away,
    // although it is not owned by this one.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

protected:
    // Tells an owner of components coming and going, and those that asked
    // for FreeNotification of this component's end.
    virtual void Notification(TComponent* component, TOperation operation);
    // Called first in the destructor of the most derived class that needs its
    // parts intact while owned components are freed.
    void Destroying();

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);

    TComponent* FOwner = nullptr;
    std::string FName;
    int FTag = 0;
    TComponentState FComponentState = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// The global-loading bracket: while one is open, the layout reader collects
// what it reads instead of notifying it; NotifyGlobalLoading then calls
// Loaded on each collected component, in order (a form once per layout).
KLSVCL_EXPORT void BeginGlobalLoading();
KLSVCL_EXPORT void NotifyGlobalLoading();
KLSVCL_EXPORT void EndGlobalLoading();
// True while a bracket is open; the reader then calls AddGlobalLoaded.
KLSVCL_EXPORT bool IsGlobalLoading();
KLSVCL_EXPORT void AddGlobalLoaded(TComponent* component);

// Case-insensitive comparison of component and resource names.
KLSVCL_EXPORT bool SameName(const std::string& a, const std::string& b);

} // namespace vcl
