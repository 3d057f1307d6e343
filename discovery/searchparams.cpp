#include "discovery/searchparams.h"

#include "zarnix/zxloc.h"

#include <algorithm>
#include <string>

namespace kls {

void FillSearchField(char* field, std::size_t fieldSize, std::string_view text,
                     std::size_t maxChars) {
    if (fieldSize == 0) {
        return;
    }
    // ZXLstrbcpy needs a terminated source and copies whole characters.
    const std::string source(text.substr(0, text.find('\0')));
    ZXLstrbcpy(field, source.c_str(), std::min(fieldSize, maxChars + 1));
}

} // namespace kls
