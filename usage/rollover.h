#pragma once
// Hourly usage series, newest hour first: entry i lies i hours before the
// series' start. TRollOverArray is one series of 32-bit figures; TRollOver
// pairs the in-use series with the installed one (-1 = unlimited).
//
// Hour indices are 16-bit, so a series holds at most kMaxHours entries.

#include "usage/streamable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kls {

using TRollOverChange = std::function<void(vcl::TObject* Sender, int Index)>;

// The most entries a 16-bit byte size can describe.
inline constexpr int kMaxHours = 16383;

class TRollOverArray : public TStreamable {
public:
    TRollOverArray() = default;
    // Takes over Buffer; Size is its size in bytes (4 per entry).
    TRollOverArray(std::int32_t Size, std::vector<std::int32_t> Buffer);

    // A copy of the entries; OnChange is not copied.
    std::unique_ptr<TRollOverArray> Clone() const;

    // Entry Index (taken modulo 65536). An index beyond the series raises
    // EListError rather than reading outside it.
    std::int32_t Items(int Index) const;
    // Stores Value, then calls OnChange(this, Index) when one is set.
    void SetItem(int Index, std::int32_t Value);
    // Adds the other series entry by entry; -1 on either side gives -1. The
    // sum is as long as the longer of the two: an hour that one series
    // lacks adds nothing.
    void AddArray(const TRollOverArray& Other);

    std::int32_t Size() const { return FSize; }
    int Count() const { return static_cast<int>(FEntries.size()); }

    // Integer Size, then Size raw bytes. A Size beyond kMaxHours entries,
    // a negative one or one the stream cannot hold is refused.
    void ReadData(vcl::TReader& Reader) override;
    void WriteData(vcl::TWriter& Writer) const override;

    TRollOverChange OnChange;

private:
    int CheckedIndex(int Index) const;

    std::int32_t FSize = 0;
    std::vector<std::int32_t> FEntries;
};

class TRollOver : public TStreamable {
public:
    TRollOver();
    // Builds both series on the buffers (taken over), each of Size bytes.
    TRollOver(std::int32_t Size, std::vector<std::int32_t> InUseBuffer,
              std::vector<std::int32_t> InstalledBuffer);
    ~TRollOver() override;

    std::unique_ptr<TRollOver> Clone() const;
    // InUse.AddArray(Other.InUse), then the same for Installed.
    void Add(const TRollOver& Other);

    // The in-use series' byte size, taken as 16-bit.
    std::uint16_t Size() const { return static_cast<std::uint16_t>(FInUse->Size()); }
    int Count() const { return Size() / 4; }

    TRollOverArray& InUse() const { return *FInUse; }
    TRollOverArray& Installed() const { return *FInstalled; }

    const TRollOverChange& OnChange() const { return FInUse->OnChange; }
    void SetOnChange(const TRollOverChange& Event);

    // The in-use series, then the installed one; series of different sizes
    // are refused.
    void ReadData(vcl::TReader& Reader) override;
    void WriteData(vcl::TWriter& Writer) const override;

private:
    std::unique_ptr<TRollOverArray> FInUse;
    std::unique_ptr<TRollOverArray> FInstalled;
};

} // namespace kls
