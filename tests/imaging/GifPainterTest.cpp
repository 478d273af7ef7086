// The GIF animation painter: frame times, disposal methods and looping, first
// on a scheduler the test steps by hand, then on a shown control with Qt's
// timers; and composed frames beside ImageMagick's coalesced ones.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/NVGif.h"
#include "imaging/NVGifPainter.h"
#include "platform/base/Scheduler.h"
#include "platform/base/Streams.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtScheduler.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

/// Timers that fire only when the test says; a clock that moves only then.
class StepScheduler : public IScheduler {
public:
    struct Timer : IOneShotTimer {
        StepScheduler* owner;
        std::function<void()> fire;
        int due = -1;
        Timer(StepScheduler* o, std::function<void()> f) : owner(o), fire(std::move(f)) { owner->timers.push_back(this); }
        ~Timer() override {
            if (owner) std::erase(owner->timers, this);
        }
        void Start(int ms) override {
            due = ms;
            if (owner) owner->intervals.push_back(ms);
        }
        void Stop() override { due = -1; }
        bool Active() const override { return due >= 0; }
    };
    /// A painter may outlive the scheduler that made its timers.
    ~StepScheduler() override {
        for (Timer* t : timers) t->owner = nullptr;
    }
    std::unique_ptr<IOneShotTimer> MakeTimer(std::function<void()> onFire) override {
        return std::make_unique<Timer>(this, std::move(onFire));
    }
    bool Wait(int ms) override {
        waits.push_back(ms);
        now += ms;
        return true;
    }
    int64_t NowMs() const override { return now; }
    /// Moves the clock to the first running timer and fires it; false when
    /// none runs.
    bool FireNext() {
        for (Timer* t : timers)
            if (t->due >= 0) {
                now += t->due;
                t->due = -1;
                t->fire();
                return true;
            }
        return false;
    }
    std::vector<int> intervals, waits;
    std::vector<Timer*> timers;
    int64_t now = 0;
};

struct Installed {
    IScheduler* before = Scheduler();
    explicit Installed(IScheduler* s) { SetScheduler(s); }
    ~Installed() { SetScheduler(before); }
};

const std::vector<TColor> kColours = {clRed, clLime, clBlue, clWhite, clBlack};

/// Appends a frame of one colour index (0 red, 1 green, 2 blue, 3 white,
/// 4 black) with its graphic control; `hole` >= 0 makes that pixel (row
/// major) transparent.
void addFrame(TNVGifImage& g, int left, int top, int w, int h, int colour, int disposal, int delay, int hole = -1) {
    auto f = std::make_unique<TGIFSubImage>(&g);
    f->SetBounds(left, top, w, h);
    f->ColorMap().FromPalette(kColours);
    for (int y = 0; y < h; ++y) std::fill_n(f->RowPointer(y), w, uint8_t(colour));
    auto gce = std::make_unique<TGIFGraphicControlExtension>(f.get());
    gce->SetDisposal(disposal);
    gce->SetDelay(delay);
    if (hole >= 0) {
        f->RowPointer(hole / w)[hole % w] = 4;
        gce->SetTransparentIndex(4);
        gce->SetTransparent(true);
    }
    f->Extensions().Add(std::move(gce));
    g.Add(std::move(f));
}

void addLoop(TNVGifImage& g, int loops) {
    auto ext = std::make_unique<TGIFAppExtNSLoop>(g.Images().SubImage(0));
    ext->SetLoops(loops);
    g.Images().SubImage(0)->Extensions().Add(std::move(ext));
}

/// 4x4: red screen (disposal 1), green 2x2 at (1,1) (2), blue at (0,0) (3),
/// white at (3,3) (1), with delays 5, 1, 0 and 7.
void disposals(TNVGifImage& g) {
    addFrame(g, 0, 0, 4, 4, 0, 1, 5);
    addFrame(g, 1, 1, 2, 2, 1, 2, 1);
    addFrame(g, 0, 0, 1, 1, 2, 3, 0);
    addFrame(g, 3, 3, 1, 1, 3, 1, 7);
    g.Backdrop = clYellow;
}

}  // namespace

TEST(GifPainter, TimerIntervalsAreTheDelaysAtTenMillisecondsAUnit) {
    StepScheduler s;
    Installed in(&s);
    TNVGifImage g;
    disposals(g);
    TGIFPainter* p = g.StartPainter(nullptr, nullptr, goThreaded | goAnimate, TRect{0, 0, 4, 4});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ActiveFrame, 1);  // the first frame is painted at once
    while (s.FireNext()) {
    }
    // 5 units, 1 raised to 3, 0 taken as the default 10; no loop.
    EXPECT_EQ(s.intervals, (std::vector<int>{50, 30, 100}));
    EXPECT_TRUE(g.Painters().empty() || g.Painters()[0]->Finished());

    // Twice the speed halves them; a late timer shortens the next wait by
    // half its lateness.
    StepScheduler s2;
    Installed in2(&s2);
    g.SpeedPercent = 200;
    g.StartPainter(nullptr, nullptr, goThreaded | goAnimate, TRect{0, 0, 4, 4});
    s2.now += 8;  // the first timer fires 8 ms late
    while (s2.FireNext()) {
    }
    EXPECT_EQ(s2.intervals, (std::vector<int>{25, (30 - 4) * 100 / 200, 50}));
}

TEST(GifPainter, LoopsAsTheLoopingExtensionAndTheOptionsSay) {
    struct Case {
        int loops;  // -1: no looping extension
        uint16_t options;
        int passes;  // -1: still running after 20 frames
    } cases[] = {
        {-1, goThreaded | goAnimate | goLoop, 1},
        {2, goThreaded | goAnimate | goLoop, 2},
        {2, goThreaded | goAnimate, 1},
        {0, goThreaded | goAnimate | goLoop, -1},
        {-1, goThreaded | goAnimate | goLoop | goLoopForever, -1},
        {0, goAnimate | goLoop, 1},  // inside the caller a count of 0 is no loop
    };
    for (const Case& c : cases) {
        StepScheduler s;
        Installed in(&s);
        TNVGifImage g;
        addFrame(g, 0, 0, 2, 2, 0, 1, 4);
        addFrame(g, 0, 0, 2, 2, 1, 1, 4);
        if (c.loops >= 0) addLoop(g, c.loops);
        int starts = 0, ends = 0;
        g.OnLoopStart = [&](TGIFPainter*) { ++starts; };
        g.OnPaintEnd = [&](TGIFPainter*) { ++ends; };
        g.StartPainter(nullptr, nullptr, c.options, TRect{0, 0, 2, 2});
        for (int i = 0; i < 20 && s.FireNext(); ++i) {
        }
        if (c.passes < 0) {
            EXPECT_GE(starts, 5) << c.loops << " " << c.options;
            EXPECT_EQ(ends, 0);
        } else {
            EXPECT_EQ(starts + 1, c.passes) << c.loops << " " << c.options;
            EXPECT_EQ(ends, 1);
        }
        g.StopPainters();
    }
}

TEST(GifPainter, DisposalMethodsComposeTheFrames) {
    StepScheduler s;
    Installed in(&s);
    TNVGifImage g;
    disposals(g);
    std::vector<TBitmap> shown;
    g.OnFramePainted = [&](TGIFPainter* p) { shown.push_back(p->Shown()); };
    g.StartPainter(nullptr, nullptr, goThreaded | goAnimate, TRect{0, 0, 4, 4});
    while (s.FireNext()) {
    }
    ASSERT_EQ(shown.size(), 4u);
    struct Want {
        size_t frame;
        int x, y;
        TColor c;
    } want[] = {
        {0, 0, 0, clRed},  {0, 3, 3, clRed},    {1, 1, 1, clLime},   {1, 2, 2, clLime},  {1, 0, 0, clRed},
        // disposal 2: the green area goes back to the background
        {2, 1, 1, clYellow}, {2, 2, 2, clYellow}, {2, 0, 0, clBlue},   {2, 3, 0, clRed},
        // disposal 3: the blue pixel goes back to what was there before it
        {3, 0, 0, clRed},  {3, 3, 3, clWhite},  {3, 1, 1, clYellow},
    };
    for (const Want& w : want) EXPECT_EQ(shown[w.frame].GetPixel(w.x, w.y), w.c) << w.frame << " " << w.x << "," << w.y;
}

TEST(GifPainter, UndefinedDisposalsActAsLeaveInPlace) {
    for (int disposal : {4, 5, 7}) {
        StepScheduler s;
        Installed in(&s);
        TNVGifImage g;
        addFrame(g, 0, 0, 3, 1, 0, 1, 2);
        addFrame(g, 1, 0, 1, 1, 2, disposal, 2);
        addFrame(g, 2, 0, 1, 1, 3, 3, 2);  // restore-previous after it
        addFrame(g, 0, 0, 1, 1, 1, 1, 2);
        std::vector<TBitmap> shown;
        g.OnFramePainted = [&](TGIFPainter* p) { shown.push_back(p->Shown()); };
        g.StartPainter(nullptr, nullptr, goThreaded | goAnimate, TRect{0, 0, 3, 1});
        while (s.FireNext()) {
        }
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[2].GetPixel(1, 0), clBlue) << disposal;
        EXPECT_EQ(shown[2].GetPixel(2, 0), clWhite);
        EXPECT_EQ(shown[3].GetPixel(1, 0), clBlue);
        EXPECT_EQ(shown[3].GetPixel(2, 0), clRed);
        EXPECT_EQ(shown[3].GetPixel(0, 0), clLime);
    }
}

TEST(GifPainter, TransparentPixelsShowWhatWasUnderAndDisposalTwoGivesItBack) {
    StepScheduler s;
    Installed in(&s);
    ui::InstallBitmapCanvasFactory();
    TNVGifImage g;
    addFrame(g, 0, 0, 2, 1, 0, 2, 3, 1);  // red with a hole at (1,0), restore background
    addFrame(g, 0, 0, 1, 1, 2, 1, 3);
    TBitmap target(4, 1);
    target.Fill(clAqua);
    g.StartPainter(nullptr, &target.Canvas(), goThreaded | goAnimate | goTransparent, TRect{1, 0, 3, 1});
    EXPECT_EQ(target.GetPixel(1, 0), clRed);
    EXPECT_EQ(target.GetPixel(2, 0), clAqua);  // through the hole
    while (s.FireNext()) {
    }
    EXPECT_EQ(target.GetPixel(1, 0), clBlue);
    EXPECT_EQ(target.GetPixel(2, 0), clAqua);
    EXPECT_EQ(target.GetPixel(0, 0), clAqua);  // outside the rectangle
}

TEST(GifPainter, APainterInsideTheCallWaitsTheDelaysAndEnds) {
    StepScheduler s;
    Installed in(&s);
    TNVGifImage g;
    disposals(g);
    g.StartPainter(nullptr, nullptr, goAnimate, TRect{0, 0, 4, 4});
    // 1 unit before the first frame, then the frames' delays.
    EXPECT_EQ(s.waits, (std::vector<int>{10, 50, 30, 100}));
    EXPECT_TRUE(s.intervals.empty());
    ASSERT_EQ(g.Painters().size(), 1u);
    EXPECT_TRUE(g.Painters()[0]->Finished());
}

TEST(GifPainter, DrawingStartsOnePainterAndStopsWithThePicture) {
    StepScheduler s;
    Installed in(&s);
    ui::InstallBitmapCanvasFactory();
    TBitmap target(8, 8);
    target.Fill(clWhite);
    {
        TNVGifImage g;
        disposals(g);
        g.PaintOptions = goThreaded | goAnimate | goUnbuffered;
        g.Draw(target.Canvas(), TRect{0, 0, 8, 8});
        g.Draw(target.Canvas(), TRect{0, 0, 8, 8});
        EXPECT_EQ(g.Painters().size(), 1u);
        EXPECT_EQ(target.GetPixel(7, 7), clRed);  // stretched to twice its size
        ASSERT_TRUE(s.FireNext());
        EXPECT_EQ(target.GetPixel(2, 2), clLime);
        // A handler that frees the picture's painters while it runs.
        g.OnFramePainted = [&](TGIFPainter*) { g.Clear(); };
    }
    EXPECT_FALSE(s.FireNext());  // the picture went with its painter and timer
}

TEST(GifPainter, AOneFramePictureIsDrawnWithoutAPainter) {
    ui::InstallBitmapCanvasFactory();
    TNVGifImage g;
    addFrame(g, 0, 0, 2, 2, 2, 1, 5, 3);
    TBitmap target(4, 4);
    target.Fill(clAqua);
    g.Draw(target.Canvas(), TRect{0, 0, 4, 4});
    EXPECT_TRUE(g.Painters().empty());
    EXPECT_EQ(target.GetPixel(0, 0), clBlue);
    EXPECT_EQ(target.GetPixel(3, 3), clAqua);  // the transparent pixel, doubled
    EXPECT_EQ(target.GetPixel(2, 2), clAqua);
    EXPECT_EQ(target.GetPixel(1, 3), clBlue);
}

// ---------------------------------------------------------------- shown

namespace {

TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

/// Grabs the control until `ok` holds or two seconds pass.
bool waitFor(TControl* c, const std::function<bool(const QImage&)>& ok) {
    for (int i = 0; i < 200; ++i) {
        if (ok(c->Widget()->grab().toImage())) return true;
        QTest::qWait(10);
    }
    return false;
}

}  // namespace

TEST(GifPainterShown, AnImageControlAnimatesItsGif) {
    ui::InstallQtScheduler();
    TForm form{nullptr};
    form.SetClientWidth(100);
    form.SetClientHeight(100);
    auto* img = new TImage(&form);
    img->SetParent(&form);
    img->SetBounds(0, 0, 4, 4);
    auto g = std::make_unique<TNVGifImage>();
    disposals(*g);
    TNVGifImage* gif = g.get();
    std::vector<int> painted;
    gif->OnFramePainted = [&](TGIFPainter* p) { painted.push_back(p->ActiveFrame); };
    img->Picture().SetGraphic(std::move(g));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Window()));
    EXPECT_TRUE(waitFor(img, [](const QImage& i) { return at(i, 0, 0) == clRed && at(i, 3, 3) == clRed; }));
    // Frame 2 after the first delay, then the background for disposal 2,
    // then the previous picture for disposal 3.
    EXPECT_TRUE(waitFor(img, [](const QImage& i) { return at(i, 1, 1) == clLime && at(i, 0, 0) == clRed; }));
    EXPECT_TRUE(waitFor(img, [](const QImage& i) { return at(i, 0, 0) == clBlue && at(i, 1, 1) == clYellow; }));
    EXPECT_TRUE(waitFor(img, [](const QImage& i) {
        return at(i, 0, 0) == clRed && at(i, 3, 3) == clWhite && at(i, 2, 2) == clYellow;
    }));
    EXPECT_EQ(painted, (std::vector<int>{0, 1, 2, 3}));
    form.Hide();
}

// ---------------------------------------------------------------- beside ImageMagick

TEST(GifPainterDiff, ComposedFramesEqualImageMagickCoalesced) {
    if (!orvtest::HaveTool("convert") || !orvtest::HaveTool("gifsicle")) GTEST_SKIP() << "convert or gifsicle missing";
    orvtest::TempDir d;
    // Frames of different places and disposal methods, some transparent.
    tiffpng::RunTool("convert -size 24x16 xc:'#204080' '" + d.file("bg.gif") + "'");
    tiffpng::RunTool("convert -size 10x6 plasma:fractal -colors 20 '" + d.file("a.gif") + "'");
    tiffpng::RunTool("convert -size 8x8 xc:red -fill none -stroke lime -draw 'circle 4,4 4,1' -transparent red '" +
                     d.file("b.gif") + "'");
    tiffpng::RunTool("convert -size 6x9 xc:yellow '" + d.file("c.gif") + "'");
    const std::string anim = d.file("anim.gif");
    tiffpng::RunTool("gifsicle -d5 --disposal=none '" + d.file("bg.gif") + "' --disposal=background --position 3,2 '" +
                     d.file("a.gif") + "' --disposal=previous --position 12,5 '" + d.file("b.gif") +
                     "' --disposal=none --position 1,7 '" + d.file("c.gif") + "' --disposal=background --position 14,1 '" +
                     d.file("a.gif") + "' --disposal=none --position 0,0 '" + d.file("b.gif") + "' -o '" + anim + "'");
    StepScheduler s;
    Installed in(&s);
    TNVGifImage g;
    g.LoadFromFile(anim);
    ASSERT_EQ(g.Images().Count(), 6);
    std::vector<TBitmap> shown;
    g.OnFramePainted = [&](TGIFPainter* p) { shown.push_back(p->Shown()); };
    g.Backdrop = clBlack;
    g.StartPainter(nullptr, nullptr, goThreaded | goAnimate | goTransparent, TRect{0, 0, g.Width(), g.Height()});
    while (s.FireNext()) {
    }
    ASSERT_EQ(shown.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        // What ImageMagick composes; its empty background is transparent
        // black, as is ours where nothing was under the picture.
        const std::string rgb =
            tiffpng::Sh("convert '" + anim + "' -coalesce -background black -alpha remove miff:- 2>/dev/null | convert 'miff:-[" +
                        std::to_string(i) + "]' -depth 8 rgb:- 2>/dev/null");
        SCOPED_TRACE("frame " + std::to_string(i));
        tiffpng::ExpectPixels(shown[size_t(i)], rgb, g.Width(), g.Height());
    }
}
