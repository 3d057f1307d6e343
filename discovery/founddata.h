#pragma once
// The report of one search: what the thread is searching and what it found
// last. The thread that creates it owns it; the summary it names belongs to
// whoever receives the match.

#include "vcl/object.h"

#include <cstdint>
#include <string>

namespace kls {

class TBriefSummary;

class TFoundData : public vcl::TObject {
public:
    explicit TFoundData(vcl::TObject* owner);

    void SetTree(const std::string& tree);
    // Entering a container: the names of the last match are emptied.
    void SetContext(const std::string& context);
    void SetObject(const std::string& name);
    void SetCatalog(const std::string& name);
    void SetVersion(const std::string& text);

    const std::string& Tree() const { return FTree; }
    const std::string& Context() const { return FContext; }
    const std::string& ObjectName() const { return FObjectName; }
    const std::string& CatalogName() const { return FCatalogName; }
    const std::string& Version() const { return FVersion; }
    vcl::TObject* Owner() const { return FOwner; }

    // Set by the threads directly, read as fields.
    TBriefSummary* Summary = nullptr; // not owned
    std::string FullName;
    std::int32_t Count = 0;

private:
    std::string FTree;
    std::string FContext;
    std::string FObjectName;
    std::string FCatalogName;
    std::string FVersion;
    vcl::TObject* FOwner; // not owned
};

} // namespace kls
