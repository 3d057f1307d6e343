#pragma once
// The tree walker: a thread that walks the directory depth first from a start
// container and reports, in licence mode, each product container whose
// publisher, product and version match the criteria (with its brief summary)
// or, in catalog mode, each master or slave catalog whose name matches. It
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
#include <vector>

namespace kls {

enum : std::uint8_t { WalkLicences = 0, WalkCatalogs = 1 };

class TTreeWalker : public vcl::TThread {
public:
    // Starts the walk at once; the thread may be running before this returns.
    // FoundCallback and DoneCallback run on the main thread, ErrorCallback and
    // CancelQuery on the walker's thread. All four must be given. A match's
    // brief summary is fetched on the main thread, with its found report.
    TTreeWalker(const SearchParams& Criteria, vcl::TObject* Owner, std::uint8_t Mode,
                TFoundCallback FoundCallback, TErrorCallback ErrorCallback,
                TDoneCallback DoneCallback, TCancelQuery CancelQuery);
    ~TTreeWalker() override;

    // True until the walker has been asked to terminate.
    bool Running() const { return !Terminated(); }

protected:
    void Execute() override;

private:
    void Walk(const char* Start);
    void WalkContainer(std::int32_t Context, const std::string& Container);
    void FindObjectsByClass(const std::string& Container, const char* ClassName);
    void FindCatalogObjects(const std::string& Container, const char* ClassName);
    // Lists Container's objects of ClassName through a duplicate of the
    // walker's context and hands each name to Found.
    void ListObjects(const std::string& Container, const char* ClassName, bool TypedNames,
                     const std::function<void(const char* Name)>& Found);
    std::vector<std::string> ListSubContainers(std::int32_t Context, const std::string& Container);
    void ReportFound();

    std::unique_ptr<TFoundData> FoundData;
    std::unique_ptr<TWildcard> Wildcard;
    TFoundCallback FoundCallback;
    TErrorCallback ErrorCallback;
    TDoneCallback DoneCallback;
    TCancelQuery CancelQuery;
    SearchParams Criteria;
    std::uint8_t Mode;
    vcl::TObject* Owner; // not owned
    bool KeepGoing = true;
    std::int32_t WalkContext = -328; // the context of the walk while it runs
};

} // namespace kls
