#include "usage/recordlist.h"

#include "vcl/errors.h"
#include "vcl/littleendian.h"

#include <bit>

namespace kls {

std::array<std::uint8_t, TOverageRecord::kSize> TOverageRecord::ToBytes() const {
    std::array<std::uint8_t, kSize> bytes{};
    vcl::StoreLittleEndian(bytes.data(), static_cast<std::uint32_t>(Installed), 4);
    vcl::StoreLittleEndian(bytes.data() + 4, static_cast<std::uint32_t>(InUse), 4);
    vcl::StoreLittleEndian(bytes.data() + 8, std::bit_cast<std::uint64_t>(When), 8);
    vcl::StoreLittleEndian(bytes.data() + 16, static_cast<std::uint32_t>(Hour), 4);
    return bytes;
}

TOverageRecord TOverageRecord::FromBytes(const std::array<std::uint8_t, kSize>& Bytes) {
    TOverageRecord r;
    r.Installed = static_cast<std::int32_t>(vcl::LoadLittleEndian(Bytes.data(), 4));
    r.InUse = static_cast<std::int32_t>(vcl::LoadLittleEndian(Bytes.data() + 4, 4));
    r.When = std::bit_cast<double>(vcl::LoadLittleEndian(Bytes.data() + 8, 8));
    r.Hour = static_cast<std::int32_t>(vcl::LoadLittleEndian(Bytes.data() + 16, 4));
    return r;
}

TRecordList::~TRecordList() {
    Clear();
}

std::unique_ptr<TRecordList> TRecordList::CreateFromReader(vcl::TReader& Reader) {
    auto list = std::make_unique<TRecordList>();
    list->ReadData(Reader);
    return list;
}

void TRecordList::Add(std::unique_ptr<TOverageRecord> Record) {
    TList::Add(Record.get());
    Record.release(); // owned by the list from here
}

void TRecordList::Clear() {
    for (int i = 0; i < Count(); ++i)
        delete Records(i);
    TList::Clear();
}

void TRecordList::ReadData(vcl::TReader& Reader) {
    const std::int32_t count = Reader.ReadInteger();
    if (count < 0)
        throw vcl::EReadError(vcl::SInvalidProperty);
    // A count that the stream cannot hold is refused before anything is made.
    Reader.CheckBytesLeft(std::int64_t(count) * TOverageRecord::kSize);
    for (std::int32_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, TOverageRecord::kSize> bytes;
        Reader.Read(bytes.data(), bytes.size());
        Add(std::make_unique<TOverageRecord>(TOverageRecord::FromBytes(bytes)));
    }
}

void TRecordList::WriteData(vcl::TWriter& Writer) const {
    Writer.WriteInteger(Count());
    for (int i = 0; i < Count(); ++i) {
        const auto bytes = Records(i)->ToBytes();
        Writer.Write(bytes.data(), bytes.size());
    }
}

bool TPercFinder::Check(std::int32_t InUse, std::int32_t Installed, int Index, int& PeakIndex) {
    if (InUse > Max) {
        Max = InUse;
        PeakIndex = Index;
    }
    return Installed != -1 && Installed < InUse;
}

} // namespace kls
