#include "win/codepage.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace win {
namespace {

struct CodePageInfo {
    unsigned number;
    const char* iconvName;
    unsigned char leadFirst1, leadLast1; // first lead-byte range (0, 0: none)
    unsigned char leadFirst2, leadLast2; // second lead-byte range
};

constexpr CodePageInfo kCodePages[] = {
    {1250, "CP1250", 0, 0, 0, 0},           {1251, "CP1251", 0, 0, 0, 0},
    {1252, "CP1252", 0, 0, 0, 0},           {1253, "CP1253", 0, 0, 0, 0},
    {1254, "CP1254", 0, 0, 0, 0},           {1255, "CP1255", 0, 0, 0, 0},
    {1256, "CP1256", 0, 0, 0, 0},           {1257, "CP1257", 0, 0, 0, 0},
    {1258, "CP1258", 0, 0, 0, 0},           {874, "CP874", 0, 0, 0, 0},
    {932, "CP932", 0x81, 0x9F, 0xE0, 0xFC}, {936, "CP936", 0x81, 0xFE, 0, 0},
    {949, "CP949", 0x81, 0xFE, 0, 0},       {950, "CP950", 0x81, 0xFE, 0, 0},
};

const CodePageInfo& LookUp(unsigned number) {
    for (const auto& info : kCodePages) {
        if (info.number == number)
            return info;
    }
    return kCodePages[2]; // 1252
}

const CodePageInfo& Current() {
    static const CodePageInfo& info = []() -> const CodePageInfo& {
        const char* env = std::getenv("ZX_CODEPAGE");
        if (env == nullptr || *env == '\0')
            return LookUp(1252);
        return LookUp(static_cast<unsigned>(std::strtoul(env, nullptr, 10)));
    }();
    return info;
}

// One iconv descriptor per thread and direction: iconv_t is not thread-safe.
struct Iconv {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
};

// Converts with a replacement for every byte or character that does not convert.
std::size_t Utf8SequenceLength(unsigned char lead);

// `utf8Source`: a unit that does not convert is one UTF-8 sequence, else one byte.
std::string Convert(Iconv& conv, std::string_view in, std::string_view replacement,
                    bool utf8Source) {
    std::string out;
    if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
        out.assign(in);
        return out;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t rc = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip the offending unit and mark it.
            out.append(replacement);
            std::size_t step =
                utf8Source ? Utf8SequenceLength(static_cast<unsigned char>(*src)) : 1;
            step = std::min(step, srcLeft);
            src += step;
            srcLeft -= step;
            iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    iconv(conv.cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    return out;
}

Iconv& ToUtf8() {
    thread_local Iconv conv("UTF-8", Current().iconvName);
    return conv;
}

Iconv& FromUtf8() {
    // Characters the code page lacks are written as '?' by the caller's
    // replacement; //TRANSLIT is avoided so that results do not depend on the locale.
    thread_local Iconv conv(Current().iconvName, "UTF-8");
    return conv;
}

// Length in bytes of the UTF-8 sequence starting with `lead` (1 for a bad lead).
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

} // namespace

unsigned GetACP() {
    return Current().number;
}

bool IsDBCSLeadByte(unsigned char byte) {
    const CodePageInfo& cp = Current();
    return (cp.leadFirst1 != 0 && byte >= cp.leadFirst1 && byte <= cp.leadLast1) ||
           (cp.leadFirst2 != 0 && byte >= cp.leadFirst2 && byte <= cp.leadLast2);
}

bool IsDBCSCodePage() {
    return Current().leadFirst1 != 0;
}

std::string Utf8FromAnsi(std::string_view ansi) {
    // A bad double-byte pair is skipped one byte at a time.
    return Convert(ToUtf8(), ansi, "\xEF\xBF\xBD", false);
}

std::string AnsiFromUtf8(std::string_view utf8) {
    return Convert(FromUtf8(), utf8, "?", true);
}

QString ToQString(std::string_view ansi) {
    const std::string utf8 = Utf8FromAnsi(ansi);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string FromQString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return AnsiFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace win
