/*
 * Keeps the tool's settings in the registry and reports failed directory listings. Each load or
 * save builds a SettingsKey that lasts for the call, so the key closes on return and also when an
 * exception leaves the function. Loads turn a registry exception into a default, while saves let
 * it through to the caller. The launch tree name lives in memory only, and the per-tree functions
 * take their tree as an argument instead of reading it.
 */
#include "host/settings.h"

#include "host/textids.h"
#include "host/texts.h"
#include "vcl/format.h"
#include "vcl/registry.h"
#include "vcl/stringlist.h"
#include "win/codepage.h"
#include "win/messagebox.h"
#include "win/registry.h"
#include "zarnix/zxerrors.h"
#include "zarnix/zxstore.h"

#include <iterator>

namespace kls {
namespace {

std::string LaunchTreeName;

struct Placement {
    const char* Left;
    const char* Top;
    const char* Width;
    const char* Height;
    int DefaultLeft, DefaultTop, DefaultWidth, DefaultHeight;
};

// Indexed by Kind, so the rows must stay in the order of TPlacementKind.
constexpr Placement kPlacements[] = {
    {"Frame X", "Frame Y", "Frame W", "Frame H", 25, 25, 550, 350},
    {"Report X", "Report Y", "Report W", "Report H", 60, 100, 550, 350},
};

// Kinds 0 and 1 give their row; -1 or 2 gives null, which callers must test before use.
const Placement* PlacementOf(int Kind) {
    if (Kind < 0 || Kind >= static_cast<int>(std::size(kPlacements)))
        return nullptr;
    return &kPlacements[Kind];
}

// Tells the user, once, that the settings file was found damaged and set
// aside.
void TellOfDamagedSettingsFile() {
    const std::string notice = win::RegTakeSetAsideNotice();
    if (notice.empty())
        return;
    win::MessageBoxA(nullptr, notice.c_str(), LoadText(txToolTitle).c_str(),
                     win::MB_TASKMODAL | win::MB_ICONWARNING | win::MB_OK);
}

// A registry accessor with `key` open, created when missing. The open may
// fail (no right to create the key): reads then give their defaults and
// writes raise. A damaged file that this or an earlier call found (the hive
// then goes on with a new one) is told here.
class SettingsKey {
public:
    explicit SettingsKey(const std::string& key) {
        FRegistry.OpenKey(key, true);
        // Any load or save may therefore stop at a message box before it goes on.
        TellOfDamagedSettingsFile();
    }
    vcl::TRegistry& Registry() { return FRegistry; }

private:
    vcl::TRegistry FRegistry; // closes the key when it goes
};

std::string MiscKey(const std::string& TreeName) {
    return kMiscKey + TreeName;
}

// With 1 as the default, a choice that was never stored reads as true, and so does any stored
// integer other than 0.
bool ReadMiscBool(const std::string& TreeName, const char* ValueName) {
    SettingsKey key(MiscKey(TreeName));
    return ReadRegInteger(key.Registry(), ValueName, 1) != 0;
}

void WriteMiscBool(const std::string& TreeName, const char* ValueName, bool Value) {
    SettingsKey key(MiscKey(TreeName));
    key.Registry().WriteBool(ValueName, Value);
}

// Statuses after which the rest of the tree can still be walked.
constexpr std::int32_t kSkippableStatuses[] = {0x8996, 0x89FD, 0x89FF, -618, -303};

} // namespace

void SetLaunchTreeName(const std::string& TreeName) {
    LaunchTreeName = TreeName;
}

std::string GetLaunchTreeName() {
    return LaunchTreeName;
}

// Catches registry exceptions only; any other kind goes on to the caller.
int ReadRegInteger(vcl::TRegistry& Registry, const std::string& ValueName, int Default) {
    try {
        return Registry.ReadInteger(ValueName);
    } catch (const vcl::ERegistryException&) {
        return Default;
    }
}

void LoadWindowPlacement(int Kind, int& Left, int& Top, int& Width, int& Height) {
    SettingsKey key(kWindowPlacementKey);
    const Placement* p = PlacementOf(Kind);
    if (p == nullptr)
        return;
    // Each value falls back on its own: if kind 0 has only "Frame W" stored, as 800, the result is
    // 25, 25, 800, 350.
    Left = ReadRegInteger(key.Registry(), p->Left, p->DefaultLeft);
    Top = ReadRegInteger(key.Registry(), p->Top, p->DefaultTop);
    Width = ReadRegInteger(key.Registry(), p->Width, p->DefaultWidth);
    Height = ReadRegInteger(key.Registry(), p->Height, p->DefaultHeight);
}

void SaveWindowPlacement(int Kind, int Left, int Top, int Width, int Height) {
    SettingsKey key(kWindowPlacementKey);
    const Placement* p = PlacementOf(Kind);
    if (p == nullptr)
        return;
    key.Registry().WriteInteger(p->Left, Left);
    key.Registry().WriteInteger(p->Top, Top);
    key.Registry().WriteInteger(p->Width, Width);
    key.Registry().WriteInteger(p->Height, Height);
}

std::string ReadCatalogName(const std::string& TreeName) {
    SettingsKey key(MiscKey(TreeName));
    try {
        return key.Registry().ReadString("Catalog Name");
    } catch (const vcl::ERegistryException&) {
        return {};
    }
}

void WriteCatalogName(const std::string& TreeName, const std::string& Name) {
    SettingsKey key(MiscKey(TreeName));
    key.Registry().WriteString("Catalog Name", Name);
}

bool ReadScanTree(const std::string& TreeName) {
    return ReadMiscBool(TreeName, "Scan Tree");
}

void WriteScanTree(const std::string& TreeName, bool Value) {
    WriteMiscBool(TreeName, "Scan Tree", Value);
}

bool ReadScanSubTree(const std::string& TreeName) {
    return ReadMiscBool(TreeName, "Scan Sub Tree");
}

void WriteScanSubTree(const std::string& TreeName, bool Value) {
    WriteMiscBool(TreeName, "Scan Sub Tree", Value);
}

void FreeListAndObjects(std::unique_ptr<vcl::TStringList>& List) {
    if (!List)
        return;
    for (int i = 0; i < List->Count(); ++i) {
        if (vcl::TObject* object = List->Objects(i)) {
            // Unhooks the object before it is deleted, so the list holds no pointer to it while
            // its destructor runs. An object attached to two entries would be deleted twice, so
            // each may be attached only once.
            List->SetObjects(i, nullptr);
            delete object;
        }
    }
    List.reset();
}

bool ShowDirectoryError(win::HWND Window, std::int32_t Code, const char* Name) {
    const std::string caption = LoadText(txToolTitle);
    // Name is used only in this question, and a null one is shown as empty text. Code -303, for
    // instance, returns here with the user's answer and does not reach the OK box below.
    for (const std::int32_t status : kSkippableStatuses) {
        if (Code == status) {
            const std::string text =
                vcl::Format(LoadText(txContainerListFailedGoOn), {Name ? Name : ""});
            return win::MessageBoxA(Window, text.c_str(), caption.c_str(),
                                    win::MB_TASKMODAL | win::MB_ICONWARNING | win::MB_YESNO) ==
                   win::IDYES;
        }
    }
    std::string text = vcl::Format(LoadText(txDirectoryListFailed), {Code});
    // A directory file that cannot be read: its file, line and fault, which
    // the status alone does not tell.
    char reason[512] = {};
    // The reason is added only when the store itself reports the same error and gives a text;
    // otherwise the message keeps just the code. It is converted from UTF-8 because the box takes
    // ANSI text.
    if (Code == ZX_ERR_DATABASE_FORMAT &&
        ZXStoreStatus(reason, sizeof reason) == ZX_ERR_DATABASE_FORMAT && reason[0] != '\0')
        text += "\n\n" + win::AnsiFromUtf8(reason);
    win::MessageBoxA(Window, text.c_str(), caption.c_str(),
                     win::MB_TASKMODAL | win::MB_ICONWARNING | win::MB_OK);
    return false;
}

} // namespace kls
