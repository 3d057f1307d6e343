#pragma once
// Over-limit hours: one TOverageRecord per hour in which more licences were
// in use than installed, kept in a TRecordList that owns them; TPercFinder
// finds the peak hour on the way.

#include "vcl/filer.h"
#include "vcl/list.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kls {

struct TOverageRecord {
    std::int32_t Installed = 0;
    std::int32_t InUse = 0;
    double When = 0;       // local date-time of the hour
    std::int32_t Hour = 0; // index of the hour in the series

    // The record as the data file holds it: 20 bytes, little-endian, in the
    // field order above.
    static constexpr int kSize = 20;
    std::array<std::uint8_t, kSize> ToBytes() const;
    static TOverageRecord FromBytes(const std::array<std::uint8_t, kSize>& Bytes);

    bool operator==(const TOverageRecord&) const = default;
};

class TRecordList : public vcl::TList {
public:
    TRecordList() = default;
    ~TRecordList() override;

    // Plain creation, then ReadData; a read error frees what was read.
    static std::unique_ptr<TRecordList> CreateFromReader(vcl::TReader& Reader);

    void Add(std::unique_ptr<TOverageRecord> Record);
    TOverageRecord* Records(int Index) const { return static_cast<TOverageRecord*>(Items(Index)); }
    // Frees every record and empties the list.
    void Clear() override;

    // Appends the records read, in file order.
    void ReadData(vcl::TReader& Reader);
    void WriteData(vcl::TWriter& Writer) const;
};

class TPercFinder : public vcl::TObject {
public:
    // Moves the peak to Index when InUse is above every figure tested so far
    // (of equal peaks the first tested wins); true when the hour is over
    // the limit (Installed is not unlimited and below InUse).
    bool Check(std::int32_t InUse, std::int32_t Installed, int Index, int& PeakIndex);

    std::int32_t Max = 0;
};

} // namespace kls
