#include "usage/rollover.h"

#include "vcl/errors.h"
#include "vcl/list.h"
#include "vcl/littleendian.h"

#include <algorithm>

namespace kls {

TRollOverArray::TRollOverArray(std::int32_t Size, std::vector<std::int32_t> Buffer)
    : FSize(std::max(Size, 0)), FEntries(std::move(Buffer)) {
    FEntries.resize(static_cast<std::size_t>(FSize / 4));
}

std::unique_ptr<TRollOverArray> TRollOverArray::Clone() const {
    return std::make_unique<TRollOverArray>(FSize, FEntries);
}

int TRollOverArray::CheckedIndex(int Index) const {
    const int index = Index & 0xFFFF;
    if (index >= Count())
        vcl::TList::Error(vcl::SListIndexError, index);
    return index;
}

std::int32_t TRollOverArray::Items(int Index) const {
    return FEntries[static_cast<std::size_t>(CheckedIndex(Index))];
}

void TRollOverArray::SetItem(int Index, std::int32_t Value) {
    FEntries[static_cast<std::size_t>(CheckedIndex(Index))] = Value;
    if (OnChange)
        OnChange(this, Index);
}

void TRollOverArray::AddArray(const TRollOverArray& Other) {
    // The sum spans both series: hours this one lacks start from nothing,
    // so that a merge does not depend on which series comes first.
    if (Other.Count() > Count()) {
        FEntries.resize(Other.FEntries.size(), 0);
        FSize = Other.FSize;
    }
    const int n = Other.Count();
    for (int i = 0; i < n; ++i) {
        const std::int32_t a = Items(i);
        const std::int32_t b = Other.Items(i);
        // Wrapping sums, as 32-bit figures add on the platform.
        const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                                   static_cast<std::uint32_t>(b));
        SetItem(i, a == -1 || b == -1 ? -1 : sum);
    }
}

void TRollOverArray::ReadData(vcl::TReader& Reader) {
    const std::int32_t size = Reader.ReadInteger();
    if (size < 0 || size > kMaxHours * 4)
        throw vcl::EReadError(vcl::SInvalidProperty);
    Reader.CheckBytesLeft(size);
    std::vector<std::int32_t> entries(static_cast<std::size_t>(size / 4));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    Reader.Read(bytes.data(), size);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = static_cast<std::int32_t>(vcl::LoadLittleEndian(&bytes[4 * i], 4));
    FSize = size;
    FEntries = std::move(entries);
}

void TRollOverArray::WriteData(vcl::TWriter& Writer) const {
    Writer.WriteInteger(FSize);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(FSize), 0);
    for (std::size_t i = 0; i < FEntries.size(); ++i)
        vcl::StoreLittleEndian(&bytes[4 * i], static_cast<std::uint32_t>(FEntries[i]), 4);
    Writer.Write(bytes.data(), FSize);
}

TRollOver::TRollOver()
    : FInUse(std::make_unique<TRollOverArray>()), FInstalled(std::make_unique<TRollOverArray>()) {}

TRollOver::TRollOver(std::int32_t Size, std::vector<std::int32_t> InUseBuffer,
                     std::vector<std::int32_t> InstalledBuffer)
    : FInUse(std::make_unique<TRollOverArray>(Size, std::move(InUseBuffer))),
      FInstalled(std::make_unique<TRollOverArray>(Size, std::move(InstalledBuffer))) {}

TRollOver::~TRollOver() = default;

std::unique_ptr<TRollOver> TRollOver::Clone() const {
    auto copy = std::make_unique<TRollOver>();
    copy->FInUse = FInUse->Clone();
    copy->FInstalled = FInstalled->Clone();
    return copy;
}

void TRollOver::Add(const TRollOver& Other) {
    FInUse->AddArray(*Other.FInUse);
    FInstalled->AddArray(*Other.FInstalled);
}

void TRollOver::SetOnChange(const TRollOverChange& Event) {
    FInUse->OnChange = Event;
    FInstalled->OnChange = Event;
}

void TRollOver::ReadData(vcl::TReader& Reader) {
    auto inUse = CreateFromReader<TRollOverArray>(Reader);
    auto installed = CreateFromReader<TRollOverArray>(Reader);
    if (inUse->Size() != installed->Size())
        throw vcl::EReadError(vcl::SInvalidProperty);
    FInUse = std::move(inUse);
    FInstalled = std::move(installed);
}

void TRollOver::WriteData(vcl::TWriter& Writer) const {
    FInUse->WriteData(Writer);
    FInstalled->WriteData(Writer);
}

} // namespace kls
