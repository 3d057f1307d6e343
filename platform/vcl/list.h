#pragma once
// TList: an ordered list of untyped pointers that owns none of them. Index
// errors raise EListError "List index out of bounds (<index>)". Derived lists
// that own their items free them in their own destructor or Clear.

#include "vcl/export.h"
#include "vcl/object.h"

#include <functional>
#include <vector>

namespace vcl {

// Negative, zero or positive as item1 sorts before, with or after item2.
using TListSortCompare = std::function<int(void* item1, void* item2)>;

class KLSVCL_EXPORT TList : public TObject {
public:
    TList() = default;
    ~TList() override;

    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    // Removes the first occurrence; its former index, or -1 when absent.
    int Remove(void* item);
    int IndexOf(void* item) const;
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    virtual void Clear();

    int Count() const { return static_cast<int>(FList.size()); }
    void SetCount(int count);
    int Capacity() const { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int capacity);

    void* Items(int index) const;
    void SetItems(int index, void* item);
    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }

    // Sorts with `compare`; items that compare equal keep their order.
    void Sort(const TListSortCompare& compare);

    [[noreturn]] static void Error(const char* message, int data);

protected:
    void CheckIndex(int index) const;

private:
    std::vector<void*> FList;
};

} // namespace vcl
