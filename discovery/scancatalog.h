#pragma once
// The catalog scan: a thread that asks one directory catalog for every object
// of the two product container classes, matches each name against the
// criteria as the tree walk does, fetches a brief summary for each match,
// hands the usable ones to the add callback and reports every match. It
// frees itself when it ends; the done callback runs on the main thread first.

#include "discovery/founddata.h"
#include "discovery/searchparams.h"
#include "discovery/searchthread.h"
#include "discovery/wildcard.h"
#include "vcl/thread.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kls {

using TCatalogNameCallback = std::function<void(const std::string& Name)>;
using TAddCallback = std::function<void(TFoundData* FoundData)>;

// The query the scan sends.
extern const char* const ScanQueryHead;
std::string ScanQueryText();

class TThreadScanCatalog : public vcl::TThread {
public:
    // Catalog is the catalog's full name without a leading ".". Every callback
    // but FoundCallback must be given. CatalogNameCallback, FoundCallback and
    // DoneCallback run on the main thread, and so does AddCallback, handed
    // there with the found report so that it never overlaps another use of
    // the product list; CancelQuery runs on the scan's thread. The scan may
    // be running before this returns.
    TThreadScanCatalog(const SearchParams& Criteria, TCatalogNameCallback CatalogNameCallback,
                       TAddCallback AddCallback, TFoundCallback FoundCallback,
                       TDoneCallback DoneCallback, TCancelQuery CancelQuery,
                       const std::string& Catalog);
    ~TThreadScanCatalog() override;

protected:
    void Execute() override;

private:
    void OpenScanContext();
    void CloseScanContext();
    void Scan();
    void ReportMatch(const std::string& Name);
    void TerminationHandler();

    TCatalogNameCallback CatalogNameCallback;
    TAddCallback AddCallback;
    TFoundCallback FoundCallback;
    TDoneCallback DoneCallback;
    TCancelQuery CancelQuery;
    SearchParams Criteria;
    std::unique_ptr<TWildcard> Wildcard;
    std::string Catalog;
    std::unique_ptr<TFoundData> FoundData;
    std::int32_t DirectoryContext = -328;
};

} // namespace kls
