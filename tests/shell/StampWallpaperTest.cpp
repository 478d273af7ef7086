// The wallpaper picker (its grid tile at the ticks and dots, the tile
// places, pasting over the background image, its buttons) and the
// publishing-stamp frame (set-up stores nothing, every change stores all
// twelve settings, the font and picture choosers).
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>

#include "collection/NVEnvironment.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "imaging/jpegex.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "shell/framepublish.h"
#include "shell/framethumb.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Fixture for the picker frame on a 900 x 900 form. The frame is handed only the environment, so
// the image it pastes over reaches it through `AWallImage`. The form owns the image and the frame,
// so the raw pointers are not deleted here. `form` is declared after `env` and is therefore
// destroyed first, while the environment the frame was set up with still exists.
class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        // Both colours must be in place before the frame's SetUp, which makes the grid tile from
        // them. The grid test expects these same two values as background and line colour.
        env->blackcolor = 0x102030;
        env->greencolor = 0x00FF00;
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 900);
        wall = new TImage(form.get());
        wall->SetParent(form.get());
        wall->SetBounds(0, 0, TFrame6::PasteExtent, TFrame6::PasteExtent);
        // Starts hidden, so that a test finding the image visible knows that a paste showed it.
        wall->Hide();
        env->AWallImage = wall;
        frame = new TFrame6(form.get());
        frame->SetParent(form.get());
        frame->SetUp(env.get());
        form->Show();
        frame->Show();
    }
    TBitmap& wallBitmap() { return wall->Picture().Bitmap(); }
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    TImage* wall = nullptr;
    TFrame6* frame = nullptr;
};

// Samples the single tile that SetUp makes. A tick counts its edge pixel: at x = 30 the top tick
// covers y = 0 and 1, so y = 2 is background again, while at x = 50 it runs from y = 0 to 3. The
// right and bottom sides have ticks but no line, so (99, 50) is line colour and (99, 99) is
// background; when the tile repeats, the next tile's left and top edges close the square.
TEST_F(Wallpaper, TheGridTileHasItsEdgesTicksAndDots) {
    ASSERT_EQ(frame->TileCount(), 1);
    EXPECT_TRUE(frame->MissingLabel()->Visible());
    const TBitmap& g = frame->Tile(0)->Picture().Bitmap();
    ASSERT_EQ(g.Width(), 100);
    const TColor bg = 0x102030, fg = 0x00FF00;
    struct Px {
        int x, y;
        TColor c;
    };
    const Px table[] = {
        {0, 0, fg},   {0, 50, fg},  {0, 99, fg},  {50, 0, fg},  {99, 0, fg},   // left edge and top
        {1, 1, bg},   {99, 99, bg}, {99, 50, fg}, {50, 99, fg},                // no right or bottom edge
        {30, 1, fg},  {30, 2, bg},  {50, 3, fg},  {50, 4, bg},                 // top ticks: 2, and 4 at 50
        {30, 98, fg}, {30, 97, bg}, {50, 96, fg}, {50, 95, bg},                // bottom ticks
        {98, 30, fg}, {97, 30, bg}, {96, 50, fg}, {95, 50, bg},                // right ticks
        {1, 30, fg},  {2, 30, bg},  {3, 50, fg},  {4, 50, bg},                 // left ticks
        {20, 30, fg}, {21, 30, bg}, {90, 90, fg}, {10, 10, fg}, {25, 25, bg},  // dots
        {20, 31, bg}, {19, 30, bg}};
    for (const Px& p : table) EXPECT_EQ(g.GetPixel(p.x, p.y), p.c) << p.x << "," << p.y;
}

// The grid holds index 0, so seven colours make eight tiles. Places step by 102 pixels, the 100 of
// a tile and a gap of 2: index 5 stands at 5 * 102 = 510, and index 6 returns to the left edge at
// 15 + 102 = 117 down.
TEST_F(Wallpaper, TilesStandSixToARowAndTheSeventhStartsTheSecondRow) {
    for (TColor c : {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia, clWhite}) frame->NewColor(c);
    ASSERT_EQ(frame->TileCount(), 8);
    EXPECT_FALSE(frame->MissingLabel()->Visible());
    EXPECT_EQ(frame->Tile(5)->Left(), 510);
    EXPECT_EQ(frame->Tile(5)->Top(), 15);
    EXPECT_EQ(frame->Tile(6)->Left(), 0);
    EXPECT_EQ(frame->Tile(6)->Top(), 117);
    EXPECT_EQ(frame->Tile(7)->Left(), 102);
    EXPECT_EQ(frame->Tile(6)->Width(), 100);
    EXPECT_EQ(frame->TilePicture(1)->CompressionQuality, 85);
    // No picture, or an empty one, makes no tile.
    frame->NewBitmap(nullptr);
    TBitmap empty;
    frame->NewBitmap(&empty);
    EXPECT_EQ(frame->TileCount(), 8);
}

TEST_F(Wallpaper, IndexZeroTilesTheGridTwentyFiveTimesEachWay) {
    wallBitmap().SetSize(TFrame6::PasteExtent, TFrame6::PasteExtent);
    frame->paste(0);
    EXPECT_TRUE(wall->Visible());
    EXPECT_FALSE(frame->Visible());
    // The expected pixels come from the tile's stored picture, so the comparison holds whatever
    // its encoding did to the grid's colours.
    TBitmap& tile = frame->TilePicture(0)->GetBitmap();
    TBitmap& w = wallBitmap();
    // First, middle and last repeats are sampled. The furthest pixel is 24 * 100 + 99 = 2499 each
    // way, so a paste that stopped one tile short would fail here.
    for (int ty : {0, 7, 24})
        for (int tx : {0, 13, 24})
            for (int y : {0, 1, 10, 50, 99})
                for (int x : {0, 3, 20, 50, 99})
                    ASSERT_EQ(w.GetPixel(tx * 100 + x, ty * 100 + y), tile.GetPixel(x, y)) << tx << " " << ty;
}

TEST_F(Wallpaper, PickingNoWallpaperCancelAndIndexesOutOfRange) {
    frame->NewColor(clRed);
    frame->NewColor(clBlue);
    wallBitmap().SetSize(300, 300);
    // A tile clicked: its index is remembered, it is pasted, the frame goes.
    frame->Show();
    // Index 2 is blue, since the grid is 0 and red is 1. The probe at (150, 150) lies in the
    // second repeat both ways, so one tile pasted at the corner would not satisfy it.
    QTest::mouseClick(frame->Tile(2)->Widget(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(env->wallindex, 2);
    EXPECT_FALSE(frame->Visible());
    EXPECT_EQ(wallBitmap().GetPixel(150, 150), clBlue);

    // Below -1 and past the last tile: nothing.
    frame->Show();
    // The click above left the image visible, so it is hidden again to reveal any paste by the two
    // calls below. With three tiles the last valid index is 2, which makes 3 the first one past
    // the end.
    wall->Hide();
    frame->paste(-2);
    frame->paste(3);
    EXPECT_TRUE(frame->Visible());
    EXPECT_FALSE(wall->Visible());

    // "No wallpaper": index -1, the first plain colour pasted and shown.
    frame->GroupClick(1);
    EXPECT_EQ(env->wallindex, -1);
    EXPECT_TRUE(wall->Visible());
    EXPECT_EQ(wallBitmap().GetPixel(150, 150), clRed);
    EXPECT_FALSE(frame->Visible());
    frame->Show();
    // Button 2 is Cancel, which only has to put the frame away.
    frame->GroupClick(2);
    EXPECT_FALSE(frame->Visible());
}

TEST_F(Wallpaper, NoWallpaperWithOnlyTheGridLeavesTheImageHidden) {
    // Shown beforehand, so the hidden state checked below has to come from the button. With no
    // colour tile after the grid there is nothing plain to paste.
    wall->Show();
    frame->GroupClick(1);
    EXPECT_FALSE(wall->Visible());
    EXPECT_EQ(env->wallindex, -1);
}

TEST_F(Wallpaper, CleanupFreesTheTilesAndLaterTilesGoOnWhereTheGridWas) {
    frame->NewColor(clRed);
    frame->Cleanup();
    EXPECT_EQ(frame->TileCount(), 0);
    frame->paste(0);  // nothing to paste
    frame->NewColor(clBlue);
    // Indexes restart at 0 after Cleanup, but the places do not: the grid took 0 and red 102, so
    // the next tile stands at 2 * 102 = 204.
    EXPECT_EQ(frame->Tile(0)->Left(), 204);
}

// Fixture for the stamp frame. The environment gets distinct, recognisable settings first, and
// each test calls the frame's SetUp itself, because that call copies them into the controls.
class Stamp : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        env->htmlmargin1 = 12;
        env->htmlmargin2 = 34;
        env->htmlpic = "/pics/Logo.PNG";
        env->htmlpicalign = 8;
        env->htmladdpic = true;
        env->htmlpicxpar = false;
        env->waterpos = 4;
        env->watermark = "(c) Ann";
        env->htmlfontname = "DejaVu Sans";
        env->htmlfontsize = 20;
        env->htmlshadow = false;
        env->htmlusewatermark = false;
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 700, 520);
        frame = new TFrame12(form.get());
        frame->SetParent(form.get());
        form->Show();
    }
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    TFrame12* frame = nullptr;
};

TEST_F(Stamp, SetUpCopiesTheSettingsAndStoresNothing) {
    // A store would write these back from the controls.
    frame->SetUp(env.get());
    EXPECT_EQ(frame->SpinEdit15->value(), 12);
    EXPECT_EQ(frame->SpinEdit16->value(), 34);
    EXPECT_EQ(frame->Edit5->Text(), "/pics/Logo.PNG");
    EXPECT_EQ(frame->ComboBox2->ItemIndex(), 8);
    EXPECT_EQ(frame->ComboBox2->Items()[8], "bottom right");
    EXPECT_TRUE(frame->CheckBox12->Checked());
    EXPECT_FALSE(frame->CheckBox13->Checked());
    EXPECT_EQ(frame->ComboBox1->ItemIndex(), 4);
    EXPECT_EQ(frame->ComboBox1->Text(), "centre both");
    EXPECT_EQ(frame->Edit3->Text(), "(c) Ann");
    EXPECT_EQ(frame->Edit3->Font.Name, "DejaVu Sans");
    EXPECT_EQ(frame->Edit3->Font.Size, 20);
    EXPECT_EQ(frame->Label1->Caption(), "DejaVu Sans  20");
    EXPECT_FALSE(frame->CheckBox11->Checked());
    EXPECT_FALSE(frame->CheckBox10->Checked());
    EXPECT_FALSE(frame->Loading());
    // Counts the four edit controls by identity in the environment's styled list. The size check
    // after a second SetUp then proves that they are the only entries and that repeating the call
    // adds no duplicates.
    int styled = 0;
    for (TObject* o : env->AStyledControls)
        if (o == frame->Edit3 || o == frame->Edit5 || o == frame->SpinEdit15 || o == frame->SpinEdit16) ++styled;
    EXPECT_EQ(styled, 4);
    frame->SetUp(env.get());
    EXPECT_EQ(env->AStyledControls.size(), 4u);
}

TEST_F(Stamp, AnyChangeStoresAllTwelveSettings) {
    frame->SetUp(env.get());
    // Change the environment behind the frame's back: one click on a box
    // writes every control's value over it.
    env->htmlmargin1 = env->htmlmargin2 = -1;
    // None of the controls holds "x" or -1, so the old values can return only through a store.
    env->htmlpic = env->watermark = env->htmlfontname = "x";
    env->htmlpicalign = env->waterpos = env->htmlfontsize = -1;
    env->htmladdpic = env->htmlpicxpar = env->htmlshadow = env->htmlusewatermark = true;
    // The box starts unchecked from the fixture, so one click checks it, and that single change
    // has to carry the other eleven settings along.
    QTest::mouseClick(frame->CheckBox10->Widget(), Qt::LeftButton, {}, QPoint(6, 8));
    EXPECT_TRUE(env->htmlusewatermark);
    EXPECT_EQ(env->htmlmargin1, 12);
    EXPECT_EQ(env->htmlmargin2, 34);
    EXPECT_EQ(env->htmlpic, "/pics/Logo.PNG");
    EXPECT_EQ(env->htmlpicalign, 8);
    EXPECT_TRUE(env->htmladdpic);
    EXPECT_FALSE(env->htmlpicxpar);
    EXPECT_EQ(env->waterpos, 4);
    EXPECT_EQ(env->watermark, "(c) Ann");
    EXPECT_EQ(env->htmlfontname, "DejaVu Sans");
    EXPECT_EQ(env->htmlfontsize, 20);
    EXPECT_FALSE(env->htmlshadow);
    // Typing in the text stores at once.
    frame->Edit3->SetText("(c) Bob");
    EXPECT_EQ(env->watermark, "(c) Bob");
}

TEST_F(Stamp, TheChoosersStoreTheFontAndThePictureAsChosen) {
    frame->SetUp(env.get());
    TScriptedDialogs dialogs;
    TFont chosen;
    chosen.Name = "Liberation Serif";
    chosen.Size = 28;
    dialogs.PlanFont(chosen);
    frame->tnvspeedbut2Click(nullptr);
    // The planned answer is another font, so this name shows that the chooser was opened with the
    // frame's current font.
    EXPECT_EQ(dialogs.LastFont().font.Name, "DejaVu Sans");
    EXPECT_EQ(env->htmlfontname, "Liberation Serif");
    EXPECT_EQ(env->htmlfontsize, 28);
    EXPECT_EQ(frame->Label1->Caption(), "Liberation Serif  28");
    EXPECT_EQ(frame->Edit3->Font.Name, "Liberation Serif");

    dialogs.PlanOpen("/Pics/Stamp Logo.JPG");
    frame->tnvspeedbut3Click(nullptr);
    EXPECT_EQ(frame->Edit5->Text(), "/Pics/Stamp Logo.JPG");
    EXPECT_EQ(env->htmlpic, "/Pics/Stamp Logo.JPG");

    // Cancelled choosers change nothing.
    dialogs.PlanFont(chosen, false);
    dialogs.PlanOpen("", 1, false);
    // The frame's controls still hold 28. A cancelled chooser that stored anyway would overwrite
    // this 5, so its survival shows that nothing was written.
    env->htmlfontsize = 5;
    frame->tnvspeedbut2Click(nullptr);
    frame->tnvspeedbut3Click(nullptr);
    EXPECT_EQ(env->htmlfontsize, 5);
    EXPECT_EQ(env->htmlpic, "/Pics/Stamp Logo.JPG");

    frame->Show();
    frame->tnvspeedbut4Click(nullptr);
    EXPECT_FALSE(frame->Visible());
    // This button stores before it hides the frame: the 5 planted above is replaced by the 28 the
    // frame still holds.
    EXPECT_EQ(env->htmlfontsize, 28);
}

}  // namespace
