// The colour-effects and angle frames: the slider table and its handler,
// Undo/redo, Sepia, B/W and AutoColor on the current effects record, the
// adjustment names, and the picture the still pane shows after a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/NVRollup.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "imaging/NVPixFX.h"
#include "imaging/NVPixFXAnalysis.h"
#include "tests/viewer/FrameWorld.h"
#include "viewer/Frameeffects.h"
#include "viewer/NVRender.h"

using namespace orv;
using frametest::Click;
using orvtest::Get;
using orvtest::Px;

namespace {

class EffectsFrameTest : public ::testing::Test {
protected:
    EffectsFrameTest() {
        fx = new Tframeffects(w.column);
        fx->SetUp(&w.env);
        fx->OnChange = [this](TObject* s) {
            ++changes;
            EXPECT_EQ(s, fx);
            w.Rerender();
        };
        ang = new Tframeangle(w.column);
        ang->SetTop(300);
        ang->SetUp(&w.env);
        ang->OnChange = [this](TObject*) {
            ++changes;
            w.Rerender();
        };
        w.form->Repaint();
    }
    ~EffectsFrameTest() override {
        delete fx;
        delete ang;
    }
    tnvEffects& rec() { return *w.env.effects; }

    frametest::FrameWorld w;
    Tframeffects* fx = nullptr;
    Tframeangle* ang = nullptr;
    int changes = 0;
};

TEST_F(EffectsFrameTest, SetUpConfiguresTheSlidersFromTheTable) {
    struct Row {
        tNVslider* s;
        int min, max, step;
        const char* track;
    };
    const std::vector<Row> rows = {
        {fx->slider01, -255, 255, 10, "Red"},        {fx->slider02, -255, 255, 10, "Green"},
        {fx->slider03, -255, 255, 10, "Blue"},       {fx->slider04, -30, 30, 4, "Contrast"},
        {fx->slider05, -255, 255, 10, "Brightness"}, {fx->slider06, -255, 255, 10, "Saturation"},
        {fx->slider07, -50, 50, 5, "Focus"},         {ang->slider08, -90, 90, 5, "Straighten"},
        {ang->slider09, -90, 90, 5, "Rotate"},       {ang->slider10, -89, 89, 5, "3d Tilt 1"},
        {ang->slider11, -89, 89, 5, "3d Tilt 2"},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].track);
        EXPECT_EQ(rows[i].s->min(), rows[i].min);
        EXPECT_EQ(rows[i].s->max(), rows[i].max);
        EXPECT_EQ(rows[i].s->step(), rows[i].step);
        EXPECT_EQ(rows[i].s->pos(), 0);
        EXPECT_EQ(rows[i].s->tab, int(i) + 1);
        EXPECT_EQ(rows[i].s->readbgcap(), rows[i].track);
    }
    EXPECT_EQ(ang->slider08->scale, 4);
    EXPECT_EQ(changes, 0);  // setting up fires nothing
    EXPECT_EQ(fx->Rollup()->Title()->Caption(), "Color adjustments:");
    EXPECT_EQ(ang->Rollup()->Title()->Caption(), "Angles:");
    EXPECT_EQ(w.env.sliderlist.size(), 11u);
}

TEST_F(EffectsFrameTest, AdjustmentNamesReachTheirSliders) {
    const std::vector<std::pair<std::string, tNVslider*>> names = {
        {"Adjust Red", fx->slider01}, {"Adjust Green", fx->slider02}, {"Adjust Blue", fx->slider03},
        {"Contrast", fx->slider04},   {"Brightness", fx->slider05},   {"Saturation", fx->slider06},
        {"Focus", fx->slider07},      {"Straighten", ang->slider08},  {"Rotate", ang->slider09},
        {"3d tilt 1", ang->slider10}, {"3d tilt 2", ang->slider11},
    };
    for (const auto& [name, slider] : names) EXPECT_EQ(w.env.FindAdjustControl(name), slider) << name;
    // A frame that goes takes its sliders out of the environment's lists.
    delete ang;
    ang = nullptr;
    EXPECT_EQ(w.env.FindAdjustControl("3d tilt 2"), nullptr);
    EXPECT_EQ(w.env.sliderlist.size(), 7u);
}

// Three clicks on the contrast slider's right step button store 30; an
// item whose contrast is 25 shows the slider at 2 (toward zero).
TEST_F(EffectsFrameTest, ContrastSliderStoresTenTimesItsValue) {
    for (int i = 0; i < 3; ++i) Click(fx->slider04->RightButton());
    EXPECT_EQ(fx->slider04->pos(), 3);
    EXPECT_EQ(rec().contrast, 30);
    EXPECT_EQ(changes, 3);

    struct Case {
        int contrast, shown;
    };
    for (Case c : {Case{25, 2}, Case{-25, -2}, Case{39, 3}, Case{9, 0}, Case{300, 30}}) {
        rec().contrast = c.contrast;
        fx->UpdateControls();
        EXPECT_EQ(fx->slider04->pos(), c.shown) << c.contrast;
    }
    EXPECT_EQ(changes, 3);  // refreshing the sliders fires nothing
}

TEST_F(EffectsFrameTest, EachSliderSetsItsOwnField) {
    struct Case {
        tNVslider* s;
        int tnvEffects::*field;  // null: straighten (further value 1)
    };
    const std::vector<Case> cases = {
        {fx->slider01, &tnvEffects::incr},
        {fx->slider02, &tnvEffects::incg},
        {fx->slider03, &tnvEffects::incb},
        {fx->slider05, &tnvEffects::bright},
        {fx->slider06, &tnvEffects::sat},
        {fx->slider07, &tnvEffects::sharp},
        {ang->slider08, nullptr},
        {ang->slider09, &tnvEffects::angle},
        {ang->slider10, &tnvEffects::angle2},
        {ang->slider11, &tnvEffects::angle3},
    };
    for (const Case& c : cases) {
        rec().Reset();
        Click(c.s->LeftButton());
        const int got = c.field ? rec().*c.field : rec().getval(1);
        EXPECT_EQ(got, -1) << c.s->tab;
        // Only that field changed.
        if (c.field)
            rec().*c.field = 0;
        else
            rec().setval(1, 0);
        EXPECT_EQ(rec().AsString(), "") << c.s->tab;
    }
    // A sender that is not one of the frame's sliders changes nothing.
    tNVslider stranger(w.column);
    stranger.tab = 1;
    const int before = changes;
    fx->sliderChange(&stranger, 50);
    fx->sliderChange(fx->tnvspeedbut1, 50);
    EXPECT_EQ(rec().incr, 0);
    EXPECT_EQ(changes, before);
}

// Sepia, Sepia, Undo/redo, Undo/redo, step by step.
TEST_F(EffectsFrameTest, SepiaTwiceThenUndoTwice) {
    struct Step {
        tnvspeedbut* button;
        const char* colours;  // the colour group afterwards
        const char* saved;
    };
    const std::vector<Step> steps = {
        {fx->tnvspeedbut2, "40,20,10,0,0,-255,0", ""},
        {fx->tnvspeedbut2, "40,20,10,0,0,-255,0", ""},
        {fx->tnvspeedbut1, "", "40,20,10,0,0,-255,0"},
        {fx->tnvspeedbut1, "40,20,10,0,0,-255,0", ""},
    };
    int n = 0;
    for (const Step& s : steps) {
        Click(s.button);
        ++n;
        EXPECT_EQ(rec().ColourAsString(), s.colours) << "step " << n;
        EXPECT_EQ(fx->SavedText(), s.saved) << "step " << n;
        EXPECT_EQ(changes, n);
        // The sliders show what the buttons did.
        EXPECT_EQ(fx->slider01->pos(), rec().incr) << "step " << n;
        EXPECT_EQ(fx->slider06->pos(), rec().sat) << "step " << n;
    }
}

TEST_F(EffectsFrameTest, BlackAndWhiteAndUndoWithNothingSaved) {
    rec().contrast = 40;
    rec().incr = 5;
    Click(fx->tnvspeedbut3);
    EXPECT_EQ(rec().ColourAsString(), "0,0,0,0,0,-255,0");
    // B/W again acts as undo only when something was saved: nothing was.
    Click(fx->tnvspeedbut3);
    EXPECT_EQ(rec().ColourAsString(), "0,0,0,0,0,-255,0");
    // Undo/redo with all at zero and nothing saved leaves everything at zero.
    rec().ColourFromString("");
    Click(fx->tnvspeedbut1);
    EXPECT_EQ(rec().ColourAsString(), "");
    EXPECT_EQ(fx->SavedText(), "");
    // With something saved, Sepia brings it back instead.
    rec().incg = 70;
    Click(fx->tnvspeedbut1);
    Click(fx->tnvspeedbut2);
    EXPECT_EQ(rec().ColourAsString(), "0,70,0,0,0,0,0");
}

TEST_F(EffectsFrameTest, ExternalCommandsActAsTheButtons) {
    struct Case {
        int n;
        const char* before;
        const char* after;
    };
    const std::vector<Case> cases = {
        {1, "", "40,20,10,0,0,-255,0"},
        {2, "9,9,9,0,0,0,0", "0,0,0,0,0,-255,0"},
        {3, "1,2,3,4,5,6,7", ""},
        {4, "1,2,3,4,5,6,7", "1,2,3,4,5,6,7"},
        {-1, "1,2,3,4,5,6,7", "1,2,3,4,5,6,7"},
    };
    for (const Case& c : cases) {
        rec().ColourFromString(c.before);
        fx->ExternalCommand(c.n);
        EXPECT_EQ(rec().ColourAsString(), c.after) << c.n;
        fx->ExternalCommand(3);  // whatever was saved goes back ...
        rec().ColourFromString("");
        fx->ExternalCommand(3);  // ... and the saved text is empty again
        ASSERT_EQ(fx->SavedText(), "");
    }
}

TEST_F(EffectsFrameTest, AngleUndoRedo) {
    rec().setval(1, 5);
    rec().angle = 10;
    rec().angle2 = -20;
    rec().angle3 = 30;
    const std::string angles = rec().AnglesAsString();
    Click(ang->tnvspeedbut1);
    EXPECT_EQ(rec().AnglesAsString(), "");
    EXPECT_EQ(ang->SavedText(), angles);
    Click(ang->tnvspeedbut1);
    EXPECT_EQ(rec().AnglesAsString(), angles);
    EXPECT_EQ(ang->SavedText(), "");
    ang->UpdateControls();
    EXPECT_EQ(ang->slider08->pos(), 5);
    EXPECT_EQ(ang->slider09->pos(), 10);
    EXPECT_EQ(ang->slider10->pos(), -20);
    EXPECT_EQ(ang->slider11->pos(), 30);
    EXPECT_EQ(changes, 2);
}

// An undo after another item has become current must not write the first
// item's values into the second one (which would then be saved with them).
TEST_F(EffectsFrameTest, SavedTextsAreDroppedWhenTheCurrentItemChanges) {
    const std::string file = w.Convert("-size 60x40 xc:gray50", "g.png");
    ASSERT_FALSE(file.empty());
    w.Play(file, "5,6,7,30,0,0,0,0,0");
    rec().angle = 12;
    Click(fx->tnvspeedbut1);
    Click(ang->tnvspeedbut1);
    ASSERT_NE(fx->SavedText(), "");
    ASSERT_NE(ang->SavedText(), "");

    tNVPlayItem* second = w.Play(file);
    EXPECT_EQ(fx->SavedText(), "");
    EXPECT_EQ(ang->SavedText(), "");
    Click(fx->tnvspeedbut1);
    Click(ang->tnvspeedbut1);
    EXPECT_EQ(rec().AsString(), "");
    EXPECT_EQ(second->EffectsText, "");
}

// Sepia clicked on a grey picture that ImageMagick made: the pane shows
// what NVPixFX gives for red 40, green 20, blue 10 and saturation -255.
TEST_F(EffectsFrameTest, SepiaOnAGreyPictureShowsWhatNVPixFXGives) {
    const std::string file = w.Convert("-size 120x90 xc:'rgb(128,128,128)'", "grey.png");
    ASSERT_FALSE(file.empty());
    w.Play(file);
    auto before = w.Shown();
    ASSERT_TRUE(before);
    const Px grey = Get(*before, 60, 45);
    EXPECT_EQ(grey, (Px{128, 128, 128}));

    Click(fx->tnvspeedbut2);
    TNVPixBuf want(4, 4);
    orvtest::Fill(want, grey);
    NVPixFX::Saturation(want, -255 + 255);
    NVPixFX::ColorAdjust(want, 40, 20, 10, 0, 0, 0);
    const Px sepia = Get(want, 1, 1);
    EXPECT_GT(sepia.r, sepia.g);
    EXPECT_GT(sepia.g, sepia.b);
    auto after = w.Shown();
    ASSERT_TRUE(after);
    const int fw = w.env.sizes->Frame->width(), fh = w.env.sizes->Frame->height();
    const int b = std::abs(w.env.sizes->Border->width());
    for (auto [x, y] :
         {std::pair{fw / 2, fh / 2}, {b + 2, b + 2}, {fw - b - 3, fh - b - 3}, {fw / 3, fh - b - 3}})
        EXPECT_EQ(Get(*after, x, y), sepia) << x << "," << y;
}

// AutoColor runs the analysis on the picture without its colour changes,
// stores the suggestions and puts the auto-colour flag back as it was.
TEST_F(EffectsFrameTest, AutoColorStoresTheAnalysisAndRestoresTheFlag) {
    const std::string file = w.Convert("-size 100x80 gradient:'rgb(10,90,150)-rgb(60,140,200)'", "dull.png");
    ASSERT_FALSE(file.empty());
    w.Play(file, "30,30,30,0,0,0,0,0,0");
    tnvPictPaneJPEG* pane = w.Pane();
    ASSERT_TRUE(pane && pane->source);
    // The suggestions for the picture as the render sees it with no colour
    // changes.
    tnvEffects plain;
    plain.FromString(rec().AsString());
    plain.ColourFromString("");
    tNVRenderInput in;
    in.source = pane->source.get();
    in.sizes = w.env.sizes;
    in.effects = &plain;
    in.autoColour = true;
    (void)Render(in);
    int want[5];
    for (int i = 0; i < 5; ++i) want[i] = NVPixFX::AutoColorResult(i);
    ASSERT_NE(want[0], 0) << want[1] << " " << want[2] << " " << want[3] << " " << want[4];

    for (bool flag : {false, true}) {
        w.env.autocolour = flag;
        rec().incr = 99;
        Click(fx->tnvspeedbut4);
        EXPECT_EQ(w.env.autocolour, flag);
        EXPECT_EQ(rec().incr, want[0]);
        EXPECT_EQ(rec().incg, want[1]);
        EXPECT_EQ(rec().incb, want[2]);
        EXPECT_EQ(rec().bright, want[3]);
        EXPECT_EQ(rec().contrast, std::clamp(want[4], -255, 255));
        EXPECT_EQ(fx->slider01->pos(), rec().incr);
        EXPECT_EQ(fx->SavedText(), "");
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(EffectsFrameTest, ShrinkRollsUpWithoutAnEvent) {
    const int h = fx->Height();
    fx->Shrink();
    EXPECT_TRUE(fx->Rollup()->Shrunk);
    EXPECT_LT(fx->Height(), h);
    fx->Shrink();
    EXPECT_EQ(fx->Height(), h);
    EXPECT_EQ(changes, 0);
}

}  // namespace
