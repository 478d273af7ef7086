// Orientation values against the pixels they stand for, and the caption's
// anchor and margin rules.
#include <gtest/gtest.h>

#include "imaging/NVPixFX.h"
#include "tests/imaging/PixTestSupport.h"
#include "viewer/NVPictGeometry.h"

using namespace orv;

namespace {

std::unique_ptr<TNVPixBuf> turned(const TNVPixBuf& p, int quarters) {
    return NVPixFX::Rotate(TNVPixBuf::CreateCopy(p), quarters * 90.0L);
}

TEST(Orientation, FourRightTurnsComeBackToTheStart) {
    for (int start : {0, 1, 6, 11}) {
        int o = start;
        for (int i = 0; i < 4; ++i) o = TurnOrientation(o, 1);
        EXPECT_EQ(o, start);
        EXPECT_EQ(TurnOrientation(TurnOrientation(start, 1), -1), start);
    }
    EXPECT_EQ(TurnOrientation(3, 1), 0);
    EXPECT_EQ(TurnOrientation(0, -1), 3);
    EXPECT_EQ(TurnOrientation(4 | 2, 1), 4 | 3);
}

// The user turns and mirrors what is shown; the stored value, applied to the
// file's picture at the next load, must give back exactly that picture.
TEST(Orientation, StoredValueReloadsAsShown) {
    const auto file = orvtest::Tagged(7, 4);
    struct Step {
        int quarters;  // 0: a flip instead
        bool horizontal;
    };
    const std::vector<std::vector<Step>> sequences = {
        {{1, false}, {0, true}},             // a flip after one turn
        {{1, false}, {0, false}},            // vertical flip after one turn
        {{-1, false}, {0, true}, {1, false}},
        {{0, true}, {1, false}, {0, false}, {1, false}},
        {{1, false}, {1, false}, {1, false}, {0, true}},
    };
    for (const auto& seq : sequences) {
        auto shown = TNVPixBuf::CreateCopy(*file);
        int o = 0;
        for (const Step& s : seq) {
            if (s.quarters != 0) {
                shown = turned(*shown, (s.quarters + 4) % 4);
                o = TurnOrientation(o, s.quarters);
            } else {
                if (s.horizontal)
                    NVPixFX::FlipHorz(*shown);
                else
                    NVPixFX::FlipVert(*shown);
                o = FlipOrientation(o, s.horizontal);
            }
        }
        auto reloaded = ApplyOrientation(TNVPixBuf::CreateCopy(*file), o);
        EXPECT_TRUE(orvtest::SamePixels(*reloaded, *shown)) << "orientation " << o;
    }
}

TEST(Orientation, FlipWithoutTurnsTogglesItsOwnBit) {
    EXPECT_EQ(FlipOrientation(0, true), 4);
    EXPECT_EQ(FlipOrientation(0, false), 8);
    EXPECT_EQ(FlipOrientation(4, true), 0);
    EXPECT_EQ(FlipOrientation(2, true), 6);
    EXPECT_EQ(FlipOrientation(1, true), 9);  // odd turns: the other bit
    EXPECT_EQ(FlipOrientation(3, false), 7);
}

TEST(CaptionStyle, ReadsTheTextByPosition) {
    const tNVCaptionStyle d = ParseCaptionStyle("ynnnnnnn00");
    EXPECT_TRUE(d.bold);
    EXPECT_TRUE(d.transparent);  // character 5 is not "y"
    EXPECT_FALSE(d.embossed);
    const tNVCaptionStyle s = ParseCaptionStyle("nyyyyyyy91");
    EXPECT_TRUE(s.italic && s.underline && s.strikeOut);
    EXPECT_FALSE(s.transparent);
    EXPECT_TRUE(s.embossed && s.darkOnLight && s.centred);
    EXPECT_EQ(s.anchor, 9);
    EXPECT_EQ(s.fullWidth, 1);
    const tNVCaptionStyle shortText = ParseCaptionStyle("yy");
    EXPECT_EQ(shortText.anchor, 0);
    EXPECT_TRUE(shortText.transparent);
    EXPECT_EQ(ParseCaptionStyle("nnnnnnnnx5").anchor, 0);
}

struct AnchorCase {
    int anchor;
    bool full;
    int W, FH, border, box, h, x, y;
    int wantX, wantY, wantW;
};

TEST(CaptionPlace, AnchorsAndTheMarginClamp) {
    const AnchorCase cases[] = {
        // Anchor 9 in 400 x 300, border 20, box 300, label 40: b = 10,
        // x = 100 clamped to 90, y = 260 clamped to 250.
        {9, false, 400, 300, 20, 300, 40, 0, 0, 90, 250, 300},
        {1, false, 400, 300, 20, 300, 40, 0, 0, 10, 10, 300},
        {5, false, 400, 300, 0, 200, 41, 0, 0, 100, 129, 200},
        {2, false, 401, 300, 0, 200, 40, 0, 0, 100, 0, 200},
        {0, false, 400, 300, 4, 100, 40, 150, 120, 150, 120, 100},  // custom place kept
        {0, false, 400, 300, 4, 100, 40, -10, -10, 4, 4, 100},      // kept inside the margin
        {7, true, 400, 300, 25, 100, 40, 0, 0, 10, 250, 380},       // full width, border counts as 10
        {3, false, 400, 300, -6, 100, 40, 0, 0, 294, 6, 100},
    };
    for (const auto& c : cases) {
        const tNVCaptionPlace p = PlaceCaption(c.anchor, c.full, c.W, c.FH, c.border, c.box, c.h, c.x, c.y);
        EXPECT_EQ(p.x, c.wantX) << "anchor " << c.anchor;
        EXPECT_EQ(p.y, c.wantY) << "anchor " << c.anchor;
        EXPECT_EQ(p.boxWidth, c.wantW) << "anchor " << c.anchor;
    }
}

TEST(CaptionPlace, BoxWidthDefaultAndLimit) {
    EXPECT_EQ(CaptionBoxWidth(0, 400, 20), 300);
    EXPECT_EQ(CaptionBoxWidth(0, 250, 25), 230);  // a border of 25 counts as 10
    EXPECT_EQ(CaptionBoxWidth(120, 400, 5), 120);
    EXPECT_EQ(CaptionBoxWidth(500, 400, 5), 390);
    EXPECT_EQ(CaptionMargin(-25), 10);
}

}  // namespace
