#pragma once
// Multibyte text routines: cutting, searching and unescaping texts of the
// current code page without splitting a character, and the client locale's
// date and time texts. Positions are byte positions from 1; 0 means none.
//
// The routines work on the whole text, however long: no text is cut, and
// positions past byte 255 are reported as they are.

#include "vcl/datetime.h"
#include "vcl/exception.h"

#include <string>

namespace kls {

class EMBIndex : public vcl::Exception {
public:
    EMBIndex();
    ~EMBIndex() override;
};

// True when the current code page has double-byte characters; computed once.
bool IsDBCSCodePage();

// Raise EMBIndex when a position lies inside a character; nothing is changed then.
std::string MBCopy(const std::string& text, int position, int count);
void MBDelete(std::string& text, int position, int count);
void MBInsert(const std::string& source, std::string& text, int position);

int MBPos(const std::string& sub, const std::string& text);
// The first occurrence that does not start inside an escape ("\" and the character after it).
int MBPosUnescaped(const std::string& sub, const std::string& text);
int FirstUnescapedDotPos(const std::string& text);
// The text with each escaping "\" removed.
std::string Unescape(const std::string& text);
// count characters from the index-th character (both counted in characters, from 1).
std::string MBCopyChars(const std::string& text, int index, int count);

// The locale's date, two blanks and its time.
std::string FormatDateTimeLocal(vcl::TDateTime value);
std::string FormatDateLocal(vcl::TDateTime value);

} // namespace kls
