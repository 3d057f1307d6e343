#include "ui/dsbrowser.h"

#include "discovery/searchparams.h"
#include "vcl/stringlist.h"
#include "win/library.h"
#include "zxsnap/zxsnap.h"

#include <algorithm>
#include <cstring>

namespace kls {

namespace {

// The filter lists always say 4, whatever their length.
constexpr std::int32_t FilterListArgument = 4;

// Releases the browser library on every path.
struct LoadedLibrary {
    explicit LoadedLibrary(const char* name) : Handle(win::LoadLibraryA(name)) {}
    ~LoadedLibrary() {
        if (Handle)
            win::FreeLibrary(Handle);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    win::HMODULE Handle;
};

// The browser calls back with the library's own signature; the dialog's
// callback of the call in progress (modal, main thread) is reached from here.
TBrowserCallback CurrentCallback = nullptr;

std::int32_t ForwardToDialog(std::int32_t unused, std::uint32_t message, std::intptr_t third,
                             std::intptr_t fourth) {
    return CurrentCallback ? CurrentCallback(unused, message, third, fourth) : 0;
}

} // namespace

void AnswerBrowserMessage(std::uint32_t message, std::intptr_t third, std::intptr_t fourth,
                          const vcl::TStrings& filters, const void*& result) {
    switch (message & 0xFFFF) {
    case BrowserResultMessage:
        result = reinterpret_cast<const void*>(fourth);
        break;
    case BrowserFilterCountMessage:
        if (third)
            *reinterpret_cast<std::int32_t*>(third) = filters.Count();
        break;
    case BrowserFilterMessage:
        // An index outside the list, or no buffer, is ignored rather than read
        // past; the copy never exceeds the browser's buffer.
        if (fourth && third >= 0 && third < filters.Count()) {
            const std::string entry = filters.Strings(static_cast<int>(third));
            const std::size_t size = std::min<std::size_t>(entry.size(), ZXA_FILTER_NAME_BYTES - 1);
            auto* buffer = reinterpret_cast<char*>(fourth);
            std::memcpy(buffer, entry.data(), size);
            buffer[size] = '\0';
        }
        break;
    default:
        break;
    }
}

std::optional<std::string> BrowseDirectory(win::HWND owner, const std::string& start,
                                           TBrowserCallback callback, const void*& result) {
    LoadedLibrary library("ZXSNAP32.DLL");
    if (!library.Handle)
        return std::nullopt;
    auto launch = reinterpret_cast<decltype(&ZXALaunchDSFlatBrowser)>(
        win::GetProcAddress(library.Handle, "ZXALaunchDSFlatBrowser"));
    if (!launch)
        return std::nullopt;

    char context[BrowserNameMax + 1] = {};
    FillSearchField(context, start, BrowserNameMax);
    result = nullptr;
    CurrentCallback = callback;
    struct ForgetCallback {
        ~ForgetCallback() { CurrentCallback = nullptr; }
    } forget;
    const bool chosen =
        launch(owner, 0, context, 0, 0, 0, FilterListArgument, &ForwardToDialog) == 0;
    // The record is the browser's: read before the library goes, then forgotten.
    const void* record = result;
    result = nullptr;
    if (!chosen || !record)
        return std::nullopt;
    const char* name = static_cast<const char*>(record) + BrowserNameOffset;
    std::string picked(name, strnlen(name, BrowserNameMax));
    if (picked.empty())
        return std::nullopt;
    return picked;
}

} // namespace kls
