// Covered and resizable panels driven by synthesised mouse input: the
// cover's slide step by step, its return, the grips' limits and colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/NVCoveredPanel.h"
#include "controls/NVResizable.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

// Converts the grabbed pixel back to a TColor so that it compares directly with colour constants
// and tints.
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

class Panels : public ::testing::Test {
protected:
    // The canvas factory goes in before any control is made. The wait for exposure matters because
    // the slide test counts real paints; if it times out, the fatal assertion skips the test body.
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(600);
        form->SetClientHeight(500);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    }
    // The cover is laid out by an explicit placeCover() once the bounds and the covered flag are
    // both set.
    tNVCoveredPanel* covered(int w, int h) {
        auto* p = new tNVCoveredPanel(form.get());
        p->SetBounds(10, 10, w, h);
        p->covered = true;
        p->placeCover();
        return p;
    }
    // The point is in the control's own coordinates, so it stays the same wherever the cover has
    // slid to.
    static void click(TControl* c, QPoint at = QPoint(3, 3)) {
        QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, at);
    }
    // The places the slide passes through: step i moves by the truncated
    // (position - target) / (50 - i).
    static std::vector<int> expectedSlide(int from, int target) {
        std::vector<int> out;
        int pos = from;
        for (int i = 0; i < 50; ++i) {
            // From 0 to -290 the first steps are 290 / 50 = 5 and 285 / 49 = 5; from the eleventh
            // on, 240 / 40 = 6. Ten fives and forty sixes make 290, and the last step divides by
            // 1, so the slide ends exactly on the target despite the truncation.
            pos -= (pos - target) / (50 - i);
            out.push_back(pos);
        }
        return out;
    }
    std::unique_ptr<TForm> form;
};

}  // namespace

TEST_F(Panels, WideCoverSlidesLeftStepByStepLeavingTheGrip) {
    auto* p = covered(300, 60);
    p->grip = 10;
    ASSERT_TRUE(p->Cover()->Visible());
    EXPECT_EQ(p->Cover()->Left(), 0);
    EXPECT_EQ(p->Cover()->Width(), 300);
    std::vector<int> seen;
    // Records the cover's position at each paint. The slide has finished by the time click()
    // returns, so the list can be checked straight away.
    p->Cover()->OnPaint = [&](TObject*) { seen.push_back(p->Cover()->Left()); };
    click(p->Cover());
    EXPECT_EQ(p->Cover()->Left(), 10 - 300);
    EXPECT_FALSE(p->closed);
    // elastic is not set here, so this also expects a new panel to have it on.
    EXPECT_TRUE(p->ReturnTimer().Enabled());
    // Every step repaints at once, at the place the step puts the cover
    // (steps that put it outside the panel have nothing left to paint).
    std::vector<int> want = expectedSlide(0, 10 - 300);
    std::vector<int> painted;
    // Repeated paints at one position count once, since only the sequence of places matters.
    for (int v : seen)
        if (painted.empty() || painted.back() != v) painted.push_back(v);
    std::vector<int> visible;
    // A step counts while the cover's right edge is still inside the panel. At the final -290 that
    // edge is at 10, which is the grip's width.
    for (int v : want)
        if (v + 300 > 0 && (visible.empty() || visible.back() != v)) visible.push_back(v);
    EXPECT_EQ(painted, visible);
    EXPECT_EQ(p->Strip()->Width(), 10);

    // Clicked again (on the part still showing), it comes back.
    click(p->CoverGrip());
    EXPECT_EQ(p->Cover()->Left(), 0);
    EXPECT_TRUE(p->closed);
}

TEST_F(Panels, TallCoverSlidesUpLeavingTwoPixelsAndBack) {
    auto* p = covered(100, 300);
    click(p->Cover());
    EXPECT_EQ(p->Cover()->Top(), 2 - 300);
    EXPECT_EQ(p->Cover()->Left(), 0);
    EXPECT_FALSE(p->closed);
    // A resize keeps an open vertical cover open.
    p->SetHeight(320);
    // The open position follows the new height: 2 - 320 = -318, so two rows still show.
    EXPECT_EQ(p->Cover()->Top(), 2 - 320);
    EXPECT_FALSE(p->closed);
    // With the cover at -318 only its rows 318 and 319 lie inside the panel, so the click aims at
    // the last one instead of the default (3, 3).
    QTest::mouseClick(p->Cover()->Widget(), Qt::LeftButton, {}, QPoint(50, 319));
    EXPECT_EQ(p->Cover()->Top(), 0);
    EXPECT_TRUE(p->closed);
}

// The panel's shape picks the direction and elastic decides whether the timer runs, so the rows
// cross both.
TEST_F(Panels, ElasticCoversReturnOnTheTickEitherWay) {
    struct Row {
        int w, h;
        bool elastic;
    } rows[] = {{300, 60, true}, {100, 300, true}, {300, 60, false}, {100, 300, false}};
    for (const Row& r : rows) {
        auto* p = covered(r.w, r.h);
        p->elastic = r.elastic;
        click(p->Cover());
        EXPECT_FALSE(p->closed);
        EXPECT_EQ(p->ReturnTimer().Enabled(), r.elastic);
        EXPECT_EQ(p->ReturnTimer().Interval(), 10000);
        if (r.elastic) {
            // Calls the handler directly instead of waiting out the 10000 ms interval.
            p->ReturnTimer().OnTimer(&p->ReturnTimer());
            EXPECT_EQ(p->Cover()->Left(), 0) << r.w;
            EXPECT_EQ(p->Cover()->Top(), 0) << r.w;
            EXPECT_TRUE(p->closed);
            EXPECT_FALSE(p->ReturnTimer().Enabled());
        } else {
            EXPECT_TRUE(p->Cover()->Left() != 0 || p->Cover()->Top() != 0);  // stays open
        }
        // Removes the panel before the next row builds another at the same place on the form.
        delete p;
    }
}

TEST_F(Panels, ClickcoverIsTheOneVirtualSubclassesHear) {
    struct Sub : tNVCoveredPanel {
        using tNVCoveredPanel::tNVCoveredPanel;
        int heard = 0;
        // Counts the call, then passes it to the base class, which still has to move the cover for
        // the second click to close it.
        void clickcover(TObject* s) override {
            ++heard;
            tNVCoveredPanel::clickcover(s);
        }
    };
    auto* p = new Sub(form.get());
    p->SetBounds(0, 0, 200, 40);
    p->covered = true;
    p->placeCover();
    click(p->Cover());
    click(p->CoverGrip());
    EXPECT_EQ(p->heard, 2);
    p->setcaption("adjust");
    EXPECT_EQ(p->Cover()->Caption(), "adjust");
}

TEST_F(Panels, WithoutCoveredTheCoverStaysHiddenAndMaxcoverSetsItsWidth) {
    auto* p = new tNVCoveredPanel(form.get());
    p->SetBounds(0, 0, 200, 40);
    EXPECT_FALSE(p->Cover()->Visible());
    p->covered = true;
    p->maxcover = 120;
    // The resize alone applies covered and maxcover, with no call to placeCover(). The cover then
    // takes 120 of the 220 pixels.
    p->SetWidth(220);
    EXPECT_TRUE(p->Cover()->Visible());
    EXPECT_EQ(p->Cover()->Width(), 120);
    EXPECT_EQ(p->Cover()->Height(), 40);
    p->SetBounds(0, 0, 0, 0);  // a 0-size panel: nothing breaks
    click(p->Cover());
}

namespace {

// Puts a 200 x 100 resizable panel in a 400 x 300 host, which supplies the limits for the right
// grip and is itself resized when the panel is client-aligned.
struct Resizing : Panels {
    tNVReSizable* make(TAlign align = TAlign::alNone) {
        host = new tnvpanel(form.get());
        host->SetParent(form.get());
        host->SetBounds(0, 0, 400, 300);
        host->SetBevelOuter(TBevelCut::bvNone);
        auto* r = new tNVReSizable(nullptr, host);
        r->SetBounds(0, 0, 200, 100);
        r->SetAlign(align);
        r->Show();
        r->OnChange = [this](int w, int h) { changes.push_back({w, h}); };
        return r;
    }
    // A press on the grip, a move by (dx, dy) and the release.
    static void drag(TControl* grip, int dx, int dy) {
        QWidget* w = grip->Widget();
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseMove(w, QPoint(2 + dx, 2 + dy));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(2 + dx, 2 + dy));
    }
    tnvpanel* host = nullptr;
    std::vector<std::pair<int, int>> changes;
};

}  // namespace

TEST_F(Resizing, RightGripWidthIsHeldBetweenGripPlusDragminAndParentMinusGrip) {
    auto* r = make();
    r->dragmin = 30;
    struct Row {
        // Each drag starts from the width the last one left: 200 + 50 = 250, then 150, then held
        // at 5 + 30 = 35, then at 400 - 5 = 395, then 385. The 5 is the grip's width.
        int dx;
        int width;
    } rows[] = {{50, 250}, {-100, 150}, {-1000, 35}, {5000, 395}, {-10, 385}};
    for (const Row& row : rows) {
        drag(r->RightGrip(), row.dx, 40);
        EXPECT_EQ(r->Width(), row.width) << row.dx;
        EXPECT_EQ(r->Height(), 100);  // the right grip leaves the height
    }
    // One notification per drag, including the two that hit a limit.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes.back(), (std::pair<int, int>{385, 100}));
}

TEST_F(Resizing, BottomStripAndCornerChangeTheHeightButNeverLoseTheGrips) {
    auto* r = make();
    // The sideways 70 is ignored, as the strip changes only the height.
    drag(r->BottomStrip(), 70, 40);
    EXPECT_EQ(r->Width(), 200);
    EXPECT_EQ(r->Height(), 140);
    drag(r->Corner(), 20, 500);  // the height is not held by the parent
    EXPECT_EQ(r->Width(), 220);
    EXPECT_EQ(r->Height(), 640);
    drag(r->BottomStrip(), 0, -5000);
    EXPECT_EQ(r->Height(), 5);  // grip height + dragmin 0
    r->dragmin = 12;
    drag(r->BottomStrip(), 0, -50);
    // The minimum is now 5 + 12 = 17, so an upward drag from height 5 actually makes the panel
    // taller.
    EXPECT_EQ(r->Height(), 17);
}

// A client-aligned panel takes its size from the host, so the drags change the host and the panel
// follows.
TEST_F(Resizing, AClientAlignedPanelResizesItsParent) {
    auto* r = make(TAlign::alClient);
    EXPECT_EQ(r->Width(), 400);
    drag(r->RightGrip(), -60, 30);
    EXPECT_EQ(host->Width(), 340);
    EXPECT_EQ(host->Height(), 300);
    drag(r->Corner(), 10, 20);
    EXPECT_EQ(host->Width(), 350);
    EXPECT_EQ(host->Height(), 320);
    drag(r->BottomStrip(), -3000, -3000);
    EXPECT_EQ(host->Width(), 350);
    EXPECT_EQ(host->Height(), 5);
    // OnChange reports the panel's own size even though the drag was applied to the host.
    EXPECT_EQ(changes.back(), (std::pair<int, int>{r->Width(), r->Height()}));
}

TEST_F(Resizing, GripsShowTheActiveCaptionColourAndDragsetHidesThem) {
    auto* r = make();
    const QImage img = r->Widget()->grab().toImage();
    const TColor active = ColorToRGB(clActiveCaption);
    // The grip fills columns 195 to 199, so 197 is its middle, clear of the bevel. The system
    // colour is resolved first because a grabbed pixel holds plain RGB.
    EXPECT_EQ(at(img, 197, 50), nvspeedBut::TintColor(active, 0));  // inside the right grip's bevel
    EXPECT_EQ(r->RightGrip()->Hint(), "adjust size");
    EXPECT_EQ(r->RightGrip()->Cursor(), crSizeWE);
    EXPECT_EQ(r->BottomStrip()->Cursor(), crSizeNS);
    EXPECT_EQ(r->Corner()->Cursor(), crSizeNWSE);
    // The first argument governs the right grip and the second the bottom one. The corner
    // disappears with the right grip even though the bottom grip stays.
    r->dragset(false, true);
    EXPECT_FALSE(r->RightGrip()->Visible());
    EXPECT_FALSE(r->Corner()->Visible());
    EXPECT_TRUE(r->BottomGrip()->Visible());
}
