// The print job item: the cell grid of a page, its previews, and printing
// its pictures onto a canvas at printer resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "collection/NVEffects.h"
#include "collection/NVPlayItemPrintJob.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Printers.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/collection/PlayItemSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace orvtest;

namespace {

/// A controller that lays its picture out to fill the cell it is given and
/// hands over a solid bitmap of its item's colour; it logs what printing
/// asks of it, with the environment's printing flag at each step.
class PrintFake : public tNVPicture {
public:
    // The log pointer is borrowed, so the log must outlive the controller. The width and height
    // are the picture's own size, separate from the cell it is later fitted into.
    PrintFake(tNVEnvironment* env, const std::string& name, CallLog* log, TColor colour, int w, int h)
        : tNVPicture(env, name), log_(log), colour_(colour), w_(w), h_(h) {}
    void LoadFile() override {
        sizes->Reset(w_, h_);
        note("load");
    }
    int Play() override { return 1; }
    void UpdateController(bool) override {}
    void UpdatePicture(bool) override {}
    // Takes the cell's size as the layout and then stores the picture's own size beside it,
    // because a render scale needs both. With emptyImage set the width becomes 0, which gives an
    // image rectangle without area.
    void adjustSize(int w, int h) override {
        if (emptyImage) w = 0;
        sizes->Reset(w, h);
        sizes->wi = w_;
        sizes->hi = h_;
    }
    /// As the viewer's: the layout with its position goes back into the
    /// item's sizes text.
    int Position(int x, int y) override {
        sizes->PositionX(x);
        sizes->PositionY(y);
        // Writing the layout back changes the item itself, so a caller that prints must save and
        // restore SizesText if the item is to keep its old layout.
        if (PlayItem()) PlayItem()->SizesText = sizes->AsString();
        note("pos " + std::to_string(x) + "," + std::to_string(y));
        return 1;
    }
    // Built from the layout records at each call, so it reflects the last adjustSize and Position
    // and holds no copy that could go stale.
    TRect GetPageRect() const override {
        const int x = sizes->Position->width(), y = sizes->Position->height();
        return TRect{x, y, x + sizes->Frame->width(), y + sizes->Frame->height()};
    }
    // Only the factors are kept and the bitmap stays 4 by 4. Tests read scaleX to check the scale
    // and read page pixels to check where the picture landed.
    void fullscale(double fx, double fy) override {
        scaleX = fx;
        scaleY = fy;
        note("fullscale");
    }
    void reverse() override { note("reverse"); }
    // The bitmap is a member that is rebuilt at each call: the pointer stays owned by the
    // controller, and a second call overwrites what the first one returned.
    TBitmap* GetBitmap() override {
        bmp_ = TBitmap(4, 4, TPixelFormat::pf24bit);
        bmp_.Canvas().Brush.Color = colour_;
        bmp_.Canvas().FillRect(TRect{0, 0, 4, 4});
        return &bmp_;
    }
    // Unlike GetBitmap, the caller owns the result. The weights add up to 100 and the division
    // truncates: clRed gives 255 * 30 / 100 = 76 in all three channels.
    std::unique_ptr<TBitmap> getbitmapbw() override {
        auto g = std::make_unique<TBitmap>(4, 4, TPixelFormat::pf24bit);
        const int v = (GetRValue(colour_) * 30 + GetGValue(colour_) * 59 + GetBValue(colour_) * 11) / 100;
        g->Canvas().Brush.Color = RGB(v, v, v);
        g->Canvas().FillRect(TRect{0, 0, 4, 4});
        return g;
    }
    void releasebitmap() override { note("release"); }
    void ClearPic(TObject* sender) override {
        // Logged before the handler runs, so the entry stands ahead of anything OnCleared may log.
        note("clear");
        if (OnCleared) OnCleared(sender);
    }
    double scaleX = 0, scaleY = 0;
    bool emptyImage = false;

private:
    void note(const std::string& what) {
        // An entry reads like "a load [printing]". The flag is sampled at the moment of the call,
        // which lets a test prove that a step ran while printing was on; without an environment it
        // counts as off.
        log_->calls.push_back(Name + " " + what + (Environment && Environment->printing ? " [printing]" : ""));
    }
    CallLog* log_;
    TColor colour_;
    int w_, h_;
    TBitmap bmp_;
};

/// Logs the new pages a print asks for.
class PageCounter : public TPrinter {
public:
    // The one thing tests read from this printer; the other members return fixed answers or do
    // nothing.
    int newPages = 0;
    std::vector<std::string> Printers() override { return {"test"}; }
    int PrinterIndex() const override { return 0; }
    void SetPrinterIndex(int) override {}
    std::string PrinterName() const override { return "test"; }
    bool HasOutput() const override { return true; }
    TPrinterOrientation Orientation() const override { return TPrinterOrientation::poPortrait; }
    void SetOrientation(TPrinterOrientation) override {}
    int Copies() const override { return 1; }
    void SetCopies(int) override {}
    // Together with the 60 pixels per inch below, 480 by 660 makes a page of 8 by 11 inches, the
    // same geometry the jobs are set up with.
    int PageWidth() const override { return 480; }
    int PageHeight() const override { return 660; }
    int PixelsPerInchX() const override { return 60; }
    int PixelsPerInchY() const override { return 60; }
    int BitsPerPixel() const override { return 24; }
    void BeginDoc() override {}
    void EndDoc() override {}
    void NewPage() override { ++newPages; }
    void Abort() override {}
    bool Printing() const override { return true; }
    TCanvas& Canvas() override { return page.Canvas(); }
    // Tiny because the tests pass a bitmap of their own to ActuallyPrint and do not look at this
    // one.
    TBitmap page{8, 8, TPixelFormat::pf24bit};
};

// Shared setup for the job tests: an item world, a counting printer, and a "jpeg" picture class
// whose controllers take colour, width and emptiness from the maps below by item name. A test must
// therefore fill those maps before the controller is created, which happens when an item is played
// or printed, not when it is made.
struct PrintJobs : ::testing::Test {
    static void SetUpTestSuite() { ui::InstallBitmapCanvasFactory(); }
    void SetUp() override {
        // Colours by the items' names; a picture of 640 x 480 unless set.
        RegisterPictureClass("jpeg", [this](tNVEnvironment* e, const std::string& name) {
            // Looks names up with count first, so that an unknown name gets the default without
            // adding an entry to the map.
            auto* p = new PrintFake(e, name, &world.log, colours.count(name) ? colours[name] : clBlack,
                                    widths.count(name) ? widths[name] : 640, 480);
            if (name == emptyName) p->emptyImage = true;
            world.shown.emplace_back(p);
            // Overwritten by every new controller: after several pictures were played, it refers
            // to the last one created.
            last = p;
            return p;
        });
        // 8 by 11 inches at 60 printer pixels and 30 preview pixels per
        // inch: 2 by 2 cells of 237 by 327 with gaps of 6.
        world.env.marginx = 2;
        world.env.marginy = 2;
        // Integer division cuts the halves off: 237 * 30 / 60 is 118 and 327 * 30 / 60 is 163.
        // These are the preview sizes of a cell that later tests count on. At printer size two
        // cells and a gap fill the page exactly: 237 + 6 + 237 = 480 and 327 + 6 + 327 = 660.
        world.env.proxymaxx = 237 * 30 / 60;
        world.env.proxymaxy = 327 * 30 / 60;
        SetPrinter(&printer);
        // As the list manager does: a picture that is added becomes the
        // current one, whose records the environment's current sizes are.
        world.onRequest = [this](TObject* sender, int code) {
            // Other request codes must not touch the current sizes. The environment only borrows
            // the record, which belongs to the controller.
            if (code != 6) return;
            if (auto* p = dynamic_cast<tNVPicture*>(sender)) world.env.sizes = p->sizes.get();
        };
    }
    void TearDown() override {
        // The printer is a member of this fixture and the services may capture a test's local
        // variables by reference. Both are registered globally, so they are withdrawn before those
        // objects go.
        SetPrinter(nullptr);
        SetPrintJobServices({});
    }
    tNVPlayItem* Picture(tNVPlayList* list, const std::string& name, TColor colour) {
        // Stored under the item's name, where the class factory finds it when it builds the
        // controller. The file only has to exist, as the fake never reads its content.
        colours[name] = colour;
        orvtest::WriteFile(dir.file(name + ".jpg"), "x");
        return world.Make("jpeg", dir.file(name + ".jpg"), name, list);
    }
    /// A page job with the geometry above, outside any preview.
    std::unique_ptr<tNVPlayItemPrintJob> Page() {
        auto job = std::make_unique<tNVPlayItemPrintJob>(&world.env, "", nullptr, "General", "PrintJob");
        // The numbers are, as used here: page 1, first cell at 0,0, cells of 237 by 327, gaps of
        // 6, 30 preview pixels and 60 by 60 printer pixels per inch, and a page of 480 by 660.
        job->setuppreview(nullptr, 1, 0, 0, 237, 327, 6, 6, 30, 60, 60, 480, 660, 0, 0);
        return job;
    }
    TempDir dir;
    ItemWorld world;
    PageCounter printer;
    std::map<std::string, TColor> colours;
    std::map<std::string, int> widths;
    std::string emptyName;
    PrintFake* last = nullptr;
};

}  // namespace

// Making an item from the "pj" record type must give the print job class, not playable itself,
// with a sub list that identifies itself as a print job list.
TEST_F(PrintJobs, RecordMakesAPrintJobWithAPlainSubList) {
    tNVPlayItem* item = world.Make("pj", "", "Jobs");
    ASSERT_NE(dynamic_cast<tNVPlayItemPrintJob*>(item), nullptr);
    EXPECT_EQ(item->TypeTag, "pj");
    EXPECT_FALSE(item->Playable);
    ASSERT_NE(item->SubList, nullptr);
    EXPECT_TRUE(item->SubList->IsPrintJobList());
}

// Row and column are the index divided by the column count and its remainder. Index 4 in 3 columns
// is row 1, column 1: X is 243 + 30 = 273 and Y is 333 + 12 = 345, which in preview pixels become
// 136 and 172. A column count below 1 works as one column.
TEST_F(PrintJobs, CellsOfTheGrid) {
    struct Case {
        int columns, index, row, column;
    } cases[] = {
        {3, 4, 1, 1}, {2, 0, 0, 0}, {2, 1, 0, 1}, {2, 3, 1, 1}, {1, 2, 2, 0},
        {0, 2, 2, 0},  // no columns stored: one column, no division by zero
        {-3, 1, 1, 0},
    };
    auto job = Page();
    // Margins that differ from each other and from 0, so that a swapped or dropped margin would
    // show in the positions.
    job->LeftMargin = 30;
    job->TopMargin = 12;
    for (const Case& c : cases) {
        // marginx holds the number of columns, not a distance.
        world.env.marginx = c.columns;
        tNVPlayItem* item = Picture(nullptr, "cell", clRed);
        job->positionit(c.index, item);
        EXPECT_EQ(job->CurrentX, (237 + 6) * c.column + 30) << c.columns << " " << c.index;
        EXPECT_EQ(job->CurrentY, (327 + 6) * c.row + 12) << c.columns << " " << c.index;
        // The conversion to preview pixels truncates, and the rectangle then gets the fixed proxy
        // size of 118 by 163 instead of a converted right and bottom edge.
        const int px = static_cast<int>(30.0 * job->CurrentX / 60), py = static_cast<int>(30.0 * job->CurrentY / 60);
        EXPECT_EQ(item->PageRect, (TRect{px, py, px + 118, py + 163}));
    }
}

// Setting up a preview asks the services for a window, clears it, plays each entry into its panel
// and then restores the picture area that was current before.
TEST_F(PrintJobs, PreviewPageAtThePreviewZoomShowsEachPictureInItsCell) {
    struct Preview : tNVPrintPreview {
        TObject panel;
        int cleared = 0;
        TObject* PagePanel() override { return &panel; }
        void ClearPictures(TObject*) override { ++cleared; }
    };
    Preview* made = nullptr;
    std::string caption;
    int pw = 0, ph = 0;
    tNVPrintJobServices s;
    s.MakePreview = [&](TObject*, const std::string& c, int w, int h) {
        caption = c;
        pw = w;
        ph = h;
        auto p = std::make_unique<Preview>();
        // Keeps a plain pointer, since ownership leaves with the return value. It stays usable
        // only while the job keeps the preview.
        made = p.get();
        return p;
    };
    TObject* areaWhilePlaying = nullptr;
    // Called while the pictures are being played, so it catches the picture area in use at that
    // time. After the call the old area is back and the switch would no longer be visible.
    s.ProcessMessages = [&] { areaWhilePlaying = world.env.APicArea; };
    SetPrintJobServices(s);
    TObject area;
    world.env.APicArea = &area;
    auto job = std::make_unique<tNVPlayItemPrintJob>(&world.env, "", nullptr, "General", "PrintJob");
    tNVPlayItemPL other(&world.env, "", nullptr, "General", "pictures");
    // The pictures belong to the other list; the job's list only refers to them, as it does for
    // pages built from a collection.
    for (const char* n : {"a", "b", "c"}) job->SubList->AddReference(Picture(other.SubList.get(), n, clRed));
    world.log.calls.clear();
    job->setuppreview(nullptr, 3, 0, 0, 237, 327, 6, 6, 30, 60, 60, 480, 660, 0, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(caption, "3");
    // The page at preview size: 480 * 30 / 60 = 240 wide and 660 * 30 / 60 = 330 high.
    EXPECT_EQ(pw, 240);
    EXPECT_EQ(ph, 330);
    EXPECT_EQ(made->cleared, 1);
    EXPECT_EQ(areaWhilePlaying, &made->panel);
    EXPECT_EQ(world.env.APicArea, &area);
    const std::string log = world.log.joined();
    EXPECT_NE(log.find("a pos 0,0"), std::string::npos) << log;
    // The second column starts at 243 printer pixels, 121.5 preview pixels, cut to 121. The second
    // row starts at 333, which gives 166.
    EXPECT_NE(log.find("b pos 121,0"), std::string::npos) << log;
    EXPECT_NE(log.find("c pos 0,166"), std::string::npos) << log;
    // Every picture is played as a print cell.
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->printlayout);
    EXPECT_TRUE(last->altsizes);
}

// Preview sizes are divided by the printer's pixels per inch, so a resolution of 0 has to end the
// setup before a window is requested.
TEST_F(PrintJobs, NoPrinterResolutionMakesNoPreview) {
    int made = 0;
    tNVPrintJobServices s;
    s.MakePreview = [&](TObject*, const std::string&, int, int) {
        ++made;
        return std::unique_ptr<tNVPrintPreview>();
    };
    SetPrintJobServices(s);
    tNVPlayItemPrintJob job(&world.env, "", nullptr, "General", "PrintJob");
    Picture(job.SubList.get(), "a", clRed);
    job.setuppreview(nullptr, 1, 0, 0, 237, 327, 6, 6, 30, 0, 0, 480, 660, 0, 0);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(job.Preview, nullptr);
}

TEST_F(PrintJobs, PrintsEachPictureInItsCellWhiteAroundAndInGaps) {
    auto job = Page();
    const TColor cols[] = {clRed, clLime, clBlue, clYellow};
    int i = 0;
    for (const char* n : {"a", "b", "c", "d"}) Picture(job->SubList.get(), n, cols[i++]);
    // Plays the entries as for the screen first, so that the print afterwards has to load them
    // anew with the printing flag on.
    job->Playthem(true);
    TBitmap page(480, 660, TPixelFormat::pf24bit);
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect(TRect{0, 0, 480, 660});
    // Drops the entries of the screen pass, leaving only what the print itself does.
    world.log.calls.clear();
    EXPECT_TRUE(job->ActuallyPrint(page.Canvas(), -1, false));
    // The sample points lie near the cell centres: 118,163 in the first cell, 360 = 243 + 117
    // across and 495 = 333 + 162 down for the others. The gaps cover columns 237 to 242 and rows
    // 327 to 332.
    EXPECT_EQ(page.GetPixel(118, 163), clRed);
    EXPECT_EQ(page.GetPixel(360, 163), clLime);
    EXPECT_EQ(page.GetPixel(118, 495), clBlue);
    EXPECT_EQ(page.GetPixel(360, 495), clYellow);
    EXPECT_EQ(page.GetPixel(239, 163), clWhite);  // the gap across
    EXPECT_EQ(page.GetPixel(118, 329), clWhite);  // the gap down
    EXPECT_EQ(page.GetPixel(479, 659), clWhite);  // the margin the rounding leaves
    EXPECT_FALSE(world.env.printing);
    // Played, rendered, drawn, put back and cleared with the flag on.
    const std::string log = world.log.joined();
    EXPECT_NE(log.find("a load [printing]"), std::string::npos) << log;
    // Searched as one string, so this checks that the steps follow each other directly and in this
    // order, not just that they occur.
    EXPECT_NE(log.find("a fullscale [printing] a release [printing] a reverse [printing] a clear [printing]"),
              std::string::npos)
        << log;
    ASSERT_NE(last, nullptr);
    EXPECT_DOUBLE_EQ(last->scaleX, 2.0);  // printer pixels per preview pixel
}

TEST_F(PrintJobs, BlackAndWhitePrintsGrey) {
    auto job = Page();
    Picture(job->SubList.get(), "a", clRed);
    job->Playthem(true);
    TBitmap page(480, 660, TPixelFormat::pf24bit);
    EXPECT_TRUE(job->ActuallyPrint(page.Canvas(), -1, true));
    // The print must take the bitmap from getbitmapbw, where red becomes an equal 76 in the three
    // channels.
    const TColor c = page.GetPixel(118, 163);
    EXPECT_EQ(GetRValue(c), GetGValue(c));
    EXPECT_EQ(GetGValue(c), GetBValue(c));
    EXPECT_NE(c, clWhite);
}

// The scale is the printer's pixels per preview pixel, limited by the picture's own width over its
// image width. Width 200 gives 200 / 118, about 1.69, which is below 2 and wins. With an angle or
// a shape the own width counts as at most 1000.
TEST_F(PrintJobs, RenderScaleKeepsToThePicturesOwnPixels) {
    struct Case {
        int width;
        bool angle;
        int shape;
        double expected;
    } cases[] = {
        // image rectangle 118 preview pixels wide; printer scale 2
        {640, false, 0, 2.0},          // 640 / 118 is more than 2
        {200, false, 0, 200.0 / 118},  // a small picture is not blown up
        {3000, false, 0, 2.0},
        {3000, true, 0, 2.0},       // 1000 / 118 is still more than 2
        {3000, false, 2, 2.0},
    };
    for (const Case& c : cases) {
        auto job = Page();
        // Has to be set before the print creates the controller, which takes its width from this
        // map.
        widths["p"] = c.width;
        tNVPlayItem* item = Picture(job->SubList.get(), "p", clRed);
        // The fourth value of the effects text is the angle; the thirteenth, set on the next line,
        // is pshape.
        if (c.angle) item->EffectsText = "0,0,0,5";
        if (c.shape) item->EffectsText = "0,0,0,0,0,0,0,0,0,0,0,0," + std::to_string(c.shape);
        TBitmap page(480, 660, TPixelFormat::pf24bit);
        job->ActuallyPrint(page.Canvas(), -1, false);
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(last->scaleX, c.expected, 1e-9) << c.width;
    }
    // At printer resolution 600 per inch the scale is 20: a 3000-pixel
    // picture with an angle or a shape renders at 1000 / its image width.
    for (const char* effects : {"0,0,0,5", "0,0,0,0,0,0,0,0,0,0,0,0,1", ""}) {
        tNVPlayItemPrintJob job(&world.env, "", nullptr, "General", "PrintJob");
        // The cells are ten times as large at ten times the resolution, so the preview image stays
        // 118 wide while the scale rises to 600 / 30 = 20. Only now does the limit of 1000 matter,
        // since 1000 / 118 is about 8.47. Without effects 3000 / 118 is about 25.4, so 20 stands.
        job.setuppreview(nullptr, 1, 0, 0, 2370, 3270, 60, 60, 30, 600, 600, 4800, 6600, 0, 0);
        widths["q"] = 3000;
        tNVPlayItem* item = Picture(job.SubList.get(), "q", clRed);
        item->EffectsText = effects;
        // The page can be tiny because this part reads the scale and no pixels.
        TBitmap page(8, 8, TPixelFormat::pf24bit);
        job.ActuallyPrint(page.Canvas(), -1, false);
        ASSERT_NE(last, nullptr);
        const double expected = *effects ? 1000.0 / 118 : 20.0;
        EXPECT_NEAR(last->scaleX, expected, 1e-9) << effects;
        EXPECT_LE(last->scaleX * 118, *effects ? 1000.0 + 1e-6 : 3000.0 + 1e-6);
    }
}

TEST_F(PrintJobs, PicturesThatCannotBePrintedArePassedOver) {
    auto job = Page();
    tNVPlayItem* a = Picture(job->SubList.get(), "a", clRed);
    // Not a valid layout on purpose: the fake's Position would replace it, so finding it unchanged
    // shows that printing leaves the stored layout as it was.
    a->SizesText = "keep me";
    emptyName = "a";  // an empty image rectangle
    TBitmap page(480, 660, TPixelFormat::pf24bit);
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect(TRect{0, 0, 480, 660});
    EXPECT_FALSE(job->ActuallyPrint(page.Canvas(), -1, false));
    EXPECT_EQ(a->SizesText, "keep me");
    EXPECT_FALSE(world.env.printing);
    // A picture that is passed over has been loaded already, so it still has to be cleared, and
    // while the flag is on.
    EXPECT_NE(world.log.joined().find("a clear [printing]"), std::string::npos);
    // Without a controller for pictures nothing is printed and nothing breaks.
    emptyName.clear();
    // An empty factory takes the place of the class, so no controller can be made for the item.
    RegisterPictureClass("jpeg", {});
    EXPECT_FALSE(job->ActuallyPrint(page.Canvas(), -1, false));
    EXPECT_FALSE(world.env.printing);
    EXPECT_EQ(page.GetPixel(118, 163), clWhite);
}

// A job that contains jobs prints them as pages. The first uses the page the printer is already
// on, and each later one asks for a new page before it draws.
TEST_F(PrintJobs, JobsInsideAJobStartANewPageOnlyWhenNotFirst) {
    tNVPlayItemPrintJob master(&world.env, "", nullptr, "General", "PrintJob");
    std::vector<tNVPlayItemPrintJob*> pages;
    for (int i = 0; i < 3; ++i) {
        auto* p = new tNVPlayItemPrintJob(&world.env, "", master.SubList.get(), "General", "Page");
        p->setuppreview(nullptr, i + 1, 0, 0, 237, 327, 6, 6, 30, 60, 60, 480, 660, 0, 0);
        Picture(p->SubList.get(), "p" + std::to_string(i), clRed);
        pages.push_back(p);
    }
    TBitmap page(480, 660, TPixelFormat::pf24bit);
    EXPECT_TRUE(master.ActuallyPrint(page.Canvas(), -1, false));
    // Three jobs need two page breaks; a third break would leave a blank page.
    EXPECT_EQ(printer.newPages, 2);
    // One page only: the job at that index, no new page.
    printer.newPages = 0;
    world.log.calls.clear();
    EXPECT_TRUE(master.ActuallyPrint(page.Canvas(), 1, false));
    EXPECT_EQ(printer.newPages, 0);
    EXPECT_NE(world.log.joined().find("p1 fullscale"), std::string::npos);
    EXPECT_EQ(world.log.joined().find("p0 fullscale"), std::string::npos);
    // The valid indexes are 0 to 2, so 3 selects no job and the result is false.
    EXPECT_FALSE(master.ActuallyPrint(page.Canvas(), 3, false));
    // A picture first, then a job: the job goes on a new page.
    tNVPlayItemPrintJob mixed(&world.env, "", nullptr, "General", "PrintJob");
    mixed.setuppreview(nullptr, 1, 0, 0, 237, 327, 6, 6, 30, 60, 60, 480, 660, 0, 0);
    Picture(mixed.SubList.get(), "first", clRed);
    auto* inner = new tNVPlayItemPrintJob(&world.env, "", mixed.SubList.get(), "General", "Page");
    inner->setuppreview(nullptr, 1, 0, 0, 237, 327, 6, 6, 30, 60, 60, 480, 660, 0, 0);
    printer.newPages = 0;
    // The inner job has no pictures, yet it stands second in the list and so still starts its
    // page.
    mixed.ActuallyPrint(page.Canvas(), -1, false);
    EXPECT_EQ(printer.newPages, 1);
    // The index of a picture prints nothing.
    EXPECT_FALSE(mixed.ActuallyPrint(page.Canvas(), 0, false));
}

TEST_F(PrintJobs, TitlesDescriptionsAndCaptions) {
    auto job = Page();
    // White on a white page, so that any black or blue pixel counted later must come from text.
    tNVPlayItem* a = Picture(job->SubList.get(), "Wide", clWhite);
    // printtexta turns on the title, drawn with the first set of font settings; printtextb does
    // the same for the comment block with the second set. Different colours let the test tell them
    // apart.
    world.env.printtexta = true;
    world.env.titlefont1 = "DejaVu Sans";
    world.env.titlesize1 = 12;
    world.env.titlecolor1 = clBlack;
    world.env.titleflags1 = "ynnnn";
    world.env.printtextb = true;
    world.env.titlefont2 = "DejaVu Sans";
    world.env.titlesize2 = 8;
    world.env.titlecolor2 = clBlue;
    world.env.titleflags2 = "nnnnn";
    TBitmap page(480, 660, TPixelFormat::pf24bit);
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect(TRect{0, 0, 480, 660});
    EXPECT_TRUE(job->ActuallyPrint(page.Canvas(), -1, false));
    // Counts exact colour matches only. Blended pixels at the edges of letters do not count, which
    // is why the checks for text ask for a modest minimum and the checks for no text ask for 0.
    auto count = [&](TRect r, TColor c) {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += page.GetPixel(x, y) == c;
        return n;
    };
    EXPECT_GT(count(TRect{0, 0, 60, 20}, clBlack), 10);  // the name at the cell's top left
    // No description and no keywords: no comment block.
    EXPECT_EQ(count(TRect{0, 0, 237, 327}, clBlue), 0);
    a->Description = "A long description that has to wrap over several lines of the cell";
    a->KeywordText = "sea,sky";
    // KeywordText was changed directly, so the item's keywords are brought up to date before
    // printing.
    a->RebuildKeywords();
    // Wipes the first print, whose title would otherwise remain under the second one.
    page.Canvas().Brush.Color = clWhite;
    page.Canvas().FillRect(TRect{0, 0, 480, 660});
    EXPECT_TRUE(job->ActuallyPrint(page.Canvas(), -1, false));
    // The block ends at the cell's bottom and stays inside its width.
    EXPECT_GT(count(TRect{0, 250, 237, 327}, clBlue), 20);
    // The first area is all to the right of the cell, the next one all below it, so together they
    // catch text that leaves the cell on either side.
    EXPECT_EQ(count(TRect{237, 0, 480, 660}, clBlue), 0);
    EXPECT_EQ(count(TRect{0, 327, 480, 660}, clBlue), 0);
}

// Breaks in the text come first, then spaces, and a word wider than the line is cut between
// characters. With 4 columns "ab abcdefg" puts "ab" on its own line and cuts the rest into "abcd"
// and "efg". Empty text still gives one empty line.
TEST(PrintJobText, WrapsAtBreaksThenWordsThenCharacters) {
    ui::InstallBitmapCanvasFactory();
    TBitmap b(10, 10, TPixelFormat::pf24bit);
    TCanvas& c = b.Canvas();
    // A font of fixed width, so that the width of n times "x" is a limit of n characters for any
    // of the texts.
    c.Font.Name = "DejaVu Sans Mono";
    c.Font.Size = 9;
    auto w = [&](int columns) { return c.TextWidth(std::string(static_cast<size_t>(columns), 'x')); };
    struct Case {
        std::string text;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"aa bb cc", 5, {"aa bb", "cc"}},
        {"aa bb cc", 20, {"aa bb cc"}},
        {"one\r\ntwo", 20, {"one", "two"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
        {"ab abcdefg", 4, {"ab", "abcd", "efg"}},
        {"", 4, {""}},
        {"a b", 0, {"a b"}},  // no width: nothing wrapped
    };
    for (const Case& k : cases)
        EXPECT_EQ(tNVPlayItemPrintJob::WrapText(c, k.text, w(k.columns)), k.lines) << k.text << " " << k.columns;
    // The letters stand for bold, italic, underline and strike out in that order, and "y" turns
    // one on. Missing letters count as off.
    EXPECT_EQ(tNVPlayItemPrintJob::StyleOfFlags("ynyn"), unsigned(fsBold | fsUnderline));
    EXPECT_EQ(tNVPlayItemPrintJob::StyleOfFlags("nyny"), unsigned(fsItalic | fsStrikeOut));
    EXPECT_EQ(tNVPlayItemPrintJob::StyleOfFlags(""), 0u);
}

TEST_F(PrintJobs, PageListsHoldOtherListsEntriesWithoutOwningThem) {
    tNVPlayItemPL source(&world.env, "", nullptr, "General", "pictures");
    tNVPlayItem* a = Picture(source.SubList.get(), "a", clRed);
    tNVPlayItem* b = Picture(source.SubList.get(), "b", clRed);
    {
        tNVPlayItemPrintJob job(&world.env, "", nullptr, "General", "Page 1");
        // Adding a reference leaves OwnerList alone, so the source list stays responsible for
        // freeing the entry.
        job.SubList->AddReference(a);
        job.SubList->AddReference(b);
        EXPECT_EQ(a->OwnerList, source.SubList.get());
        // A freed entry leaves the page by itself.
        source.SubList->FreeItem(a);
        EXPECT_EQ(job.SubList->Count(), 1);
        EXPECT_EQ(job.SubList->Item(0), b);
        // Reordering a page must not change the entry's owner either, which is checked once the
        // page is gone.
        job.SubList->Move(b, 0);
    }
    // The page went; its entries stay where they belong.
    ASSERT_EQ(source.SubList->Count(), 1);
    EXPECT_EQ(source.SubList->Item(0), b);
    EXPECT_EQ(b->OwnerList, source.SubList.get());
}

TEST_F(PrintJobs, APrintPageOfTheContentsShowsItsJobsPreviewsAgain) {
    auto job = Page();
    Picture(job->SubList.get(), "a", clRed);
    // Lives on the stack although it is added to the job's list, so it must be removed again
    // before it and the job are destroyed.
    tNVPlayItemThumb page(&world.env, "", nullptr, "General", "page");
    // Turns the thumbnail page into one that, when played, shows the previews of the job it
    // belongs to.
    page.PrintPage = true;
    job->SubList->Add(&page);
    world.log.calls.clear();
    page.Play(nullptr, false, false, true, false, false);
    // Played again, without being moved: the layout is the picture's own.
    const std::string log = world.log.joined();
    EXPECT_NE(log.find("a load"), std::string::npos) << log;
    EXPECT_EQ(log.find("a pos"), std::string::npos) << log;
    job->SubList->Remove(&page);
}
