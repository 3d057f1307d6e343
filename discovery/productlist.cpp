#include "discovery/productlist.h"

#include "discovery/founddata.h"
#include "usage/briefsummary.h"

namespace kls {

namespace {
TProductList* RunList = nullptr;
}

TProductList* RunProductList() {
    return RunList;
}
void SetRunProductList(TProductList* list) {
    RunList = list;
}

TProductList::TProductList() {
    SetSorted(true);
    SetDuplicates(vcl::dupIgnore);
}

TProductList::~TProductList() {
    ReleaseDroppedSummaries();
    for (int i = 0; i < Count(); ++i) {
        delete Objects(i);
    }
}

void TProductList::SetContext(const std::string& treeName, const std::string& startContext) {
    TreeName = treeName;
    StartContext = startContext;
}

int TProductList::AddObject(const std::string& text, vcl::TObject* object) {
    int index = 0;
    if (Find(text, index)) {
        vcl::TObject* replaced = Objects(index);
        if (replaced != object) {
            Drop(replaced);
        }
    }
    return TStringList::AddObject(text, object);
}

void TProductList::Clear() {
    for (int i = 0; i < Count(); ++i) {
        Drop(Objects(i));
    }
    TStringList::Clear();
}

void TProductList::ReleaseDroppedSummaries(const vcl::TObject* StillShown) {
    // A summary added again after it was dropped belongs to its entry.
    std::unordered_set<const vcl::TObject*> held;
    for (int i = 0; i < Count(); ++i) {
        held.insert(Objects(i));
    }
    std::vector<std::unique_ptr<vcl::TObject>> kept;
    for (auto& dropped : FDropped) {
        if (held.count(dropped.get()) != 0) {
            (void)dropped.release();
        } else if (dropped.get() == StillShown) {
            kept.push_back(std::move(dropped));
        }
    }
    FDropped = std::move(kept); // the rest are freed here
    FDroppedSet.clear();
    for (const auto& dropped : FDropped) {
        FDroppedSet.insert(dropped.get());
    }
}

void TProductList::Drop(vcl::TObject* summary) {
    if (summary != nullptr && FDroppedSet.insert(summary).second) {
        FDropped.emplace_back(summary);
    }
}

void AddFoundProduct(TFoundData* foundData) {
    TProductList* list = RunProductList();
    if (list == nullptr || foundData == nullptr || foundData->Summary == nullptr ||
        foundData->Summary->ErrorCode != 0) {
        return;
    }
    list->AddObject(foundData->FullName, foundData->Summary);
}

} // namespace kls
