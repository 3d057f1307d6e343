#pragma once
// The console's directory browser, an outside library loaded by name, and
// its callback protocol: the browser asks the dialog that called it for its
// class filters and reports the record of the chosen object.

#include "win/types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vcl {
class TStrings;
}

namespace kls {

// A dialog's answer to the browser: (unused, message, third, fourth) -> 0.
// The low 16 bits of the message count.
using TBrowserCallback = std::int32_t (*)(std::intptr_t, std::uint32_t, std::intptr_t,
                                          std::intptr_t);

constexpr std::uint32_t BrowserResultMessage = 513;      // fourth: the result record
constexpr std::uint32_t BrowserFilterCountMessage = 514; // third: where the count goes
constexpr std::uint32_t BrowserFilterMessage = 515;      // third: index, fourth: buffer

// The classes offered when browsing for a start context.
inline constexpr const char* BrowserContainerFilters[] = {"Country", "Organization",
                                                          "Organizational Unit", "Locality"};

// The chosen object's full name in the result record.
constexpr std::size_t BrowserNameOffset = 132;
constexpr std::size_t BrowserNameMax = 514;

// Answers one callback message from a dialog's filters and result field.
void AnswerBrowserMessage(std::uint32_t message, std::intptr_t third, std::intptr_t fourth,
                          const vcl::TStrings& filters, const void*& result);

// Runs the browser from the start text (at most 514 characters). The name
// of the chosen object, or nothing when the library or its entry is
// missing, the browser returns nonzero, or reports no record or an empty
// name. `result` is the field the callback fills; it is cleared before the
// call and again once the name has been read.
std::optional<std::string> BrowseDirectory(win::HWND owner, const std::string& start,
                                           TBrowserCallback callback, const void*& result);

} // namespace kls
