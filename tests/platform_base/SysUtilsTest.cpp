/*
 * Holds the Delphi-style helpers for rounding, integer arithmetic, conversion, 1-based text access
 * and formatting to fixed inputs and results. Most tests walk a table or a run of single checks
 * and share no state, so their order does not matter. Bad input is checked in two forms: calls
 * that throw, and calls that return an agreed fallback value.
 */
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

using namespace orv;

TEST(Round, HalvesGoToTheEvenNeighbour) {
    struct Case { double in; int64_t out; };
    // An exact half goes to the even side: 0.5 and 2.5 drop to 0 and 2, while 1.5 and 3.5 rise to
    // 2 and 4. 1e20 does not fit in int64_t and must stop at INT64_MAX.
    for (auto c : {Case{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                   {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {0.0, 0}, {1e20, INT64_MAX}}) {
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    }
}

TEST(Trunc, DropsTheFractionTowardZero) {
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_EQ(Trunc(-0.1), 0);
}

TEST(Div, TruncatesTowardZeroAndRefusesZero) {
    EXPECT_EQ(Div(7, 2), 3);
    EXPECT_EQ(Div(-7, 2), -3);
    // The remainder takes the sign of the dividend, so it agrees with the quotient above: -3 * 2 +
    // -1 = -7.
    EXPECT_EQ(Mod(-7, 2), -1);
    EXPECT_THROW(Div(1, 0), EZeroDivide);
    // A shift that copied the sign bit down would give 0xFFFFFFFF here.
    EXPECT_EQ(Shr(0x80000000u, 31), 1u);
}

TEST(MulDiv, RoundsHalvesAwayFromZero) {
    struct Case { int32_t a, b, c, out; };
    // 90 * 7 / 4 = 157.5 gives 158, and -1 * 3 / 2 = -1.5 gives -2. A zero divisor and a result
    // beyond 32 bits both give -1. In the last row only the product overflows 32 bits, so it has
    // to be held in a wider type.
    for (auto c : {Case{8, 7, 4, 14}, {8, 13, 8, 13}, {19, 13, 8, 31}, {90, 7, 4, 158}, {1, 3, 2, 2},
                   {-1, 3, 2, -2}, {1, -3, 2, -2}, {-1, -3, -2, -2}, {5, 1, 3, 2}, {4, 1, 3, 1},
                   {7, 1, 0, -1}, {INT32_MAX, 2, 1, -1}, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << "*" << c.b << "/" << c.c;
    }
}

TEST(StrToInt, AcceptsDelphiForms) {
    EXPECT_EQ(StrToInt(" 42 "), 42);
    EXPECT_EQ(StrToInt("-17"), -17);
    EXPECT_EQ(StrToInt("$FF"), 255);
    EXPECT_EQ(StrToInt("0x10"), 16);
    EXPECT_EQ(StrToIntDef("12a", -1), -1);
    EXPECT_EQ(StrToIntDef("", 7), 7);
    // Too large for 32 bits: the default comes back, not a wrapped number.
    EXPECT_EQ(StrToIntDef("99999999999", 3), 3);
    EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(Text, CopyAndPosCountFromOne) {
    EXPECT_EQ(Pos("lo", "hello"), 4u);
    EXPECT_EQ(Pos("z", "hello"), 0u);
    EXPECT_EQ(Copy("hello", 2, 3), "ell");
    // A start of 0 counts as 1, and a length past the end is cut short.
    EXPECT_EQ(Copy("hello", 0, 2), "he");
    EXPECT_EQ(Copy("hello", 4, 100), "lo");
    EXPECT_EQ(Copy("hello", 9, 1), "");
    EXPECT_EQ(Trim("  a b \r\n"), "a b");
    EXPECT_EQ(UpperCase("abcé"), "ABCé");  // ASCII only
    EXPECT_EQ(CompareText("ABC", "abd"), -1);
    EXPECT_TRUE(SameText("Key01", "KEY01"));
    EXPECT_EQ(StringReplace("a&%1b&%1", "&%1", "\n"), "a\nb\n");
}

TEST(Format, DelphiSpecifiers) {
    struct Case { std::string got, want; };
    // Precision means different things by type. For %d and %x it is a least number of digits, sign
    // not counted, so -5 with %.3d gives -005; for %s it is a greatest length. A star takes it
    // from the arguments: {3, 7} gives 007.
    for (const auto& c : {
             Case{Format("%0d,%0d", {5, -3}), "5,-3"},
             Case{Format("%.*d.htm", {3, 7}), "007.htm"},
             Case{Format("keyf%d", {12}), "keyf12"},
             Case{Format("%5d|%-5d|", {42, 42}), "   42|42   |"},
             Case{Format("%.3d", {-5}), "-005"},
             Case{Format("%x", {255}), "FF"},
             Case{Format("%.4x", {255}), "00FF"},
             Case{Format("%s and %s", {"a", std::string("b")}), "a and b"},
             Case{Format("%.2s", {"abc"}), "ab"},
             Case{Format("%1:s %0:s", {"a", "b"}), "b a"},
             Case{Format("%.2f", {3.14159}), "3.14"},
             Case{Format("%f", {2.5}), "2.50"},
             Case{Format("100%%", {}), "100%"},
             Case{Format("%n", {1234567.891}), "1,234,567.89"},
         }) {
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Format, MismatchRaises) {
    EXPECT_THROW(Format("%d", {"text"}), EConvertError);
    EXPECT_THROW(Format("%s", {1}), EConvertError);
    // The second specifier finds no argument left.
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%", {}), EConvertError);
}
