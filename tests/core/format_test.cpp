/*
 * Checks how numbers become the fixed-width text of screens and printouts, and how text is
 * measured and fitted to a field. Expected values come from tables of literal cases and, for
 * random decimals, from integer arithmetic that involves no floating-point rounding. Numbers are
 * rounded first and only then given a sign and tested for fit, so rounding can remove a minus or
 * add a digit. Widths count characters, not bytes, which matters for Thai text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "core/format.h"

using namespace quelt;

namespace {

// The expected text is always exactly `width` characters long, whether it is a padded number or a
// row of asterisks.
struct NumberCase {
    double value;
    int width, decimals;
    const char* shown;
};

// The exact decimal text of units / 10^decimals, e.g. (-1234, 2) gives "-12.34".
std::string decimalText(long long units, int decimals) {
    std::string digits = std::to_string(std::llabs(units));
    if (decimals > 0) {
        const size_t d = static_cast<size_t>(decimals);
        // Zeros are added until one digit stands before the point: 5 units at 2 decimals becomes
        // "005" and then "0.05".
        if (digits.size() < d + 1) digits.insert(0, d + 1 - digits.size(), '0');
        digits.insert(digits.size() - d, ".");
    }
    return (units < 0 ? "-" : "") + digits;
}

}  // namespace

// Rounding follows the decimal as written, not the binary value behind it. 2.675 and 1.005 are
// stored slightly below the half, so rounding the stored value would give 2.67 and 1.00. Halves
// move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
TEST(FormatNumber, RoundsTheWrittenDecimalHalfAwayFromZero) {
    const NumberCase cases[] = {
        {107.0 / 40, 8, 2, "    2.68"},  // the double lies just below 2.675
        {2.675, 4, 2, "2.68"},
        {-2.675, 5, 2, "-2.68"},
        {0.125, 4, 2, "0.13"},
        {1.005, 4, 2, "1.01"},
        {1.6985, 7, 3, "  1.699"},
        {2.0 / 3, 8, 2, "    0.67"},
        {1.0 / 3, 8, 2, "    0.33"},
        {2.5, 3, 0, "  3"},
        {-2.5, 3, 0, " -3"},
        {0.5, 1, 0, "1"},
        {1.0e-20, 4, 2, "0.00"},
        {0.005, 4, 2, "0.01"},
        {0.0049999, 4, 2, "0.00"},
        {0.0, 8, 2, "    0.00"},
        {7, 5, 0, "    7"},
        {-12, 5, 0, "  -12"},
        {1.645, 7, 3, "  1.645"},
        {1.96, 7, 3, "  1.960"},
        {123456789.125, 13, 2, " 123456789.13"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.width, c.decimals), c.shown)
            << c.value << " in " << c.width << "," << c.decimals;
}

TEST(FormatNumber, ZeroNeverCarriesAMinus) {
    EXPECT_EQ(formatNumber(-0.0, 8, 2), "    0.00");
    EXPECT_EQ(formatNumber(-0.004, 8, 2), "    0.00");
    EXPECT_EQ(formatNumber(-0.4, 3, 0), "  0");
    EXPECT_EQ(formatNumber(-0.0049999, 5, 2), " 0.00");
    EXPECT_EQ(formatNumber(-0.005, 5, 2), "-0.01");
}

// The fit is judged on the rounded text with its sign. 9.995 becomes 10.00, which needs five
// positions and so fails in four. NaN and the infinities have no digits to show and are starred in
// the same way.
TEST(FormatNumber, WhatDoesNotFitIsARowOfAsterisks) {
    const NumberCase cases[] = {
        {12345.67, 8, 2, "12345.67"},   // exactly fills the field
        {-1234.567, 8, 2, "-1234.57"},  // the minus sign takes a position
        {123456.7, 8, 2, "********"},
        {-12345.67, 8, 2, "********"},
        {9.995, 5, 2, "10.00"},
        {9.995, 4, 2, "****"},  // rounding carries into a new digit
        {99999.5, 5, 0, "*****"},
        {99999.4, 5, 0, "99999"},
        {1.0e300, 8, 2, "********"},
        {-1.0e300, 8, 2, "********"},
        {std::numeric_limits<double>::quiet_NaN(), 8, 2, "********"},
        {std::numeric_limits<double>::infinity(), 8, 2, "********"},
        {-std::numeric_limits<double>::infinity(), 7, 3, "*******"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.width, c.decimals), c.shown)
            << c.value << " in " << c.width << "," << c.decimals;
}

// Any decimal a person could type, divided into a double, comes back as typed; and a
// value exactly half way between two decimals goes away from zero.
TEST(FormatNumber, GivesBackTypedDecimalsAndRoundsTheirHalves) {
    // A fixed seed gives the same draws on every run, so a failure can be repeated.
    std::mt19937_64 gen(20240611);
    std::uniform_int_distribution<long long> units(-99999999, 99999999);
    std::uniform_int_distribution<int> places(0, 4);
    for (int i = 0; i < 20000; ++i) {
        const long long u = units(gen);
        const int d = places(gen);
        const double scale = std::pow(10.0, d);
        // The longest text here has 10 characters, such as -9999.9999, so a width of 14 never
        // brings asterisks into the comparison.
        ASSERT_EQ(trimmed(formatNumber(static_cast<double>(u) / scale, 14, d)), decimalText(u, d))
            << u << " / 10^" << d;
        // (2u + 1) / (2·10^d) lies half way between u and u + 1 units of the last place.
        const double half = static_cast<double>(2 * u + 1) / (2 * scale);
        // Away from zero means u + 1 for a positive half but u itself for a negative one. At no
        // decimals, u = 2 gives 2.5 and then 3, while u = -3 gives -2.5 and then -3.
        const long long away = u >= 0 ? u + 1 : u;
        ASSERT_EQ(trimmed(formatNumber(half, 14, d)), decimalText(away, d)) << (2 * u + 1) << " / (2·10^" << d << ")";
    }
}

// A total prints whole however wide: N 10,000 at a full score of 1000 gives ΣX² = 10^10.
TEST(FormatTotal, WholeNumberWithoutBlanksNeverStarred) {
    EXPECT_EQ(formatTotal(0), "0");
    EXPECT_EQ(formatTotal(123), "123");
    // Halves go away from zero here too, and -0.3 below rounds to a plain 0 without a minus.
    EXPECT_EQ(formatTotal(12.5), "13");
    EXPECT_EQ(formatTotal(-12.5), "-13");
    EXPECT_EQ(formatTotal(-0.3), "0");
    EXPECT_EQ(formatTotal(9999999999.0), "9999999999");
    EXPECT_EQ(formatTotal(-999999999.0), "-999999999");
    EXPECT_EQ(formatTotal(10000000000.0), "10000000000");
    EXPECT_EQ(formatTotal(-10000000000.0), "-10000000000");
    EXPECT_EQ(formatTotal(999999999999999.0), "999999999999999");
    // Fifteen digits still print in full above, but this value has 21 and gives way to 20
    // asterisks.
    EXPECT_EQ(formatTotal(1e20), std::string(20, '*'));
}

// Blanks between words stay, and a text of blanks alone becomes empty.
TEST(Trimmed, RemovesBlanksAtBothEndsOnly) {
    EXPECT_EQ(trimmed("   2.68"), "2.68");
    EXPECT_EQ(trimmed("  รายวิชา คณิตศาสตร์  "), "รายวิชา คณิตศาสตร์");
    EXPECT_EQ(trimmed("* "), "*");
    EXPECT_EQ(trimmed("    "), "");
    EXPECT_EQ(trimmed(""), "");
}

TEST(TextWidth, OnePositionPerCharacterMarksIncluded) {
    EXPECT_EQ(textWidth("ใช้ไม่ได้"), 9);
    // One consonant with a vowel sign and a tone mark above it looks one column wide but counts as
    // three positions.
    EXPECT_EQ(textWidth("ที่"), 3);
    EXPECT_EQ(textWidth("t(.05,29)"), 9);
    EXPECT_EQ(textWidth("NS ไม่มีนัยสำคัญ"), 16);
    EXPECT_EQ(textWidth(""), 0);
}

// The name tells which side receives the blanks. Cutting is the same for both: the beginning is
// kept and the end dropped, by whole characters, so a Thai letter's bytes are never split.
TEST(Pad, FillsOrCutsByPositions) {
    EXPECT_EQ(padLeft("ใช้ไม่ได้", 12), "   ใช้ไม่ได้");
    EXPECT_EQ(padRight("ใช้ไม่ได้", 12), "ใช้ไม่ได้   ");
    EXPECT_EQ(padLeft("ใช้ไม่ได้", 9), "ใช้ไม่ได้");
    EXPECT_EQ(padLeft("ใช้ไม่ได้", 4), "ใช้ไ");
    EXPECT_EQ(padRight("ใช้ไม่ได้", 4), "ใช้ไ");
    EXPECT_EQ(padRight("abc", 0), "");
    EXPECT_EQ(padLeft("", 3), "   ");
}
