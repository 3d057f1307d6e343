#pragma once
// Publisher, product and version of a licence product container. Its leaf
// name has three naming parts, each "Key=Value", joined by "+"; the keys are
// "Publisher=", "Product=", "Version=" or the same with "KLS:" in front. A
// backslash escapes the character after it.
//
// The three values are held in arrays of 256 bytes: a longer value is cut
// to the whole characters that fit in 255 bytes.

#include "vcl/object.h"

#include <memory>
#include <string>

namespace kls {

class TPublisherProductVersion : public vcl::TObject {
public:
    static constexpr int kPartSize = 256;

    // Keeps Name as ContainerName (exactly as given) and splits it.
    explicit TPublisherProductVersion(const std::string& Name);
    static std::unique_ptr<TPublisherProductVersion>
    CreateFromParts(const char* Publisher, const char* Product, const char* Version);
    static std::unique_ptr<TPublisherProductVersion> CreateFromStrings(const std::string& Publisher,
                                                                       const std::string& Product,
                                                                       const std::string& Version);

    // The parts as NUL-terminated texts, as the usage queries take them.
    const char* PublisherText() const { return FPublisher; }
    const char* ProductText() const { return FProduct; }
    const char* VersionText() const { return FVersion; }
    std::string Publisher() const { return FPublisher; }
    std::string Product() const { return FProduct; }
    std::string Version() const { return FVersion; }
    const std::string& ContainerName() const { return FContainerName; }

private:
    TPublisherProductVersion() = default;
    void SetParts(const std::string& Publisher, const std::string& Product,
                  const std::string& Version);

    char FPublisher[kPartSize] = {};
    char FProduct[kPartSize] = {};
    char FVersion[kPartSize] = {};
    std::string FContainerName;
};

// Splits the first three naming parts of Name; each output is assigned only
// when its key is found (keys compare exactly, case included). The whole
// name is scanned, however long, by whole characters of the code page.
// Whatever follows the third part is never read.
void SplitProductName(const std::string& Name, std::string& Publisher, std::string& Product,
                      std::string& Version);

// Publisher + "+" + Product + "+" + Version: values only, no keys, no escapes.
std::string BuildProductName(const TPublisherProductVersion& Names);

// The display name of a product container: its abbreviated leaf (through the
// run's directory context) without the keys, the publisher's value first.
std::string ShortObjectName(const std::string& Name);
// The same on a leaf name already abbreviated.
std::string ShortLeafName(std::string Leaf);

} // namespace kls
