#pragma once
// Keeps a numeric edit field honest: only digits and backspace get in, and
// on leaving the field its number is brought into its up-down's range.

namespace vcl {
class TUpDown;
}

namespace kls {

// For a key-press event: any key but a digit or backspace beeps and becomes 0.
void FilterDigitKey(char& Key);

// For the edit field's exit event: an empty field, or a number outside the
// up-down's limits, beeps and becomes the nearest limit. A text that is no
// whole number raises EConvertError and stays; an associated control that
// is not an edit field raises EInvalidCast.
void ClampUpDownEdit(vcl::TUpDown& UpDown);

} // namespace kls
