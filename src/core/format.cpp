#include "core/format.h"

#include <charconv>
#include <cmath>

namespace quelt {
namespace {

// Significant digits taken from a double before rounding: enough to give back every
// decimal a person types (up to 15 digits), few enough to hide the binary error of the
// double (2.675 is stored as 2.67499999999999982236431605997495353221893310546875).
constexpr int kSignificant = 15;

// The most positions a total takes: a sign and the 19 digits of any whole-number sum.
constexpr int kTotalWidth = 20;

// Adds one to a non-empty string of decimal digits.
void increment(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte length of the first `chars` characters of the text.
size_t prefixBytes(std::string_view utf8, int chars) {
    size_t i = 0;
    for (int c = 0; i < utf8.size(); ++i) {
        if (!continuation(static_cast<unsigned char>(utf8[i])) && c++ == chars) break;
    }
    return i;
}

}  // namespace

std::string formatNumber(double value, int width, int decimals) {
    if (width < 0) width = 0;
    if (decimals < 0) decimals = 0;
    const std::string overflow(static_cast<size_t>(width), '*');
    if (!std::isfinite(value)) return overflow;

    // |value| = d.dddddddddddddd × 10^exponent, 15 significant digits.
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kSignificant - 1);
    std::string digits;
    const char* p = buf;
    for (; p < res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exponent = 0;
    if (p < res.ptr) std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exponent);
    // The whole part alone needs exponent + 1 positions.
    if (exponent + 1 > width) return overflow;

    // units = |value| × 10^decimals rounded half away from zero, as decimal digits.
    const int shift = exponent - (kSignificant - 1) + decimals;
    std::string units;
    if (shift >= 0) {
        units = digits + std::string(static_cast<size_t>(shift), '0');
    } else {
        const int keep = kSignificant + shift;
        if (keep >= 0) {
            units = digits.substr(0, static_cast<size_t>(keep));
            if (units.empty()) units = "0";
            if (digits[static_cast<size_t>(keep)] >= '5') increment(units);
        } else {
            units = "0";
        }
    }
    const size_t lead = units.find_first_not_of('0');
    units.erase(0, lead == std::string::npos ? units.size() - 1 : lead);
    const bool zero = units == "0";

    std::string text;
    if (value < 0 && !zero) text = "-";
    if (decimals > 0) {
        const size_t d = static_cast<size_t>(decimals);
        if (units.size() < d + 1) units.insert(0, d + 1 - units.size(), '0');
        text += units.substr(0, units.size() - d);
        text += '.';
        text += units.substr(units.size() - d);
    } else {
        text += units;
    }
    if (text.size() > static_cast<size_t>(width)) return overflow;
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

std::string formatTotal(double value) { return trimmed(formatNumber(value, kTotalWidth, 0)); }

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

int textWidth(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if (!continuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string padLeft(std::string_view utf8, int width) {
    if (width < 0) width = 0;
    const int n = textWidth(utf8);
    if (n >= width) return std::string(utf8.substr(0, prefixBytes(utf8, width)));
    return std::string(static_cast<size_t>(width - n), ' ') + std::string(utf8);
}

std::string padRight(std::string_view utf8, int width) {
    if (width < 0) width = 0;
    const int n = textWidth(utf8);
    if (n >= width) return std::string(utf8.substr(0, prefixBytes(utf8, width)));
    return std::string(utf8) + std::string(static_cast<size_t>(width - n), ' ');
}

}  // namespace quelt
