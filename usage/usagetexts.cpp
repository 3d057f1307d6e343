#include "usage/usagetexts.h"

#include "dirlib/kds.h"
#include "host/libinit.h"
#include "usage/runkds.h"

namespace kls {

TProfileTexts::TProfileTexts(const std::string& TreeName, const std::string& ContainerName,
                             const TPublisherProductVersion& Names)
    : Tree(TreeName), Context(RunKDS().RemoveTypes(TKDS::ParentName(ContainerName))),
      Publisher(Names.Publisher()), Product(Names.Product()), Version(Names.Version()) {}

std::optional<TProfileAnswer> QueryProfile(const TProfileTexts& Texts) {
    TProfileAnswer answer;
    if (!UsageProfileProc ||
        UsageProfileProc(Texts.Tree.c_str(), Texts.Context.c_str(), Texts.Publisher.c_str(),
                         Texts.Product.c_str(), Texts.Version.c_str(), &answer.Info, 0, nullptr,
                         nullptr) != 0)
        return std::nullopt;
    if (answer.Info.Count < 0) {
        answer.Status = kNoUsageQuery;
        return answer;
    }
    answer.InUse.resize(static_cast<std::size_t>(answer.Info.Count));
    answer.Installed.resize(answer.InUse.size());
    answer.Status = UsageProfileProc(
        Texts.Tree.c_str(), Texts.Context.c_str(), Texts.Publisher.c_str(), Texts.Product.c_str(),
        Texts.Version.c_str(), &answer.Info, static_cast<std::int32_t>(answer.InUse.size()),
        answer.InUse.data(), answer.Installed.data());
    return answer;
}

} // namespace kls
