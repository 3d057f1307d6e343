#include "win/registry.h"

#include "win/asciicase.h"
#include "win/codepage.h"
#include "win/hexdigit.h"
#include "win/hivelock.h"
#include "win/wholefile.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace win {
namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

// Names and string data are held as the file holds them (UTF-8), so that
// what no call touches is written back byte for byte whatever the code page;
// they are converted only for the call that reads or writes them.
struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data; // strings without their NUL
};

struct Key {
    std::string path; // as first written, relative to the root
    std::vector<Value> values;
};

// Keys by folded path (FoldUtf8); the root is "".
using KeyMap = std::map<std::string, Key>;

thread_local std::string tLastError;

LONG Fail(LONG code, std::string text) {
    tLastError = std::move(text);
    return code;
}

LONG Succeed() {
    tLastError.clear();
    return ERROR_SUCCESS;
}

// Case folding of a name in the current code page; double-byte characters
// are left alone (a trail byte may look like an ASCII letter).
std::string FoldAnsi(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (IsDBCSLeadByte(c) && i + 1 < out.size()) {
            ++i;
            continue;
        }
        out[i] = AsciiLower(out[i]);
    }
    return out;
}

// Case folding of the hive's own names (UTF-8): ASCII letters only, which
// never occur inside a multi-byte sequence. Keeps the length.
std::string FoldUtf8(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiLower);
    return out;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ;
}

std::string JoinPath(const std::string& parent, std::string_view child) {
    if (parent.empty())
        return std::string(child);
    if (child.empty())
        return parent;
    return parent + '\\' + std::string(child);
}

// Splits "a\b\\c\" into its non-empty parts.
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// ---- the file format ------------------------------------------------------

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string HexList(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (i > 0)
            out += ',';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string FormatValue(const Value& value) {
    std::string line = value.name.empty() ? std::string("@") : Quote(value.name);
    line += '=';
    char buffer[32];
    if (value.type == REG_SZ && !HasLineBreak(value.data)) {
        line += Quote(value.data);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD n;
        std::memcpy(&n, value.data.data(), 4);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", n);
        line += buffer;
    } else if (value.type == REG_BINARY) {
        line += "hex:" + HexList(value.data);
    } else {
        // Strings with line breaks and every other type as raw bytes; strings
        // with their NUL.
        std::string bytes = value.data;
        if (IsStringType(value.type))
            bytes += '\0';
        std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
        line += buffer + HexList(bytes);
    }
    return line;
}

std::string Serialise(const KeyMap& keys) {
    std::string text = "REGEDIT4\n";
    for (const auto& [folded, key] : keys) {
        if (folded.empty() && key.values.empty())
            continue;
        text += '\n';
        text += '[' + std::string(kRootName);
        if (!key.path.empty())
            text += '\\' + key.path;
        text += "]\n";
        for (const Value& value : key.values)
            text += FormatValue(value) + '\n';
    }
    return text;
}

struct ParseError {
    int line;
    std::string reason;
};

class Parser {
public:
    explicit Parser(const QByteArray& content) {
        std::string_view text(content.constData(), static_cast<std::size_t>(content.size()));
        if (text.substr(0, 3) == "\xEF\xBB\xBF")
            text.remove_prefix(3);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            FLines.push_back(line);
            start = end + 1;
        }
    }

    // The keys, or the first fault.
    std::optional<ParseError> Parse(KeyMap& keys) {
        keys.clear();
        FValueIndex.clear();
        keys[""] = Key{};
        std::size_t i = 0;
        while (i < FLines.size() && Trim(FLines[i]).empty())
            ++i;
        if (i == FLines.size() || Trim(FLines[i]) != "REGEDIT4")
            return ParseError{static_cast<int>(i + 1), "the file does not start with REGEDIT4"};
        Key* current = nullptr;
        for (++i; i < FLines.size(); ++i) {
            std::string_view line = Trim(FLines[i]);
            const int number = static_cast<int>(i + 1);
            if (line.empty() || line.front() == ';')
                continue;
            if (line.front() == '[') {
                auto key = ParseKeyLine(line);
                if (!key)
                    return ParseError{number, "bad key line"};
                current = &CreateKey(keys, *key);
                continue;
            }
            if (current == nullptr)
                return ParseError{number, "a value before the first key"};
            // A hex list may go on over lines ending in a backslash.
            std::string joined(line);
            while (!joined.empty() && joined.back() == '\\' && i + 1 < FLines.size() &&
                   joined.find("=hex") != std::string::npos) {
                joined.pop_back();
                joined += Trim(FLines[++i]);
            }
            auto value = ParseValueLine(joined);
            if (!value)
                return ParseError{number, "bad value line"};
            StoreValue(*current, std::move(*value));
        }
        return std::nullopt;
    }

private:
    static Key& CreateKey(KeyMap& keys, const std::string& path) {
        std::string built;
        Key* key = &keys[""];
        for (const std::string& part : SplitPath(path)) {
            built = JoinPath(built, part);
            auto [it, inserted] = keys.try_emplace(FoldUtf8(built));
            if (inserted)
                it->second.path = built;
            key = &it->second;
        }
        return *key;
    }

    // A name given twice in the file: the later value wins. Found through an
    // index of each key's names, so that reading stays linear in the values.
    void StoreValue(Key& key, Value value) {
        auto [position, added] =
            FValueIndex[&key].try_emplace(FoldUtf8(value.name), key.values.size());
        if (added)
            key.values.push_back(std::move(value));
        else
            key.values[position->second] = std::move(value);
    }

    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }

    static bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
        return s.size() >= prefix.size() && SameAsciiNoCase(s.substr(0, prefix.size()), prefix);
    }

    static std::optional<std::string> ParseKeyLine(std::string_view line) {
        if (line.size() < 2 || line.back() != ']')
            return std::nullopt;
        std::string_view path = line.substr(1, line.size() - 2);
        if (!StartsWithNoCase(path, kRootName))
            return std::nullopt;
        path.remove_prefix(kRootName.size());
        if (!path.empty() && path.front() != '\\')
            return std::nullopt;
        return std::string(path);
    }

    // A quoted string at the start of `s`; `s` moves past it.
    static std::optional<std::string> ParseQuoted(std::string_view& s) {
        if (s.empty() || s.front() != '"')
            return std::nullopt;
        std::string out;
        for (std::size_t i = 1; i < s.size(); ++i) {
            char c = s[i];
            if (c == '"') {
                s.remove_prefix(i + 1);
                return out;
            }
            if (c == '\\') {
                if (++i == s.size() || (s[i] != '"' && s[i] != '\\'))
                    return std::nullopt;
                c = s[i];
            }
            out += c;
        }
        return std::nullopt;
    }

    static std::optional<std::string> ParseHexList(std::string_view s) {
        std::string out;
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
                ++i;
        };
        skipBlanks();
        if (i == s.size())
            return out;
        for (;;) {
            skipBlanks();
            int hi = i < s.size() ? HexDigitValue(s[i]) : -1;
            int lo = i + 1 < s.size() ? HexDigitValue(s[i + 1]) : -1;
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            skipBlanks();
            if (i == s.size())
                return out;
            if (s[i] != ',')
                return std::nullopt;
            ++i;
        }
    }

    static std::optional<Value> ParseValueLine(std::string_view line) {
        Value value;
        if (!line.empty() && line.front() == '@') {
            line.remove_prefix(1);
        } else {
            auto name = ParseQuoted(line);
            if (!name)
                return std::nullopt;
            value.name = std::move(*name);
        }
        line = Trim(line);
        if (line.empty() || line.front() != '=')
            return std::nullopt;
        line = Trim(line.substr(1));
        if (!line.empty() && line.front() == '"') {
            auto text = ParseQuoted(line);
            if (!text || !Trim(line).empty())
                return std::nullopt;
            value.type = REG_SZ;
            value.data = std::move(*text);
            return value;
        }
        if (StartsWithNoCase(line, "dword:")) {
            std::string_view digits = line.substr(6);
            if (digits.empty() || digits.size() > 8 ||
                digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
                return std::nullopt;
            auto n = static_cast<DWORD>(std::stoul(std::string(digits), nullptr, 16));
            value.type = REG_DWORD;
            value.data.assign(reinterpret_cast<const char*>(&n), 4);
            return value;
        }
        if (StartsWithNoCase(line, "hex:")) {
            auto bytes = ParseHexList(line.substr(4));
            if (!bytes)
                return std::nullopt;
            value.type = REG_BINARY;
            value.data = std::move(*bytes);
            return value;
        }
        if (StartsWithNoCase(line, "hex(")) {
            std::size_t close = line.find("):");
            if (close == std::string_view::npos || close == 4)
                return std::nullopt;
            std::string digits(line.substr(4, close - 4));
            if (digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
                digits.size() > 8)
                return std::nullopt;
            auto bytes = ParseHexList(line.substr(close + 2));
            if (!bytes)
                return std::nullopt;
            value.type = static_cast<DWORD>(std::stoul(digits, nullptr, 16));
            value.data = std::move(*bytes);
            if (IsStringType(value.type)) {
                const std::size_t nul = value.data.find('\0');
                if (nul != std::string::npos)
                    value.data.resize(nul);
            }
            return value;
        }
        return std::nullopt;
    }

    std::vector<std::string_view> FLines;
    // Per key of the parse, the position of each folded value name.
    std::unordered_map<const Key*, std::unordered_map<std::string, std::size_t>> FValueIndex;
};

// ---- names in the caller's code page ---------------------------------------

// How a caller's name finds a stored one: the same text first; failing that,
// a stored name that reads as the caller's in the current code page, so that
// a name this code page cannot express still finds its own entry. A stored
// name is never rewritten.
class NameMatch {
public:
    // `utf8`: the caller's name, converted from the current code page.
    explicit NameMatch(std::string utf8)
        : FUtf8(std::move(utf8)), FExact(FoldUtf8(FUtf8)), FAnsi(FoldAnsi(AnsiFromUtf8(FUtf8))) {}

    const std::string& Utf8() const { return FUtf8; }
    bool Exact(std::string_view stored) const { return FoldUtf8(stored) == FExact; }
    bool ReadsAs(std::string_view stored) const { return FoldAnsi(AnsiFromUtf8(stored)) == FAnsi; }

private:
    std::string FUtf8;
    std::string FExact;
    std::string FAnsi;
};

// The child of `parent` that `name` finds, or keys.end().
KeyMap::iterator FindChild(KeyMap& keys, const Key& parent, const NameMatch& name) {
    if (auto exact = keys.find(FoldUtf8(JoinPath(parent.path, name.Utf8()))); exact != keys.end())
        return exact;
    const std::string prefix = parent.path.empty() ? std::string() : FoldUtf8(parent.path) + '\\';
    for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.starts_with(prefix);
         ++it) {
        // Folding keeps the length, so the stored spelling splits where the folded one does.
        const std::string_view child = std::string_view(it->second.path).substr(prefix.size());
        if (!child.empty() && child.find('\\') == std::string_view::npos && name.ReadsAs(child))
            return it;
    }
    return keys.end();
}

// The key that `subKey` (current code page) names below `parent`, making
// missing parts when `create`; keys.end() when a part is missing. The path is
// split after its conversion, where no trail byte can pass for a '\'.
KeyMap::iterator WalkPath(KeyMap& keys, KeyMap::iterator parent, std::string_view subKey,
                          bool create) {
    for (std::string& part : SplitPath(Utf8FromAnsi(subKey))) {
        auto child = FindChild(keys, parent->second, NameMatch(part));
        if (child == keys.end()) {
            if (!create)
                return keys.end();
            const std::string path = JoinPath(parent->second.path, part);
            child = keys.try_emplace(FoldUtf8(path), Key{path, {}}).first;
        }
        parent = child;
    }
    return parent;
}

Value* FindValue(Key& key, const NameMatch& name) {
    for (Value& value : key.values) {
        if (name.Exact(value.name))
            return &value;
    }
    for (Value& value : key.values) {
        if (name.ReadsAs(value.name))
            return &value;
    }
    return nullptr;
}

// ---- the hive -------------------------------------------------------------

QString HiveFilePath() {
    QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QFile::decodeName(qgetenv("HOME")) + QStringLiteral("/.config");
    return base + QStringLiteral("/klsreporting/registry.reg");
}

// What tells one state of the file from another. A whole-file replace always
// makes a new inode; an edit in place moves the change time. Size and
// modification time alone may stay the same over two writes within one tick
// of the clock.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds
    bool operator==(const FileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& time) {
    return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec;
}

FileStamp StampOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {.exists = true,
            .device = info.st_dev,
            .inode = info.st_ino,
            .size = info.st_size,
            .modified = Nanoseconds(info.st_mtim),
            .changed = Nanoseconds(info.st_ctim)};
}

std::string Native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

// How long a change waits for another process's change to the file to end.
constexpr std::chrono::milliseconds kDefaultLockWait{5000};
std::atomic<std::chrono::milliseconds::rep> gLockWait{kDefaultLockWait.count()};

class Hive {
public:
    std::mutex mutex;

    // Brings the keys up to date with the file when it changed. Called with
    // the mutex held.
    LONG Refresh() {
        const QString path = HiveFilePath();
        if (path == FPath && StampOf(path) == FStamp && FLoaded)
            return FWritable ? ERROR_SUCCESS : Fail(ERROR_REGISTRY_CORRUPT, FProblem);
        return Load(path, false);
    }

    // Applies `change` to the keys as the file holds them now and writes the
    // result. Other processes are kept out by a lock file beside the hive from
    // the re-read to the replace, so that no process's change is lost; on
    // failure the hive stays as the file has it. Called with the mutex held.
    LONG Update(const std::function<LONG(KeyMap&)>& change) {
        const QString path = HiveFilePath();
        std::string problem;
        const auto lock = TakeLock(path, problem);
        if (!lock)
            return Fail(ERROR_WRITE_FAULT, problem);
        if (LONG rc = Load(path, true); rc != ERROR_SUCCESS)
            return rc;
        KeyMap changed = FKeys;
        if (LONG rc = change(changed); rc != ERROR_SUCCESS)
            return rc;
        return Commit(std::move(changed));
    }

    KeyMap& Keys() { return FKeys; }

    std::string TakeSetAsideNotice() { return std::exchange(FSetAsideNotice, {}); }

    // Open keys by handle: the folded path of each.
    std::map<HKEY, std::string> handles;
    HKEY nextHandle = 0x1000;

private:
    static std::unique_ptr<HiveLock> TakeLock(const QString& path, std::string& problem) {
        const QString folder = QFileInfo(path).path();
        if (!QDir().mkpath(folder)) {
            problem = "cannot create the folder " + Native(folder);
            return nullptr;
        }
        return HiveLock::Take(path + QStringLiteral(".lock"),
                              std::chrono::milliseconds(gLockWait.load()), problem);
    }

    // Reads the file afresh. A damaged file is set aside only under the lock,
    // so that a file another process has just written in its place is never
    // moved.
    LONG Load(const QString& path, bool locked) {
        FPath = path;
        FStamp = StampOf(path);
        FLoaded = true;
        FWritable = true;
        FProblem.clear();
        FKeys.clear();
        FKeys[""] = Key{};
        if (!FStamp.exists)
            return ERROR_SUCCESS;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            FWritable = false;
            FProblem = "cannot read the registry file " + Native(path) + ": " +
                       file.errorString().toStdString();
            return Fail(ERROR_REGISTRY_CORRUPT, FProblem);
        }
        const QByteArray content = file.readAll();
        file.close();
        Parser parser(content);
        KeyMap parsed;
        if (auto fault = parser.Parse(parsed)) {
            FProblem = "the registry file " + Native(path) + " is damaged (line " +
                       std::to_string(fault->line) + ": " + fault->reason + ")";
            if (locked)
                return SetAside(path, *fault);
            std::string problem;
            const auto lock = TakeLock(path, problem);
            if (!lock) {
                FLoaded = false; // try again on the next call
                FProblem += "; it is left in place for now: " + problem;
                return Fail(ERROR_REGISTRY_CORRUPT, FProblem);
            }
            return Load(path, true);
        }
        FKeys = std::move(parsed);
        return ERROR_SUCCESS;
    }

    // Moves a damaged file aside, never over it, and starts a new hive, on
    // which the call that found the damage goes on. Called with FProblem
    // naming the fault.
    LONG SetAside(const QString& path, const ParseError& fault) {
        const QString aside = AsideName(path);
        if (!QFile::rename(path, aside)) {
            // Never write over a file we could not read and could not move.
            FWritable = false;
            FProblem += "; it could not be moved aside, so no setting is saved";
            std::fprintf(stderr, "registry: %s\n", FProblem.c_str());
            return Fail(ERROR_REGISTRY_CORRUPT, FProblem);
        }
        std::fprintf(stderr, "registry: %s; it was moved to %s and a new one is started\n",
                     FProblem.c_str(), Native(aside).c_str());
        FProblem.clear();
        FStamp = StampOf(path);
        FSetAsideNotice = "The settings file " + AnsiPath(path) + " was damaged (line " +
                          std::to_string(fault.line) + ": " + fault.reason +
                          "). The damaged file was kept as " + AnsiPath(aside) +
                          ", and a new settings file was started.";
        return ERROR_SUCCESS;
    }

    // Writes `keys` to the file and makes them the hive's; on failure the
    // hive stays as it was. Called with the mutex held.
    LONG Commit(KeyMap keys) {
        if (!FWritable)
            return Fail(ERROR_WRITE_FAULT, FProblem);
        const QString folder = QFileInfo(FPath).path();
        if (!QDir().mkpath(folder))
            return Fail(ERROR_WRITE_FAULT, "cannot create the folder " + Native(folder));
        if (auto reason = WriteFileWhole(QFile::encodeName(FPath).toStdString(), Serialise(keys)))
            return Fail(ERROR_WRITE_FAULT,
                        "cannot write the registry file " + Native(FPath) + ": " + *reason);
        FKeys = std::move(keys);
        FStamp = StampOf(FPath);
        return ERROR_SUCCESS;
    }

    // A path as the user's messages show it, in the current code page.
    static std::string AnsiPath(const QString& path) {
        return FromQString(QDir::toNativeSeparators(path));
    }

    static QString AsideName(const QString& path) {
        const QString base =
            path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString candidate = base;
        for (int n = 2; QFileInfo::exists(candidate); ++n)
            candidate = base + QLatin1Char('-') + QString::number(n);
        return candidate;
    }

    QString FPath;
    FileStamp FStamp;
    bool FLoaded = false;
    bool FWritable = true;
    std::string FProblem;
    std::string FSetAsideNotice;
    KeyMap FKeys;
};

Hive& TheHive() {
    static Hive hive;
    return hive;
}

// The folded path of the key that an open handle names.
LONG HandlePath(const Hive& hive, HKEY key, std::string& folded) {
    folded.clear();
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    auto handle = hive.handles.find(key);
    if (handle == hive.handles.end())
        return Fail(ERROR_INVALID_HANDLE, "the key handle is not open");
    folded = handle->second;
    return ERROR_SUCCESS;
}

// The key of `folded` in `keys`: the hive's, or a change's copy of them.
LONG FindKey(KeyMap& keys, const std::string& folded, KeyMap::iterator& found) {
    found = keys.find(folded);
    if (found == keys.end())
        return Fail(ERROR_FILE_NOT_FOUND, "the key no longer exists");
    return ERROR_SUCCESS;
}

// Brings the hive up to date with its file and finds the key that an open
// handle names. The caller holds the hive's lock.
LONG FindOpenKey(Hive& hive, HKEY key, KeyMap::iterator& found) {
    if (LONG rc = hive.Refresh(); rc != ERROR_SUCCESS)
        return rc;
    std::string folded;
    if (LONG rc = HandlePath(hive, key, folded); rc != ERROR_SUCCESS)
        return rc;
    return FindKey(hive.Keys(), folded, found);
}

LONG OpenOrCreate(HKEY key, const char* subKey, HKEY* result, bool create) {
    if (result == nullptr)
        return Fail(ERROR_INVALID_PARAMETER, "no place for the key handle");
    *result = 0;
    const std::string_view sub = subKey ? subKey : "";
    if (HasLineBreak(sub))
        return Fail(ERROR_INVALID_PARAMETER, "a key name cannot hold a line break");
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    KeyMap::iterator parentKey;
    if (LONG rc = FindOpenKey(hive, key, parentKey); rc != ERROR_SUCCESS)
        return rc;
    std::string folded;
    if (auto found = WalkPath(hive.Keys(), parentKey, sub, false); found != hive.Keys().end()) {
        folded = found->first;
    } else if (!create) {
        return Fail(ERROR_FILE_NOT_FOUND,
                    "no key " + JoinPath(AnsiFromUtf8(parentKey->second.path), std::string(sub)));
    } else {
        const std::string parentFolded = parentKey->first;
        const LONG rc = hive.Update([&](KeyMap& keys) {
            KeyMap::iterator parent;
            if (LONG found = FindKey(keys, parentFolded, parent); found != ERROR_SUCCESS)
                return found;
            folded = WalkPath(keys, parent, sub, true)->first;
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS)
            return rc;
    }
    *result = hive.nextHandle++;
    hive.handles[*result] = folded;
    return Succeed();
}

} // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, HKEY* result) {
    return OpenOrCreate(key, subKey, result, false);
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, HKEY* result) {
    return OpenOrCreate(key, subKey, result, true);
}

LONG RegCloseKey(HKEY key) {
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    if (key == HKEY_CURRENT_USER)
        return Succeed();
    if (hive.handles.erase(key) == 0)
        return Fail(ERROR_INVALID_HANDLE, "the key handle is not open");
    return Succeed();
}

LONG RegQueryValueUtf8(HKEY key, const char* valueName, DWORD* type, std::string* data) {
    const std::string name = valueName ? valueName : "";
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    KeyMap::iterator it;
    if (LONG rc = FindOpenKey(hive, key, it); rc != ERROR_SUCCESS)
        return rc;
    const Value* value = FindValue(it->second, NameMatch(Utf8FromAnsi(name)));
    if (value == nullptr)
        return Fail(ERROR_FILE_NOT_FOUND,
                    "no value " + name + " in " + AnsiFromUtf8(it->second.path));
    if (type != nullptr)
        *type = value->type;
    if (data != nullptr)
        *data = value->data;
    return Succeed();
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size) {
    if (data != nullptr && size == nullptr)
        return Fail(ERROR_INVALID_PARAMETER, "a value buffer without its size");
    DWORD storedType = REG_NONE;
    std::string bytes;
    if (LONG rc = RegQueryValueUtf8(key, valueName, &storedType, &bytes); rc != ERROR_SUCCESS)
        return rc;
    if (IsStringType(storedType))
        bytes = AnsiFromUtf8(bytes) + '\0';
    if (type != nullptr)
        *type = storedType;
    if (size == nullptr)
        return Succeed();
    const auto needed = static_cast<DWORD>(bytes.size());
    const DWORD room = *size;
    *size = needed;
    if (data == nullptr)
        return Succeed();
    if (room < needed)
        return Fail(ERROR_MORE_DATA, "the value " + std::string(valueName ? valueName : "") +
                                         " does not fit the buffer");
    std::memcpy(data, bytes.data(), needed);
    return Succeed();
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD type, const BYTE* data, DWORD size) {
    if (data == nullptr && size > 0)
        return Fail(ERROR_INVALID_PARAMETER, "value data missing");
    if (type == REG_DWORD && size != 4)
        return Fail(ERROR_INVALID_PARAMETER, "a number takes four bytes");
    const std::string name = valueName ? valueName : "";
    if (HasLineBreak(name))
        return Fail(ERROR_INVALID_PARAMETER, "a value name cannot hold a line break");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (IsStringType(type)) {
        const std::size_t nul = bytes.find('\0');
        if (nul != std::string::npos)
            bytes.resize(nul);
        bytes = Utf8FromAnsi(bytes);
    }
    const NameMatch match(Utf8FromAnsi(name));
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    std::string folded;
    if (LONG rc = HandlePath(hive, key, folded); rc != ERROR_SUCCESS)
        return rc;
    const LONG rc = hive.Update([&](KeyMap& keys) {
        KeyMap::iterator it;
        if (LONG found = FindKey(keys, folded, it); found != ERROR_SUCCESS)
            return found;
        if (Value* existing = FindValue(it->second, match)) {
            existing->type = type;
            existing->data = std::move(bytes);
        } else {
            it->second.values.push_back(Value{match.Utf8(), type, std::move(bytes)});
        }
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS)
        return rc;
    return Succeed();
}

std::string RegLastErrorText() {
    return tLastError;
}

std::chrono::milliseconds RegSetLockWait(std::chrono::milliseconds wait) {
    return std::chrono::milliseconds(gLockWait.exchange(wait.count()));
}

std::string RegHiveFilePath() {
    return HiveFilePath().toStdString();
}

std::string RegTakeSetAsideNotice() {
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    return hive.TakeSetAsideNotice();
}

} // namespace win
