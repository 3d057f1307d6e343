#pragma once
// The dialogs' notices and questions: a task-modal message box with the
// information icon, titled with the tool's name.

#include "win/types.h"

#include <cstdint>
#include <string>

namespace kls {

// Shows Text with Buttons (MB_OK, MB_YESNO, ...) over Owner; returns the
// button chosen.
int ShowToolMessage(win::HWND Owner, const std::string& Text, unsigned Buttons);
// The same with the host text of that number.
int ShowToolMessage(win::HWND Owner, std::uint16_t Text, unsigned Buttons);

} // namespace kls
