// The environment's layout presets, thumbnail grid and page stepping, the
// background play queue, the colour scheme, menu lettering and the rotated
// fonts. Expected values are worked out by hand from the layout rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// The fresh home is all the tests share; each builds its own environment and sets the fields it
// depends on.
class EnvLayoutsTest : public orvtest::FreshHomeTest {};

// Keeps the diagnostic lines in the order they arrive, so the queue tests can compare both wording
// and sequence.
struct Sink : tNVDiagSink {
    std::vector<std::string> lines;
    void addstring(const std::string& l) override { lines.push_back(l); }
};

// Searching backwards from position 0 can match at the very start and nowhere else, so the rest of
// the text is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// ---------------------------------------------------------------- thumbnail grid

TEST_F(EnvLayoutsTest, GridSettersClampAndAskForARefresh) {
    tNVEnvironment env(nullptr);
    env.AParentSize = [] { return TPoint{800, 600}; };
    env.minspace = 10;
    std::vector<int> requests;
    std::vector<TObject*> senders;
    env.OnRequest = [&](TObject* s, int code) {
        senders.push_back(s);
        requests.push_back(code);
    };

    // Both counts are held to 1..10, so 0 becomes 1 and 25 becomes 10. With false the cells are
    // still worked out, but no refresh is asked for.
    env.setthumbsxandy(0, 25, false);
    EXPECT_EQ(env.thumbsx, 1);
    EXPECT_EQ(env.thumbsy, 10);
    EXPECT_TRUE(requests.empty());
    // 1 column: 800 wide; 10 rows: (600 - 9 x 10) / 10 = 51.
    EXPECT_EQ(env.thumbcellx, 800);
    EXPECT_EQ(env.thumbcelly, 51);

    env.setthumbsxandy(3, 2, true);
    // (800 - 2 x 10) / 3 = 260, (600 - 10) / 2 = 295 for the picture area.
    EXPECT_EQ(env.thumbcellx, 260);
    EXPECT_EQ(env.thumbcelly, 295);
    // Setting both counts in one call asks for a single refresh, sent in the environment's own
    // name.
    EXPECT_EQ(requests, (std::vector<int>{5}));
    EXPECT_EQ(senders.back(), &env);

    // The single setters clamp in the same way and each ask for a refresh of their own, which
    // makes three requests in all.
    env.setthumbsx(11);
    env.setthumbsy(-4);
    EXPECT_EQ(env.thumbsx, 10);
    EXPECT_EQ(env.thumbsy, 1);
    EXPECT_EQ(requests, (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(env.thumbcellx, 71);  // (800 - 90) / 10 = 71
    // With one row there is no gap to take off, so the cell has the full 600.
    EXPECT_EQ(env.thumbcelly, 600);
}

TEST_F(EnvLayoutsTest, CalcthumbsCellArithmetic) {
    // Each case gives the area, the stored counts and the gap, then the expected cell. The gaps
    // between cells come off first and the rest is divided: 640 wide, 3 columns, gap 10 leaves
    // 620. With a gap of 7 in a width of 10, 10 - 14 is negative and the cell is held at 1.
    struct Case {
        int width, height, cols, rows, gap, cellx, celly;
    } cases[] = {
        {640, 480, 3, 2, 10, 206, 235},  // 620 / 3 = 206.67, 470 / 2
        {100, 100, 3, 3, 0, 33, 33},     // truncated, not rounded: 33.33
        {200, 200, 3, 3, 1, 66, 66},     // 198 / 3
        {640, 480, 0, -2, 10, 640, 480}, // stored counts below 1 count as 1
        {10, 10, 3, 3, 7, 1, 1},         // a gap wider than the area: cells of 1
        {640, 480, 2, 2, -10, 325, 245}, // a negative gap widens the cells
    };
    for (const Case& c : cases) {
        tNVEnvironment env(nullptr);
        // Written straight to the fields, past the clamping setters, so that counts of 0 and -2
        // reach the calculation.
        env.thumbsx = c.cols;
        env.thumbsy = c.rows;
        env.minspace = c.gap;
        env.calcthumbs(c.width, c.height);
        EXPECT_EQ(env.thumbcellx, c.cellx) << c.width << " " << c.cols << " " << c.gap;
        EXPECT_EQ(env.thumbcelly, c.celly) << c.height << " " << c.rows << " " << c.gap;
        // The cell size is also stored as the display size of the grid record, and the two must
        // agree.
        EXPECT_EQ(env.sz->Display->width(), c.cellx);
        EXPECT_EQ(env.sz->Display->height(), c.celly);
    }
}

TEST_F(EnvLayoutsTest, CalcthumbsLaysOutTheGridRecord) {
    tNVEnvironment env(nullptr);
    env.thumbsx = 3;
    env.thumbsy = 2;
    env.minspace = 10;
    env.bevel = -1;
    // The page size is separate from the area passed to calcthumbs: it ends up in the frame, while
    // the area decides the cells.
    env.thumbpagex = 700;
    env.thumbpagey = 500;
    env.calcthumbs(640, 480);
    const tNVSizes& sz = *env.sz;
    // The picture and image sizes are set to the cell, as if a picture of exactly that size were
    // shown.
    EXPECT_EQ(sz.wi, 206);
    EXPECT_EQ(sz.hi, 235);
    EXPECT_EQ(sz.Image->width(), 206);
    EXPECT_EQ(sz.Image->height(), 235);
    EXPECT_EQ(sz.GetImageMode(), 0);
    EXPECT_EQ(sz.GetPanMode(), 4);
    EXPECT_TRUE(sz.Image->KeepAR());
    EXPECT_EQ(sz.Frame->width(), 700);
    EXPECT_EQ(sz.Frame->height(), 500);
    // Carried first value 10, bevel kind = the bevel setting.
    EXPECT_EQ(sz.Bevel->width(), 10);
    EXPECT_EQ(sz.Bevel->height(), -1);
    // The spacing pair is the gap.
    EXPECT_EQ(sz.Border->width(), 10);
    EXPECT_EQ(sz.Border->height(), 10);
}

// ---------------------------------------------------------------- fonts

TEST_F(EnvLayoutsTest, RotatedFonts) {
    tNVEnvironment env(nullptr);
    env.mainfontname = "DejaVu Sans";
    // Valid numbers run from 0 to 17; outside them there is no font at all rather than a default
    // one.
    EXPECT_FALSE(env.getfont(18).has_value());
    EXPECT_FALSE(env.getfont(-1).has_value());
    for (int i = 0; i < 18; ++i) {
        auto f = env.getfont(i);
        ASSERT_TRUE(f.has_value()) << i;
        // Orientation counts in tenths of a degree: number 0 gives 1850 and number 17 gives 1850 +
        // 850 = 2700.
        EXPECT_EQ(f->Orientation, 1850 + 50 * i) << i;  // 185..270 degrees
        EXPECT_EQ(f->Name, "DejaVu Sans");
    }
    EXPECT_EQ(env.getfont(17)->Orientation, 2700);

    // Once this hook is set, name, size and style come from the main form's font. Its own
    // orientation of 900 must not survive, since the rotation is what getfont is for.
    env.MainFormFont = [] {
        TFont f;
        f.Name = "Liberation Serif";
        f.Size = 12;
        f.Style = fsBold;
        f.Orientation = 900;
        return f;
    };
    auto f = env.getfont(0);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->Name, "Liberation Serif");
    EXPECT_EQ(f->Size, 12);
    EXPECT_EQ(f->Style, unsigned(fsBold));
    EXPECT_EQ(f->Orientation, 1850);
}

// ---------------------------------------------------------------- presets

TEST_F(EnvLayoutsTest, SetthesizesRefillsOldBuiltInPresetsOnly) {
    tNVEnvironment env(nullptr);
    // Odd numbers on purpose, so that halves show whether they are truncated.
    env.AParentSize = [] { return TPoint{801, 601}; };
    std::vector<std::pair<int, int>> seeded;
    env.OnSeedArray = [&](int w, int h) { seeded.emplace_back(w, h); };

    // Presets 1 and 4 still hold their old built-in layouts (longer texts
    // that begin with them); preset 2 holds a layout of the user's; preset 5
    // holds preset 6's old text, which is not its own.
    env.presets[0]->FromString(tNVEnvironment::OldPresetTexts[0]);
    env.presets[3]->FromString(tNVEnvironment::OldPresetTexts[3]);
    // Reading such a text by position: 1-2 display, 3-4 image, 5-6 pan, 7-8 picture, 9-10
    // position, 13-14 frame, 16 bevel kind, 17 pan mode, 18 image mode, 20-22 red, green and blue,
    // 23-26 caption position and size, 27-28 border, 29 caption alignment.
    const std::string user = "100,100,100,100,0,0,100,100,0,0,0,0,100,100,0,1,4,1,0,0,0,0,0,0,0,0,0,0,0";
    env.presets[1]->FromString(user);
    env.presets[4]->FromString(tNVEnvironment::OldPresetTexts[5]);
    // Guards the test's own premise: the layout writes out a longer text that begins with the old
    // one. An old preset therefore has to be recognised by its beginning, not by equality.
    ASSERT_TRUE(StartsWith(env.presets[0]->AsString(), tNVEnvironment::OldPresetTexts[0]));
    ASSERT_TRUE(StartsWith(env.presets[3]->AsString(), tNVEnvironment::OldPresetTexts[3]));
    ASSERT_GT(env.presets[0]->AsString().size(), std::string(tNVEnvironment::OldPresetTexts[0]).size());
    // Read back from the preset rather than taken from the string above, so the later comparison
    // is between two texts written the same way.
    const std::string user2 = env.presets[1]->AsString();
    const std::string other5 = env.presets[4]->AsString();

    env.setthesizes();

    EXPECT_EQ(env.presets[1]->AsString(), user2);
    EXPECT_EQ(env.presets[4]->AsString(), other5);
    // Preset 1 was emptied, so the adjustment window is seeded.
    EXPECT_EQ(seeded, (std::vector<std::pair<int, int>>{{801, 601}}));
    EXPECT_EQ(env.DefSize1, 801);
    EXPECT_EQ(env.DefSize2, 601);
    EXPECT_EQ(env.DefSize3, 800);
    EXPECT_EQ(env.DefSize4, 600);
    EXPECT_EQ(env.thumbpagex, 801);
    EXPECT_EQ(env.thumbpagey, 601);

    // Fill mode on a picture the size of the frame: image = picture, pan
    // centred; halves and thirds truncated.
    EXPECT_EQ(env.presets[0]->AsString(), "801,601,801,601,0,0,801,601,0,0,0,0,801,601,0,1,4,1,0,0,0,0,0,0,0,0,0,0,0");
    // Full width and half height: 601 / 2 = 300.5 is cut to 300. The next preset halves the width
    // as well, 801 / 2 giving 400.
    EXPECT_EQ(env.presets[2]->AsString(), "801,300,801,300,0,0,801,300,0,0,0,0,801,300,0,1,4,1,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(env.presets[3]->AsString(), "400,300,400,300,0,0,400,300,0,0,0,0,400,300,0,1,4,1,0,0,0,0,0,0,0,0,0,0,0");
    // An inward border of 40 narrows the display by 80 inside the frame;
    // the image stays the frame's size, so the pan is -40.
    EXPECT_EQ(env.presets[5]->AsString(),
              "721,521,801,601,-40,-40,801,601,0,0,0,0,801,601,0,1,4,1,0,0,0,0,0,0,0,0,-40,-40,0");
    // Half the width with a border of 20: the display is 400 - 40 = 360 by 601 - 40 = 561, and the
    // pan is -20.
    EXPECT_EQ(env.presets[6]->AsString(),
              "360,561,400,601,-20,-20,400,601,0,0,0,0,400,601,0,1,4,1,0,0,0,0,0,0,0,0,-20,-20,0");
    // A third of the width, 801 / 3 = 267, with a border of 10: the display is 247 by 581, and the
    // pan is -10.
    EXPECT_EQ(env.presets[9]->AsString(),
              "247,581,267,601,-10,-10,267,601,0,0,0,0,267,601,0,1,4,1,0,0,0,0,0,0,0,0,-10,-10,0");

    // Nothing is empty now: a second run changes nothing and seeds nothing.
    std::vector<std::string> before;
    for (auto& p : env.presets) before.push_back(p->AsString());
    env.setthesizes();
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(env.presets[i]->AsString(), before[i]) << i;
    // Still the one call from the first run, because no preset was empty the second time.
    EXPECT_EQ(seeded.size(), 1u);
}

TEST_F(EnvLayoutsTest, SetthesizesWithoutPictureAreaLeavesPresetsEmpty) {
    tNVEnvironment env(nullptr);
    // No hook supplies the picture area, so there is no size to work from: the presets stay empty
    // and the page size stays 0.
    env.setthesizes();
    for (auto& p : env.presets) EXPECT_TRUE(tNVEnvironment::PresetEmpty(*p));
    EXPECT_EQ(env.thumbpagex, 0);
}

TEST_F(EnvLayoutsTest, PresetDescriptions) {
    tNVEnvironment env(nullptr);
    env.AParentSize = [] { return TPoint{801, 601}; };
    env.setthesizes();
    // Empties a preset that setthesizes has just filled, to get the text for an unconfigured one.
    env.presets[2]->FromString("");
    // Filled beforehand to show that getdesc replaces the text instead of adding to it.
    std::string text = "left over";
    ASSERT_TRUE(env.getdesc(0, text));
    // The ratio is height to width, 601 / 801 = 0.750. Index 0 is described as number 1, so the
    // numbers shown are one above the index.
    EXPECT_TRUE(StartsWith(text, "Preset configuration number 1   -   Size = 801,601  (1:0.750).   Zoom = ")) << text;
    EXPECT_EQ(text, "Preset configuration number 1   -   " + env.presets[0]->getdesc(0));
    ASSERT_TRUE(env.getdesc(2, text));
    EXPECT_EQ(text, "Preset configuration number 3   -   Not yet configured");
    ASSERT_TRUE(env.getdesc(9, text));
    EXPECT_TRUE(StartsWith(text, "Preset configuration number 10   -   Size = 267,601")) << text;
    // Ten presets mean indexes 0 to 9. Outside them the result is false and the text is cleared,
    // so a caller does not go on showing an old description.
    EXPECT_FALSE(env.getdesc(10, text));
    EXPECT_EQ(text, "");
    text = "x";
    EXPECT_FALSE(env.getdesc(-1, text));
    EXPECT_EQ(text, "");
}

TEST_F(EnvLayoutsTest, CopySizesScalesACustomImageHalvesToEven) {
    tNVEnvironment env(nullptr);
    tNVSizes source(&env), target(&env);
    // Custom image 101 x 51 of a 200 x 100 picture, custom pan 5,7, border
    // 10, colour 10,20,30, caption box set.
    source.FromString("300,200,101,51,5,7,200,100,0,0,0,0,320,220,0,-1,9,9,0,10,20,30,3,4,50,20,10,10,2");
    // Set by hand to a value the target does not have, so that the copy can be seen.
    source.scale = 3;
    // A 100 x 50 picture placed at 33,44.
    target.FromString("60,60,100,50,0,0,100,50,33,44,0,0,60,60,0,1,4,0,0,0,0,0,7,8,9,9,0,0,1");
    // The third argument makes the copied layout the new starting point for zooming, which the
    // magnification and base sizes below check.
    tNVEnvironment::CopySizes(source, target, true);

    // 101 x 100 / 200 = 50.5 -> 50; 51 x 50 / 100 = 25.5 -> 26.
    EXPECT_EQ(target.Image->width(), 50);
    EXPECT_EQ(target.Image->height(), 26);
    // Mode 9 is the custom mode here. Its image and pan are taken over from the source, the image
    // scaled to the target's picture, instead of being worked out afresh.
    EXPECT_EQ(target.GetImageMode(), 9);
    EXPECT_EQ(target.GetPanMode(), 9);
    EXPECT_FALSE(target.Pan->KeepAR());
    EXPECT_EQ(target.Pan->width(), 5);
    EXPECT_EQ(target.Pan->height(), 7);
    EXPECT_EQ(target.Display->width(), 300);
    EXPECT_EQ(target.Display->height(), 200);
    EXPECT_EQ(target.Frame->width(), 320);
    EXPECT_EQ(target.Frame->height(), 220);
    EXPECT_EQ(target.Border->width(), 10);
    EXPECT_EQ(target.Border->height(), 10);
    EXPECT_EQ(target.Bevel->height(), -1);
    EXPECT_EQ(target.scale, 3);
    EXPECT_EQ(target.red, 10);
    EXPECT_EQ(target.green, 20);
    EXPECT_EQ(target.blue, 30);
    // Not copied: the picture, position, caption box and alignment.
    EXPECT_EQ(target.wi, 100);
    EXPECT_EQ(target.hi, 50);
    EXPECT_EQ(target.Position->width(), 33);
    EXPECT_EQ(target.Position->height(), 44);
    EXPECT_EQ(target.CapPos->width(), 7);
    EXPECT_EQ(target.CapSize->width(), 9);
    EXPECT_EQ(target.capalign, 1);
    // Zooming starts from the copied layout: magnification 50 / 100.
    EXPECT_DOUBLE_EQ(target.magfact, 0.5);
    // The base sizes are those at magnification 1, so the copied sizes are divided by 0.5: display
    // 300 / 0.5 = 600 and frame 320 / 0.5 = 640.
    EXPECT_EQ(target.baseSizes().displayW, 600);
    EXPECT_EQ(target.baseSizes().frameW, 640);

    // 103 x 100 / 200 = 51.5 -> 52.
    source.Image->SetValues(103, 51);
    // Needed beside the first case to pin the rounding down. Truncation would give 51 here, and
    // rounding halves up would have turned 50.5 into 51; going to the even number gives 50 and 52.
    tNVEnvironment::CopySizes(source, target);
    EXPECT_EQ(target.Image->width(), 52);
    EXPECT_EQ(target.Image->height(), 26);
}

TEST_F(EnvLayoutsTest, CopySizesLaysOutOtherModesForTheTargetPicture) {
    tNVEnvironment env(nullptr);
    tNVSizes source(&env), target(&env);
    // Fit inside a 300 x 200 display, centred.
    source.FromString("300,200,300,200,0,0,300,200,0,0,0,0,300,200,0,1,4,0,0,0,0,0,0,0,0,0,0,0,0");
    target.FromString("60,60,100,50,0,0,100,50,0,0,0,0,60,60,0,1,4,6,0,0,0,0,0,0,0,0,0,0,0");
    // The source's image mode replaces the target's mode 6, and the layout is then worked out for
    // the target's own picture, not scaled from the source's image.
    tNVEnvironment::CopySizes(source, target);
    // A 100 x 50 picture: f = min(3, 4) = 3, image 300 x 150, pan (0, 25).
    EXPECT_EQ(target.GetImageMode(), 0);
    EXPECT_EQ(target.Image->width(), 300);
    EXPECT_EQ(target.Image->height(), 150);
    EXPECT_EQ(target.Pan->width(), 0);
    // The image fills the width, so nothing is left over there; in the height (200 - 150) / 2 = 25
    // centres it.
    EXPECT_EQ(target.Pan->height(), 25);

    // A custom source without a known picture leaves the target's image.
    tNVSizes custom(&env), t2(&env);
    // The picture size, values 7 and 8, is 0 by 0, so there is nothing to scale the custom image
    // by. The text also stops after 18 values, which FromString accepts.
    custom.FromString("300,200,120,80,0,0,0,0,0,0,0,0,300,200,0,1,9,9");
    t2.FromString("60,60,70,35,0,0,100,50,0,0,0,0,60,60,0,1,9,9");
    tNVEnvironment::CopySizes(custom, t2);
    EXPECT_EQ(t2.Image->width(), 70);
    EXPECT_EQ(t2.Image->height(), 35);
}

TEST_F(EnvLayoutsTest, CopyStdSizesOfAnEmptyPresetStillLoadsEffectsAndPosition) {
    tNVEnvironment env(nullptr);
    tnvEffects fx;
    fx.Initial(5, 6, 7, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
    const std::string fxText = fx.AsString();
    // An empty text would make the later comparison pass without proving that the effects were
    // loaded.
    ASSERT_FALSE(fxText.empty());
    // Index 2 belongs to preset number 3, the number passed to CopyStdSizes below.
    env.preseteffects[2] = fxText;
    ASSERT_TRUE(tNVEnvironment::PresetEmpty(*env.presets[2]));

    tNVSizes target(&env);
    target.FromString("300,200,300,200,0,0,300,200,40,50,0,0,320,220,0,1,4,0,0,0,0,0,0,0,0,0,10,10,0");
    const std::string layout = target.AsString();
    // With an empty preset there is no layout to copy. The effects stored beside it are still
    // loaded and the position is still set to zero.
    env.CopyStdSizes(3, target);
    EXPECT_EQ(env.effects->AsString(), fxText);
    EXPECT_EQ(target.Position->width(), 0);
    EXPECT_EQ(target.Position->height(), 0);
    // Only the position changed (values 9 and 10 of the text).
    std::string expected = layout;
    // The replaced piece is 7 characters long and includes its commas, so it matches whole values;
    // its first occurrence is the position pair.
    expected.replace(expected.find(",40,50,"), 7, ",0,0,");
    EXPECT_EQ(target.AsString(), expected);

    // Numbers outside 1..10 do nothing.
    env.effects->Reset();
    // A marker: a call with a number out of range must leave both this position and the emptied
    // effects alone.
    target.Position->SetValues(5, 5);
    env.CopyStdSizes(0, target);
    env.CopyStdSizes(11, target);
    EXPECT_EQ(env.effects->AsString(), "");
    EXPECT_EQ(target.Position->width(), 5);
}

TEST_F(EnvLayoutsTest, SetStdSizesStoresLayoutAndEffectsForCopyStdSizes) {
    tNVEnvironment env(nullptr);
    env.effects->Initial(1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
    const std::string fxText = env.effects->AsString();
    tNVSizes source(&env);
    source.FromString("300,200,300,150,0,25,100,50,40,50,0,0,320,220,0,2,4,0,0,9,8,7,0,0,0,0,10,10,0");
    // Stores two things under number 7, which is index 6: the layout passed in and the
    // environment's current effects as text.
    env.SetStdSizes(7, source);
    EXPECT_EQ(env.preseteffects[6], fxText);
    EXPECT_FALSE(tNVEnvironment::PresetEmpty(*env.presets[6]));
    EXPECT_EQ(env.presets[6]->Frame->width(), 320);
    EXPECT_EQ(env.presets[6]->Position->width(), 0);  // position not copied
    EXPECT_EQ(env.presets[6]->red, 9);

    // Clears the current effects, so the text found after CopyStdSizes must have come from the
    // preset.
    env.effects->Reset();
    tNVSizes target(&env);
    target.FromString("60,60,100,50,0,0,100,50,33,44,0,0,60,60,0,1,4,6");
    // The way back: frame, display, bevel and colours come from the stored layout, while the
    // target's position of 33,44 becomes 0,0.
    env.CopyStdSizes(7, target);
    EXPECT_EQ(env.effects->AsString(), fxText);
    EXPECT_EQ(target.Frame->width(), 320);
    EXPECT_EQ(target.Display->width(), 300);
    EXPECT_EQ(target.Bevel->height(), 2);
    EXPECT_EQ(target.blue, 7);
    EXPECT_EQ(target.Position->width(), 0);
    EXPECT_EQ(target.Position->height(), 0);
}

// ---------------------------------------------------------------- play queue

namespace {

// Plays nothing and records each call with its sender and flags, so the tests can see what the
// queue asks of an item.
struct QueuedItem : tNVPlayItem {
    QueuedItem(tNVEnvironment* env, const std::string& name) : tNVPlayItem(env, "", nullptr, "", name) {}
    struct Call {
        TObject* sender;
        bool asNew, background, show, quiet, alternate;
    };
    std::vector<Call> plays;
    void Play(TObject* sender, bool asNew, bool background, bool show, bool quiet, bool alternate) override {
        plays.push_back({sender, asNew, background, show, quiet, alternate});
    }
};

}  // namespace

TEST_F(EnvLayoutsTest, QueueLogsAndPlaysInOrder) {
    tNVEnvironment env(nullptr);
    Sink sink;
    env.DiagListbox = &sink;
    // Items are accepted only while this is on; the next test shows the refusal.
    env.QueueBg = true;
    QueuedItem a(&env, "alpha"), b(&env, "beta");
    // The line is logged after the item has gone in, so it counts the item itself. The second
    // attempt with the same item is refused and logged with its own wording.
    env.AddItemToQueue(&a);
    env.AddItemToQueue(&a);
    env.AddItemToQueue(&b);
    // Takes the item at the front, the first one added. It has left the queue before the line is
    // logged, hence 1 item and not 2.
    env.PlayNextItem();
    EXPECT_EQ(sink.lines, (std::vector<std::string>{"alpha added to queue, now 1 items.", "alpha already in bg queue.",
                                                    "beta added to queue, now 2 items.",
                                                    "alpha playing from queue, now 1 items."}));
    ASSERT_EQ(a.plays.size(), 1u);
    // The environment names itself as the sender. Of the flags, just show and quiet are set.
    EXPECT_EQ(a.plays[0].sender, &env);
    EXPECT_FALSE(a.plays[0].asNew);
    EXPECT_FALSE(a.plays[0].background);
    EXPECT_TRUE(a.plays[0].show);
    EXPECT_TRUE(a.plays[0].quiet);
    EXPECT_FALSE(a.plays[0].alternate);
    EXPECT_TRUE(b.plays.empty());
    ASSERT_EQ(env.bgqueue.size(), 1u);
    EXPECT_EQ(env.bgqueue[0], &b);

    // Forgets the waiting items without playing them: beta never receives a call.
    env.ClearQueue();
    EXPECT_EQ(sink.lines.back(), "q cleared");
    EXPECT_TRUE(env.bgqueue.empty());
    const size_t n = sink.lines.size();
    env.PlayNextItem();  // empty: nothing
    EXPECT_EQ(sink.lines.size(), n);
    EXPECT_TRUE(b.plays.empty());
}

TEST_F(EnvLayoutsTest, QueueRefusesSilentlyWhenOffOrFull) {
    tNVEnvironment env(nullptr);
    Sink sink;
    env.DiagListbox = &sink;
    QueuedItem a(&env, "alpha");
    env.QueueBg = false;
    env.AddItemToQueue(&a);
    EXPECT_TRUE(env.bgqueue.empty());
    EXPECT_TRUE(sink.lines.empty());

    env.QueueBg = true;
    // The queue holds plain pointers, so something else has to keep the items alive; this vector
    // does.
    std::vector<std::unique_ptr<QueuedItem>> items;
    for (int i = 0; i < 100; ++i) {
        items.push_back(std::make_unique<QueuedItem>(&env, "i" + std::to_string(i)));
        env.AddItemToQueue(items.back().get());
    }
    ASSERT_EQ(env.bgqueue.size(), 100u);
    EXPECT_EQ(sink.lines.back(), "i99 added to queue, now 100 items.");
    sink.lines.clear();
    // The limit is 100 items. It is checked before the search for a duplicate, which is why
    // neither refusal leaves a line.
    env.AddItemToQueue(&a);
    env.AddItemToQueue(items[3].get());  // even the "already queued" line is left out
    EXPECT_EQ(env.bgqueue.size(), 100u);
    EXPECT_TRUE(sink.lines.empty());

    // An item freed while queued leaves the queue.
    items[0].reset();
    // The item takes itself out on destruction; otherwise the queue would keep a pointer to freed
    // memory.
    EXPECT_EQ(env.bgqueue.size(), 99u);
    env.ClearQueue();
}

// ---------------------------------------------------------------- page stepping

namespace {

// A thumbnail page that writes its page number to a shared log when it is played, so the order of
// the pages shown can be compared.
struct LoggingPage : tNVPlayItemThumb {
    LoggingPage(tNVEnvironment* env, tNVPlayList* owner, int page, std::vector<int>* log)
        : tNVPlayItemThumb(env, "", owner, "", "dummy"), log_(log) {
        PageNumber = page;
    }
    void Play(TObject*, bool, bool, bool show, bool, bool) override {
        // Calls that do not ask for the page to be shown are left out of the log.
        if (show) log_->push_back(PageNumber);
    }

private:
    // Not owned. The vector must outlive the pages, so the test declares it outside the block that
    // holds the list.
    std::vector<int>* log_;
};

}  // namespace

TEST_F(EnvLayoutsTest, PlayintStepsThumbnailPages) {
    tNVEnvironment env(nullptr);
    std::vector<int> shown;
    {
        tNVPlayList list(&env, nullptr, "pages");
        // Passing the list as owner is what puts the item into it. The three pages come first and
        // take up indexes 0 to 2, so picture i has index 3 + i.
        new LoggingPage(&env, &list, 1, &shown);
        new LoggingPage(&env, &list, 2, &shown);
        new LoggingPage(&env, &list, 3, &shown);
        std::vector<tNVPlayItem*> pics;
        for (int i = 0; i < 6; ++i) pics.push_back(new tNVPlayItem(&env, "", &list, "", "p" + std::to_string(i)));
        // Two by two gives four pictures to a page.
        env.thumbsx = 2;
        env.thumbsy = 2;
        env.currentitem = pics[4];  // index 7 of the list
        // A stale page number, to show that it is worked out again when the list is taken from the
        // current item.
        env.Thumbset = 42;

        env.Playint(6);  // takes the list and page, steps nothing
        EXPECT_EQ(env.Thumbpl, &list);
        EXPECT_EQ(env.ThumbPlayList(), &list);
        EXPECT_EQ(env.Thumbset, 1);  // trunc(7 / 4)
        EXPECT_TRUE(shown.empty());

        // Code 4 steps one page forward and code 5 one page back, each time playing the page
        // reached.
        env.Playint(4);
        EXPECT_EQ(env.Thumbset, 2);
        env.Playint(5);
        env.Playint(5);
        EXPECT_EQ(env.Thumbset, 0);
        // Replay shows the first page numbered at least the page asked for.
        EXPECT_EQ(shown, (std::vector<int>{2, 1, 1}));

        // With a page list already set the current item does not count.
        env.currentitem = pics[0];
        env.Playint(4);
        EXPECT_EQ(env.Thumbset, 1);

        // Stored counts of 0 count as 1 (no division by zero).
        env.Thumbpl = nullptr;
        env.thumbsx = 0;
        env.thumbsy = 0;
        env.currentitem = pics[5];
        // Like code 6, this takes the list and page without stepping. With one picture to a page,
        // the current item's index 3 + 5 = 8 is the page itself.
        env.Playint(0);
        EXPECT_EQ(env.Thumbset, 8);
    }
    // Without a list or a current item nothing happens.
    tNVEnvironment env2(nullptr);
    // A marker that must stay: code 4 would raise it to 4 if a step were made without a list.
    env2.Thumbset = 3;
    env2.Playint(4);
    EXPECT_EQ(env2.Thumbset, 3);
    EXPECT_EQ(env2.Thumbpl, nullptr);
}

// ---------------------------------------------------------------- appearance

TEST_F(EnvLayoutsTest, ColourSchemeAndFittingFlags) {
    tNVEnvironment env(nullptr);
    int repaints = 0;
    env.OnRepaintAll = [&] { ++repaints; };
    env.SetControlCol(0x404080);  // red 0x80, green 0x40, blue 0x40
    EXPECT_EQ(env.ControlCol, 0x404080);
    // Each channel is lowered by 20 to give the border: 0x40 - 20 = 0x2C and 0x80 - 20 = 0x6C.
    EXPECT_EQ(env.BorderCol, 0x2C2C6C);
    EXPECT_EQ(repaints, 1);
    env.SetControlCol(RGB(10, 200, 19));
    // Channels stop at 0: red 10 and green 200 and blue 19 become 0, 180 and 0. Without the limit
    // a channel below 20 would wrap or borrow from its neighbour.
    EXPECT_EQ(env.BorderCol, RGB(0, 180, 0));
    env.SetControlCol(clBtnFace);  // the classic button face, 212,208,200
    // The system colour is stored as its symbolic value, but the border is worked out from the
    // actual colour it stands for.
    EXPECT_EQ(env.ControlCol, clBtnFace);
    EXPECT_EQ(env.BorderCol, RGB(192, 188, 180));

    std::vector<TColor> fonts;
    // The setter has to work without a hook: the colour is stored and nobody is told.
    env.SetFontCol(0x123456);  // no hook yet
    EXPECT_EQ(env.FontCol, 0x123456);
    env.OnFontColChanged = [&](TColor c) { fonts.push_back(c); };
    env.SetFontCol(0xFFFFFF);
    EXPECT_EQ(env.FontCol, 0xFFFFFF);
    EXPECT_EQ(fonts, (std::vector<TColor>{0xFFFFFF}));

    std::vector<int> skins;
    // The value is stored even while no hook is set. Once there is one, it receives the value
    // passed, so 2 arrives as 2 and not as a plain on.
    env.ChangeSkin(1);
    EXPECT_EQ(env.skin, 1);
    env.OnSkinChanged = [&](int on) { skins.push_back(on); };
    env.ChangeSkin(0);
    env.ChangeSkin(2);
    EXPECT_EQ(env.skin, 2);
    EXPECT_EQ(skins, (std::vector<int>{0, 2}));

    // The arguments go to Shrinkit, Stretchit, centrepic and fillit in that order. Each call
    // writes all four, so the second call turns the first two set flags off again.
    env.shrink(true, false, true, false);
    EXPECT_TRUE(env.Shrinkit);
    EXPECT_FALSE(env.Stretchit);
    EXPECT_TRUE(env.centrepic);
    EXPECT_FALSE(env.fillit);
    env.shrink(false, true, false, true);
    EXPECT_FALSE(env.Shrinkit);
    EXPECT_TRUE(env.Stretchit);
    EXPECT_FALSE(env.centrepic);
    EXPECT_TRUE(env.fillit);
}

namespace {

// A menu tree held in memory, so the lettering can be checked without any real menu.
struct Menu : tNVEnvironment::tNVMenuEntry {
    std::string caption;
    bool visible = true;
    // The entries are owned through pointers, so the references Add returns stay valid when the
    // vector grows; the test keeps two of them while it adds more.
    std::vector<std::unique_ptr<Menu>> kids;
    explicit Menu(std::string c, bool v = true) : caption(std::move(c)), visible(v) {}
    Menu& Add(const std::string& c, bool v = true) {
        kids.push_back(std::make_unique<Menu>(c, v));
        return *kids.back();
    }
    int Count() const override { return static_cast<int>(kids.size()); }
    // The menu keeps ownership; the caller gets a plain pointer and must pass an index from 0 to
    // Count() - 1.
    tNVMenuEntry* Entry(int i) override { return kids[static_cast<size_t>(i)].get(); }
    bool Visible() const override { return visible; }
    std::string Caption() const override { return caption; }
    void SetCaption(const std::string& c) override { caption = c; }
};

}  // namespace

TEST_F(EnvLayoutsTest, MenuLettering) {
    tNVEnvironment env(nullptr);
    Menu root("File");
    root.Add("Open");
    root.Add("-");
    // A hidden entry with a visible child, to show that the whole branch is passed over.
    Menu& hidden = root.Add("Secret", false);
    hidden.Add("Inner");
    Menu& save = root.Add("Save");
    save.Add("One");
    save.Add("-");
    save.Add("Gone", false);
    save.Add("Two");
    // With Open and Save this makes 28 entries to letter, two more than there are letters.
    for (int i = 0; i < 26; ++i) root.Add("Item" + std::to_string(i));

    env.adjustmenus(root);
    // The entry passed in keeps its caption; lettering starts with its children.
    EXPECT_EQ(root.caption, "File");
    EXPECT_EQ(root.kids[0]->caption, "a.  Open");
    EXPECT_EQ(root.kids[1]->caption, "-");
    EXPECT_EQ(root.kids[2]->caption, "Secret");
    EXPECT_EQ(hidden.kids[0]->caption, "Inner");
    // The separator and the hidden entry use up no letter, so Save follows Open directly as b.
    EXPECT_EQ(save.caption, "b.  Save");
    // Each submenu starts again at a, independently of the letter its parent received.
    EXPECT_EQ(save.kids[0]->caption, "a.  One");
    EXPECT_EQ(save.kids[1]->caption, "-");
    EXPECT_EQ(save.kids[2]->caption, "Gone");
    EXPECT_EQ(save.kids[3]->caption, "b.  Two");
    EXPECT_EQ(root.kids[4]->caption, "c.  Item0");
    EXPECT_EQ(root.kids[27]->caption, "z.  Item23");  // the 26th lettered entry
    // With the letters used up, the dot and spacing are still put in front.
    EXPECT_EQ(root.kids[28]->caption, ".  Item24");   // from the 27th on
    EXPECT_EQ(root.kids[29]->caption, ".  Item25");
}
