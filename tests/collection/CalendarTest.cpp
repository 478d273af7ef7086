// The calendar's month grid drawn into a bitmap: size, first weekday, number
// of days and leap years, read back from the pixels.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "collection/NVCalendar.h"
#include "platform/base/Bitmap.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

constexpr TColor kLine = clBlack;
constexpr TColor kFill = clWhite;

// True when the inside of the cell (its outline left out) holds any pixel
// that is not the fill colour, i.e. some text was drawn into it.
bool hasInk(const TBitmap& b, int x, int y, int w, int h) {
    for (int yy = y + 1; yy < y + h - 1; ++yy)
        for (int xx = x + 1; xx < x + w - 1; ++xx)
            if (b.GetPixel(xx, yy) != kFill) return true;
    return false;
}

class CalendarDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::InstallBitmapCanvasFactory(); }
};

}  // namespace

TEST_F(CalendarDraw, MonthLayouts) {
    struct Case {
        int month, year;
        int firstWeekday;  // 1 Sunday .. 7 Saturday
        int days, rows;
    };
    const Case cases[] = {
        {2, 2004, 1, 29, 5},   // leap year, starts on Sunday
        {6, 2002, 7, 30, 6},   // starts on Saturday
        {2, 2000, 3, 29, 5},   // divisible by 400: leap
        {2, 2100, 2, 28, 5},   // divisible by 100 only: not leap
        {2, 2015, 1, 28, 4},   // exactly four weeks
        {12, 2024, 1, 31, 5},
        {1, 2011, 7, 31, 6},   // a Saturday start with 31 days
    };
    const int cell = 24, gap = 1, header = 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        tNVCalendar cal(c.month, c.year, 0, 0, 0, 0, cell, kLine, kFill);
        tNVCalendar::Layout l = cal.GetLayout();
        EXPECT_EQ(l.firstWeekday, c.firstWeekday);
        EXPECT_EQ(l.days, c.days);
        EXPECT_EQ(l.rows, c.rows);

        TBitmap bmp(500, 500);
        cal.drawme(bmp);
        ASSERT_EQ(bmp.Width(), 7 * cell + 8 * gap);
        ASSERT_EQ(bmp.Height(), c.rows * cell + (c.rows + 1) * gap + 2 * (header + gap));

        // Background and gaps in the fill colour, cell outlines in the line colour.
        EXPECT_EQ(bmp.GetPixel(0, 0), kFill);
        EXPECT_EQ(bmp.GetPixel(bmp.Width() - 1, bmp.Height() - 1), kFill);
        EXPECT_EQ(bmp.GetPixel(gap, gap), kLine);
        EXPECT_EQ(bmp.GetPixel(cell + gap, bmp.Height() - gap - 1), kFill);  // gap between columns

        // Title and day names carry text.
        EXPECT_TRUE(hasInk(bmp, gap, gap, 7 * cell + 6 * gap, header));
        for (int col = 0; col < 7; ++col)
            EXPECT_TRUE(hasInk(bmp, (cell + gap) * col + gap, header + 2 * gap, cell, header)) << col;

        // Dates: the first in the column of the first weekday, then one per
        // cell up to the last day; every other cell empty.
        for (int r = 0; r < c.rows; ++r)
            for (int col = 0; col < 7; ++col) {
                int date = r * 7 + col - (c.firstWeekday - 1) + 1;
                bool want = date >= 1 && date <= c.days;
                int x = (cell + gap) * col + gap;
                int y = (cell + gap) * r + gap + 2 * (header + gap);
                EXPECT_EQ(bmp.GetPixel(x, y), kLine) << r << "," << col;
                EXPECT_EQ(hasInk(bmp, x, y, cell, cell), want) << "row " << r << " col " << col;
            }
    }
}

TEST_F(CalendarDraw, TitleNamesTheMonthAndYear) {
    EXPECT_EQ(tNVCalendar(2, 2004, 0, 0, 0, 0, 20, 0, 0).TitleText(), "February 2004");
    EXPECT_EQ(tNVCalendar(12, 812, 0, 0, 0, 0, 20, 0, 0).TitleText(), "December 0812");
}

TEST_F(CalendarDraw, LargeCellsGrowTheHeader) {
    tNVCalendar cal(6, 2002, 0, 0, 0, 0, 40, kLine, kFill);
    EXPECT_EQ(cal.GetLayout().header, 20);  // the larger of 14 and 40 / 2
    TBitmap bmp;
    cal.drawme(bmp);
    EXPECT_EQ(bmp.Width(), 7 * 40 + 8);
    EXPECT_EQ(bmp.Height(), 6 * 40 + 7 + 2 * 21);
}

TEST_F(CalendarDraw, ValuesReadAsZeroStillDrawASoundGrid) {
    // A text of bad pieces reads month, year and cell size as 0: the grid is
    // drawn for January of year 1 (a Monday, 31 days) with one-pixel cells.
    tNVCalendar cal(6, 2002, 0, 0, 0, 0, 20, kLine, kFill);
    cal.FromString("x,y,z");
    tNVCalendar::Layout l = cal.GetLayout();
    EXPECT_EQ(l.firstWeekday, 2);
    EXPECT_EQ(l.days, 31);
    EXPECT_EQ(l.rows, 5);
    TBitmap bmp(10, 10);
    cal.drawme(bmp);
    EXPECT_EQ(bmp.Width(), 15);
    EXPECT_EQ(bmp.Height(), 5 * 1 + 6 + 2 * 15);
    EXPECT_EQ(cal.month, 0);  // the stored values stay as read
    EXPECT_EQ(cal.AsString(), "0,0,0,0,0,0,0");

    tNVCalendar odd(13, -5, 0, 0, 0, 0, -3, kLine, kFill);  // December of year 1
    EXPECT_EQ(odd.GetLayout().days, 31);
    EXPECT_EQ(odd.GetLayout().cell, 1);
    EXPECT_EQ(odd.TitleText(), "December 0001");
}

// Every month from 1600 to 2400 against the system's date tool: weekday of the
// 1st and the number of days (the day before the 1st of the next month).
TEST(CalendarLayout, AgreesWithTheDateToolOverEightCenturies) {
    if (!orvtest::HaveTool("date")) GTEST_SKIP() << "no date tool";
    orvtest::TempDir dir;
    std::string in;
    for (int y = 1600; y <= 2400; ++y)
        for (int m = 1; m <= 12; ++m) {
            char line[64];
            std::snprintf(line, sizeof line, "%04d-%02d-01\n%04d-%02d-01 +1 month -1 day\n", y, m, y, m);
            in += line;
        }
    orvtest::WriteFile(dir.file("dates"), in);
    std::string cmd = "date -f '" + dir.file("dates") + "' +%w:%d > '" + dir.file("out") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string out = orvtest::ReadFile(dir.file("out"));
    size_t pos = 0;
    for (int y = 1600; y <= 2400; ++y)
        for (int m = 1; m <= 12; ++m) {
            size_t e1 = out.find('\n', pos);
            size_t e2 = out.find('\n', e1 + 1);
            ASSERT_NE(e2, std::string::npos);
            int weekday0 = std::stoi(out.substr(pos, 1));             // 0 Sunday
            int days = std::stoi(out.substr(e1 + 1 + 2, e2 - e1 - 3));  // "w:dd"
            pos = e2 + 1;
            tNVCalendar cal(m, y, 0, 0, 0, 0, 10, 0, 0);
            tNVCalendar::Layout l = cal.GetLayout();
            ASSERT_EQ(l.firstWeekday, weekday0 + 1) << m << "/" << y;
            ASSERT_EQ(l.days, days) << m << "/" << y;
            int cellsNeeded = weekday0 + days;
            ASSERT_EQ(l.rows, (cellsNeeded + 6) / 7) << m << "/" << y;
        }
}
