/*
 * Shows the tool's message boxes; the overload taking a text number loads that text and leaves the
 * title, icon and modality to the string overload.
 */
#include "ui/toolmessage.h"

#include "host/textids.h"
#include "host/texts.h"
#include "win/messagebox.h"

namespace kls {

int ShowToolMessage(win::HWND Owner, const std::string& Text, unsigned Buttons) {
    const std::string caption = LoadText(txToolTitle);
    return win::MessageBoxA(Owner, Text.c_str(), caption.c_str(),
                            Buttons | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
}

int ShowToolMessage(win::HWND Owner, std::uint16_t Text, unsigned Buttons) {
    return ShowToolMessage(Owner, LoadText(Text), Buttons);
}

} // namespace kls
