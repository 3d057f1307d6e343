#include "discovery/scancatalog.h"

#include "dirlib/zxerror.h"
#include "discovery/catalogbinding.h"
#include "usage/briefsummary.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"

#include <utility>

namespace kls {

const char* const ScanQueryHead = "SELECT DSObjectName,DSBaseClass FROM WHERE ";

namespace {

const char* const kProductClasses[] = {"KLSProduct", "KLS:Product Container"};

} // namespace

std::string ScanQueryText() {
    std::string where;
    for (const char* productClass : kProductClasses) {
        if (!where.empty()) {
            where += " OR ";
        }
        where += "(DSBaseClass = '";
        where += productClass;
        where += "')";
    }
    return ScanQueryHead + where;
}

TThreadScanCatalog::TThreadScanCatalog(const SearchParams& Criteria,
                                       TCatalogNameCallback CatalogNameCallback,
                                       TAddCallback AddCallback, TFoundCallback FoundCallback,
                                       TDoneCallback DoneCallback, TCancelQuery CancelQuery,
                                       const std::string& Catalog)
    : vcl::TThread(true), CatalogNameCallback(std::move(CatalogNameCallback)),
      AddCallback(std::move(AddCallback)), FoundCallback(std::move(FoundCallback)),
      DoneCallback(std::move(DoneCallback)), CancelQuery(std::move(CancelQuery)),
      Criteria(Criteria), Catalog(Catalog) {
    if (!this->CatalogNameCallback || !this->AddCallback || !this->DoneCallback ||
        !this->CancelQuery) {
        throw vcl::Exception("The catalog scan needs its callbacks");
    }
    FreeOnTerminate = true;
    DirectoryContext = ZX_NO_CONTEXT;
    OnTerminate = [this](vcl::TObject*) { TerminationHandler(); };
    FoundData = std::make_unique<TFoundData>(nullptr);
    Wildcard = std::make_unique<TWildcard>();
    OpenScanContext();
    Resume();
}

TThreadScanCatalog::~TThreadScanCatalog() = default;

// Failures here are not reported: the scan runs with the context as far as
// it could be set up.
void TThreadScanCatalog::OpenScanContext() {
    std::int32_t context = ZX_NO_CONTEXT;
    if (ZXDSCreateContextHandle(&context) != 0 || context == ZX_NO_CONTEXT) {
        DirectoryContext = ZX_NO_CONTEXT;
        return;
    }
    DirectoryContext = context;
    ZXDSSetContext(context, ZX_CTX_TREE_NAME, Criteria.TreeName);
    ZXDSSetContext(context, ZX_CTX_NAME_CONTEXT, Criteria.StartContext);
    std::uint32_t flags = 0;
    if (ZXDSGetContext(context, ZX_CTX_FLAGS, &flags) == 0) {
        flags |=
            ZX_FLAG_DEREFERENCE_ALIASES | ZX_FLAG_TRANSLATE_STRINGS | ZX_FLAG_CANONICALIZE_NAMES;
        ZXDSSetContext(context, ZX_CTX_FLAGS, &flags);
    }
}

void TThreadScanCatalog::CloseScanContext() {
    if (DirectoryContext != ZX_NO_CONTEXT) {
        ZXDSFreeContext(DirectoryContext);
        DirectoryContext = ZX_NO_CONTEXT;
    }
}

void TThreadScanCatalog::TerminationHandler() {
    auto release = [this] {
        CloseScanContext();
        FoundData.reset();
        Wildcard.reset();
    };
    try {
        DoneCallback();
    } catch (...) {
        release();
        throw;
    }
    release();
}

void TThreadScanCatalog::Execute() {
    if (Terminated()) {
        return;
    }
    Synchronize([this] { CatalogNameCallback(Catalog); });
    try {
        Scan();
    } catch (const EZarnix&) {
        // A directory failure just ends the scan.
    } catch (...) {
        ReportThreadFailure(this, std::current_exception());
    }
}

void TThreadScanCatalog::Scan() {
    std::int32_t query = 0;
    const std::string catalogName = "." + Catalog;
    if (kls::KDSCATOpenCatDB(&query, DirectoryContext, catalogName.c_str()) != 0) {
        Terminate();
        return;
    }
    struct CloseCatalog {
        std::int32_t& query;
        ~CloseCatalog() { kls::KDSCATCloseCatDB(&query); }
    } closeCatalog{query};

    FoundData->SetVersion(kls::KDSCATGetVersion(query, KDSCAT_VERSION_CATALOG));
    const std::string queryText = ScanQueryText();
    const KDSCATValue* nameValue = nullptr;
    const KDSCATValue* classValue = nullptr;
    kls::KDSCATCmd(query, queryText.c_str(), KDSCAT_CMD_QUERY, 0, 0);
    kls::KDSCATBind(query, 1, &nameValue, 0);
    kls::KDSCATBind(query, 2, &classValue, 0);
    kls::KDSCATRun(query);

    // While the cancel query answers true the records are passed over
    // unread, so the loop still reaches the end of the result.
    while (kls::KDSCATNextRecord(query) == 0) {
        if (CancelQuery()) {
            continue;
        }
        if (kls::KDSCATNextRow(query) != 0) {
            break;
        }
        // A row whose name holds no value is passed over.
        if (nameValue == nullptr || nameValue->Text == nullptr) {
            continue;
        }
        const std::string name = nameValue->Text;
        if (MatchProductName(name, Criteria, *Wildcard)) {
            ReportMatch(name);
        }
    }
}

void TThreadScanCatalog::ReportMatch(const std::string& Name) {
    FoundData->SetObject(Name);
    FoundData->FullName = FoundData->ObjectName();
    // The summary is fetched on the main thread, which also uses the run's
    // directory context, and the add changes the run's product list, which
    // only the main thread otherwise touches: neither use can overlap another.
    Synchronize([this] {
        FoundData->Summary = nullptr;
        auto summary = std::make_unique<TBriefSummary>(Criteria.TreeName, FoundData->FullName);
        const bool usable = summary->ErrorCode == 0;
        FoundData->Summary = summary.get();
        if (usable) {
            (void)summary.release(); // the add callback takes it
            AddCallback(FoundData.get());
        }
        if (FoundCallback) {
            (void)summary.release(); // the dialog frees one with an error
            FoundCallback(FoundData.get());
        }
        if (summary) {
            FoundData->Summary = nullptr; // nobody took it
        }
    });
}

} // namespace kls
