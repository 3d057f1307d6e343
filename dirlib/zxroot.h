#pragma once
// The library's object model: reference-counted objects with an owner that
// is told when they go away, lists of them, the schema object and the
// client's Unicode tables.
//
// Objects are created with new and end through Release or Destroy, never
// through delete: destruction may refuse (an object still referenced, or
// owned by an object that does not let its children go), and a refused
// object stays alive.

#include "vcl/object.h"
#include "zarnix/zxloc.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kls {

class TZXRoot : public vcl::TObject {
public:
    TZXRoot() = default;

    std::int32_t RefCount = 1;
    TZXRoot* Owner = nullptr;
    bool Invalid = false;

    virtual const char* ClassName() const { return "TZXRoot"; }
    virtual void SetOwner(TZXRoot* owner);
    virtual void Invalidate();
    virtual void ChildDestroying(TZXRoot* child);
    virtual void ChildInvalidated(TZXRoot* child);

    void AddRef() { ++RefCount; }
    static void Release(TZXRoot* object);
    void ReleaseChild(TZXRoot* object);

    // Runs the clean-up of every class, most derived first, then refuses
    // with EVQRError 54 while more than one reference is held, tells the
    // owner (which may refuse), and frees the object.
    void Destroy();

protected:
    ~TZXRoot() override = default;
    // A class's own clean-up; an override calls its base's last.
    virtual void CleanUp() {}
};

class TZXList : public TZXRoot {
public:
    // Without an owner the list is standalone: its own owner, holding each object once.
    explicit TZXList(TZXRoot* owner = nullptr);

    std::vector<TZXRoot*> Items;
    bool Standalone = false;

    const char* ClassName() const override { return "TZXList"; }
    int Add(TZXRoot* object);
    int Count() const { return static_cast<int>(Items.size()); }
    TZXRoot* Item(int index) const { return Items.at(static_cast<std::size_t>(index)); }
    void ReleaseItem(int index);
    void Clear();
    void ChildDestroying(TZXRoot* child) override;

protected:
    void CleanUp() override;
};

class TDSBase : public TZXRoot {
public:
    const char* ClassName() const override { return "TDSBase"; }
};

class TDSSchema : public TDSBase {
public:
    TDSSchema();
    const char* ClassName() const override { return "TDSSchema"; }

    TZXList* Attributes = nullptr;
    TZXList* Classes = nullptr;
    TZXList* Syntaxes = nullptr;

protected:
    void CleanUp() override;
};

class TZXUnicodeTables : public TZXRoot {
public:
    // Loads the tables for the environment's locale; tables loaded before
    // are accepted. A failure raises EZarnix.
    TZXUnicodeTables();
    const char* ClassName() const override { return "TZXUnicodeTables"; }

    std::string LocaleName;
    ZXLocaleConv Conventions{};

protected:
    void CleanUp() override;
};

// The one process-wide instance, none until first needed.
extern TZXUnicodeTables* UnicodeTables;
void EnsureUnicodeTables();

} // namespace kls
