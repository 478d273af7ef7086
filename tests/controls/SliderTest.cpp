// The slider driven by real mouse input and keys; values, reports and pixels.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "controls/NVslider.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

// The form is made first and passed to the slider as its owner, so the tests hold s as a plain
// pointer. The numbers pile up in reports in the order they arrive.
class Slider : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(400);
        form->SetClientHeight(100);
        form->Show();
        s = new tNVslider(form.get());
        s->SetBounds(10, 10, 200, 23);
        s->onchange = [this](TObject* sender, int n) {
            EXPECT_EQ(sender, s);
            reports.push_back(n);
        };
    }
    void click(TControl* c, QPoint at = QPoint(3, 3), Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(c->Widget(), Qt::LeftButton, m, at);
    }
    std::unique_ptr<TForm> form;
    tNVslider* s = nullptr;
    std::vector<int> reports;
};

}  // namespace

TEST_F(Slider, StartsAtMinWithItsDefaults) {
    EXPECT_EQ(s->pos(), 0);
    EXPECT_EQ(s->max(), 255);
    EXPECT_EQ(s->step(), 10);
    EXPECT_TRUE(s->continuous);
    EXPECT_EQ(s->ValueLabel()->Caption(), "0");
    EXPECT_FALSE(s->ResetButton()->Visible());
    EXPECT_FALSE(s->CaptionBox()->Visible());
}

TEST_F(Slider, StepButtonsAndKeysStepByOneOrTenWithShift) {
    click(s->RightButton());
    EXPECT_EQ(s->pos(), 1);
    click(s->RightButton(), QPoint(3, 3), Qt::ShiftModifier);
    EXPECT_EQ(s->pos(), 11);
    // Key 39 steps up and 37 steps down by the same amounts as the buttons: 11 + 10 = 21 with
    // Shift, then 21 - 1 = 20 without it.
    uint16_t key = 39;
    s->keydown(key, ssShift);
    EXPECT_EQ(s->pos(), 21);
    key = 37;
    s->keydown(key, 0);
    EXPECT_EQ(s->pos(), 20);
    click(s->LeftButton());
    EXPECT_EQ(s->pos(), 19);
    EXPECT_EQ(reports, (std::vector<int>{1, 11, 21, 20, 19}));
    // Setters report nothing.
    s->setpos(300);
    EXPECT_EQ(s->pos(), 255);
    EXPECT_EQ(reports.size(), 5u);
}

TEST_F(Slider, WithoutContinuousAPlainClickReportsTwice) {
    s->continuous = false;
    s->setpos(40);
    click(s->RightButton());
    // The held-button test sees no report before the release when continuous is off, so both come
    // with it: first the value as it stood, 40, then the click's step to 41.
    EXPECT_EQ(reports, (std::vector<int>{40, 41}));
}

TEST_F(Slider, HeldStepButtonRepeatsAndReportsAsContinuousSays) {
    for (bool continuous : {true, false}) {
        reports.clear();
        s->continuous = continuous;
        s->setpos(0);
        QTest::mousePress(s->RightButton()->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
        QElapsedTimer t;
        // The wait ends after three seconds, so a timer that does not fire fails the check below
        // instead of hanging the test.
        t.start();
        while (s->pos() < 5 && t.elapsed() < 3000) QTest::qWait(5);
        EXPECT_GE(s->pos(), 5);
        const size_t whileHeld = reports.size();
        if (continuous)
            EXPECT_GE(whileHeld, 5u);
        else
            EXPECT_EQ(whileHeld, 0u);
        QTest::mouseRelease(s->RightButton()->Widget(), Qt::LeftButton, {}, QPoint(3, 3));
        const int last = s->pos();
        EXPECT_EQ(reports.back(), last);  // the release's click steps once more and reports
        EXPECT_EQ(s->RepeatTimer().Enabled(), false);
    }
}

TEST_F(Slider, TrackPagesTowardsThePressBothSidesClamped) {
    s->setpos(100);
    TControl* track = s->Track();
    const int thumbMid = s->Thumb()->Left() + s->Thumb()->Width() / 2;
    click(track, QPoint(thumbMid + 20, 2));
    EXPECT_EQ(s->pos(), 110);
    // thumbMid still dates from value 100, while the thumb now stands further right at 110, so 20
    // pixels less is still on its left. The lower bound of 2 keeps the point inside the track.
    click(track, QPoint(thumbMid - 20 > 2 ? thumbMid - 20 : 2, 2));
    EXPECT_EQ(s->pos(), 100);
    s->setpos(5);
    click(track, QPoint(2, 2));
    EXPECT_EQ(s->pos(), 0);
}

TEST_F(Slider, ValueTextFollowsScaleAndPercent) {
    // A scale other than 0 divides the position and shows two decimals, 15 / 10 as 1.50. With
    // scale 0 a maximum of 100 reads as percent, while 255 shows the bare number. The last row has
    // both and the scale wins: 3 / 4 as 0.75.
    struct Case {
        int max, scale, pos;
        const char* text;
    } cases[] = {{255, 0, 15, "15"}, {100, 0, 50, "50%"}, {255, 10, 15, "1.50"}, {100, 4, 3, "0.75"}};
    for (const auto& c : cases) {
        s->setmax(c.max);
        s->scale = c.scale;
        s->setpos(c.pos);
        EXPECT_EQ(s->ValueLabel()->Caption(), c.text) << c.max << " " << c.scale << " " << c.pos;
    }
}

TEST_F(Slider, ResetLandsOnMinAndStepIsLimited) {
    s->setmin(20);
    EXPECT_EQ(s->pos(), 20);
    s->setpos(90);
    uint16_t key = 46;
    // Key 46 does the reset: back to the minimum of 20, not to 0, and unlike setpos it reports.
    s->keydown(key, 0);
    EXPECT_EQ(s->pos(), 20);
    EXPECT_EQ(reports.back(), 20);
    s->setstep(200);
    // Out-of-range steps are dropped, not cut to the limit: 200 leaves the old 10, and 0 later
    // leaves 127.
    EXPECT_EQ(s->step(), 10);
    s->setstep(127);
    EXPECT_EQ(s->step(), 127);
    s->setstep(0);
    EXPECT_EQ(s->step(), 127);
    s->setmax(0);  // below 1: ignored
    EXPECT_EQ(s->max(), 255);
}

TEST_F(Slider, ThumbStandsWhereTheValueSays) {
    // The thumb's travel: the track less a 2-pixel margin at either end and the thumb's own width.
    const int freeW = s->Track()->Width() - 4 - s->Thumb()->Width();
    ASSERT_GT(freeW, 0);
    s->setpos(0);
    EXPECT_EQ(s->Thumb()->Left(), 2);
    s->setpos(255);
    EXPECT_EQ(s->Thumb()->Left(), freeW + 2);
    s->setmax(200);
    s->setpos(100);
    EXPECT_EQ(s->Thumb()->Left(), freeW / 2 + 2);
}

TEST_F(Slider, DraggingTheThumbReportsEveryMove) {
    s->setpos(0);
    QWidget* thumb = s->Thumb()->Widget();
    QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(4, 4));
    // Built by hand so that the left button is among the held ones, which makes the move a drag;
    // it goes 30 pixels right of the press at 4.
    QMouseEvent move(QEvent::MouseMove, QPointF(34, 4), thumb->mapToGlobal(QPointF(34, 4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &move);
    QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(34, 4));
    EXPECT_GT(s->pos(), 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), s->pos());
    EXPECT_GT(s->Thumb()->Left(), 2);
}

TEST_F(Slider, GrooveIsOrangeAtLeftTenOfTheTrack) {
    s->setpos(255);  // thumb out of the way
    const QImage img = s->Widget()->grab().toImage();
    // The groove's place is relative to the track and the picture shows the whole slider, so the
    // track's offset is added to both coordinates.
    const int gx = s->Track()->Left() + 10, gy = s->Groove()->Top();
    EXPECT_EQ(s->Groove()->Left(), 10);
    EXPECT_EQ(gy, 5);
    EXPECT_EQ(s->Groove()->Width(), s->Track()->Width() - 20);
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(gx + 5, s->Track()->Top() + gy + 2))), RGB(240, 120, 0));
}

TEST_F(Slider, BigButtonsCaptionAndBackgroundText) {
    s->setbigbut(1);
    EXPECT_EQ(s->LeftButton()->Width(), 20);
    EXPECT_EQ(s->ResetButton()->Width(), 40);
    EXPECT_EQ(s->Thumb()->Width(), 28);
    EXPECT_TRUE(s->ResetButton()->Visible());
    // Right to left: Reset, the value box, ">".
    EXPECT_EQ(s->ResetButton()->Left() + s->ResetButton()->Width(), s->Width());
    EXPECT_EQ(s->ValueBox()->Left() + s->ValueBox()->Width(), s->ResetButton()->Left());
    EXPECT_EQ(s->RightButton()->Left() + s->RightButton()->Width(), s->ValueBox()->Left());
    s->killreset();
    EXPECT_FALSE(s->ResetButton()->Visible());
    s->setcap("");
    EXPECT_FALSE(s->CaptionBox()->Visible());
    s->setcap("Hue");
    EXPECT_TRUE(s->CaptionBox()->Visible());
    s->setcap("");
    EXPECT_TRUE(s->CaptionBox()->Visible());  // never hidden again by the setter
    s->setbgcap("quality");
    EXPECT_EQ(s->readbgcap(), "quality");
    s->setpos(100);
    // The background text lies over the track, and a press on it pages just as one on the track
    // would: 100 - 10.
    click(s->TrackLabel(), QPoint(2, 2));
    EXPECT_EQ(s->pos(), 90);
}

TEST_F(Slider, DegenerateRangesAndSizesDoNotDivideByZero) {
    s->setmin(255);  // min = max
    EXPECT_EQ(s->pos(), 255);
    // A span of 0 gives no ratio to place the thumb by, so it stands at the left margin.
    EXPECT_EQ(s->Thumb()->Left(), 2);
    click(s->RightButton());
    EXPECT_EQ(s->pos(), 255);
    s->SetWidth(0);
    s->setmin(0);
    s->setpos(10);
    QTest::mousePress(s->Thumb()->Widget(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(s->Thumb()->Widget(), Qt::LeftButton, {}, QPoint(1, 1));
    SUCCEED();
}
