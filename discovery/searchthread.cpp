#include "discovery/searchthread.h"

#include "usage/productname.h"
#include "vcl/application.h"
#include "vcl/thread.h"

namespace kls {

bool MatchProductName(const std::string& Name, const SearchParams& Criteria,
                      const TWildcard& Wildcard) {
    std::string publisher;
    std::string product;
    std::string version;
    SplitProductName(Name, publisher, product, version);
    return Wildcard.Match(publisher.c_str(), Criteria.PublisherPattern) &&
           Wildcard.Match(product.c_str(), Criteria.ProductPattern) &&
           Wildcard.Match(version.c_str(), Criteria.VersionPattern);
}

void ReportThreadFailure(vcl::TThread* Thread, std::exception_ptr Failure) {
    try {
        vcl::TThread::Synchronize(Thread, [Thread, Failure] {
            try {
                std::rethrow_exception(Failure);
            } catch (...) {
                vcl::Application()->HandleException(Thread);
            }
        });
    } catch (...) {
        // Nothing more can be said; the done report still follows.
    }
}

} // namespace kls
