#include "usage/briefsummary.h"

#include "dirlib/utctime.h"
#include "host/libinit.h"
#include "host/textids.h"
#include "host/texts.h"
#include "usage/profilequery.h"
#include "vcl/errors.h"
#include "vcl/format.h"

#include <limits>
#include <vector>

namespace kls {

double UsagePercent(double InUse, double Installed) {
    return Installed == 0 || Installed == -1 ? 0.0 : InUse / Installed * 100;
}

std::string ContainerNameOf(const TBriefSummary& Summary) {
    return Summary.Version ? Summary.Version->ContainerName() : std::string();
}

std::string InstalledText(std::int64_t Installed) {
    return Installed == -1 ? LoadText(txUnlimited) : std::to_string(Installed);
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
    const auto answer = QueryProfile(TProfileTexts(Server, Name, *Version));
    if (!answer)
        return FetchSummary();
    if (answer->Status != 0)
        return answer->Status;
    const std::vector<std::int32_t>& inUse = answer->InUse;
    const std::vector<std::int32_t>& installed = answer->Installed;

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
    Start = answer->Info.Time;
    Percent = UsagePercent(double(sumInUse), double(sumInstalled));
    InUse = answer->Info.InUse;
    Installed = answer->Info.Installed;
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

void TBriefSummary::CheckStorable() const {
    const auto fits = [](std::int64_t v) {
        return v >= std::numeric_limits<std::int32_t>::min() &&
               v <= std::numeric_limits<std::int32_t>::max();
    };
    if (!fits(InUse) || !fits(Installed))
        throw vcl::EInvalidOperation(vcl::Format(
            "The figures of this report (in use %d, installed %d) are too large for a report "
            "data file, which holds figures up to %d",
            {InUse, Installed, std::numeric_limits<std::int32_t>::max()}));
}

void TBriefSummary::WriteData(vcl::TWriter& Writer) const {
    CheckStorable();
    Writer.WriteInteger(static_cast<std::int32_t>(InUse));
    Writer.WriteInteger(static_cast<std::int32_t>(Installed));
    Writer.WriteInteger(Start);
    Writer.WriteFloat(Percent);
}

} // namespace kls
