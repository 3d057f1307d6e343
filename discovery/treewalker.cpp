#include "discovery/treewalker.h"

#include "dirlib/kds.h"
#include "dirlib/zxerror.h"
#include "usage/briefsummary.h"
#include "vcl/sysutils.h"
#include "zarnix/zxdir.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxloc.h"

#include <cstring>
#include <utility>

namespace kls {

namespace {

constexpr std::int32_t kNoContext = ZX_NO_CONTEXT;
constexpr const char* kRoot = ZX_ROOT_NAME;
constexpr std::size_t kNameBufferSize = ZX_MAX_DN_BYTES + 1;
constexpr std::size_t kLeafBufferSize = 259;
constexpr std::size_t kReportedNameChars = 128;

[[noreturn]] void RaiseClientError(std::int32_t status) {
    throw EZarnix::CreateCode(status);
}

void CheckNonZero(std::int32_t status) {
    if (status != 0) {
        RaiseClientError(status);
    }
}

void CheckNegative(std::int32_t status) {
    if (status < 0) {
        RaiseClientError(status);
    }
}

std::int32_t DuplicateContext(std::int32_t context) {
    const std::int32_t duplicate = ZXDSDuplicateContext(context);
    if (duplicate == kNoContext) {
        RaiseClientError(kNoContext);
    }
    return duplicate;
}

void SetNameContext(std::int32_t context, const std::string& name) {
    CheckNonZero(ZXDSSetContext(context, ZX_CTX_NAME_CONTEXT, name.c_str()));
}

// Runs body, then release on every path; a failure of body goes on after
// the release. Callers check what release reported once body has succeeded.
template <typename Body, typename Release> void Finally(Body&& body, Release&& release) {
    try {
        body();
    } catch (...) {
        release();
        throw;
    }
    release();
}

bool SameTextIgnoringCase(const char* a, const char* b) {
    return vcl::CompareText(a, b) == 0;
}

} // namespace

TTreeWalker::TTreeWalker(const SearchParams& Criteria, vcl::TObject* Owner, std::uint8_t Mode,
                         TFoundCallback FoundCallback, TErrorCallback ErrorCallback,
                         TDoneCallback DoneCallback, TCancelQuery CancelQuery)
    : vcl::TThread(true), FoundCallback(std::move(FoundCallback)),
      ErrorCallback(std::move(ErrorCallback)), DoneCallback(std::move(DoneCallback)),
      CancelQuery(std::move(CancelQuery)), Criteria(Criteria), Mode(Mode), Owner(Owner) {
    if (!this->FoundCallback || !this->ErrorCallback || !this->DoneCallback || !this->CancelQuery) {
        throw vcl::Exception("The tree walker needs all four callbacks");
    }
    FreeOnTerminate = true;
    OnTerminate = [this](vcl::TObject*) { this->DoneCallback(); };
    FoundData = std::make_unique<TFoundData>(this->Owner);
    Wildcard = std::make_unique<TWildcard>();
    Resume();
}

TTreeWalker::~TTreeWalker() = default;

void TTreeWalker::Execute() {
    try {
        if (!Terminated()) {
            Walk(Criteria.StartContext);
        }
    } catch (const EZarnix& E) {
        ErrorCallback(E.Code, "");
    } catch (...) {
        ReportThreadFailure(this, std::current_exception());
    }
    Terminate();
}

void TTreeWalker::Walk(const char* Start) {
    if (Terminated()) {
        return;
    }
    const std::int32_t context = ZXDSCreateContext();
    if (context == kNoContext) {
        RaiseClientError(kNoContext);
    }
    std::int32_t freeStatus = 0;
    Finally(
        [&] {
            std::uint32_t flags = 0;
            CheckNonZero(ZXDSGetContext(context, ZX_CTX_FLAGS, &flags));
            flags |=
                ZX_FLAG_CANONICALIZE_NAMES | ZX_FLAG_TYPELESS_NAMES | ZX_FLAG_DEREFERENCE_ALIASES;
            CheckNonZero(ZXDSSetContext(context, ZX_CTX_FLAGS, &flags));
            CheckNonZero(ZXDSSetContext(context, ZX_CTX_NAME_CONTEXT, Start));
            CheckNonZero(ZXDSSetContext(context, ZX_CTX_TREE_NAME, Criteria.TreeName));
            FoundData->SetTree(Criteria.TreeName);
            WalkContext = context;
            WalkContainer(context, Start);
        },
        [&] {
            WalkContext = kNoContext;
            freeStatus = ZXDSFreeContext(context);
            Terminate();
        });
    CheckNonZero(freeStatus);
}

void TTreeWalker::WalkContainer(std::int32_t Context, const std::string& Container) {
    if (Terminated() || !KeepGoing) {
        return;
    }
    FoundData->SetContext(Container);
    Synchronize([this] { FoundCallback(FoundData.get()); });

    if (Mode == WalkLicences) {
        FindObjectsByClass(Container, "KLSProduct");
        FindObjectsByClass(Container, "KLS:Product Container");
    } else {
        FindCatalogObjects(Container, "KDSCat:Master Catalog");
        FindCatalogObjects(Container, "KDSCat:Slave Catalog");
    }
    if (Criteria.Subtree == 0) {
        return;
    }

    for (const std::string& child : ListSubContainers(Context, Container)) {
        // A name longer than the directory's longest cannot be read; it is
        // passed over like any child whose information cannot be read.
        std::string full = Container == kRoot ? child : child + "." + Container;
        if (Terminated() || full.size() >= kNameBufferSize) {
            continue;
        }
        char fullName[kNameBufferSize] = {};
        std::memcpy(fullName, full.data(), full.size());
        ZXObjectInfo info{};
        if (TKDS::ReadObjectInfo(Context, fullName, &info) ||
            (info.objectFlags & ZX_OBJ_CONTAINER_ALIAS) != 0) {
            continue;
        }
        SetNameContext(Context, fullName);
        WalkContainer(Context, fullName);
    }
    if (!Terminated() && CancelQuery()) {
        Terminate();
    }
}

void TTreeWalker::ReportFound() {
    // The summary is fetched on the main thread, which also uses the run's
    // directory context: the two uses never overlap.
    Synchronize([this] {
        FoundData->Summary = nullptr;
        auto summary = std::make_unique<TBriefSummary>(FoundData->Tree(), FoundData->FullName);
        FoundData->Summary = summary.release(); // the receiver of the report takes it
        FoundCallback(FoundData.get());
    });
}

void TTreeWalker::FindObjectsByClass(const std::string& Container, const char* ClassName) {
    ListObjects(Container, ClassName, true, [&](const char* name) {
        if (!MatchProductName(name, Criteria, *Wildcard)) {
            return;
        }
        char reported[kReportedNameChars + 1];
        ZXLstrbcpy(reported, name, sizeof reported);
        FoundData->SetObject(reported);
        FoundData->FullName = FoundData->ObjectName() + "." + FoundData->Context();
        ReportFound();
    });
}

void TTreeWalker::FindCatalogObjects(const std::string& Container, const char* ClassName) {
    ListObjects(Container, ClassName, false, [&](const char* name) {
        if (!Wildcard->Match(name, Criteria.CatalogPattern)) {
            return;
        }
        char reported[kReportedNameChars + 1];
        ZXLstrbcpy(reported, name, sizeof reported);
        FoundData->SetCatalog(reported);
        Synchronize([this] { FoundCallback(FoundData.get()); });
    });
}

void TTreeWalker::ListObjects(const std::string& Container, const char* ClassName, bool TypedNames,
                              const std::function<void(const char*)>& Found) {
    const std::int32_t duplicate = DuplicateContext(WalkContext);
    ZXBuf* buffer = nullptr;
    Finally(
        [&] {
            if (TypedNames) {
                // Names come back with their attribute types, which the split reads.
                std::uint32_t flags = 0;
                CheckNonZero(ZXDSGetContext(duplicate, ZX_CTX_FLAGS, &flags));
                flags &= ~std::uint32_t(ZX_FLAG_TYPELESS_NAMES);
                CheckNonZero(ZXDSSetContext(duplicate, ZX_CTX_FLAGS, &flags));
            }
            SetNameContext(duplicate, kRoot);
            CheckNegative(ZXDSAllocBuf(0x4000, &buffer));

            std::int32_t iteration = ZX_NO_MORE_ITERATIONS;
            do {
                CheckNegative(ZXDSListByClassAndName(duplicate, Container.c_str(), ClassName,
                                                     nullptr, &iteration, buffer));
                std::uint32_t count = 0;
                CheckNegative(ZXDSGetObjectCount(duplicate, buffer, &count));
                for (std::uint32_t i = 0; i < count; ++i) {
                    char name[kNameBufferSize] = {};
                    std::uint32_t attributes = 0;
                    ZXObjectInfo info{};
                    CheckNegative(ZXDSGetObjectName(duplicate, buffer, name, &attributes, &info));
                    Found(name);
                }
            } while (iteration != ZX_NO_MORE_ITERATIONS);
        },
        [&] {
            if (buffer != nullptr) {
                ZXDSFreeBuf(buffer);
            }
            ZXDSFreeContext(duplicate);
        });
}

std::vector<std::string> TTreeWalker::ListSubContainers(std::int32_t Context,
                                                        const std::string& Container) {
    std::vector<std::string> children;
    const std::int32_t duplicate = DuplicateContext(Context);
    ZXBuf* buffer = nullptr;
    std::int32_t bufferStatus = 0;
    std::int32_t freeStatus = 0;
    Finally(
        [&] {
            CheckNonZero(ZXDSAllocBuf(0x4000, &buffer));
            try {
                std::string nameContext = kRoot;
                std::string listed = ".";
                if (Container != kRoot) {
                    char parent[kNameBufferSize];
                    TKDS::ParentNameOf(Container.c_str(), parent, sizeof parent);
                    nameContext = parent;
                    if (nameContext == kRoot) {
                        listed = Container;
                    } else {
                        char leaf[kLeafBufferSize];
                        TKDS::AbbreviatedLeafName(duplicate, Container.c_str(), sizeof leaf, leaf);
                        listed = leaf;
                    }
                }
                SetNameContext(duplicate, nameContext);

                std::int32_t iteration = ZX_NO_MORE_ITERATIONS;
                do {
                    const std::int32_t status =
                        ZXDSListContainers(duplicate, listed.c_str(), &iteration, buffer);
                    if (status != 0) {
                        KeepGoing = ErrorCallback(status, nameContext.c_str());
                        break;
                    }
                    std::uint32_t count = 0;
                    CheckNonZero(ZXDSGetObjectCount(duplicate, buffer, &count));
                    for (std::uint32_t i = 0; i < count; ++i) {
                        char name[kNameBufferSize] = {};
                        std::uint32_t attributes = 0;
                        ZXObjectInfo info{};
                        CheckNegative(
                            ZXDSGetObjectName(duplicate, buffer, name, &attributes, &info));
                        // Aliases are not followed, and product containers are
                        // never searched below.
                        if ((info.objectFlags & ZX_OBJ_CONTAINER_ALIAS) != 0 ||
                            SameTextIgnoringCase(info.baseClass, "KLSProduct") ||
                            SameTextIgnoringCase(info.baseClass, "KLS:Product Container")) {
                            continue;
                        }
                        children.emplace_back(name);
                    }
                } while (iteration != ZX_NO_MORE_ITERATIONS);
            } catch (...) {
                Terminate();
                throw;
            }
        },
        [&] {
            if (buffer != nullptr) {
                bufferStatus = ZXDSFreeBuf(buffer);
            }
            freeStatus = ZXDSFreeContext(duplicate);
        });
    CheckNonZero(bufferStatus);
    CheckNonZero(freeStatus);
    return children;
}

} // namespace kls
