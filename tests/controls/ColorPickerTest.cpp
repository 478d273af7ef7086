// The colour picker panel driven by real mouse input: read-outs, sliders,
// markers and the colours picked from the strip and the field.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/NVColorpan2.h"
#include "imaging/NVColors.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

// The result can be compared directly with RGB() values. The coordinates are image pixels, which
// match widget coordinates only while the grab is made at a device pixel ratio of 1.
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

// A pixel takes three bytes stored blue, green, red, so p[2] is the red that RGB() wants first.
// Nothing here checks the range: x and y must lie inside the buffer.
TColor bufferPixel(const TNVPixBuf& b, int x, int y) {
    const uint8_t* p = b.Row(y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

// Each test gets a fresh form and picker, so no colour or mode carries over. The form is handed to
// the picker's constructor and the fixture never deletes pick itself, so a test that frees the
// picker early has to clear the pointer.
class Picker : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(300);
        form->SetClientHeight(300);
        form->SetColor(RGB(0, 0, 128));
        form->Show();
        pick = new tNVColorpan2(form.get());
        pick->SetLeft(10);
        pick->SetTop(10);
    }
    // Coordinates are local to the image and may lie outside it, which the clamping cases use.
    // QTest takes a null QPoint as the widget's centre, so passing (0, 0) would not click the
    // corner.
    void clickStrip(int x, int y) { QTest::mouseClick(pick->StripImage()->Widget(), Qt::LeftButton, {}, QPoint(x, y)); }
    void clickField(int x, int y) { QTest::mouseClick(pick->FieldImage()->Widget(), Qt::LeftButton, {}, QPoint(x, y)); }
    // The button toggles between the two modes, so it is clicked only when the picker is not yet
    // in mode 0. A failed ASSERT in a helper leaves just the helper; the calling test would carry
    // on.
    void toHSV() {
        if (pick->mode() != 0) QTest::mouseClick(pick->ModeButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(pick->mode(), 0);
    }
    std::string readout() const { return pick->ReadOut()->Caption(); }
    // Reads the picture on display, markers included. FieldBuffer() holds the plain field, so
    // comparing the two shows exactly where a marker is drawn.
    TColor fieldShown(int x, int y) { return pick->FieldImage()->Picture().Bitmap().GetPixel(x, y); }
    TColor stripShown(int x, int y) { return pick->StripImage()->Picture().Bitmap().GetPixel(x, y); }

    std::unique_ptr<TForm> form;
    tNVColorpan2* pick = nullptr;
};

}  // namespace

TEST_F(Picker, ANewPickerShowsItsColourInRedGreenBlue) {
    EXPECT_EQ(pick->mode(), 1);
    EXPECT_EQ(readout(), "RGB = 200,100,50");
    EXPECT_EQ(pick->ModeButton()->Caption(), "hsv");
    EXPECT_EQ(pick->clr(), RGB(200, 100, 50));
    EXPECT_EQ(pick->Slider(0)->pos(), 200);
    EXPECT_EQ(pick->Slider(1)->pos(), 100);
    EXPECT_EQ(pick->Slider(2)->pos(), 50);
    EXPECT_EQ(pick->Slider(0)->max(), 255);
    EXPECT_EQ(pick->Slider(0)->Hint(), "Use this slider control to adjust the amount of red");
    EXPECT_EQ(pick->Title()->Caption(), "Color Pick");
    // The layout.
    EXPECT_EQ(pick->Width(), 102);
    // The parts fit together without gaps: the strip covers rows 16 to 45 and the field starts at
    // 46. Both end at column 101, as does the mode button (64 + 37), leaving one pixel of the 102
    // free on either side.
    EXPECT_EQ(pick->StripImage()->BoundsRect(), Bounds(1, 16, 100, 30));
    EXPECT_EQ(pick->FieldImage()->BoundsRect(), Bounds(1, 46, 100, 100));
    EXPECT_EQ(pick->ModeButton()->BoundsRect(), Bounds(64, 0, 37, 16));
    EXPECT_EQ(pick->ApplyButton()->Left(), 64);
    EXPECT_EQ(pick->ApplyButton()->Width(), 37);
    EXPECT_EQ(pick->ApplyButton()->Height(), 12);
    EXPECT_EQ(pick->Height(), pick->Swatch()->Top() + pick->Swatch()->Height());
    EXPECT_EQ(pick->Swatch()->Height(), 16);
    EXPECT_EQ(pick->ReadOut()->Top(), pick->Slider(2)->Top() + pick->Slider(2)->Height());

    // The swatch shows the colour (left of the "Apply" button).
    const QImage img = pick->Widget()->grab().toImage();
    const TRect sw = pick->Swatch()->BoundsRect();
    EXPECT_EQ(at(img, sw.Left + 20, sw.Top + 8), RGB(200, 100, 50));
    // A hue of 20 degrees, saturation 75 and value 78: markers on both.
    EXPECT_EQ(pick->hue(), 20);
    // The marker column is worked back from the hue in whole numbers: 20 * 99 / 120 = 16. Row 5 is
    // the middle of the first ten-pixel row, which holds hues below 120.
    EXPECT_EQ(pick->StripMarker(), (TPoint{20 * 99 / 120, 5}));
    // Saturation runs across the field and value runs down it, so 75 and 78 land on column 74 and
    // row 77.
    EXPECT_EQ(pick->FieldMarker(), (TPoint{99 * pick->saturation() / 100, 99 * pick->value() / 100}));
}

TEST_F(Picker, ModeSwitchRelabelsTheSlidersAndTheReadOut) {
    toHSV();
    EXPECT_EQ(pick->ModeButton()->Caption(), "rgb");
    EXPECT_EQ(readout(), "HSV = 20,75,78");
    // The range reaches one step past 0 and 359 at either end. That spare step is what lets the
    // slider be pushed over the edge, where the hue wraps.
    EXPECT_EQ(pick->Slider(0)->min(), -1);
    EXPECT_EQ(pick->Slider(0)->max(), 360);
    EXPECT_EQ(pick->Slider(1)->max(), 100);
    EXPECT_EQ(pick->Slider(0)->pos(), 20);
    EXPECT_EQ(pick->Slider(2)->pos(), 78);
    EXPECT_EQ(pick->Slider(0)->caption, "Hue");
    EXPECT_EQ(pick->Slider(1)->Hint(), "Use this slider control to adjust the color saturation");
    // Going back must show the original 200,100,50. Recomputing it from the rounded 20,75,78 would
    // lose it, since a value of 78 percent gives a red of about 199.
    QTest::mouseClick(pick->ModeButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pick->mode(), 1);
    EXPECT_EQ(pick->Slider(0)->min(), 0);
    EXPECT_EQ(pick->Slider(0)->pos(), 200);
    EXPECT_EQ(readout(), "RGB = 200,100,50");
}

// The strip stacks three rows of ten pixels, each covering 120 degrees, so the hue is (y / 10) *
// 120 + x * 120 / 99 in whole numbers. For (98, 25) that is 240 + 118 = 358, and for (99, 25) it
// is 360, which must come out as 0.
TEST_F(Picker, StripClicksSetTheHueByRowAndColumn) {
    toHSV();
    const struct {
        int x, y, hue;
    } cases[] = {
        {0, 5, 0},      // the left edge of the top row
        {0, 15, 120},   // of the middle row
        {0, 25, 240},
        {50, 5, 60},    // 50 x 120 / 99 = 60.6
        {99, 5, 120},
        {99, 25, 0},    // the far right of the bottom row is a full turn
        {98, 25, 358},
        {-20, 100, 240},  // clamped to (0, 29)
        {500, -3, 120},   // clamped to (99, 0)
    };
    for (const auto& c : cases) {
        clickStrip(c.x, c.y);
        EXPECT_EQ(pick->hue(), c.hue) << c.x << "," << c.y;
        EXPECT_EQ(pick->Slider(0)->pos(), c.hue);
        // rfind with position 0 can match only at the start, so this is a "starts with" check.
        // Saturation and value are left out of it.
        EXPECT_EQ(readout().rfind("HSV = " + std::to_string(c.hue) + ",", 0), 0u) << readout();
        // The colour follows from the new hue and the kept saturation and value.
        int r, g, b;
        NVColors::HSVtoRGB(r, g, b, c.hue, pick->saturation() / 100.0, pick->value() / 100.0);
        EXPECT_EQ(pick->clr(), RGB(r, g, b));
    }
}

TEST_F(Picker, StripDragsFollowTheMouseUntilRelease) {
    toHSV();
    QWidget* w = pick->StripImage()->Widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(0, 5));
    EXPECT_EQ(pick->hue(), 0);
    QTest::mouseMove(w, QPoint(40, 15));
    // The move crosses into the middle row, so both coordinates count: 120 + 48 = 168.
    EXPECT_EQ(pick->hue(), 120 + 40 * 120 / 99);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 15));
    // With the drag still alive, this move would set the hue to 12.
    QTest::mouseMove(w, QPoint(10, 5));
    EXPECT_EQ(pick->hue(), 168);
}

// Starts from hue 0 so that one click on the left arrow crosses the lower end and one on the right
// arrow crosses back over the upper end. The third click shows that ordinary steps go on after a
// wrap.
TEST_F(Picker, TheHueSliderWrapsAtBothEnds) {
    toHSV();
    clickStrip(0, 5);
    ASSERT_EQ(pick->hue(), 0);
    QTest::mouseClick(pick->Slider(0)->LeftButton()->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pick->hue(), 359);
    EXPECT_EQ(pick->Slider(0)->pos(), 359);
    EXPECT_EQ(readout().rfind("HSV = 359,", 0), 0u) << readout();
    QTest::mouseClick(pick->Slider(0)->RightButton()->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pick->hue(), 0);
    QTest::mouseClick(pick->Slider(0)->RightButton()->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pick->hue(), 1);
    // The strip marker follows the slider.
    EXPECT_EQ(pick->StripMarker(), (TPoint{1 * 99 / 120, 5}));
}

TEST_F(Picker, RedGreenBlueSlidersSetTheColour) {
    QTest::mouseClick(pick->Slider(0)->RightButton()->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(readout(), "RGB = 201,100,50");
    EXPECT_EQ(pick->clr(), RGB(201, 100, 50));
    // Shift turns the single step into a step of ten, so blue goes from 50 to 40.
    QTest::mouseClick(pick->Slider(2)->LeftButton()->Widget(), Qt::LeftButton, Qt::ShiftModifier, QPoint(3, 3));
    EXPECT_EQ(pick->blue(), 40);
    int h = 0, s, v;
    NVColors::RGBtoHSV(201, 100, 40, h, s, v);
    EXPECT_EQ(pick->hue(), h);
    EXPECT_EQ(pick->saturation(), s);
    const QImage img = pick->Widget()->grab().toImage();
    const TRect sw = pick->Swatch()->BoundsRect();
    EXPECT_EQ(at(img, sw.Left + 20, sw.Top + 8), RGB(201, 100, 40));
    // The field shows the new hue.
    int r, g, b;
    NVColors::HSVtoRGB(r, g, b, h, 1.0, 1.0);
    // The bottom right corner of the field has full saturation and full value, so it shows the
    // pure hue. It changes only if the slider step also redrew the field.
    EXPECT_EQ(bufferPixel(pick->FieldBuffer(), 99, 99), RGB(r, g, b));
}

// Column 0 of the field has no saturation, and a grey has no hue of its own. The picker must keep
// the 120 chosen before, or the field would jump to another hue after a click on its left edge.
TEST_F(Picker, AGreyFieldPixelKeepsTheHue) {
    toHSV();
    clickStrip(0, 15);
    ASSERT_EQ(pick->hue(), 120);
    clickField(0, 50);
    const TColor grey = bufferPixel(pick->FieldBuffer(), 0, 50);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(pick->clr(), grey);
    EXPECT_EQ(pick->hue(), 120);
    EXPECT_EQ(pick->saturation(), 0);
    EXPECT_EQ(readout(), "HSV = 120,0," + std::to_string(pick->value()));
    EXPECT_EQ(pick->Slider(1)->pos(), 0);
    EXPECT_EQ(pick->FieldMarker(), (TPoint{0, 50}));
}

TEST_F(Picker, FieldClicksMatchPythonsColorsys) {
    toHSV();
    clickStrip(30, 15);
    const int hue = pick->hue();
    ASSERT_EQ(hue, 156);
    // The list includes the hard spots: row 0 is black, (0, 99) is white, and row 1 is so dark
    // that eight-bit rounding is coarse. The hue must stay at 156 for each, so it cannot be
    // recalculated from the picked bytes.
    const std::vector<TPoint> points{{10, 20}, {50, 50}, {99, 99}, {70, 30}, {1, 0}, {0, 99}, {99, 1}, {33, 97}, {52, 51}};
    // bytes and got are filled in the order of points; the last loop pairs them with the script's
    // output by index.
    std::vector<TColor> bytes;
    std::vector<std::pair<int, int>> got;
    for (TPoint p : points) {
        clickField(p.x, p.y);
        bytes.push_back(bufferPixel(pick->FieldBuffer(), p.x, p.y));
        EXPECT_EQ(pick->clr(), bytes.back());
        EXPECT_EQ(pick->hue(), hue);
        got.emplace_back(pick->saturation(), pick->value());
        EXPECT_EQ(readout(), "HSV = " + std::to_string(hue) + "," + std::to_string(pick->saturation()) + "," +
                                 std::to_string(pick->value()));
    }
    std::ostringstream script;
    // The script prints one line per colour, with saturation and value scaled to percent like the
    // picker's own.
    script << "import colorsys\n";
    for (TColor c : bytes)
        script << "h,s,v = colorsys.rgb_to_hsv(" << GetRValue(c) << "/255," << GetGValue(c) << "/255,"
               << GetBValue(c) << "/255)\nprint(s*100, v*100)\n";
    QProcess py;
    py.start("python3", {"-c", QString::fromStdString(script.str())});
    // The skip comes after the clicks, so the checks in the loop above have run even where the
    // interpreter cannot be started.
    if (!py.waitForStarted(5000)) GTEST_SKIP() << "python3 is not available";
    ASSERT_TRUE(py.waitForFinished(20000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    std::istringstream out(py.readAllStandardOutput().toStdString());
    for (size_t i = 0; i < points.size(); ++i) {
        double s = -1, v = -1;
        out >> s >> v;
        // The picker holds whole percentages while colorsys returns fractions, hence the tolerance
        // of one.
        EXPECT_NEAR(got[i].first, s, 1.0) << points[i].x << "," << points[i].y;
        EXPECT_NEAR(got[i].second, v, 1.0) << points[i].x << "," << points[i].y;
    }
}

TEST_F(Picker, MarkersAreInvertedAndMovingOneRestoresThePicture) {
    toHSV();
    clickField(50, 50);
    // The marker's outline shows the field inverted; elsewhere the field.
    const TNVPixBuf& f = pick->FieldBuffer();
    // XOR with 0xFFFFFF inverts all three channels. The outline of a marker at 50 runs from 47 to
    // 52, so 53 is already outside and 50 is in its untouched middle.
    EXPECT_EQ(fieldShown(47, 47), bufferPixel(f, 47, 47) ^ 0xFFFFFF);
    EXPECT_EQ(fieldShown(52, 50), bufferPixel(f, 52, 50) ^ 0xFFFFFF);
    EXPECT_EQ(fieldShown(50, 50), bufferPixel(f, 50, 50));
    EXPECT_EQ(fieldShown(53, 50), bufferPixel(f, 53, 50));
    // A click right on the old outline still picks the field's own colour.
    clickField(52, 50);
    EXPECT_EQ(pick->clr(), bufferPixel(f, 52, 50));
    clickField(80, 20);
    // Only the new marker differs from the field now.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool outline = (x >= 77 && x <= 82 && (y == 17 || y == 22)) || (y >= 17 && y <= 22 && (x == 77 || x == 82));
            const TColor want = outline ? bufferPixel(f, x, y) ^ 0xFFFFFF : bufferPixel(f, x, y);
            // ASSERT stops at the first wrong pixel; EXPECT could report up to ten thousand.
            ASSERT_EQ(fieldShown(x, y), want) << x << "," << y;
        }
    // The strip the same way, and its marker spans the clicked row.
    const TNVPixBuf& s = pick->StripBuffer();
    clickStrip(40, 25);
    // The second click lands in another row, so the first marker has to be erased from the bottom
    // row. The new outline is placed by the clicked column 70, giving 67 to 72; the column worked
    // back from the truncated hue 84 would be 69.
    clickStrip(70, 5);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool outline = (x >= 67 && x <= 72 && (y == 0 || y == 9)) || (y <= 9 && (x == 67 || x == 72));
            const TColor want = outline ? bufferPixel(s, x, y) ^ 0xFFFFFF : bufferPixel(s, x, y);
            ASSERT_EQ(stripShown(x, y), want) << x << "," << y;
        }
    // The image on screen shows the marker too.
    const QImage img = pick->StripImage()->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 67, 4), bufferPixel(s, 67, 4) ^ 0xFFFFFF);
}

TEST_F(Picker, ApplyHandsOverTheColourOnlyWithAHandler) {
    // With no handler assigned, the click must leave the colour and read-out alone.
    QTest::mouseClick(pick->ApplyButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pick->clr(), RGB(200, 100, 50));
    EXPECT_EQ(readout(), "RGB = 200,100,50");
    std::vector<TColor> got;
    pick->OnChange = [&](TObject* s, TColor c) {
        EXPECT_EQ(s, pick);
        got.push_back(c);
    };
    clickField(99, 99);  // picking alone fires nothing
    EXPECT_TRUE(got.empty());
    QTest::mouseClick(pick->ApplyButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // Must be fatal, as got[0] is read next.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], pick->clr());
    EXPECT_EQ(got[0], bufferPixel(pick->FieldBuffer(), 99, 99));
}

// One picker takes all the colours in turn, so each case also starts from the state the last one
// left.
TEST_F(Picker, SetclrTakesSystemColoursAndOddValues) {
    const struct {
        TColor c;
        int r, g, b;
    } cases[] = {
        {clBtnFace, 212, 208, 200},
        {-1, 255, 255, 255},
        {clNone, 255, 255, 255},
        {static_cast<TColor>(0x800000FFu), 0, 0, 0},  // no such system colour
        {RGB(0, 0, 0), 0, 0, 0},
        {RGB(255, 0, 1), 255, 0, 1},  // a hue just below a full turn
    };
    for (const auto& c : cases) {
        pick->setclr(c.c);
        // clr() gives back the value exactly as it was set, even a system colour. The read-out,
        // sliders and swatch show the red, green and blue it resolves to.
        EXPECT_EQ(pick->clr(), c.c);
        EXPECT_EQ(readout(), "RGB = " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        EXPECT_GE(pick->hue(), 0);
        // RGB(255, 0, 1) has a hue of about 359.8, which must not be rounded up to 360.
        EXPECT_LE(pick->hue(), 359);
        EXPECT_EQ(pick->Slider(0)->pos(), c.r);
        const QImage img = pick->Widget()->grab().toImage();
        const TRect sw = pick->Swatch()->BoundsRect();
        EXPECT_EQ(at(img, sw.Left + 20, sw.Top + 8), RGB(c.r, c.g, c.b));
    }
    toHSV();
    EXPECT_GE(pick->Slider(0)->pos(), 0);
    // The marker rows are centred on 5, 15 and 25. A hue of 360 would ask for a fourth row at 35,
    // below the 30-pixel strip.
    EXPECT_LE(pick->StripMarker().y, 25);
}

// The picker dies while the left button is still held on its field. Neither the release that
// follows nor the later destruction of the form may touch it, so getting to the end is the whole
// check.
TEST_F(Picker, FreedWhileDraggingTheField) {
    QTest::mousePress(pick->FieldImage()->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
    delete pick;
    pick = nullptr;
    QTest::mouseRelease(form->Widget(), Qt::LeftButton, {}, QPoint(20, 20));
    SUCCEED();
}
