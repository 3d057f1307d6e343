#include "win/resources.h"

#include "win/codepage.h"
#include "win/hexdigit.h"
#include "win/modulehandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace win {
namespace {

// ---- string tables --------------------------------------------------------

struct Token {
    enum Kind { Word, Number, Text, Open, Close, Comma, Bad } kind;
    int line;
    std::string text; // a word, a decoded string (ANSI) or a fault
    unsigned long number = 0;
};

class Tokenizer {
public:
    explicit Tokenizer(const QByteArray& content)
        : FText(content.constData(), static_cast<std::size_t>(content.size())) {
        if (FText.substr(0, 3) == "\xEF\xBB\xBF")
            FPos = 3;
    }

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        while (SkipBlanksAndComments()) {
            const char c = FText[FPos];
            if (c == '"')
                tokens.push_back(ReadString());
            else if (c == '{' || c == '}' || c == ',') {
                ++FPos;
                tokens.push_back({c == '{'   ? Token::Open
                                  : c == '}' ? Token::Close
                                             : Token::Comma,
                                  FLine, std::string(1, c)});
            } else if (IsWordChar(c))
                tokens.push_back(ReadWord());
            else {
                tokens.push_back(
                    {Token::Bad, FLine, "unexpected character '" + std::string(1, c) + "'"});
                SkipLine();
            }
        }
        return tokens;
    }

private:
    static bool IsWordChar(char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '_';
    }

    void SkipLine() {
        while (FPos < FText.size() && FText[FPos] != '\n')
            ++FPos;
    }

    // False at the end of the text.
    bool SkipBlanksAndComments() {
        bool lineStart = FPos == 0 || FText[FPos - 1] == '\n';
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == '\n') {
                ++FLine;
                ++FPos;
                lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++FPos;
            } else if (c == '#' && lineStart) {
                SkipLine(); // preprocessor lines
            } else if (FText.compare(FPos, 2, "//") == 0) {
                SkipLine();
            } else if (FText.compare(FPos, 2, "/*") == 0) {
                const std::size_t end = FText.find("*/", FPos + 2);
                const std::size_t stop = end == std::string_view::npos ? FText.size() : end + 2;
                for (; FPos < stop; ++FPos)
                    FLine += FText[FPos] == '\n';
            } else {
                return true;
            }
        }
        return false;
    }

    Token ReadWord() {
        const std::size_t start = FPos;
        while (FPos < FText.size() && IsWordChar(FText[FPos]))
            ++FPos;
        std::string word(FText.substr(start, FPos - start));
        if (word[0] < '0' || word[0] > '9')
            return {Token::Word, FLine, word};
        const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
        const std::string digits = hex ? word.substr(2) : word;
        const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of(allowed) != std::string::npos)
            return {Token::Bad, FLine, "bad number '" + word + "'"};
        Token token{Token::Number, FLine, word};
        token.number = std::stoul(digits, nullptr, hex ? 16 : 10);
        return token;
    }

    // A string in the file's UTF-8; \xNN stands for a byte of the code page.
    Token ReadString() {
        const int line = FLine;
        std::string ansi;
        std::string run; // UTF-8 not yet converted
        auto flush = [&] {
            ansi += AnsiFromUtf8(run);
            run.clear();
        };
        for (++FPos; FPos < FText.size(); ++FPos) {
            const char c = FText[FPos];
            if (c == '\n' || c == '\r')
                break;
            if (c == '"') {
                if (FPos + 1 < FText.size() && FText[FPos + 1] == '"') {
                    run += '"';
                    ++FPos;
                    continue;
                }
                ++FPos;
                flush();
                return {Token::Text, line, ansi};
            }
            if (c != '\\' || FPos + 1 >= FText.size()) {
                run += c;
                continue;
            }
            const char e = FText[++FPos];
            switch (e) {
            case 'n':
                run += '\n';
                break;
            case 't':
                run += '\t';
                break;
            case 'r':
                run += '\r';
                break;
            case '"':
                run += '"';
                break;
            case '\\':
                run += '\\';
                break;
            case 'x': {
                int value = 0;
                int digits = 0;
                while (digits < 2 && FPos + 1 < FText.size() &&
                       HexDigitValue(FText[FPos + 1]) >= 0) {
                    value = value * 16 + HexDigitValue(FText[++FPos]);
                    ++digits;
                }
                if (digits == 0) {
                    SkipLine();
                    return {Token::Bad, line, "\\x without hex digits"};
                }
                flush();
                ansi += static_cast<char>(value);
                break;
            }
            default: // an unknown escape stands for itself
                run += '\\';
                run += e;
            }
        }
        SkipLine();
        return {Token::Bad, line, "unterminated string"};
    }

    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;
};

// A text and the language of the table it came from.
struct StringEntry {
    WORD language;
    std::string text;
};
// Strings by number; one number may have a text in several languages.
using StringMap = std::multimap<UINT, StringEntry>;

void Complain(const QString& file, int line, const std::string& reason) {
    std::fprintf(stderr, "%s:%d: string table: %s\n", QFile::encodeName(file).constData(), line,
                 reason.c_str());
}

bool IsKeyword(const Token& token, const char* word) {
    return token.kind == Token::Word &&
           QString::fromStdString(token.text).compare(QLatin1String(word), Qt::CaseInsensitive) ==
               0;
}

// Reads the STRINGTABLE blocks of one file into `strings`. A fault is
// reported with its line and the parse goes on with the next line.
void ParseStringTables(const QString& file, const QByteArray& content, StringMap& strings) {
    const std::vector<Token> tokens = Tokenizer(content).Run();
    std::size_t i = 0;
    auto fault = [&](const std::string& reason) {
        const int line = tokens[i].line;
        Complain(file, line, tokens[i].kind == Token::Bad ? tokens[i].text : reason);
        while (i < tokens.size() && tokens[i].line == line)
            ++i;
    };
    bool inTable = false;
    WORD language = kLanguageNeutral;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (!inTable) {
            if (!IsKeyword(t, "STRINGTABLE")) {
                fault("expected STRINGTABLE, found '" + t.text + "'");
                continue;
            }
            // Options (LANGUAGE primary, sub; DISCARDABLE ...) up to the opening brace.
            std::size_t j = i + 1;
            language = kLanguageNeutral;
            while (j < tokens.size() && tokens[j].kind != Token::Open &&
                   !IsKeyword(tokens[j], "BEGIN") && tokens[j].kind != Token::Bad &&
                   tokens[j].kind != Token::Text) {
                if (IsKeyword(tokens[j], "LANGUAGE") && j + 3 < tokens.size() &&
                    tokens[j + 1].kind == Token::Number && tokens[j + 2].kind == Token::Comma &&
                    tokens[j + 3].kind == Token::Number) {
                    language = static_cast<WORD>(((tokens[j + 3].number & 0x3F) << 10) |
                                                 (tokens[j + 1].number & 0x3FF));
                    j += 3;
                }
                ++j;
            }
            if (j == tokens.size() || tokens[j].kind == Token::Bad ||
                tokens[j].kind == Token::Text) {
                i = j == tokens.size() ? i : j;
                fault("STRINGTABLE without its opening brace");
                continue;
            }
            i = j + 1;
            inTable = true;
            continue;
        }
        if (t.kind == Token::Close || IsKeyword(t, "END")) {
            inTable = false;
            ++i;
            continue;
        }
        if (t.kind != Token::Number) {
            fault("expected a string number, found '" + t.text + "'");
            continue;
        }
        if (t.number > 0xFFFF) {
            fault("string number " + t.text + " is above 65535");
            continue;
        }
        std::size_t j = i + 1;
        if (j < tokens.size() && tokens[j].kind == Token::Comma)
            ++j;
        if (j == tokens.size() || tokens[j].kind != Token::Text) {
            if (j < tokens.size())
                i = j;
            fault("string " + t.text + " has no text");
            continue;
        }
        const auto id = static_cast<UINT>(t.number);
        const auto [first, last] = strings.equal_range(id);
        if (std::any_of(first, last, [&](const auto& e) { return e.second.language == language; }))
            Complain(file, t.line, "string " + t.text + " is defined twice; the first is kept");
        else
            strings.emplace(id, StringEntry{language, tokens[j].text});
        i = j + 1;
    }
    if (inTable)
        Complain(file, tokens.empty() ? 1 : tokens.back().line, "STRINGTABLE is not closed");
}

// ---- modules --------------------------------------------------------------

// One folder per ResourceType, in its order.
constexpr std::array<const char*, 4> kFolders = {"layouts", "bitmaps", "avi", "help"};

class Module {
public:
    explicit Module(QString root) : FRoot(std::move(root)) {}

    const StringMap& Strings() {
        std::call_once(FStringsOnce, [this] {
            const QDir folder(FRoot + QStringLiteral("/strings"));
            const QStringList files =
                folder.entryList({QStringLiteral("*.rc")}, QDir::Files, QDir::Name);
            for (const QString& name : files) {
                const QString path = folder.filePath(name);
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) {
                    Complain(path, 0, "cannot be read: " + file.errorString().toStdString());
                    continue;
                }
                ParseStringTables(path, file.readAll(), FStrings);
            }
        });
        return FStrings;
    }

    // The file of a named resource, found without regard to case.
    QString FileOf(ResourceType type, const QString& name) {
        const auto kind = static_cast<std::size_t>(type);
        std::call_once(FIndexOnce[kind], [this, kind] {
            const QDir folder(FRoot + QLatin1Char('/') + QLatin1String(kFolders[kind]));
            for (const QFileInfo& info : folder.entryInfoList(QDir::Files, QDir::Name))
                FIndex[kind].try_emplace(info.completeBaseName().toCaseFolded(), info.filePath());
        });
        auto it = FIndex[kind].find(name.toCaseFolded());
        return it == FIndex[kind].end() ? QString() : it->second;
    }

private:
    const QString FRoot;
    std::once_flag FStringsOnce;
    StringMap FStrings;
    std::array<std::once_flag, kFolders.size()> FIndexOnce;
    std::array<std::map<QString, QString>, kFolders.size()> FIndex;
};

// Modules are never removed, so a module found under the lock may be used
// after it is released.
struct ModuleTable {
    // Qt's resource registry is made first, so that it outlives this table
    // and the binary resource files can be released at exit.
    ModuleTable() { QFileInfo(QStringLiteral(":/")).exists(); }
    ~ModuleTable() {
        for (const auto& [file, handle] : byRccFile)
            QResource::unregisterResource(file, mapRoots.at(handle));
    }

    std::mutex mutex;
    std::map<HMODULE, std::unique_ptr<Module>> modules;
    std::map<QString, HMODULE> byRoot;
    std::map<QString, HMODULE> byRccFile;
    std::map<HMODULE, QString> mapRoots;
    int nextMapRoot = 1;
};

ModuleTable& Table() {
    static ModuleTable table;
    return table;
}

HMODULE AddModule(ModuleTable& table, const QString& root) {
    if (auto it = table.byRoot.find(root); it != table.byRoot.end())
        return it->second;
    const HMODULE handle = detail::NextModuleHandle();
    table.modules.emplace(handle, std::make_unique<Module>(root));
    table.byRoot.emplace(root, handle);
    return handle;
}

Module* Find(HMODULE handle) {
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.modules.find(handle);
    return it == table.modules.end() ? nullptr : it->second.get();
}

} // namespace

HMODULE RegisterResourceModule(const QString& root) {
    QString clean = QDir::cleanPath(root);
    if (clean.isEmpty() || !QFileInfo(clean).isDir())
        return 0;
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    return AddModule(table, clean);
}

HMODULE LoadResourceModule(const QString& rccPath) {
    const QString file = QFileInfo(rccPath).absoluteFilePath();
    ModuleTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (auto it = table.byRccFile.find(file); it != table.byRccFile.end())
        return it->second;
    const QString mapRoot = QStringLiteral("/kls-module-%1").arg(table.nextMapRoot++);
    if (!QResource::registerResource(file, mapRoot))
        return 0;
    const HMODULE handle = AddModule(table, QLatin1Char(':') + mapRoot);
    table.byRccFile.emplace(file, handle);
    table.mapRoots.emplace(handle, mapRoot);
    return handle;
}

namespace {

constexpr int kLanguageAny = -1;

int CopyString(const std::string& text, char* buffer, int size) {
    // Cut to the room left, without leaving half of a double-byte character.
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    std::size_t count = 0;
    while (count < text.size()) {
        const std::size_t step =
            IsDBCSLeadByte(static_cast<unsigned char>(text[count])) && count + 1 < text.size() ? 2
                                                                                               : 1;
        if (count + step > room)
            break;
        count += step;
    }
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// The text of `id` in `language`, or in any language when `language` is
// kLanguageAny (the first table that holds the number).
int LoadString(HMODULE module, UINT id, int language, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    Module* m = Find(module);
    if (m == nullptr)
        return 0;
    const auto [first, last] = m->Strings().equal_range(id);
    for (auto it = first; it != last; ++it) {
        if (language == kLanguageAny || it->second.language == language)
            return CopyString(it->second.text, buffer, size);
    }
    return 0;
}

} // namespace

int LoadStringA(HMODULE module, UINT id, char* buffer, int size) {
    return LoadString(module, id, kLanguageAny, buffer, size);
}

int LoadStringExA(HMODULE module, UINT id, WORD language, char* buffer, int size) {
    return LoadString(module, id, language, buffer, size);
}

std::optional<QByteArray> LoadResourceData(HMODULE module, std::string_view name,
                                           ResourceType type) {
    Module* m = Find(module);
    if (m == nullptr || name.empty())
        return std::nullopt;
    const QString path = m->FileOf(type, ToQString(name));
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace win
