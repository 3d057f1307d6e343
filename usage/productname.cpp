#include "usage/productname.h"

#include "dirlib/kds.h"
#include "dirlib/mbstring.h"
#include "usage/runkds.h"
#include "zarnix/zxloc.h"

namespace kls {

namespace {

// Copies whole characters of `from` into a part array.
void CopyPart(char (&to)[TPublisherProductVersion::kPartSize], const std::string& from) {
    ZXLstrbcpy(to, from.c_str(), sizeof to);
}

} // namespace

void SplitProductName(const std::string& Name, std::string& Publisher, std::string& Product,
                      std::string& Version) {
    std::string rest = Name;
    for (int pass = 0; pass < 3; ++pass) {
        const int e = MBPosUnescaped("=", rest);
        int p = MBPosUnescaped("+", rest);
        if (p == 0)
            p = FirstUnescapedDotPos(rest);
        if (p == 0)
            p = static_cast<int>(rest.size()) + 1;
        const std::string key = rest.substr(0, static_cast<std::size_t>(e));
        const std::string value = p - e - 1 > 0 ? Unescape(MBCopy(rest, e + 1, p - e - 1)) : "";
        if (key == "Publisher=" || key == "KLS:Publisher=")
            Publisher = value;
        else if (key == "Product=" || key == "KLS:Product=")
            Product = value;
        else if (key == "Version=" || key == "KLS:Version=")
            Version = value;
        rest = p < static_cast<int>(rest.size()) ? rest.substr(static_cast<std::size_t>(p))
                                                 : std::string();
    }
}

TPublisherProductVersion::TPublisherProductVersion(const std::string& Name) : FContainerName(Name) {
    std::string publisher, product, version;
    SplitProductName(Name, publisher, product, version);
    SetParts(publisher, product, version);
}

void TPublisherProductVersion::SetParts(const std::string& Publisher, const std::string& Product,
                                        const std::string& Version) {
    CopyPart(FPublisher, Publisher);
    CopyPart(FProduct, Product);
    CopyPart(FVersion, Version);
}

std::unique_ptr<TPublisherProductVersion>
TPublisherProductVersion::CreateFromParts(const char* Publisher, const char* Product,
                                          const char* Version) {
    return CreateFromStrings(Publisher ? Publisher : "", Product ? Product : "",
                             Version ? Version : "");
}

std::unique_ptr<TPublisherProductVersion> TPublisherProductVersion::CreateFromStrings(
    const std::string& Publisher, const std::string& Product, const std::string& Version) {
    std::unique_ptr<TPublisherProductVersion> names(new TPublisherProductVersion);
    names->SetParts(Publisher, Product, Version);
    return names;
}

std::string BuildProductName(const TPublisherProductVersion& Names) {
    return Names.Publisher() + "+" + Names.Product() + "+" + Names.Version();
}

std::string ShortObjectName(const std::string& Name) {
    return ShortLeafName(RunKDS().LeafName(Name));
}

std::string ShortLeafName(std::string Leaf) {
    // Finds the first of two keys, deletes it and tells where it stood.
    auto takeKey = [&Leaf](const std::string& typed, const std::string& plain) {
        int at = MBPos(typed, Leaf);
        int length = static_cast<int>(typed.size());
        if (at == 0) {
            at = MBPos(plain, Leaf);
            length = static_cast<int>(plain.size());
        }
        if (at != 0)
            MBDelete(Leaf, at, length);
        return at;
    };
    if (takeKey("KLS:Product=", "Product=") != 0) {
        const int b = takeKey("KLS:Publisher=", "Publisher=");
        if (b != 0) {
            const int c = takeKey("KLS:Version=", "Version=");
            if (c > b) {
                const std::string moved = MBCopy(Leaf, b, c - b);
                MBDelete(Leaf, b, c - b);
                MBInsert(moved, Leaf, 1);
            }
        }
    }
    return Unescape(Leaf);
}

} // namespace kls
