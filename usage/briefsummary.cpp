#include "usage/briefsummary.h"

#include "dirlib/utctime.h"
#include "host/libinit.h"
#include "usage/usagetexts.h"

#include <vector>

namespace kls {

double UsagePercent(double InUse, double Installed) {
    return Installed == 0 || Installed == -1 ? 0.0 : InUse / Installed * 100;
}

TBriefSummary::TBriefSummary() = default;

TBriefSummary::TBriefSummary(const std::string& Server, const std::string& Name)
    : Version(std::make_unique<TPublisherProductVersion>(Name)) {
    ErrorCode = Fetch(Server, Name);
}

TBriefSummary::~TBriefSummary() = default;

std::int32_t TBriefSummary::Fetch(const std::string& Server, const std::string& Name) {
    if (!Version)
        return kNoUsageQuery;
    const TProfileTexts texts(Server, Name, *Version);
    TUsageInfo info{};
    if (!UsageProfileProc ||
        UsageProfileProc(texts.Tree.c_str(), texts.Context.c_str(), texts.Publisher.c_str(),
                         texts.Product.c_str(), texts.Version.c_str(), &info, 0, nullptr,
                         nullptr) != 0)
        return FetchSummary();
    if (info.Count < 0)
        return kNoUsageQuery;

    std::vector<std::int32_t> inUse(static_cast<std::size_t>(info.Count));
    std::vector<std::int32_t> installed(inUse.size());
    const std::int32_t status =
        UsageProfileProc(texts.Tree.c_str(), texts.Context.c_str(), texts.Publisher.c_str(),
                         texts.Product.c_str(), texts.Version.c_str(), &info,
                         static_cast<std::int32_t>(inUse.size()), inUse.data(), installed.data());
    if (status != 0)
        return status;

    // The utilisation over the whole history; sums in 64 bits so that a long
    // history cannot wrap.
    std::int64_t sumInUse = 0;
    for (std::int32_t v : inUse)
        sumInUse += v;
    std::int64_t sumInstalled = !installed.empty() && installed[0] < 0 ? -1 : 0;
    for (std::int32_t v : installed) {
        if (sumInstalled == -1)
            break;
        sumInstalled += v;
    }
    Start = info.Time;
    Percent = UsagePercent(double(sumInUse), double(sumInstalled));
    InUse = info.InUse;
    Installed = info.Installed;
    return 0;
}

std::int32_t TBriefSummary::FetchSummary() {
    if (!UsageSummaryProc || !Version)
        return kNoUsageQuery;
    const TQueryText<kUsageFullNameSize> name(Version->ContainerName());
    std::int32_t time = 0, inUse = 0, installed = 0;
    const std::int32_t status =
        UsageSummaryProc(name.c_str(), &time, nullptr, nullptr, nullptr, 0, &inUse, &installed);
    if (status != 0)
        return status;
    InUse = inUse;
    Installed = installed;
    Start = time;
    Percent = UsagePercent(inUse, installed);
    return 0;
}

double TBriefSummary::FetchTime() const {
    return UTCSecondsToDateTime(Start);
}

void TBriefSummary::ReadData(vcl::TReader& Reader) {
    InUse = Reader.ReadInteger();
    Installed = Reader.ReadInteger();
    Start = Reader.ReadInteger();
    Percent = Reader.ReadFloat();
}

void TBriefSummary::WriteData(vcl::TWriter& Writer) const {
    Writer.WriteInteger(InUse);
    Writer.WriteInteger(Installed);
    Writer.WriteInteger(Start);
    Writer.WriteFloat(Percent);
}

} // namespace kls
