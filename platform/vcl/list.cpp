/*
 * Keeps the pointers in a vector and puts range checks in front of it, so that a bad index raises
 * EListError instead of reaching the vector. Insert has its own check because it also accepts the
 * position just past the end. The pointers are not freed here, so deleting or clearing leaves the
 * objects they point to alive.
 */
#include "vcl/list.h"

#include "vcl/errors.h"
#include "vcl/format.h"

#include <algorithm>

namespace vcl {

TList::~TList() = default;

void TList::Error(const char* message, int data) {
    throw EListError(Format(message, {data}));
}

void TList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        Error(SListIndexError, index);
    }
}

int TList::Add(void* item) {
    FList.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, void* item) {
    if (index < 0 || index > Count()) {
        Error(SListIndexError, index);
    }
    FList.insert(FList.begin() + index, item);
}

void TList::Delete(int index) {
    CheckIndex(index);
    FList.erase(FList.begin() + index);
}

int TList::Remove(void* item) {
    int index = IndexOf(item);
    if (index >= 0) {
        Delete(index);
    }
    return index;
}

int TList::IndexOf(void* item) const {
    auto it = std::find(FList.begin(), FList.end(), item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FList[index1], FList[index2]);
}

void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) {
        return;
    }
    CheckIndex(newIndex);
    void* item = Items(curIndex);
    // newIndex counts positions after the removal: moving 0 to 2 in A B C D gives B C A D. Both
    // indexes are checked before the erase, so an error leaves the list as it was.
    FList.erase(FList.begin() + curIndex);
    FList.insert(FList.begin() + newIndex, item);
}

void TList::Clear() {
    FList.clear();
    FList.shrink_to_fit();
}

void TList::SetCount(int count) {
    if (count < 0) {
        Error(SListCountError, count);
    }
    // Growing fills the new places with null; shrinking drops items from the end without freeing
    // them.
    FList.resize(static_cast<std::size_t>(count), nullptr);
}

void TList::SetCapacity(int capacity) {
    if (capacity < Count()) {
        Error(SListCapacityError, capacity);
    }
    if (capacity > Capacity()) {
        FList.reserve(static_cast<std::size_t>(capacity));
    } else {
        FList.shrink_to_fit();
    }
}

void* TList::Items(int index) const {
    CheckIndex(index);
    return FList[index];
}

void TList::SetItems(int index, void* item) {
    CheckIndex(index);
    FList[index] = item;
}

void TList::Sort(const TListSortCompare& compare) {
    // The comparison must be a consistent ordering, as std::stable_sort requires of its predicate.
    std::stable_sort(FList.begin(), FList.end(),
                     [&compare](void* a, void* b) { return compare(a, b) < 0; });
}

} // namespace vcl
