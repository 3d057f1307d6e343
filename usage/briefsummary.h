#pragma once
// The current figures of one licence product container: licences in use and
// installed, the usage percentage over its hourly history and the time of
// the figures.

#include "usage/productname.h"
#include "usage/streamable.h"
#include "vcl/real48.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kls {

class TBriefSummary : public TStreamable {
public:
    // Every figure 0, no Version: the sum of several summaries, or one read.
    TBriefSummary();
    // Server is the tree name of the search, Name the container's full name.
    // A failed fetch raises nothing: it is recorded in ErrorCode. A client
    // error of the directory context passes on.
    TBriefSummary(const std::string& Server, const std::string& Name);
    ~TBriefSummary() override;

    // Both give the status: 0 on success; on a failure the figures stay.
    std::int32_t Fetch(const std::string& Server, const std::string& Name);
    std::int32_t FetchSummary();

    double FetchTime() const;

    // Integer InUse, Installed, Start, then float Percent. Figures beyond
    // the file's 32 bits (a sum of several) are refused: see CheckStorable.
    void ReadData(vcl::TReader& Reader) override;
    void WriteData(vcl::TWriter& Writer) const override;
    // Raises EInvalidOperation, naming the figures, when InUse or Installed
    // cannot be held by the data file's 32-bit fields.
    void CheckStorable() const;

    // 64 bits: the sum of several containers' figures may pass 32 bits.
    std::int64_t InUse = 0;
    std::int64_t Installed = 0; // -1 = unlimited
    std::int32_t ErrorCode = 0;
    vcl::TReal48 Percent;
    std::unique_ptr<TPublisherProductVersion> Version;
    std::int32_t Start = 0; // UTC seconds of the figures
};

// 0 when Installed is 0 or -1, else InUse ÷ Installed × 100.
double UsagePercent(double InUse, double Installed);

// The full name of the summary's product container ("" for a summary of none).
std::string ContainerNameOf(const TBriefSummary& Summary);

// An installed figure as shown: the unlimited text for -1, else the number.
std::string InstalledText(std::int64_t Installed);

} // namespace kls
