// The play control, the movie position control and the movie page, driven
// by clicks on their buttons and drags of their sliders.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <memory>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVslider.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "viewer/NVPicControlPanelmpeg.h"
#include "viewer/NVPlayControl.h"

using namespace orv;

namespace {

// These tests put the controls on a window that is really shown and work them with Qt mouse
// events. A click or drag on the movie page travels through the movie control's OnPlay to the
// environment's OnMPEGevent, and the number that arrives there is recorded. Reports travel the
// other way, through the page's OnNotify, and change the slider, the texts and the button caption
// without sending a number. The page heeds reports only for its current item, so setpi has to come
// first. This recorder keeps each status text in order.
struct Status : tNVStatusLine {
    std::vector<std::string> shown;
    void ShowStatus(const std::string& text) override { shown.push_back(text); }
};

struct Clicks {
    std::vector<std::pair<int, bool>> got;
};

class PlayControls : public ::testing::Test {
protected:
    void SetUp() override {
        env.Settingup = false;
        env.statuslabel = &status;
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(400);
        form->SetClientHeight(200);
        form->Show();
        (void)QTest::qWaitForWindowExposed(form->Widget());
    }
    // The form goes while the environment still exists, because the controls on it were built with
    // a pointer to that environment.
    void TearDown() override {
        env.statuslabel = nullptr;
        form.reset();
    }
    static void click(TControl* c, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(c->Widget(), Qt::LeftButton, m, QPoint(c->Width() / 2, c->Height() / 2));
    }
    // Positions are relative to the thumb. The move event is built by hand because
    // QTest::mouseMove has no parameter for a held button; here the left button is reported as
    // down during the move, as in a real drag.
    static void drag(tNVslider* s, int dx) {
        QWidget* thumb = s->Thumb()->Widget();
        QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(2, 2));
        QMouseEvent move(QEvent::MouseMove, QPointF(2 + dx, 2), thumb->mapToGlobal(QPointF(2 + dx, 2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(thumb, &move);
        QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(2 + dx, 2));
    }
    tNVEnvironment env{nullptr};
    Status status;
    std::unique_ptr<TForm> form;
};

// Collects the captions of ticked entries from the top level and one level of submenus, in menu
// order with an entry before its children. Expected lists must follow that order.
std::vector<std::string> Ticked(TPopupMenu* popup) {
    std::vector<std::string> out;
    TMenuItem* root = popup->Items();
    for (int i = 0; i < root->Count(); ++i) {
        if (root->Items(i)->Checked()) out.push_back(root->Items(i)->Caption());
        for (int j = 0; j < root->Items(i)->Count(); ++j)
            if (root->Items(i)->Items(j)->Checked()) out.push_back(root->Items(i)->Items(j)->Caption());
    }
    return out;
}

}  // namespace

TEST_F(PlayControls, OptionsOpensThePopupThenRandomPasses37) {
    auto* pc = new tNVPlayControl(&env, true, form.get(), nullptr);
    Clicks c;
    pc->onclicked = [&](int n, bool shift) { c.got.emplace_back(n, shift); };
    EXPECT_EQ(pc->Width(), 205);
    ASSERT_EQ(pc->Buttons()->Count(), 6);
    EXPECT_EQ(pc->Buttons()->butlist()[5]->Caption(), "Options");
    // The Options button opens its popup and still calls the handler, with -1 in place of its
    // index 5.
    click(pc->Buttons()->butlist()[5]);
    EXPECT_TRUE(pc->OptionsPopup()->IsOpen());
    ASSERT_EQ(c.got.size(), 1u);
    EXPECT_EQ(c.got[0], std::make_pair(-1, false));
    pc->OptionsPopup()->CloseMenu();
    // Menu entries report through the same handler as the buttons, each with its own number: 37
    // for this direction, 30 for speed 10 and 9 for the loop.
    pc->DirectionEntry(2)->Click();
    ASSERT_EQ(c.got.size(), 2u);
    EXPECT_EQ(c.got[1], std::make_pair(37, false));
    pc->SpeedEntry(10)->Click();
    pc->LoopEntry()->Click();
    EXPECT_EQ(c.got[2].first, 30);
    EXPECT_EQ(c.got[3].first, 9);
    // The buttons pass their index with the shift state.
    click(pc->Buttons()->butlist()[3], Qt::ShiftModifier);
    EXPECT_EQ(c.got.back(), std::make_pair(3, true));
    click(pc->Buttons()->butlist()[0]);
    EXPECT_EQ(c.got.back(), std::make_pair(0, false));
}

TEST_F(PlayControls, IndicatorCaptionIsPlayOnlyForRed) {
    auto* pc = new tNVPlayControl(&env, false, form.get(), nullptr);
    tnvspeedbut* b = pc->Buttons()->butlist()[2];
    EXPECT_EQ(b->Caption(), "play");
    // A TColor keeps red in its low byte, so 255 is pure red. 0x0000FE is one step away and
    // already gives "stop", so the match is exact; the closing 255 shows the caption can change
    // back.
    struct Case {
        TColor colour;
        const char* caption;
    } cases[] = {{0, "stop"}, {255, "play"}, {0x00FF00, "stop"}, {0x0000FE, "stop"}, {255, "play"}};
    for (const Case& k : cases) {
        pc->setindcol(k.colour);
        EXPECT_EQ(b->Caption(), k.caption) << k.colour;
    }
}

TEST_F(PlayControls, UpdatestatusTicksSpeedDirectionAndLoop) {
    auto* pc = new tNVPlayControl(&env, true, form.get(), nullptr);
    // The direction and the loop state are read from the environment; only the speed comes in as
    // an argument.
    env.Fwd = 2;
    env.Loop = true;
    pc->updatestatus(3);
    EXPECT_EQ(Ticked(pc->OptionsPopup()), (std::vector<std::string>{"3", "Random", "Loop on/off"}));
    env.Fwd = 0;
    env.Loop = false;
    // This second call must also remove the ticks of the first, since the list is compared whole.
    pc->updatestatus(10);
    EXPECT_EQ(Ticked(pc->OptionsPopup()), (std::vector<std::string>{"10 - fastest", "Forward"}));
    // Outside 0 to 10 no speed is ticked (and nothing breaks).
    for (int speed : {11, -1, 1000}) {
        // The first pass follows a ticked 10, so an out-of-range speed has to clear the old tick
        // and not just skip setting a new one.
        pc->updatestatus(speed);
        EXPECT_EQ(Ticked(pc->OptionsPopup()), std::vector<std::string>{"Forward"}) << speed;
    }
}

TEST_F(PlayControls, FrameModeHasFiveButtonsAndNeverOpensThePopup) {
    auto* pc = new tNVPlayControl(&env, false, form.get(), nullptr);
    ASSERT_EQ(pc->Buttons()->Count(), 5);
    EXPECT_EQ(pc->Buttons()->gethint(0), "Go to first frame");
    EXPECT_EQ(pc->Buttons()->gethint(2), "Start / Stop ");
    EXPECT_EQ(pc->Buttons()->gethint(4), "Go to end frame");
    for (int i = 0; i < 5; ++i) click(pc->Buttons()->butlist()[i]);  // no handler: nothing happens
    EXPECT_FALSE(pc->OptionsPopup()->IsOpen());
    // With options, a click on "Options" opens the popup even without a handler.
    auto* with = new tNVPlayControl(&env, true, form.get(), nullptr);
    EXPECT_EQ(with->Buttons()->gethint(0), "Go to first playitem");
    click(with->Buttons()->butlist()[5]);
    EXPECT_TRUE(with->OptionsPopup()->IsOpen());
    with->OptionsPopup()->CloseMenu();
}

class MovieControl : public PlayControls {
protected:
    // The base set-up runs first because the page is built on its form. The type tag decides how
    // the page looks: a movie gets the tag buttons, a text item the speed slider.
    void SetUp() override {
        PlayControls::SetUp();
        sizes = std::make_unique<tNVSizes>(nullptr);
        env.sizes = sizes.get();
        page = new tNVPicControlPanelmpeg(&env, form.get());
        mc = page->moviecontrol;
        page->Show();
        movie = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "clip");
        movie->TypeTag = "mpeg";
        text = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "notes");
        text->TypeTag = "txt";
        // Besides recording the number, this handler checks the sender and the lookahead flag on
        // each event; a test that installs another handler loses those checks.
        env.OnMPEGevent = [this](TObject* sender, int n, bool lookahead) {
            sent.push_back(n);
            EXPECT_EQ(sender, mc);
            EXPECT_FALSE(lookahead);
        };
    }
    // The handler captures the fixture and the environment holds a bare pointer to the sizes, so
    // both are detached before the form goes. The two items are fixture members and outlive the
    // page that refers to them.
    void TearDown() override {
        env.sizes = nullptr;
        env.OnMPEGevent = nullptr;
        PlayControls::TearDown();
    }
    std::unique_ptr<tNVSizes> sizes;
    tNVPicControlPanelmpeg* page = nullptr;
    tNVmoviecontrol* mc = nullptr;
    std::unique_ptr<tNVPlayItem> movie, text;
    std::vector<int> sent;
};

TEST_F(MovieControl, AReportFromTheCurrentMovieMovesTheSliderAndTellsTheStatusLine) {
    page->setpi(movie.get());
    EXPECT_EQ(page->Width(), 180);
    EXPECT_TRUE(mc->TagGroup()->Visible());
    EXPECT_FALSE(mc->SpeedSlider()->Visible());
    sizes->startpos = 120;
    sizes->endpos = 0;
    // Clears whatever setpi may have written, so that only texts caused by the report are looked
    // at.
    status.shown.clear();
    page->OnNotify(movie.get(), 37, "frame 111 of 300", true);
    EXPECT_EQ(mc->PositionSlider()->pos(), 37);
    EXPECT_EQ(mc->position, 37);
    // A report moves the slider but must not count as a move by the user, or each one would come
    // back as a request to change the position.
    EXPECT_TRUE(sent.empty());
    ASSERT_FALSE(status.shown.empty());
    EXPECT_EQ(status.shown.back(), "Playing from frame 120 - now on frame 111 of 300");
    EXPECT_EQ(mc->PlayControl()->Buttons()->butlist()[2]->Caption(), "stop");
    // Again: the text does not pile up.
    page->OnNotify(movie.get(), 38, "frame 112 of 300", true);
    EXPECT_EQ(status.shown.back(), "Playing from frame 120 - now on frame 112 of 300");
    // Someone else's report is ignored.
    page->OnNotify(text.get(), 90, "frame 1 of 2", false);
    EXPECT_EQ(mc->PositionSlider()->pos(), 38);
}

// A start or end of 0 means no limit on that side, which makes four wordings. Setting the position
// refreshes both the label and the status line and sends nothing.
TEST_F(MovieControl, PlayRangeTexts) {
    page->setpi(movie.get());
    struct Case {
        int start, stop;
        const char* text;
    } cases[] = {{0, 0, "Playing all frames"},
                 {5, 0, "Playing from frame 5"},
                 {0, 9, "Playing up to frame 9"},
                 {5, 9, "Playing frames 5 to 9"}};
    for (const Case& c : cases) {
        sizes->startpos = c.start;
        sizes->endpos = c.stop;
        mc->setpos(50);
        EXPECT_EQ(mc->RangeLabel()->Caption(), c.text);
        EXPECT_EQ(status.shown.back(), c.text);
    }
    EXPECT_TRUE(sent.empty());
}

// The report of a text item still moves the slider and fills the label; only the status line is
// left alone.
TEST_F(MovieControl, ATextItemsReportLeavesTheStatusLine) {
    page->setpi(text.get());
    EXPECT_EQ(page->Width(), 170);
    EXPECT_FALSE(mc->TagGroup()->Visible());
    EXPECT_TRUE(mc->SpeedSlider()->Visible());
    sizes->startpos = 120;
    status.shown.clear();
    page->OnNotify(text.get(), 37, "line 3", false);
    EXPECT_TRUE(status.shown.empty());
    EXPECT_EQ(mc->RangeLabel()->Caption(), "Playing from frame 120 - now on line 3");
    EXPECT_EQ(mc->PositionSlider()->pos(), 37);
}

TEST_F(MovieControl, DraggingThePositionToTheEndsSends0AndMinus100) {
    page->setpi(movie.get());
    // Starts from the middle so that both drags really move the thumb. A drag of 1000 pixels is
    // far wider than the 180 pixel page, so the slider has to stop at its ends.
    mc->setpos(50);
    drag(mc->PositionSlider(), -1000);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 0);
    drag(mc->PositionSlider(), 1000);
    EXPECT_EQ(sent.back(), -100);
}

// The number sent depends on the running flag of the last report: 4 after false, 7 after true.
// Recolouring the indicator changes the caption to "play", yet the click still sends 7.
TEST_F(MovieControl, StartStopFollowsTheLastReportNotTheCaption) {
    page->setpi(movie.get());
    tnvspeedbut* startStop = mc->PlayControl()->Buttons()->butlist()[2];
    page->OnNotify(movie.get(), 10, "frame 30 of 300", false);
    click(startStop);
    EXPECT_EQ(sent.back(), 4);
    page->OnNotify(movie.get(), 10, "frame 30 of 300", true);
    mc->PlayControl()->setindcol(255);  // a caption of "play" changes nothing
    click(startStop);
    EXPECT_EQ(sent.back(), 7);
    // The other buttons.
    const int want[] = {0, 1, -1, 2, 3};
    for (int i : {0, 1, 3, 4}) {
        click(mc->PlayControl()->Buttons()->butlist()[i]);
        EXPECT_EQ(sent.back(), want[i]) << i;
    }
}

// The gap between 6 and 8 is the 7 that start/stop sends while the movie runs.
TEST_F(MovieControl, TagButtonsSend5And6And8) {
    page->setpi(movie.get());
    for (int i = 0; i < 3; ++i) click(mc->TagGroup()->butlist()[i]);
    EXPECT_EQ(sent, (std::vector<int>{5, 6, 8}));
}

TEST_F(MovieControl, SpeedSevenIsStoredAndSends17) {
    page->setpi(text.get());
    // Set to a value other than 7 so that the stored speed is seen to change. One press on the
    // right button takes the slider from 6 to 7, and the event carries 10 + 7 = 17.
    env.textspeed = 5;
    mc->SpeedSlider()->setpos(6);
    click(mc->SpeedSlider()->RightButton());
    EXPECT_EQ(mc->SpeedSlider()->pos(), 7);
    EXPECT_EQ(env.textspeed, 7);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), 17);
}

TEST_F(MovieControl, WithoutAPlayInterruptEventNothingIsSent) {
    page->setpi(movie.get());
    env.OnMPEGevent = nullptr;
    click(mc->TagGroup()->butlist()[0]);
    // Calls the page's handler directly as well, so the missing event is met by both routes.
    page->MoviePlay(mc, 4, true);
    EXPECT_TRUE(sent.empty());
    // and a control whose OnPlay is cleared drops its requests
    int calls = 0;
    // With a working event installed again, a count of 0 can only come from the cleared OnPlay.
    // The handler refers to a local variable, so it must not be called after the test body;
    // TearDown removes it before the controls are destroyed.
    env.OnMPEGevent = [&](TObject*, int, bool) { ++calls; };
    mc->OnPlay = nullptr;
    click(mc->TagGroup()->butlist()[0]);
    EXPECT_EQ(calls, 0);
}
