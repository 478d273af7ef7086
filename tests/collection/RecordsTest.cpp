// The small parameter records: smart rect, red-eye region and list, the
// calendar's text form, the window pointer, and the effects record.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "collection/NVCalendar.h"
#include "collection/NVEffects.h"
#include "collection/NVRedEye.h"
#include "collection/NVSmartRect.h"
#include "collection/NVWindowPointer.h"

using namespace orv;

namespace {

// Builds n zeros joined by commas, without one at the end: zeros(3) is "0,0,0" and zeros(0) is
// empty.
std::string zeros(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += i ? ",0" : "0";
    return s;
}

}  // namespace

// ---------------------------------------------------------------- record text

TEST(RecordText, ReadsEveryKindOfPiece) {
    // The reader returns exactly as many values as asked for. A piece that is not a whole 32-bit
    // number becomes 0: "3.5" is not cut to 3, and 2147483648 is not held to the largest int.
    // Spaces around a number are accepted, and a bad piece does not shift those after it.
    struct Case {
        const char* text;
        std::vector<int> want;  // four values read
    };
    const Case cases[] = {
        {"", {0, 0, 0, 0}},
        {"1,2,3,4", {1, 2, 3, 4}},
        {"1,2", {1, 2, 0, 0}},              // truncated
        {"1,2,", {1, 2, 0, 0}},             // empty last piece
        {"1,,3,4", {1, 0, 3, 4}},           // empty piece
        {"x,2,3.5,4", {0, 2, 0, 4}},        // non-numeric pieces
        {"-5,-0,+7,-2147483648", {-5, 0, 7, -2147483648}},
        {"2147483647,2147483648,99999999999,-2147483649", {2147483647, 0, 0, 0}},  // huge
        {"1,2,3,4,5,6", {1, 2, 3, 4}},      // extra values ignored
        {" 8 ,9", {8, 9, 0, 0}},
        {",,,", {0, 0, 0, 0}},
        {"1/2,3", {0, 3, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadRecordInts(c.text, 4), c.want) << '"' << c.text << '"';
}

// Both ends of the int range are written in full, and an empty list gives an empty text without a
// comma.
TEST(RecordText, WritesPlainDecimalsJoinedByCommas) {
    EXPECT_EQ(WriteRecordInts({0, -1, 2147483647, -2147483648}), "0,-1,2147483647,-2147483648");
    EXPECT_EQ(WriteRecordInts({}), "");
}

// ---------------------------------------------------------------- smart rect

TEST(SmartRect, LockKeepsTheRatioAndTheMaximumHolds) {
    tNVSmartRect r(nullptr, 0, -1, false);
    r.SetValues(300, 200);
    // Turning the lock on remembers the current pair, 300 to 200, and later sizes are computed
    // from that pair.
    r.SetLocked(true);
    // The height follows as 150 * 200 / 300 = 100.
    r.SetWidth(150);
    EXPECT_EQ(r.width(), 150);
    EXPECT_EQ(r.height(), 100);
    // The width is held to 10000 first and the height is computed from the held value: 10000 * 200
    // / 300 = 6666.67, rounded to 6667.
    r.SetWidth(20000);
    EXPECT_EQ(r.width(), 10000);
    EXPECT_EQ(r.height(), 6667);
    // The mirror: the width follows, then is held to the maximum too.
    r.SetHeight(50);
    EXPECT_EQ(r.width(), 75);
    // The height is held to 10000, the width would follow to 15000 and is held as well. At the
    // maximum the two sides no longer keep the ratio.
    r.SetHeight(30000);
    EXPECT_EQ(r.height(), 10000);
    EXPECT_EQ(r.width(), 10000);
}

TEST(SmartRect, LockedFollowerRoundsHalvesToEven) {
    tNVSmartRect r(nullptr, 0, -1, false);
    r.SetValues(4, 1);
    r.SetLocked(true);
    // The remembered ratio is 4 to 1, so these widths put the height exactly on a half. Halves go
    // to the even neighbour: 0.5 gives 0, 1.5 and 2.5 both give 2, 3.5 gives 4. Rounding halves up
    // would give 1, 2, 3, 4.
    const int widths[] = {2, 6, 10, 14};  // ratio gives 0.5, 1.5, 2.5, 3.5
    const int heights[] = {0, 2, 2, 4};
    for (int i = 0; i < 4; ++i) {
        r.SetWidth(widths[i]);
        EXPECT_EQ(r.height(), heights[i]) << widths[i];
    }
}

// The maximum of 10000 belongs to the single setters; SetValues stores the pair as it is, and
// negative values pass in both ways.
TEST(SmartRect, UnlockedValuesAreIndependentAndUnbounded) {
    tNVSmartRect r(nullptr, 0, -1, false);
    r.SetValues(300, 200);
    r.SetWidth(150);
    EXPECT_EQ(r.height(), 200);
    r.SetHeight(-40);  // no lower bound
    EXPECT_EQ(r.height(), -40);
    r.SetValues(20000, -20000);  // SetValues applies no maximum
    EXPECT_EQ(r.width(), 20000);
    EXPECT_EQ(r.height(), -20000);
}

TEST(SmartRect, LockOnARectCreatedLockedRemembersNoRatio) {
    // Created locked, but with no size yet, so there is no ratio to follow. Calling SetLocked with
    // the state it already has does not take one either.
    tNVSmartRect r(nullptr, 0, -1, true);
    r.SetLocked(true);  // already on: nothing
    r.SetWidth(120);
    EXPECT_EQ(r.height(), 0);  // kept ratio 0 x 0: the other value does not follow
    // SetValues remembers its pair as the ratio, here 10 to 20, so a width of 5 gives a height of
    // 10.
    r.SetValues(10, 20);       // the ratio SetValues remembers
    r.SetWidth(5);
    EXPECT_EQ(r.height(), 10);
    // Off and on again takes the current pair.
    r.SetLocked(false);
    r.SetValues(100, 10);
    // Unlocked, so the pair becomes 50 by 10 and the next lock remembers 5 to 1. A width of 500
    // then gives 100; the older pair of 100 by 10 would have given 50.
    r.SetWidth(50);
    r.SetLocked(true);
    r.SetWidth(500);
    EXPECT_EQ(r.height(), 100);
}

TEST(SmartRect, CustomOptionOnlyThroughTheSetters) {
    // The third argument is the option that SetWidth and SetHeight switch to, so that a size set
    // by hand counts as custom. SetValues leaves the option alone, and -1 means there is none to
    // switch to.
    tNVSmartRect r(nullptr, 1, 9, false);
    r.mode = 4;
    r.SetValues(1, 2);
    EXPECT_EQ(r.mode, 4);
    r.SetWidth(3);
    EXPECT_EQ(r.mode, 9);
    r.mode = 2;
    r.SetHeight(3);
    EXPECT_EQ(r.mode, 9);
    tNVSmartRect none(nullptr, 1, -1, false);
    none.mode = 3;
    none.SetWidth(7);
    EXPECT_EQ(none.mode, 3);
}

TEST(SmartRect, ResetRestoresTheRememberedDefault) {
    tNVSmartRect r(nullptr, 0, -1, false);
    // SetValues also stores the pair as the default for Reset; the single setters change only the
    // current size.
    r.SetValues(64, 48);
    r.SetWidth(1);
    r.SetHeight(2);
    r.Reset();
    EXPECT_EQ(r.width(), 64);
    EXPECT_EQ(r.height(), 48);
}

TEST(SmartRect, TextNamesTheOptionOnlyForAValidIndex) {
    TStringList opts;
    opts.Add("Fit inside");
    opts.Add("Fill");
    tNVSmartRect r(&opts, 0, -1, false);
    r.SetValues(300, -2);
    // With two options the valid indexes are 0 and 1. For any other index, or without a list, the
    // bar and the name are left out.
    r.mode = 1;
    EXPECT_EQ(r.GetText(), "300 * -2|Fill");
    r.mode = 2;
    EXPECT_EQ(r.GetText(), "300 * -2");
    r.mode = -1;
    EXPECT_EQ(r.GetText(), "300 * -2");
    tNVSmartRect bare(nullptr, 0, -1, false);
    EXPECT_EQ(bare.GetText(), "0 * 0");
    // The rectangle returns the very list it was given, so it refers to the caller's list and
    // holds no copy.
    EXPECT_EQ(r.GetOptions(), &opts);
}

// ---------------------------------------------------------------- red-eye

TEST(RedEye, TextRoundTripAndDisplayText) {
    // The text keeps the order of the constructor's arguments. The display text shows only the
    // first six of the eight values.
    tNVRedEye r(10, 20, 30, 40, 50, 60, -70, 2);
    EXPECT_EQ(r.AsString(), "10,20,30,40,50,60,-70,2");
    EXPECT_EQ(r.getText(), "Pos=10,20 Size=30,40 T'hold=50, Depth=60");
    tNVRedEye back(0, 0, 0, 0, 0, 0, 0, 0);
    back.FromString(r.AsString());
    EXPECT_EQ(back.AsString(), r.AsString());
    EXPECT_EQ(back.ValString(), "10,20,30,40,50,60,-70,2");
}

TEST(RedEye, ReadingTable) {
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"", "0,0,0,0,0,0,0,0"},
        {"5,6", "5,6,0,0,0,0,0,0"},
        {"1,2,3,4,5,6,7,8,9,10", "1,2,3,4,5,6,7,8"},
        {"a,-2,,4,b,6,7,8", "0,-2,0,4,0,6,7,8"},
        {"99999999999,2147483647,-2147483648", "0,2147483647,-2147483648,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        // Starts with 9 in every value, so that one the reader failed to overwrite would show.
        // Pieces missing from the text must become 0, not keep their old value.
        tNVRedEye r(9, 9, 9, 9, 9, 9, 9, 9);
        r.FromString(c.text);
        EXPECT_EQ(r.AsString(), c.want) << '"' << c.text << '"';
    }
}

TEST(RedEye, DeltasAreNotPartOfTheText) {
    tNVRedEye r(1, 2, 3, 4, 5, 6, 7, 0);
    // The two deltas are working values: reading a text leaves them as they are, and writing one
    // does not carry them to another region.
    r.deltas = 5;
    r.deltav = -3;
    r.FromString(r.AsString());
    EXPECT_EQ(r.deltas, 5);
    EXPECT_EQ(r.deltav, -3);
    tNVRedEye fresh(0, 0, 0, 0, 0, 0, 0, 0);
    fresh.FromString(r.AsString());
    EXPECT_EQ(fresh.deltas, 0);
    EXPECT_EQ(fresh.deltav, 0);
}

TEST(RedEyeList, PiecesSplitAtSlashes) {
    // A slash ends a region, even an empty one, while text after the last slash counts only if
    // there is some. So "1/" is one region, "/" is one region of zeros, and "1//2" is three.
    struct Case {
        const char* text;
        int count;
        const char* back;
    };
    const Case cases[] = {
        {"", 0, ""},
        {"1,2,3,4,5,6,7,8/9,10,11,12,13,14,15,0", 2, "1,2,3,4,5,6,7,8/9,10,11,12,13,14,15,0"},
        {"1,2,3,4,5,6,7,8/", 1, "1,2,3,4,5,6,7,8"},          // no region for the empty rest
        {"1/", 1, "1,0,0,0,0,0,0,0"},
        {"/", 1, "0,0,0,0,0,0,0,0"},                          // the piece before the "/"
        {"1//2", 3, "1,0,0,0,0,0,0,0/0,0,0,0,0,0,0,0/2,0,0,0,0,0,0,0"},
        {"x/y,1", 2, "0,0,0,0,0,0,0,0/0,1,0,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        tNVRedEyeList l;
        // Put in beforehand to show that reading replaces the old regions instead of adding to
        // them.
        l.Add(std::make_unique<tNVRedEye>(1, 1, 1, 1, 1, 1, 1, 1));  // cleared by reading
        l.FromString(c.text);
        EXPECT_EQ(l.Count(), c.count) << '"' << c.text << '"';
        EXPECT_EQ(l.AsString(), c.back) << '"' << c.text << '"';
    }
}

TEST(RedEyeList, OwnsItsRegions) {
    tNVRedEyeList l;
    // The list takes over the region, and the returned pointer is only good until that region is
    // deleted, as happens further down with Delete(0).
    tNVRedEye* a = l.Add(std::make_unique<tNVRedEye>(1, 2, 3, 4, 5, 6, 7, 1));
    l.Add(std::make_unique<tNVRedEye>(8, 7, 6, 5, 4, 3, 2, 0));
    EXPECT_EQ(l.Items(0), a);
    // An index outside the list gives null when reading, and Delete with such an index does
    // nothing.
    EXPECT_EQ(l.Items(2), nullptr);
    EXPECT_EQ(l.Items(-1), nullptr);
    l.Delete(5);
    l.Delete(0);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.AsString(), "8,7,6,5,4,3,2,0");
}

// ---------------------------------------------------------------- calendar text

TEST(CalendarText, OrderRoundTripAndDisplayText) {
    // The constructor takes month, year, style, blend, position and cell size, while the text
    // starts with the position: x, y, blend, cell size, month, year, style. Mixing up the two
    // orders gives a plausible but wrong calendar.
    tNVCalendar c(2, 2004, 1, 50, 12, 34, 20, clBlack, clWhite);
    EXPECT_EQ(c.AsString(), "12,34,50,20,2,2004,1");
    EXPECT_EQ(c.getText(), "Pos=12,34 Cell Size=20, Month=2, Year=2004,Style=1, blend=50");
    tNVCalendar back(0, 0, 0, 0, 0, 0, 0, clRed, clBlue);
    back.FromString(c.ValString());
    EXPECT_EQ(back.AsString(), c.AsString());
    EXPECT_EQ(back.c1, clRed);  // colours are not in the text
    EXPECT_EQ(back.c2, clBlue);
}

TEST(CalendarText, ReadingTable) {
    // Reading checks only that a piece is a number, not that it makes sense: month 13 and negative
    // values come through unchanged.
    struct Case {
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"", "0,0,0,0,0,0,0"},
        {"1,2,3", "1,2,3,0,0,0,0"},
        {"1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7"},
        {"-1,-2,x,,13,99999999999,-7", "-1,-2,0,0,13,0,-7"},
    };
    for (const Case& c : cases) {
        tNVCalendar cal(6, 2002, 0, 0, 0, 0, 10, 0, 0);
        cal.FromString(c.text);
        EXPECT_EQ(cal.AsString(), c.want) << '"' << c.text << '"';
    }
}

// ---------------------------------------------------------------- window pointer

TEST(WindowPointer, KeepsTheWindowAndItsOldHandler) {
    // The record only stores the two addresses and does not look behind them, so the addresses of
    // plain ints will do.
    int window = 0, handler = 0;
    tNVWindowPointer p(&window, &handler);
    EXPECT_EQ(p.Handle, &window);
    EXPECT_EQ(p.OldProc, &handler);
}

// ---------------------------------------------------------------- effects

TEST(Effects, FreshRecordHasAnEmptyText) {
    // A record with no values set writes nothing at all instead of a row of zeros, and it creates
    // no red-eye list or calendar by itself.
    tnvEffects e;
    EXPECT_EQ(e.AsString(), "");
    EXPECT_EQ(e.ColourAsString(), "");
    EXPECT_EQ(e.AnglesAsString(), "");
    EXPECT_EQ(e.ValuesAsString(), "");
    EXPECT_EQ(e.redeye, nullptr);
    EXPECT_EQ(e.calendar, nullptr);
}

TEST(Effects, OneFurtherValueGivesFortyOneValues) {
    tnvEffects e;
    // One further value that is not 0 brings the whole table into the text: 20 main values and 21
    // further ones, 41 in all.
    e.setval(0, 3);
    EXPECT_EQ(e.AsString(), zeros(20) + ",3," + zeros(20));
}

TEST(Effects, OneMainValueLeavesATrailingComma) {
    tnvEffects e;
    // While the further values are all 0 they are left out, but the comma in front of them stays.
    // The text is then 20 values and a final comma, and the reader must take that as no further
    // values.
    e.incr = 5;
    std::string want = "5";
    for (int i = 0; i < 19; ++i) want += ",0";
    want += ",";
    EXPECT_EQ(e.AsString(), want);
    tnvEffects back;
    back.FromString(want);
    EXPECT_EQ(back.incr, 5);
    EXPECT_EQ(back.AsString(), want);
}

TEST(Effects, FurtherValuesRoundTrip) {
    tnvEffects e;
    e.setval(0, 3);
    e.setval(1, -3);
    // The table has 21 places, so two values are followed by 19 zeros.
    EXPECT_EQ(e.ValuesAsString(), "3,-3," + zeros(19));
    tnvEffects back;
    back.ValuesFromString(e.ValuesAsString());
    EXPECT_EQ(back.getval(0), 3);
    EXPECT_EQ(back.getval(1), -3);
    back.FromString(e.AsString());
    EXPECT_EQ(back.AsString(), e.AsString());
}

TEST(Effects, EveryFieldHasItsPlaceInTheText) {
    tnvEffects e;
    // The first twenty arguments are the main values in text order, and the last is the text of
    // the further values. Different numbers everywhere make a swapped pair of fields show up.
    e.Initial(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "21,22");
    EXPECT_EQ(e.AsString(), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22," + zeros(19));
    EXPECT_EQ(e.incr, 1);
    EXPECT_EQ(e.incg, 2);
    EXPECT_EQ(e.incb, 3);
    EXPECT_EQ(e.angle, 4);
    EXPECT_EQ(e.orient, 5);
    EXPECT_EQ(e.contrast, 6);
    EXPECT_EQ(e.bright, 7);
    EXPECT_EQ(e.sat, 8);
    EXPECT_EQ(e.sharp, 9);
    EXPECT_EQ(e.radius, 10);
    EXPECT_EQ(e.shape, 11);
    EXPECT_EQ(e.other1, 12);
    EXPECT_EQ(e.pshape, 13);
    EXPECT_EQ(e.depth, 14);
    EXPECT_EQ(e.vertices, 15);
    EXPECT_EQ(e.angle2, 16);
    EXPECT_EQ(e.angle3, 17);
    EXPECT_EQ(e.further1, 18);
    EXPECT_EQ(e.further3, 20);
    EXPECT_EQ(e.getval(0), 21);
    EXPECT_EQ(e.getval(1), 22);
    // The partial texts pick from the whole: colour skips angle and orient, and the angles text
    // takes the three angles and the further value at index 1.
    EXPECT_EQ(e.ColourAsString(), "1,2,3,6,7,8,9");
    EXPECT_EQ(e.AnglesAsString(), "4,16,17,22");
}

TEST(Effects, ReadingTable) {
    struct Case {
        std::string text;
        std::string want;
    };
    const std::string twenty = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";
    const Case cases[] = {
        {"", ""},
        {"3", "3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},  // truncated
        {twenty, twenty + ","},                           // exactly twenty: no further values
        {twenty + ",7,8", twenty + ",7,8," + zeros(19)},
        {twenty + "," + zeros(21) + ",5,6", twenty + ","},  // pieces past the 21st ignored
        {"x,,-4,y", "0,0,-4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
        {"99999999999,1", "0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"},
        {"," + zeros(21), ""},
    };
    for (const Case& c : cases) {
        tnvEffects e;
        // Set before reading, in the main and in the further values, so the empty text proves that
        // reading clears whatever the text does not mention.
        e.incr = 77;
        e.setval(5, 77);
        e.FromString(c.text);
        EXPECT_EQ(e.AsString(), c.want) << '"' << c.text << '"';
    }
}

// other1 holds two numbers, strength * 32 + effect: 3 * 32 + 5 = 101. The effect is cut to five
// bits, so 33 becomes 1, and the strength to three, so 12 becomes 4.
TEST(Effects, PackedEdgeEffect) {
    tnvEffects e;
    e.setfeff(5);
    e.setfsev(3);
    EXPECT_EQ(e.other1, 101);
    EXPECT_EQ(e.eff(), 5);
    EXPECT_EQ(e.sev(), 3);
    e.setfeff(7);  // keeps the strength
    EXPECT_EQ(e.other1, 3 * 32 + 7);
    e.setfsev(12);  // strength and 7
    EXPECT_EQ(e.sev(), 4);
    EXPECT_EQ(e.eff(), 7);
    // Choosing effect 0 clears the strength as well, so that no effect is stored as plain 0.
    e.setfeff(0);
    EXPECT_EQ(e.other1, 0);
    e.setfeff(33);  // number and 31
    EXPECT_EQ(e.eff(), 1);
    e.other1 = -1;  // every bit set: reads as number 31, strength 7
    EXPECT_EQ(e.eff(), 31);
    EXPECT_EQ(e.sev(), 7);
}

TEST(Effects, ColourAndAngleTexts) {
    tnvEffects e;
    // The text has seven places and the eighth piece is ignored. Missing pieces become 0, so a
    // short text resets the colours it does not reach.
    e.ColourFromString("1,-2,3,4,5,6,7,8");
    EXPECT_EQ(e.ColourAsString(), "1,-2,3,4,5,6,7");
    EXPECT_EQ(e.incg, -2);
    EXPECT_EQ(e.sharp, 7);
    e.ColourFromString("9");
    EXPECT_EQ(e.ColourAsString(), "9,0,0,0,0,0,0");
    e.ColourFromString("");
    EXPECT_EQ(e.ColourAsString(), "");

    // Four zeros are written back as an empty text, and an empty text in turn sets the four values
    // to 0.
    e.AnglesFromString("0,0,0,0");
    EXPECT_EQ(e.AnglesAsString(), "");
    e.AnglesFromString("90,5,-5,2");
    EXPECT_EQ(e.angle, 90);
    EXPECT_EQ(e.angle2, 5);
    EXPECT_EQ(e.angle3, -5);
    EXPECT_EQ(e.getval(1), 2);
    EXPECT_EQ(e.AnglesAsString(), "90,5,-5,2");
    e.AnglesFromString("");
    EXPECT_EQ(e.angle, 0);
    EXPECT_EQ(e.angle2, 0);
    EXPECT_EQ(e.angle3, 0);
    EXPECT_EQ(e.getval(1), 0);
}

TEST(Effects, FurtherValueIndexesOutsideTheTableAreIgnored) {
    tnvEffects e;
    // The valid indexes are 0 to 20. Writing outside them does nothing and reading gives 0, so
    // neither reaches beyond the table.
    e.setval(21, 9);
    e.setval(-1, 9);
    e.setval(-1000000, 9);
    EXPECT_EQ(e.getval(21), 0);
    EXPECT_EQ(e.getval(-1), 0);
    EXPECT_EQ(e.AsString(), "");
    e.setval(20, 4);
    EXPECT_EQ(e.getval(20), 4);
}

TEST(Effects, SliderAccessByIndex) {
    tnvEffects e;
    // The slider order is not the text order: contrast follows the colours directly, saturation
    // comes before brightness, and angle is at 7. A different number for each index shows which
    // field it reaches.
    for (int i = 0; i <= 10; ++i) e.setvalue(i, 100 + i);
    e.setvalue(11, 5);
    e.setvalue(-1, 5);
    EXPECT_EQ(e.incr, 100);
    EXPECT_EQ(e.incg, 101);
    EXPECT_EQ(e.incb, 102);
    EXPECT_EQ(e.contrast, 103);
    EXPECT_EQ(e.sat, 104);
    EXPECT_EQ(e.bright, 105);
    EXPECT_EQ(e.sharp, 106);
    EXPECT_EQ(e.angle, 107);
    EXPECT_EQ(e.radius, 108);
    EXPECT_EQ(e.other1, 109);
    EXPECT_EQ(e.orient, 110);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(e.GetValue(i), 100 + i);
    EXPECT_EQ(e.GetValue(11), 0);
    EXPECT_EQ(e.GetValue(-1), 0);
    EXPECT_EQ(e.shape, 0);
}

TEST(Effects, ResetKeepsTheReferences) {
    tnvEffects e;
    tNVRedEye r(0, 0, 0, 0, 0, 0, 0, 0);
    tNVCalendar c(1, 2000, 0, 0, 0, 0, 10, 0, 0);
    // Reset clears the values but leaves these two pointers, which here refer to objects on the
    // test's stack that the record must not free.
    e.redeye = &r;
    e.calendar = &c;
    e.FromString("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21");
    e.Reset();
    EXPECT_EQ(e.AsString(), "");
    EXPECT_EQ(e.redeye, &r);
    EXPECT_EQ(e.calendar, &c);
}

// Any text at all reads without raising, and what a record writes reads back
// to the same text.
TEST(RecordText, ArbitraryTextsReadAndSettle) {
    // The fixed seed produces the same texts in each run, so a failure can be repeated.
    std::mt19937 rng(20261221);
    // Commas are repeated to keep the pieces short, and the slash, the signs, the space and the
    // letter make for empty and unreadable pieces.
    const std::string alphabet = "0123456789,,,,--/ x";
    for (int round = 0; round < 3000; ++round) {
        std::string t;
        int len = static_cast<int>(rng() % 120);
        for (int i = 0; i < len; ++i) t += alphabet[rng() % alphabet.size()];
        // About one text in seven ends in a long number, often too large for 32 bits.
        if (rng() % 7 == 0) t += std::to_string(static_cast<int64_t>(rng()) * 1000);

        tNVRedEyeList l;
        l.FromString(t);
        tNVRedEyeList l2;
        // The written text is compared with what a second reading writes, not with t, because the
        // first reading may turn bad pieces into 0 and drop extra ones. After that the text must
        // no longer change.
        l2.FromString(l.AsString());
        EXPECT_EQ(l2.AsString(), l.AsString()) << t;

        tNVCalendar c(1, 1, 0, 0, 0, 0, 0, 0, 0);
        c.FromString(t);
        tNVCalendar c2(1, 1, 0, 0, 0, 0, 0, 0, 0);
        c2.FromString(c.AsString());
        EXPECT_EQ(c2.AsString(), c.AsString()) << t;

        tnvEffects e;
        e.FromString(t);
        tnvEffects e2;
        e2.FromString(e.AsString());
        EXPECT_EQ(e2.AsString(), e.AsString()) << t;
        // The partial readers get the same text and have no expected value; the point is that they
        // accept it without raising.
        e.ColourFromString(t);
        e.AnglesFromString(t);
        e.ValuesFromString(t);
    }
}
