#include "usage/profilequery.h"

#include "host/libinit.h"

namespace kls {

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
