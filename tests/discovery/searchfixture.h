#pragma once
// What the search thread tests share: the directory fixture, a licensing
// service that answers from a small table, the run's directory context, and
// a recorder of a search's callbacks.

#include "dirlib/kds.h"
#include "discovery/founddata.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace kls::test {

// Points the directory client at tests/data/discovery/<file>.
void UseDirectory(const char* file);

// Installs the usage queries: every product has figures except "Gadget",
// whose fetch fails with status 7.
void InstallUsageService();

// The run's directory context on ACME_TREE, for the summaries' name handling.
class RunContext {
public:
    RunContext();
    ~RunContext();

private:
    std::unique_ptr<TKDS> FKDS;
};

// Records what a search reports, as lines ("enter <context>", "found <full
// name> #<count>" with " error <code>" for a failed summary, "catalog
// <name>.<context> #<count>"; names read in the current code page), and
// checks the thread each callback runs on.
class SearchRecorder {
public:
    ~SearchRecorder();

    void CatalogName(const std::string& name);
    void Found(TFoundData* found);
    bool Error(std::int32_t code, const char* name);
    bool Cancel();
    void Done();
    // Waits on the main thread's event loop until the done report came.
    bool WaitForDone();

    QStringList catalogNames;
    QStringList events;
    QStringList errors;
    int cancelQueries = 0;
    bool errorAnswer = true;
    std::function<void()> onError;    // runs in the error callback, before it answers
    int cancelAfter = -1;             // answer true from this query on (counting from 1)
    bool wrongThread = false;         // a callback ran on the wrong thread
    bool keepsUsableSummaries = true; // false: usable summaries went to the product list
    std::atomic<bool> done = false;
};

} // namespace kls::test
