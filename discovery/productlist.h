#pragma once
// The run's product list: the product containers the last search found, by
// full name in locale-aware order without regard to case, each with its brief
// summary, which the list owns.
//
// A summary the list drops (an entry's summary replaced by a later add of the
// same name, or every summary at a plain Clear) may still be on show, so it
// is not freed then: the list keeps it aside until ReleaseDroppedSummaries,
// which the main window calls once the audit table shows the new list, or
// until the list itself is destroyed.

#include "vcl/stringlist.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace kls {

class TFoundData;

class TProductList : public vcl::TStringList {
public:
    TProductList();
    ~TProductList() override;

    void SetContext(const std::string& treeName, const std::string& startContext);
    bool HasProducts() const { return Count() > 0; }

    // A name already there keeps its place and takes the new summary.
    int AddObject(const std::string& text, vcl::TObject* object) override;
    // Removes every entry; their summaries are kept aside, not freed.
    void Clear() override;
    // Frees the summaries dropped so far that no entry holds again, except
    // StillShown, which stays aside for a later release.
    void ReleaseDroppedSummaries(const vcl::TObject* StillShown = nullptr);
    std::size_t DroppedSummaryCount() const { return FDropped.size(); }

    std::string TreeName;
    std::string StartContext;
    bool UseCatalog = false;

private:
    void Drop(vcl::TObject* summary);

    std::vector<std::unique_ptr<vcl::TObject>> FDropped;
    std::unordered_set<const vcl::TObject*> FDroppedSet; // each dropped summary once
};

// The run's product list while a run has one (set and cleared by the launch).
TProductList* RunProductList();
void SetRunProductList(TProductList* list);

// The catalog scan's add callback: the found product goes into the run's list
// when its summary was fetched without error. Called on the main thread.
void AddFoundProduct(TFoundData* foundData);

} // namespace kls
