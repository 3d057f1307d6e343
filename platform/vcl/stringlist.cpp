/*
 * Keeps an ordered list of strings, each with an optional object pointer, and converts it to and
 * from text with line breaks. TStrings builds its compound operations from primitives such as
 * Insert, Delete and Strings, which TStringList supplies over a vector. Changes to that vector are
 * bracketed by Changing and Changed, which stay silent inside a BeginUpdate and EndUpdate pair so
 * that a batch is announced once. When the list is sorted, Add places items by binary search, and
 * calls that would choose a position or replace a text raise instead.
 */
#include "vcl/stringlist.h"

#include "vcl/errors.h"
#include "vcl/format.h"
#include "vcl/savefile.h"
#include "vcl/streams.h"
#include "vcl/sysutils.h"

#include <utility>

namespace vcl {

// --- TStrings ---------------------------------------------------------------

TStrings::~TStrings() = default;

void TStrings::SetStrings(int index, const std::string& text) {
    // The object is fetched first, since Delete drops it together with the text.
    TObject* object = Objects(index);
    Delete(index);
    InsertObject(index, text, object);
}

TObject* TStrings::Objects(int) const {
    return nullptr;
}

void TStrings::SetObjects(int, TObject*) {}

int TStrings::Add(const std::string& text) {
    int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::AddObject(const std::string& text, TObject* object) {
    // The index comes from Add because a sorted list picks the place itself. If Add returns an
    // existing item for an ignored duplicate, that item receives the new object.
    int index = Add(text);
    SetObjects(index, object);
    return index;
}

void TStrings::InsertObject(int index, const std::string& text, TObject* object) {
    Insert(index, text);
    SetObjects(index, object);
}

void TStrings::Exchange(int index1, int index2) {
    BeginUpdate();
    // The first item is copied because the next step overwrites it.
    std::string text = Strings(index1);
    TObject* object = Objects(index1);
    SetStrings(index1, Strings(index2));
    SetObjects(index1, Objects(index2));
    SetStrings(index2, text);
    SetObjects(index2, object);
    EndUpdate();
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) {
        return;
    }
    BeginUpdate();
    std::string text = Strings(curIndex);
    TObject* object = Objects(curIndex);
    Delete(curIndex);
    // newIndex counts positions after the removal: in A, B, C, D, moving 0 to 2 leaves B, C, D and
    // then gives B, C, A, D.
    InsertObject(newIndex, text, object);
    EndUpdate();
}

// Linear search for the first match, under whatever order CompareStrings defines; -1 if there is
// none.
int TStrings::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
        if (CompareStrings(Strings(i), text) == 0) {
            return i;
        }
    }
    return -1;
}

// Compares pointers, not contents; a null argument finds the first item without an object.
int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i) {
        if (Objects(i) == object) {
            return i;
        }
    }
    return -1;
}

void TStrings::AddStrings(const TStrings& source) {
    BeginUpdate();
    for (int i = 0; i < source.Count(); ++i) {
        AddObject(source.Strings(i), source.Objects(i));
    }
    EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
    // Assigning a list to itself must stop here, or Clear would empty the source before it is
    // copied.
    if (&source == this) {
        return;
    }
    BeginUpdate();
    Clear();
    AddStrings(source);
    EndUpdate();
}

std::string TStrings::Text() const {
    std::string result;
    for (int i = 0; i < Count(); ++i) {
        result.append(Strings(i));
        // The last line gets a break as well, so a and b become "a\r\nb\r\n", which SetText reads
        // back as two items.
        result.append("\r\n");
    }
    return result;
}

// Replaces the list with the lines of the text. "a\r\n\nb" gives a, an empty item and b; a break
// at the very end adds no empty item.
void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        Add(std::string(text.substr(i, end - i)));
        i = end;
        // The order matters: CR and then an optional LF count as one break, as does either alone,
        // while LF followed by CR counts as two.
        if (i < text.size() && text[i] == '\r') {
            ++i;
        }
        if (i < text.size() && text[i] == '\n') {
            ++i;
        }
    }
    EndUpdate();
}

void TStrings::SaveToStream(TStream& stream) const {
    std::string text = Text();
    stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

void TStrings::LoadFromStream(TStream& stream) {
    // Reads from the current position to the end, without rewinding. If nothing is left, the list
    // is simply emptied.
    std::int64_t size = stream.Size() - stream.Position();
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        stream.ReadBuffer(text.data(), size);
    }
    SetText(text);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    SaveFileWhole(fileName, [this](TStream& file) { SaveToStream(file); });
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TStrings::BeginUpdate() {
    // The state changes before the count rises, so the notification still sees a count of 0 and
    // goes out. Nested calls only raise the count.
    if (FUpdateCount == 0) {
        SetUpdateState(true);
    }
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // The count falls first, for the same reason: the outermost call must reach 0 before Changed
    // will notify. Each BeginUpdate needs its EndUpdate, or the list stays silent.
    if (--FUpdateCount == 0) {
        SetUpdateState(false);
    }
}

void TStrings::SetUpdateState(bool) {}

int TStrings::CompareStrings(const std::string& s1, const std::string& s2) const {
    return AnsiCompareText(s1, s2);
}

// --- TStringList ------------------------------------------------------------

TStringList::~TStringList() {
    // Detached first, so that no notification leaves a list that is being destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) {
        throw EStringListError(Format(SListIndexError, {index}));
    }
}

std::string TStringList::Strings(int index) const {
    CheckIndex(index);
    return FList[index].FString;
}

void TStringList::SetStrings(int index, const std::string& text) {
    // A new text in place could break the order that Find relies on. SetObjects has no such check,
    // as objects play no part in the order.
    if (FSorted) {
        throw EStringListError(SSortedListError);
    }
    CheckIndex(index);
    Changing();
    FList[index].FString = text;
    Changed();
}

TObject* TStringList::Objects(int index) const {
    CheckIndex(index);
    return FList[index].FObject;
}

void TStringList::SetObjects(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    FList[index].FObject = object;
    Changed();
}

int TStringList::Add(const std::string& text) {
    // The end of the list is the place for an unsorted list; Find replaces it with the sorted
    // position, so adding b to a, c goes to index 1. With dupAccept an equal text goes in ahead of
    // its equals.
    int index = Count();
    if (FSorted) {
        if (Find(text, index)) {
            if (FDuplicates == dupIgnore) {
                return index;
            }
            if (FDuplicates == dupError) {
                throw EStringListError(SDuplicateString);
            }
        }
    }
    InsertItem(index, text);
    return index;
}

void TStringList::Insert(int index, const std::string& text) {
    if (FSorted) {
        throw EStringListError(SSortedListError);
    }
    // Count itself is allowed here, meaning append, which CheckIndex would refuse.
    if (index < 0 || index > Count()) {
        throw EStringListError(Format(SListIndexError, {index}));
    }
    InsertItem(index, text);
}

// Checks neither index nor order; Add and Insert do that before calling it. The object starts as
// null.
void TStringList::InsertItem(int index, const std::string& text) {
    Changing();
    FList.insert(FList.begin() + index, TStringItem{text, nullptr});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    FList.erase(FList.begin() + index);
    Changed();
}

void TStringList::Clear() {
    // An empty list returns early, so no change is announced.
    if (FList.empty()) {
        return;
    }
    Changing();
    FList.clear();
    FList.shrink_to_fit();
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(FList[index1], FList[index2]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (FSorted) {
        throw EStringListError(SSortedListError);
    }
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    if (curIndex == newIndex) {
        return;
    }
    Changing();
    TStringItem item = std::move(FList[curIndex]);
    FList.erase(FList.begin() + curIndex);
    // After the erase the list is one shorter, so the last valid newIndex lands at its end: A, B,
    // C with 0 moved to 2 becomes B, C, A.
    FList.insert(FList.begin() + newIndex, std::move(item));
    Changed();
}

int TStringList::IndexOf(const std::string& text) const {
    if (!FSorted) {
        return TStrings::IndexOf(text);
    }
    int index = 0;
    return Find(text, index) ? index : -1;
}

// Binary search; the list must already be in CompareStrings order. When nothing matches, index is
// where the text belongs: looking for d in a, c, e returns false with index 2.
bool TStringList::Find(const std::string& text, int& index) const {
    bool found = false;
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int c = CompareStrings(FList[middle].FString, text);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                // Without accepted duplicates one match is enough, and low = middle ends the loop
                // because high is already below it. With dupAccept the search goes on to the left,
                // so b in a, b, b, b, c gives index 1, the first of the equals.
                if (FDuplicates != dupAccept) {
                    low = middle;
                }
            }
        }
    }
    index = low;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList& list, int i, int j) {
        return list.CompareStrings(list.FList[i].FString, list.FList[j].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& compare) {
    // A sorted list is left alone, since another order would make Find miss items.
    if (FSorted || Count() < 2) {
        return;
    }
    Changing();
    QuickSort(0, Count() - 1, compare);
    Changed();
}

// Partition exchange sort that compares by index, as the compare function
// expects. The scans are bounded, so a compare function that is not a
// consistent order gives some order, never an access outside the list.
void TStringList::QuickSort(int left, int right, const TStringListSortCompare& compare) {
    while (left < right) {
        int i = left;
        int j = right;
        // The pivot is held as an index, because the compare function takes indexes rather than
        // values.
        int pivot = left + (right - left) / 2;
        while (i <= j) {
            while (i < right && compare(*this, i, pivot) < 0) {
                ++i;
            }
            while (j > left && compare(*this, j, pivot) > 0) {
                --j;
            }
            if (i <= j) {
                if (i != j) {
                    std::swap(FList[i], FList[j]);
                }
                // A swap may move the pivot item, so its index follows it. In 3, 1, 2 the pivot is
                // 1 at index 1; swapping indexes 0 and 1 puts it at 0, and later comparisons must
                // use 0.
                if (pivot == i) {
                    pivot = j;
                } else if (pivot == j) {
                    pivot = i;
                }
                ++i;
                --j;
            }
        }
        // Recurse into the smaller part, loop over the larger one.
        if (j - left < right - i) {
            // The part recursed into is at most half the range, which keeps the stack depth
            // logarithmic even when the splits are poor.
            QuickSort(left, j, compare);
            left = i;
        } else {
            QuickSort(i, right, compare);
            right = j;
        }
    }
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == FSorted) {
        return;
    }
    if (sorted) {
        // Must run before the flag is set, because CustomSort does nothing on a list marked
        // sorted. Turning sorting off keeps the present order.
        Sort();
    }
    FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == FCaseSensitive) {
        return;
    }
    FCaseSensitive = caseSensitive;
    if (FSorted) {
        // The new case rule can change the order, so the list is sorted again. The flag is dropped
        // first, or SetSorted would see no change and return.
        FSorted = false;
        SetSorted(true);
    }
}

void TStringList::SetUpdateState(bool updating) {
    if (updating) {
        Changing();
    } else {
        Changed();
    }
}

int TStringList::CompareStrings(const std::string& s1, const std::string& s2) const {
    return FCaseSensitive ? AnsiCompareStr(s1, s2) : AnsiCompareText(s1, s2);
}

void TStringList::Changed() {
    // Silent during a batch; EndUpdate makes the one call that stands for all its changes.
    if (UpdateCount() == 0 && OnChange) {
        OnChange(this);
    }
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) {
        OnChanging(this);
    }
}

} // namespace vcl
