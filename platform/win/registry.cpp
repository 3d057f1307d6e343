#include "win/registry.h"

#include "win/codepage.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace win {
namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";

struct Value {
    std::string name;
    DWORD type = REG_NONE;
    std::string data; // strings without their NUL
};

struct Key {
    std::string path; // as first written, relative to the root
    std::vector<Value> values;
};

// Keys by folded path; the root is "".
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

// Case folding that leaves double-byte characters alone (a trail byte may
// look like an ASCII letter).
std::string Fold(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (IsDBCSLeadByte(c) && i + 1 < out.size()) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c - 'A' + 'a');
    }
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
    std::string line = value.name.empty() ? std::string("@") : Quote(Utf8FromAnsi(value.name));
    line += '=';
    char buffer[32];
    if (value.type == REG_SZ && !HasLineBreak(value.data)) {
        line += Quote(Utf8FromAnsi(value.data));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        DWORD n;
        std::memcpy(&n, value.data.data(), 4);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", n);
        line += buffer;
    } else if (value.type == REG_BINARY) {
        line += "hex:" + HexList(value.data);
    } else {
        // Strings with line breaks and every other type as raw bytes; strings
        // are held as UTF-8 with their NUL, as everywhere in the file.
        std::string bytes = value.data;
        if (IsStringType(value.type))
            bytes = Utf8FromAnsi(value.data) + '\0';
        std::snprintf(buffer, sizeof buffer, "hex(%x):", value.type);
        line += buffer + HexList(bytes);
    }
    return line;
}

QByteArray Serialise(const KeyMap& keys) {
    std::string text = "REGEDIT4\n";
    for (const auto& [folded, key] : keys) {
        if (folded.empty() && key.values.empty())
            continue;
        text += '\n';
        text += '[' + std::string(kRootName);
        if (!key.path.empty())
            text += '\\' + Utf8FromAnsi(key.path);
        text += "]\n";
        for (const Value& value : key.values)
            text += FormatValue(value) + '\n';
    }
    return QByteArray::fromStdString(text);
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

    static Key& CreateKey(KeyMap& keys, const std::string& path) {
        std::string built;
        Key* key = &keys[""];
        for (const std::string& part : SplitPath(path)) {
            built = JoinPath(built, part);
            auto [it, inserted] = keys.try_emplace(Fold(built));
            if (inserted)
                it->second.path = built;
            key = &it->second;
        }
        return *key;
    }

    static void StoreValue(Key& key, Value value) {
        const std::string folded = Fold(value.name);
        for (Value& existing : key.values) {
            if (Fold(existing.name) == folded) {
                existing = std::move(value);
                return;
            }
        }
        key.values.push_back(std::move(value));
    }

private:
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
            s.remove_suffix(1);
        return s;
    }

    static bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
        if (s.size() < prefix.size())
            return false;
        return Fold(s.substr(0, prefix.size())) == Fold(prefix);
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
        return AnsiFromUtf8(path);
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
        auto hexDigit = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            c = static_cast<char>(c | 0x20);
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            return -1;
        };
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
            int hi = i < s.size() ? hexDigit(s[i]) : -1;
            int lo = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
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
            value.name = AnsiFromUtf8(*name);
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
            value.data = AnsiFromUtf8(*text);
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
                value.data = AnsiFromUtf8(value.data);
            }
            return value;
        }
        return std::nullopt;
    }

    std::vector<std::string_view> FLines;
};

// ---- the hive -------------------------------------------------------------

QString HiveFilePath() {
    QString base = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QFile::decodeName(qgetenv("HOME")) + QStringLiteral("/.config");
    return base + QStringLiteral("/klsreporting/registry.reg");
}

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 modified = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
    QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

class Hive {
public:
    std::mutex mutex;

    // Brings the keys up to date with the file. Called with the mutex held.
    LONG Refresh() {
        const QString path = HiveFilePath();
        const FileStamp stamp = StampOf(path);
        if (path == FPath && stamp == FStamp && FLoaded)
            return FWritable ? ERROR_SUCCESS : Fail(ERROR_REGISTRY_CORRUPT, FProblem);
        FPath = path;
        FStamp = stamp;
        FLoaded = true;
        FWritable = true;
        FProblem.clear();
        FKeys.clear();
        FKeys[""] = Key{};
        if (!stamp.exists)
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
            const QString aside = AsideName(path);
            if (QFile::rename(path, aside)) {
                FProblem += "; it was moved to " + Native(aside) + " and a new one is started";
                FStamp = StampOf(path);
            } else {
                // Never write over a file we could not read and could not move.
                FWritable = false;
                FProblem += "; it could not be moved aside, so no setting is saved";
            }
            std::fprintf(stderr, "registry: %s\n", FProblem.c_str());
            return Fail(ERROR_REGISTRY_CORRUPT, FProblem);
        }
        FKeys = std::move(parsed);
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
        QSaveFile file(FPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(Serialise(keys)) < 0 || !file.commit()) {
            return Fail(ERROR_WRITE_FAULT, "cannot write the registry file " + Native(FPath) +
                                               ": " + file.errorString().toStdString());
        }
        FKeys = std::move(keys);
        FStamp = StampOf(FPath);
        return ERROR_SUCCESS;
    }

    KeyMap& Keys() { return FKeys; }
    const QString& Path() const { return FPath; }

    // Open keys by handle: the folded path of each.
    std::map<HKEY, std::string> handles;
    HKEY nextHandle = 0x1000;

private:
    static std::string Native(const QString& path) {
        return QDir::toNativeSeparators(path).toStdString();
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
    KeyMap FKeys;
};

Hive& TheHive() {
    static Hive hive;
    return hive;
}

// Brings the hive up to date with its file and finds the key that an open
// handle names. The caller holds the hive's lock.
LONG FindOpenKey(Hive& hive, HKEY key, KeyMap::iterator& found) {
    if (LONG rc = hive.Refresh(); rc != ERROR_SUCCESS)
        return rc;
    std::string path;
    if (key != HKEY_CURRENT_USER) {
        auto handle = hive.handles.find(key);
        if (handle == hive.handles.end())
            return Fail(ERROR_INVALID_HANDLE, "the key handle is not open");
        path = handle->second;
    }
    found = hive.Keys().find(path);
    if (found == hive.Keys().end())
        return Fail(ERROR_FILE_NOT_FOUND, "the key no longer exists");
    return ERROR_SUCCESS;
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
    KeyMap& keys = hive.Keys();
    std::string normalised;
    for (const std::string& part : SplitPath(sub))
        normalised = JoinPath(normalised, part);
    const std::string full = JoinPath(parentKey->second.path, normalised);
    const std::string folded = Fold(full);
    if (keys.find(folded) == keys.end()) {
        if (!create)
            return Fail(ERROR_FILE_NOT_FOUND, "no key " + full);
        KeyMap changed = keys;
        Parser::CreateKey(changed, full);
        if (LONG rc = hive.Commit(std::move(changed)); rc != ERROR_SUCCESS)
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

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* type, BYTE* data, DWORD* size) {
    if (data != nullptr && size == nullptr)
        return Fail(ERROR_INVALID_PARAMETER, "a value buffer without its size");
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    KeyMap::iterator it;
    if (LONG rc = FindOpenKey(hive, key, it); rc != ERROR_SUCCESS)
        return rc;
    const std::string folded = Fold(valueName ? valueName : "");
    for (const Value& value : it->second.values) {
        if (Fold(value.name) != folded)
            continue;
        std::string bytes = value.data;
        if (IsStringType(value.type))
            bytes += '\0';
        if (type != nullptr)
            *type = value.type;
        if (size == nullptr)
            return Succeed();
        const auto needed = static_cast<DWORD>(bytes.size());
        const DWORD room = *size;
        *size = needed;
        if (data == nullptr)
            return Succeed();
        if (room < needed)
            return Fail(ERROR_MORE_DATA, "the value " + value.name + " does not fit the buffer");
        std::memcpy(data, bytes.data(), needed);
        return Succeed();
    }
    return Fail(ERROR_FILE_NOT_FOUND,
                "no value " + std::string(valueName ? valueName : "") + " in " + it->second.path);
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD type, const BYTE* data, DWORD size) {
    if (data == nullptr && size > 0)
        return Fail(ERROR_INVALID_PARAMETER, "value data missing");
    if (type == REG_DWORD && size != 4)
        return Fail(ERROR_INVALID_PARAMETER, "a number takes four bytes");
    const std::string name = valueName ? valueName : "";
    if (HasLineBreak(name))
        return Fail(ERROR_INVALID_PARAMETER, "a value name cannot hold a line break");
    Value value{name, type, std::string(reinterpret_cast<const char*>(data), size)};
    if (IsStringType(type)) {
        const std::size_t nul = value.data.find('\0');
        if (nul != std::string::npos)
            value.data.resize(nul);
    }
    Hive& hive = TheHive();
    std::lock_guard lock(hive.mutex);
    KeyMap::iterator it;
    if (LONG rc = FindOpenKey(hive, key, it); rc != ERROR_SUCCESS)
        return rc;
    KeyMap changed = hive.Keys();
    Parser::StoreValue(changed[it->first], std::move(value));
    if (LONG rc = hive.Commit(std::move(changed)); rc != ERROR_SUCCESS)
        return rc;
    return Succeed();
}

std::string RegLastErrorText() {
    return tLastError;
}

std::string RegHiveFilePath() {
    return HiveFilePath().toStdString();
}

} // namespace win
