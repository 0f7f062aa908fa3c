#pragma once
// Numbers and texts in fixed widths, as the screens show them and the printouts receive
// them.
//
// A number is rounded half away from zero on the decimal value a person would write for
// it (107/40 shows 2.68, although the nearest double lies just below 2.675), placed
// right-aligned in its width with blanks on the left, and never shown as "-0.00". A value
// that does not fit, and any value that is not a number or infinite, becomes a row of
// asterisks as wide as the field.
//
// Text widths count positions of the Thai code page 874: one per character, the
// combining vowel and tone marks included, so "ใช้ไม่ได้" takes 9 positions.
#include <string>
#include <string_view>

namespace quelt {

// `value` rounded to `decimals` decimals, right-aligned in `width` positions.
std::string formatNumber(double value, int width, int decimals);

// A total handed to the printouts: rounded to a whole number, without blanks, in as many
// positions as it needs (a total of ten thousand students' squares takes 11), so that no
// total is ever starred; only a value no total can reach (beyond 19 digits, or not a
// number) becomes asterisks.
std::string formatTotal(double value);

// The text without the blanks at both ends.
std::string trimmed(std::string_view text);

// Positions the UTF-8 text takes: one per character.
int textWidth(std::string_view utf8);

// The text in exactly `width` positions: blanks added on the left (padLeft) or on the
// right (padRight); a longer text keeps its first `width` characters.
std::string padLeft(std::string_view utf8, int width);
std::string padRight(std::string_view utf8, int width);

}  // namespace quelt
