#pragma once
// String lists. TStrings is the abstract list of texts with an attached
// object each (never owned by the list); TStringList keeps them in memory,
// optionally sorted.
//
// Comparison of texts is locale-aware: AnsiCompareText, or AnsiCompareStr
// when CaseSensitive is set. A sorted list keeps its order on every Add;
// Duplicates says what an Add of a text that is already there does:
// dupIgnore adds nothing (AddObject then attaches the new object to the entry
// that is there), dupAccept adds it, dupError raises EStringListError.
// Index errors raise EStringListError "List index out of bounds (<index>)".

#include "vcl/export.h"
#include "vcl/object.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

class TStream;
class TStringList;

enum TDuplicates { dupIgnore, dupAccept, dupError };

class KLSVCL_EXPORT TStrings : public TObject {
public:
    ~TStrings() override;

    virtual int Count() const = 0;
    virtual std::string Strings(int index) const = 0;
    virtual void SetStrings(int index, const std::string& text);
    virtual TObject* Objects(int index) const;
    virtual void SetObjects(int index, TObject* object);

    virtual int Add(const std::string& text);
    virtual int AddObject(const std::string& text, TObject* object);
    virtual void Insert(int index, const std::string& text) = 0;
    void InsertObject(int index, const std::string& text, TObject* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Exchange(int index1, int index2);
    virtual void Move(int curIndex, int newIndex);

    virtual int IndexOf(const std::string& text) const;
    int IndexOfObject(const TObject* object) const;

    // Copies texts and objects of `source`, after (Assign: in place of) ours.
    void AddStrings(const TStrings& source);
    virtual void Assign(const TStrings& source);

    // Every text followed by CR LF. SetText splits at CR LF, LF or CR; a
    // final line end makes no empty last text.
    std::string Text() const;
    virtual void SetText(std::string_view text);

    // The texts' bytes as they are (the code page is not changed). A file
    // name is in the ANSI code page. A failed load leaves the list as it was;
    // a failed save leaves the file as it was.
    void SaveToStream(TStream& stream) const;
    void LoadFromStream(TStream& stream);
    void SaveToFile(const std::string& fileName) const;
    void LoadFromFile(const std::string& fileName);

    // Change notifications wait until the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();

protected:
    virtual void SetUpdateState(bool updating);
    virtual int CompareStrings(const std::string& s1, const std::string& s2) const;
    int UpdateCount() const { return FUpdateCount; }

private:
    int FUpdateCount = 0;
};

// Negative, zero or positive as entry index1 sorts before, with or after
// entry index2.
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

class KLSVCL_EXPORT TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FList.size()); }
    std::string Strings(int index) const override;
    void SetStrings(int index, const std::string& text) override;
    TObject* Objects(int index) const override;
    void SetObjects(int index, TObject* object) override;

    int Add(const std::string& text) override;
    // Not allowed on a sorted list (EStringListError).
    void Insert(int index, const std::string& text) override;
    void Delete(int index) override;
    void Clear() override;
    void Exchange(int index1, int index2) override;
    // Not allowed on a sorted list (EStringListError).
    void Move(int curIndex, int newIndex) override;
    int IndexOf(const std::string& text) const override;

    // Binary search of a sorted list: true when found; index is the entry
    // found (the first of equal ones under dupAccept) or the place where
    // the text would go.
    bool Find(const std::string& text, int& index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool caseSensitive);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    int CompareStrings(const std::string& s1, const std::string& s2) const override;
    virtual void Changed();
    virtual void Changing();

private:
    struct TStringItem {
        std::string FString;
        TObject* FObject = nullptr;
    };

    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& text);
    void QuickSort(int left, int right, const TStringListSortCompare& compare);

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
};

} // namespace vcl
