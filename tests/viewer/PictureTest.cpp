// The picture controller: fit rules, thumbnail sizes, full scale for
// printing, writing the records back, and going while it is being used.
#include <gtest/gtest.h>

#include "ViewerWorld.h"
#include "collection/NVEffects.h"

using namespace orv;
using namespace viewertest;

namespace {

// One row of the fit table: a picture of iw x ih, the three switches, an area of W x H, and the
// expected results. A ratio of 0 means no scaling, and close tells whether both axes may be filled
// although the ratios differ a little.
struct FitCase {
    const char* what;
    int iw, ih;
    bool fit, fill, print;
    int W, H;
    double ratio;
    bool close;
};

}  // namespace

TEST(PictureFit, RatioTable) {
    // rx is W / iw and ry is H / ih. For 10 x 10 in 800 x 600 they are 80 and 60, and 60 is taken.
    // For 500 x 400 in 1000 x 780 they are 2 and 1.95, near enough to count as close, and the
    // larger is returned; print layout takes 1.95 instead. For 900 x 400 the width is already too
    // large, so fill alone gives 0.
    const FitCase cases[] = {
        {"tiny, fit only: it fits", 10, 10, true, false, false, 800, 600, 0.0, false},
        {"tiny, fill: the smaller ratio", 10, 10, false, true, false, 800, 600, 60.0, false},
        {"huge, fit: equal ratios take ry", 4000, 3000, true, false, false, 800, 600, 0.2, false},
        {"huge without fit", 4000, 3000, false, true, false, 800, 600, 0.0, false},
        {"wide, fit", 2000, 500, true, false, false, 800, 600, 0.4, false},
        {"tall, fit", 500, 2000, true, false, false, 800, 600, 0.3, false},
        {"square, fill: ratios far apart", 300, 300, false, true, false, 800, 600, 2.0, false},
        {"500x400 in 1000x780, fill: close ratios fill", 500, 400, false, true, false, 1000, 780, 2.0, true},
        {"500x400 in 1000x780, fit only", 500, 400, true, false, false, 1000, 780, 0.0, false},
        {"print layout always fits", 500, 400, false, false, true, 1000, 780, 1.95, false},
        {"one axis larger, fill: no fill", 900, 400, false, true, false, 800, 600, 0.0, false},
        {"0x0 with everything on", 0, 0, true, true, true, 800, 600, 0.0, false},
        {"0 wide", 0, 50, true, true, false, 800, 600, 0.0, false},
    };
    World w;
    auto* c = w.Load(100, 100);
    for (const FitCase& k : cases) {
        SCOPED_TRACE(k.what);
        // One controller serves all rows, so size and print switch are set anew each time and
        // nothing carries over from the row before.
        c->sizes->Reset(k.iw, k.ih);
        c->printlayout = k.print;
        // The flag starts as the opposite of the expected value. A FitRatio that left it untouched
        // in some branch would fail there.
        c->closeratio = !k.close;
        // Ratios such as 0.2 have no exact binary form, hence the small tolerance.
        EXPECT_NEAR(c->FitRatio(k.fit, k.fill, k.W, k.H), k.ratio, 1e-9);
        EXPECT_EQ(c->closeratio, k.close);
    }
}

TEST(PictureFit, StretchFillsTheAreaWhenTheRatiosAreClose) {
    World w;
    w.env.Stretchit = true;
    auto* c = w.Load(500, 400);
    c->adjustSize(1000, 780);
    EXPECT_TRUE(c->closeratio);
    EXPECT_TRUE(w.Pane()->Adjusted);
    // Keeping the proportions would give 975 x 780. As 2 and 1.95 are close, both axes are
    // stretched to the full area instead.
    EXPECT_EQ(c->sizes->Frame->width(), 1000);
    EXPECT_EQ(c->sizes->Frame->height(), 780);
    EXPECT_EQ(c->sizes->Display->width(), 1000);
    EXPECT_EQ(c->sizes->Display->height(), 780);
    EXPECT_EQ(c->sizes->GetImageMode(), 1);
    EXPECT_EQ(c->sizes->GetPositionMode(), 0);  // as large as the area on both axes
    // The still pane turns the picture at the fit.
    EXPECT_EQ(w.Pane()->calls, std::vector<std::string>{"RotateMe"});
}

TEST(PictureFit, ShrinkScalesByTheSmallerRatioAndCentresWhereSmaller) {
    World w;
    w.env.Shrinkit = true;
    auto* c = w.Load(2000, 1000);
    c->adjustSize(800, 600);
    // The ratios are 800 / 2000 = 0.4 and 600 / 1000 = 0.6. The smaller is used on both axes,
    // which gives 800 x 400 and leaves room only above and below.
    EXPECT_TRUE(w.Pane()->Adjusted);
    EXPECT_FALSE(c->closeratio);
    EXPECT_EQ(c->sizes->Display->width(), 800);
    EXPECT_EQ(c->sizes->Display->height(), 400);
    // Narrower: no; lower: yes -> centre left (3).
    EXPECT_EQ(c->sizes->GetPositionMode(), 3);
}

TEST(PictureFit, AFittingPictureWithoutStretchIsLeftAlone) {
    World w;
    auto* c = w.Load(500, 400);
    const std::string before = c->sizes->AsString();
    // With neither switch on, nothing is scaled, yet the position mode is still chosen from how
    // the picture compares with the area.
    c->adjustSize(1000, 780);
    EXPECT_FALSE(w.Pane()->Adjusted);
    EXPECT_EQ(c->sizes->Display->width(), 500);
    // Smaller on both axes: centred on both (4).
    EXPECT_EQ(c->sizes->GetPositionMode(), 4);
}

TEST(PictureFit, AWallpaperItemIsReadButNeverFitted) {
    World w;
    w.env.Shrinkit = w.env.Stretchit = true;
    auto* c = w.Load(4000, 3000);
    w.item->Wallpaper = true;
    w.item->EffectsText = "1,2,3";
    // The record is spoilt on purpose. That it equals the item's text afterwards shows adjustSize
    // read the item before it turned the fit down.
    c->sizes->Reset(1, 1);
    c->adjustSize(800, 600);
    EXPECT_FALSE(w.Pane()->Adjusted);
    EXPECT_EQ(c->sizes->AsString(), w.item->SizesText);
    // The effects text is read as well: its first number, 1, ends up in incr.
    EXPECT_EQ(c->effects->incr, 1);
    EXPECT_TRUE(w.Pane()->calls.empty());
}

TEST(PictureFit, AZeroSizedPictureDoesNotDivide) {
    World w;
    w.env.Shrinkit = w.env.Stretchit = true;
    auto* c = w.Load(0, 0);
    // Print layout otherwise always asks for a fit, so with it and both switches on only the zero
    // size can stop the scaling.
    c->printlayout = true;
    c->adjustSize(800, 600);
    EXPECT_FALSE(w.Pane()->Adjusted);
    EXPECT_EQ(c->sizes->Display->width(), 0);
}

TEST(PictureFit, FixedLayoutsAndStartUpAreLeftAlone) {
    World w;
    w.env.Shrinkit = true;
    auto* c = w.Load(2000, 1000);
    c->FixLayout();
    c->adjustSize(800, 600);
    EXPECT_EQ(c->sizes->Display->width(), 2000);
    // The fixed flag is lifted by hand so that Settingup is the only thing left to hold the fit
    // back. With neither, the width would become 800.
    c->fixed = false;
    w.env.Settingup = true;
    c->adjustSize(800, 600);
    EXPECT_EQ(c->sizes->Display->width(), 2000);
}

TEST(PictureFit, TextItemsGoTopLeft) {
    World w;
    auto* c = w.Load(100, 100);
    // A 100 x 100 picture in this area would be centred on both axes, mode 4. The changed tag
    // alone turns that into top left.
    w.item->TypeTag = "txt";
    c->adjustSize(1000, 780);
    EXPECT_EQ(c->sizes->GetPositionMode(), 0);
}

TEST(PictureThumb, CodeZeroTwiceGivesBackTheSizesText) {
    World w;
    // The cell size must be known before OnThumb is used, because the thumbnail sizes are derived
    // from it.
    w.env.calcthumbs(400, 300);
    auto* c = w.Load(640, 480);
    c->sizes->PositionX(30);
    c->sizes->PositionY(40);
    // The sizes are stored with a position of their own, (30, 40), so that coming back with
    // default values would be noticed.
    w.item->SizesText = c->sizes->AsString();
    const std::string sizesText = w.item->SizesText;
    // Code 0 toggles. The first call fills AltSizesText and works from it; the second goes back to
    // SizesText, which must come through letter for letter.
    c->OnThumb(0);
    EXPECT_TRUE(c->thumb);
    EXPECT_NE(w.item->AltSizesText, "");
    // The thumbnail sizes are the picture scaled into the cell.
    EXPECT_LE(c->sizes->Frame->width(), w.env.sz->Display->width());
    EXPECT_EQ(c->sizes->AsString(), w.item->AltSizesText);
    c->OnThumb(0);
    EXPECT_FALSE(c->thumb);
    EXPECT_EQ(w.item->SizesText, sizesText);
    EXPECT_EQ(c->sizes->AsString(), sizesText);
    // 3 and 4 switch to each side.
    c->OnThumb(3);
    EXPECT_TRUE(c->thumb);
    // Unlike 0, code 3 names a side, so repeating it must not flip back.
    c->OnThumb(3);
    EXPECT_TRUE(c->thumb);
    c->OnThumb(4);
    EXPECT_FALSE(c->thumb);
    EXPECT_EQ(w.item->SizesText, sizesText);
}

TEST(PictureThumb, PaneCommandsAndNonPictureItems) {
    World w;
    w.env.calcthumbs(400, 300);
    auto* c = w.Load(640, 480);
    // The codes 1, 2, 5, 6 and 7 each make one call on the pane, in the order listed below; 8 and
    // -1 make none.
    for (int code : {1, 2, 5, 6, 7, 8, -1}) c->OnThumb(code);
    EXPECT_EQ(w.Pane()->calls, (std::vector<std::string>{"FlipH", "RotateR", "FlipV", "RotateL", "Straighten"}));
    w.Pane()->calls.clear();
    w.item->TypeTag = "gif";  // its controller is the still one, but thumbnail commands need "jpeg"
    const std::string sizes = w.item->SizesText, alt = w.item->AltSizesText;
    // No code from 0 to 7 may have any effect here: no thumbnail state, no pane call, no change to
    // either sizes text.
    for (int code = 0; code <= 7; ++code) c->OnThumb(code);
    EXPECT_FALSE(c->thumb);
    EXPECT_TRUE(w.Pane()->calls.empty());
    EXPECT_EQ(w.item->SizesText, sizes);
    EXPECT_EQ(w.item->AltSizesText, alt);
}

TEST(PictureRecords, UpdateControllerWritesBackAndInstallsTheEvents) {
    World w;
    auto* c = w.Load(300, 200);
    // Loading may have set the flag, so it is cleared to make the two updates below tell the
    // difference: false leaves it alone, true sets it.
    w.item->Changed = false;
    c->sizes->PositionX(12);
    c->effects->incr = 7;
    c->UpdateController(false);
    EXPECT_FALSE(w.item->Changed);
    ASSERT_TRUE(w.env.OnNewSize);
    ASSERT_TRUE(w.env.OnThumb);
    EXPECT_EQ(w.env.sizes, c->sizes.get());
    c->UpdateController(true);
    EXPECT_TRUE(w.item->Changed);
    EXPECT_EQ(w.item->SizesText, c->sizes->AsString());
    EXPECT_EQ(w.item->EffectsText, c->effects->AsString());
    // The update-picture event redraws through the controller.
    int before = w.Pane()->redraws;
    w.env.OnNewSize(false);
    EXPECT_EQ(w.Pane()->redraws, before + 1);
    EXPECT_TRUE(w.Pane()->Visible());
    // Once the controller is gone, the stale events do nothing and the
    // current sizes are the defaults again.
    auto onNewSize = w.env.OnNewSize;
    auto onThumb = w.env.OnThumb;
    w.controller.reset();
    onNewSize(true);
    onThumb(0);
    EXPECT_EQ(w.env.sizes, &w.env.DefaultSizes());
}

TEST(PictureRecords, PositionKeepsTheChangedFlag) {
    World w;
    auto* c = w.Load(300, 200);
    w.item->Changed = false;
    // The new place is written into the item's text, but Changed stays as it was: placing a
    // picture by program is not an edit by the user.
    c->Position(25, 35);
    EXPECT_FALSE(w.item->Changed);
    tNVSizes read(nullptr);
    read.FromString(w.item->SizesText);
    EXPECT_EQ(read.Position->width(), 25);
    EXPECT_EQ(read.Position->height(), 35);
    // The rectangle is left, top, right, bottom, so the last two are the position plus the pane's
    // size.
    EXPECT_EQ(c->GetPageRect(), (TRect{25, 35, 25 + w.Pane()->Width(), 35 + w.Pane()->Height()}));
}

TEST(PictureRecords, AnAdjustedPaneFixesTheLayoutInsteadOfMarkingChanged) {
    World w;
    w.env.Stretchit = true;
    auto* c = w.Load(500, 400);
    c->adjustSize(1000, 780);
    w.item->Changed = false;
    // The first update after a fit uses up the Adjusted mark: it fixes the layout and does not
    // call the item changed. Only the second, with the mark gone, counts as a real change.
    c->UpdatePicture(true);
    EXPECT_TRUE(c->fixed);
    EXPECT_FALSE(w.Pane()->Adjusted);
    EXPECT_FALSE(w.item->Changed);
    c->UpdatePicture(true);
    EXPECT_TRUE(w.item->Changed);
}

TEST(PicturePrint, FullScaleOneRescalesByOneAndReverseRestores) {
    World w;
    auto* c = w.Load(800, 600);
    c->sizes->ReScale(0.5);
    const std::string before = c->sizes->AsString();
    // The expected text is made by the same calls on a second record. Setting the width and height
    // directly could miss other fields that ReScale writes.
    tNVSizes expected(&w.env);
    expected.FromString(before);
    expected.ReScale(0.5);  // the same history: full size, then half
    expected.ReScale(1.0);
    // The pane has to be on show first, or hiding it in fullscale and showing it again in reverse
    // could not be seen.
    c->UpdatePicture(false);
    ASSERT_TRUE(w.Pane()->Visible());
    c->fullscale(1.0, 1.0);
    EXPECT_EQ(c->savedsizes, before);
    // The scale refers to the full size and not to the current one: from 400 wide at half size, a
    // scale of 1 gives 800 again.
    EXPECT_EQ(c->sizes->Display->width(), 800);
    EXPECT_EQ(c->sizes->AsString(), expected.AsString());
    EXPECT_FALSE(w.Pane()->Visible());
    c->reverse();
    EXPECT_EQ(c->sizes->AsString(), before);
    EXPECT_TRUE(w.Pane()->Visible());
    c->fullscale(2.0, 2.0);
    EXPECT_EQ(c->sizes->GetPanMode(), 9);  // ScaleFull makes the layout custom
    c->reverse();
    EXPECT_EQ(c->sizes->AsString(), before);
}

TEST(PictureLife, FreedDuringItsOwnRequest) {
    World w;
    auto* c = w.Load(300, 200);
    c->UpdatePicture(false);
    int requests = 0;
    // The handler frees the controller as the list manager does once the
    // request that cleared it returns.
    w.env.OnRequest = [&](TObject*, int code) {
        ++requests;
        // The press sends code 0 while the pane is still inside its own mouse handler, so the
        // controller is destroyed with that handler on the stack.
        if (code == 0) w.controller.reset();
    };
    QWidget* pw = w.Pane()->Widget();
    Press(pw, QPoint(20, 20));
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(w.controller, nullptr);
    // pw is used after the controller has gone, so the widget must last until the queued events
    // have run. The move and release must find nothing left to report, and the count stays at 1.
    Move(pw, QPoint(40, 40));
    Release(pw, QPoint(40, 40));
    QApplication::processEvents();
    EXPECT_EQ(requests, 1);
}

TEST(PictureLife, ClearedWhileADragIsUnderWay) {
    World w;
    auto* c = w.Load(300, 200);
    c->UpdatePicture(false);
    int cleared = 0;
    c->OnCleared = [&](TObject*) { ++cleared; };
    QWidget* pw = w.Pane()->Widget();
    Press(pw, QPoint(20, 20));
    Move(pw, QPoint(30, 30));
    // Clearing comes between press and release, so the pane has a half-done drag when its
    // controller is freed. The later move and release must not write to the old sizes.
    w.Pane()->Clear();
    EXPECT_EQ(cleared, 1);
    w.controller.reset();
    Move(pw, QPoint(50, 50));
    Release(pw, QPoint(50, 50));
    QApplication::processEvents();
    EXPECT_EQ(w.env.sizes, &w.env.DefaultSizes());
}

TEST(PictureLife, DestroyingStopsPlayingAndForgetsTheFile) {
    World w;
    auto* c = w.Load(300, 200);
    c->FilePath = "/tmp/x.jpg";
    w.env.Addfile("/tmp/x.jpg", 5);
    // The item belongs to the world and outlives its controller, so the destructor has to clear
    // Playing and the item's pointer back to it as well as the file's entry in the environment.
    w.item->Playing = true;
    w.controller.reset();
    EXPECT_FALSE(w.item->Playing);
    EXPECT_EQ(w.env.CheckFile("/tmp/x.jpg"), 0);
    EXPECT_EQ(w.item->Controller(), nullptr);
}

TEST(PictureEvents, PaneEventsReachTheItemAndTheEnvironment) {
    World w;
    auto* c = w.Load(300, 200);
    std::vector<int> requests;
    w.env.OnRequest = [&](TObject* s, int code) {
        // The sender must be the controller, although the events are raised by the pane.
        EXPECT_EQ(s, c);
        requests.push_back(code);
    };
    w.Pane()->OnClearAll(w.Pane());
    w.Pane()->OnBringFront(w.Pane(), false);
    w.Pane()->OnBringFront(w.Pane(), true);
    w.Pane()->OnSave(w.Pane());
    // Clear all becomes 3, bring to front gives 1 for false and 0 for true, and save becomes 7.
    EXPECT_EQ(requests, (std::vector<int>{3, 1, 0, 7}));
    EXPECT_TRUE(c->broughtfront);
    EXPECT_TRUE(c->fixed);
    std::pair<int, int> reordered{-1, -1};
    c->OnReordered = [&](int a, int b) { reordered = {a, b}; };
    w.Pane()->OnReOrg(w.Pane(), 2, 5);
    EXPECT_EQ(reordered, (std::pair<int, int>{2, 5}));
    bool deleted = false;
    c->OnDeleted = [&](TObject* s, bool del) { deleted = s == c && del; };
    TScriptedDialogs dialogs;
    // Answers are planned before the question comes up. No must leave the item alone; the second
    // round with Yes sends the deletion on with del set.
    dialogs.Plan(mrNo);
    w.Pane()->DeleteItemAndFile();
    EXPECT_FALSE(deleted);
    dialogs.Plan(mrYes);
    w.Pane()->DeleteItemAndFile();
    EXPECT_TRUE(deleted);
    // An assertion that ends the test is needed, since the next line indexes into the log.
    ASSERT_EQ(dialogs.Log().size(), 2u);
    EXPECT_EQ(dialogs.Log()[0].text,
              "Are you sure you want to delete that play item AND associated file?\n\r(Remember other play items "
              "may also be accessing that file.)");
}

TEST(PictureEvents, PlayGoesAndSounds) {
    World w;
    auto* c = w.Load(300, 200);
    std::vector<std::pair<int, std::string>> sounds;
    w.env.OnPlaySound = [&](int n, const std::string& f) { sounds.emplace_back(n, f); };
    EXPECT_EQ(c->Play(), 1);
    EXPECT_TRUE(sounds.empty());  // no request handler yet
    w.env.OnRequest = [](TObject*, int) {};
    c->Play();
    w.item->SoundFile = "/tmp/s.wav";
    c->Play();
    // A thumbnail plays no sound, so the four calls leave two entries: 1 with an empty name when
    // the item has no sound file, and -1 with the path when it has one.
    c->thumb = true;
    c->Play();
    EXPECT_EQ(sounds, (std::vector<std::pair<int, std::string>>{{1, ""}, {-1, "/tmp/s.wav"}}));
}

TEST(PicturePrint, GreyCopyIsAnEightBitBitmapOfTheSameSize) {
    World w;
    auto* c = w.Load(40, 30);
    EXPECT_EQ(c->getbitmapbw(), nullptr);  // nothing rendered
    TBitmap colour(40, 30, TPixelFormat::pf24bit);
    for (int y = 0; y < 30; ++y) {
        // Each row is fetched by ScanLine because rows need not follow one another without
        // padding.
        uint8_t* row = colour.ScanLine(y);
        for (int x = 0; x < 40; ++x) {
            row[3 * x] = 0;        // blue
            row[3 * x + 1] = 0;    // green
            row[3 * x + 2] = 255;  // red
        }
    }
    // The pane only borrows the bitmap. The local dies before w, so the pointer is set back to
    // null at the end.
    w.Pane()->bitmap = &colour;
    std::unique_ptr<TBitmap> grey = c->getbitmapbw();
    ASSERT_NE(grey, nullptr);
    EXPECT_EQ(grey->Width(), 40);
    EXPECT_EQ(grey->Height(), 30);
    EXPECT_EQ(grey->PixelFormat(), TPixelFormat::pf8bit);
    // Pure red has a luma of about 76; the palette entry of a middle pixel
    // is that grey.
    const uint8_t index = grey->ScanLine(15)[20];
    ASSERT_LT(index, grey->Palette().size());
    const TColor g = grey->Palette()[index];
    // TColor keeps red in the lowest byte, then green, then blue. Equal parts mean grey, and 0.299
    // x 255 is about 76; the margin of 4 allows for a palette that lacks the exact shade.
    const int r = g & 0xFF, gg = (g >> 8) & 0xFF, b = (g >> 16) & 0xFF;
    EXPECT_EQ(r, gg);
    EXPECT_EQ(gg, b);
    EXPECT_NEAR(r, 76, 4);
    w.Pane()->bitmap = nullptr;
}

TEST(PicturePrint, PrintImageFillsOrFitsTheCell) {
    World w;
    auto* c = w.Load(400, 200);
    // Only the bitmap's address is compared, so one pixel is enough.
    TBitmap out(1, 1);
    w.Pane()->bitmap = &out;
    EXPECT_EQ(c->GetPrintImage(300, 300, false), &out);
    // With false the whole cell is filled and the proportions of 400 x 200 are given up.
    EXPECT_EQ(c->sizes->Frame->width(), 300);
    EXPECT_EQ(c->sizes->Frame->height(), 300);
    EXPECT_EQ(c->sizes->GetImageMode(), 1);
    // Loading again starts from unscaled sizes, and the bitmap is handed to the pane once more for
    // the second call.
    auto* c2 = w.Load(400, 200);
    w.Pane()->bitmap = &out;
    c2->printlayout = false;
    c2->GetPrintImage(200, 200, true);
    // With true the proportions are kept: 200 / 400 = 0.5 is smaller than 200 / 200 = 1, so the
    // picture becomes 200 x 100.
    EXPECT_EQ(c2->sizes->Display->width(), 200);
    EXPECT_EQ(c2->sizes->Display->height(), 100);
    w.Pane()->bitmap = nullptr;
}
