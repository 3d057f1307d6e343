#pragma once
// Search criteria that the tests and the benchmarks share.

#include "discovery/searchparams.h"

#include <string>

namespace testsupport {

// Every product of the tree: every publisher, product and version, with no
// start context (a catalog scan's criteria).
inline kls::SearchParams EveryProduct(const std::string& tree) {
    kls::SearchParams criteria{};
    kls::FillSearchField(criteria.TreeName, tree);
    kls::FillSearchField(criteria.PublisherPattern, "*");
    kls::FillSearchField(criteria.ProductPattern, "*");
    kls::FillSearchField(criteria.VersionPattern, "*");
    return criteria;
}

// Every product in the subtree below start; "[Root]" walks the whole tree.
inline kls::SearchParams SubtreeSearch(const std::string& tree, const char* start = "[Root]") {
    kls::SearchParams criteria = EveryProduct(tree);
    kls::FillSearchField(criteria.StartContext, start);
    criteria.Subtree = 1;
    return criteria;
}

} // namespace testsupport
