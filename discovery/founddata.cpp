#include "discovery/founddata.h"

namespace kls {

TFoundData::TFoundData(vcl::TObject* owner) : FOwner(owner) {}

void TFoundData::SetTree(const std::string& tree) {
    FTree = tree;
}

void TFoundData::SetContext(const std::string& context) {
    FContext = context;
    FObjectName.clear();
    FCatalogName.clear();
    FVersion.clear();
}

void TFoundData::SetObject(const std::string& name) {
    FObjectName = name;
    ++Count;
}

void TFoundData::SetCatalog(const std::string& name) {
    FCatalogName = name;
    ++Count;
}

void TFoundData::SetVersion(const std::string& text) {
    FVersion = text;
}

} // namespace kls
