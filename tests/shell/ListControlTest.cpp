// The autoplay control: the delay table, the move-on rules, start, stop,
// direction and loop, the one-shot timer and the lights.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "controls/NVButtonGroup.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Menus.h"
#include "shell/NVBigNav.h"
#include "shell/NVListControl.h"
#include "shell/NVListMan.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPlayControl.h"

using namespace orv;

namespace {

// Runs the autoplay control on a form and records what it asks for. Requests from the environment
// and play steps from the control share one log, so their order can be checked, while light
// colours go to a list of their own. Tests drive the control with button codes, with start and
// stop, or with progress reports. While it runs, a report on the watched item can arm the step
// timer; the tick takes one step, and another report is needed to arm it again.
class ListControl : public ::testing::Test {
protected:
    void SetUp() override {
        env = shelltest::NewEnvironment();
        // Shares the log with OnPlay, so a test can check how requests and play steps interleave.
        env->OnRequest = [this](TObject*, int code) { log.push_back("REQ " + std::to_string(code)); };
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 200);
        lc = new tNVListControl(form.get(), true, env.get());
        lc->SetParent(form.get());
        lc->SetBounds(0, 0, 800, 24);
        lc->OnPlay = [this](TObject*, int n, bool ahead, bool shift) {
            // The suffixes appear only when their flag is set, so a plain "PLAY 2" also proves
            // that neither flag was.
            log.push_back("PLAY " + std::to_string(n) + (ahead ? " ahead" : "") + (shift ? " shift" : ""));
        };
        lc->OnPlayLights = [this](TColor c) { lightsSeen.push_back(c); };
        form->Show();
    }
    void TearDown() override {
        // The form goes first, taking the control with it, while the environment that the control
        // was given still exists.
        form.reset();
        FreeStores(*env);
    }
    // Makes `item` the watched current item.
    void watch(tNVPlayItem* item) {
        env->currentitem = item;
        // Setting currentitem is followed by a notification round, after which the control accepts
        // reports on this item. The tests own their items, so they set currentitem back to null
        // before the items are destroyed.
        env->ActionNotifyEvents(nullptr);
    }
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    tNVListControl* lc = nullptr;
    std::vector<std::string> log;
    std::vector<TColor> lightsSeen;
};

// Renders the widget into an image and looks for one exact match. Blended edge pixels do not
// count, so the light needs at least one pixel of the pure colour.
bool hasPixel(QWidget* w, QColor c) {
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == c) return true;
    return false;
}

}  // namespace

// Speeds 0 to 10 run from five minutes down to 5 ms. Values outside that range, here 11 and -1,
// get 500 ms, the same as speed 9.
TEST(ListControlDelays, SpeedToInterval) {
    const struct {
        int speed, ms;
    } rows[] = {{0, 300000}, {1, 120000}, {2, 60000}, {3, 30000}, {4, 15000}, {5, 7500}, {6, 4000},
                {7, 2000},   {8, 1000},   {9, 500},   {10, 5},     {11, 500},  {-1, 500}};
    for (const auto& r : rows) EXPECT_EQ(tNVListControl::DelayOf(r.speed), r.ms) << r.speed;
}

TEST_F(ListControl, SpeedSetterStoresTheSpeedAndTheTimerInterval) {
    // Speed buttons carry the speed plus 20: 29 sets 9 and 30 sets 10.
    lc->Clicked(29, false);
    EXPECT_EQ(lc->Speed(), 9);
    EXPECT_EQ(env->replayspeed, 9);
    EXPECT_EQ(lc->StepTimer().Interval(), 500);
    lc->Clicked(30, false);
    EXPECT_EQ(lc->StepTimer().Interval(), 5);
    // Interval keeps the 5 ms that was asked for, while EffectiveInterval is raised to the timer's
    // lower limit.
    EXPECT_EQ(lc->StepTimer().EffectiveInterval(), TTimer::MinInterval);
    EXPECT_NE(lc->StatusLine()->Caption().find(" Speed = 10"), std::string::npos);
}

// The exact log fixes the order of a start: first the play call, then request 13, and last the
// look-ahead, which must come after the step it follows.
TEST_F(ListControl, StartOnAnUnplayableRowPlaysOrStepsThenLooksAhead) {
    lc->start();
    EXPECT_TRUE(lc->Active());
    EXPECT_TRUE(env->Autorun);
    EXPECT_EQ(log, (std::vector<std::string>{"PLAY -2", "REQ 13", "PLAY 2 ahead"}));
    EXPECT_EQ(lightsSeen, std::vector<TColor>{0x00FF00});
    log.clear();
    lc->OnRunBut();  // running: stops
    EXPECT_FALSE(lc->Active());
    EXPECT_FALSE(env->Autorun);
    EXPECT_EQ(log, (std::vector<std::string>{"REQ 11"}));
    // TColor holds blue, green and red from the high byte down, so 0x0000FF is red and the
    // 0x00FF00 of the start is green.
    EXPECT_EQ(lightsSeen.back(), TColor(0x0000FF));
    EXPECT_EQ(lc->StatusLine()->Caption().rfind("Autoplay status:   Idle     Speed = ", 0), 0u);
}

TEST_F(ListControl, MoveOnRules) {
    // Speed 9 gives a 500 ms delay, which cannot be mistaken for the fixed 100 ms of movies and
    // music.
    lc->setspeed(9);
    auto movie = std::make_unique<tNVPlayItemMPEG>(env.get(), "/tmp/clip.mpg", nullptr, "", "clip");
    auto picture = std::make_unique<tNVPlayItemJPEG>(env.get(), "/tmp/pic.jpg", nullptr, "", "pic");
    auto music = std::make_unique<tNVPlayItemRM>(env.get(), "/tmp/song.ra", nullptr, "", "song");
    movie->TypeTag = "mpeg";
    // Reports arm the timer only while autoplay runs, as the idle case at the end confirms.
    lc->start();
    // A movie at 100 moves on after 100 ms.
    watch(movie.get());
    lc->OnNotify(movie.get(), 50);
    EXPECT_FALSE(lc->StepTimer().Enabled());
    lc->OnNotify(movie.get(), 100);
    EXPECT_TRUE(lc->StepTimer().Enabled());
    EXPECT_EQ(lc->StepTimer().Interval(), 100);
    // The report of 100 has been used up, so the stored progress is back at 0 for the next item.
    EXPECT_EQ(lc->Progress(), 0);
    // Each case switches the timer off by hand, so that a timer found enabled later was armed by
    // the report under test.
    lc->StepTimer().SetEnabled(false);
    // A picture waits for the delay.
    watch(picture.get());
    lc->OnNotify(movie.get(), 100);  // not the watched one: ignored
    EXPECT_FALSE(lc->StepTimer().Enabled());
    lc->OnNotify(picture.get(), 100);
    EXPECT_TRUE(lc->StepTimer().Enabled());
    EXPECT_EQ(lc->StepTimer().Interval(), 500);
    lc->StepTimer().SetEnabled(false);
    // Music moves on at once with move-on-from-sound, whatever the progress.
    watch(music.get());
    env->DontQueue = true;
    lc->OnNotify(music.get(), 10);
    EXPECT_EQ(lc->StepTimer().Interval(), 100);
    EXPECT_TRUE(lc->StepTimer().Enabled());
    lc->StepTimer().SetEnabled(false);
    // The same report of 10 with the flag off must not arm the timer, which shows that the flag,
    // not the progress, caused the move before.
    env->DontQueue = false;
    lc->OnNotify(music.get(), 10);
    EXPECT_FALSE(lc->StepTimer().Enabled());
    // Idle: nothing starts.
    lc->stop();
    watch(picture.get());
    lc->OnNotify(picture.get(), 100);
    EXPECT_FALSE(lc->StepTimer().Enabled());
    // The items are locals and die at the end of the test, before TearDown, so the environment
    // must not keep pointing at one.
    env->currentitem = nullptr;
}

TEST_F(ListControl, TheTickStepsOnceAndWaitsForTheNextReport) {
    // Speed 10 asks for 5 ms, so a wait of 60 ms leaves ample time for a tick.
    lc->setspeed(10);
    auto picture = std::make_unique<tNVPlayItemJPEG>(env.get(), "/tmp/pic.jpg", nullptr, "", "pic");
    lc->start();
    watch(picture.get());
    lc->OnNotify(picture.get(), 100);
    log.clear();
    QTest::qWait(60);
    EXPECT_FALSE(lc->StepTimer().Enabled());
    // The tick makes one real step and then looks ahead, in that order. No further report arrives,
    // so the second wait must add nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"PLAY 2", "PLAY 2 ahead"}));
    QTest::qWait(60);
    EXPECT_EQ(log.size(), 2u);  // one-shot
    env->currentitem = nullptr;
}

// The direction cycles from forward through reverse and random back to forward, where Fwd is 0.
// The leading and trailing spaces in the captions belong to the status line's layout and are part
// of the match.
TEST_F(ListControl, ThreeDirectionChangesComeBackToForward) {
    const char* seen[] = {"     Reverse ", "     Random ", "     Forward "};
    for (const char* d : seen) {
        lc->OnDirBut();
        EXPECT_NE(lc->StatusLine()->Caption().find(d), std::string::npos) << d;
    }
    EXPECT_EQ(env->Fwd, 0);
    lc->start();
    log.clear();
    lc->Clicked(5, false);  // running: one step in the new direction
    EXPECT_EQ(log, std::vector<std::string>{"PLAY 1"});
    // The next button still sends 2 although Fwd is now 1, and the shift state is passed through
    // to OnPlay.
    lc->Clicked(3, true);
    EXPECT_EQ(log.back(), "PLAY 2 shift");
    lc->Clicked(39, false);  // no such direction
    EXPECT_EQ(env->Fwd, 1);
}

TEST_F(ListControl, TheLoopLightIsGreenWhenLoopingAndRedWhenNot) {
    // The group is placed on the form with a size and laid out again, so that its loop button has
    // an area to draw in.
    tNVButtonGroup* g = lc->DirLoopGroup();
    g->SetParent(form.get());
    g->Show();
    g->SetBounds(0, 50, 140, 24);
    g->Relayout();
    QWidget* loop = g->butlist()[1]->Widget();
    // Starts from a known state, because OnLoopBut flips the flag: the first press turns looping
    // on and the second turns it off.
    env->Loop = false;
    lc->OnLoopBut();
    EXPECT_TRUE(env->Loop);
    EXPECT_NE(lc->StatusLine()->Caption().find("   Loop=on"), std::string::npos);
    EXPECT_TRUE(hasPixel(loop, QColor(0, 255, 0)));
    // Both colours are checked each time, so a light that shows red and green together fails.
    EXPECT_FALSE(hasPixel(loop, QColor(255, 0, 0)));
    lc->OnLoopBut();
    EXPECT_TRUE(hasPixel(loop, QColor(255, 0, 0)));
    EXPECT_FALSE(hasPixel(loop, QColor(0, 255, 0)));
}

TEST_F(ListControl, TheNavigatorsMenuCopiesTheEditMenuAndReturnsToNormalDisplay) {
    TPopupMenu source(nullptr);
    TMenuItem* edit = source.Items();
    std::vector<std::string> ran;
    // Returns the new entry so that it can serve as a parent, as "Alignment" does. The handler
    // holds its own copy of the caption, since the argument is a temporary that is gone by the
    // time of the click.
    auto add = [&](TMenuItem* parent, const std::string& caption, bool visible) {
        auto* e = new TMenuItem(&source);
        e->SetCaption(caption);
        e->SetVisible(visible);
        e->OnClick = [&ran, caption](TObject*) { ran.push_back(caption); };
        parent->Add(e);
        return e;
    };
    TMenuItem* align = add(edit, "Alignment", true);
    add(align, "Top left", true);
    add(align, "gone", false);
    add(edit, "Crop", true);
    auto* nav = new tNVBigNav(form.get(), env.get(), edit);
    nav->SetParent(form.get());
    EXPECT_EQ(nav->Width(), 280);
    EXPECT_EQ(nav->Height(), 18);
    TMenuItem* root = nav->Popup()->Items();
    // ASSERT, because the entries are fetched by index below. The copied edit menu sits between
    // the two fixed entries.
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Items(0)->Caption(), "Return to normal display");
    EXPECT_EQ(root->Items(2)->Caption(), "Quit application");
    TMenuItem* copies = root->Items(1);
    ASSERT_EQ(copies->Count(), 2);
    ASSERT_EQ(copies->Items(0)->Count(), 1);  // the hidden sub-entry is left out
    copies->Items(0)->Items(0)->Click();
    copies->Items(1)->Click();
    // Clicking a copy must run the handler of its source entry. The single request in the log
    // below also shows that these clicks sent none.
    EXPECT_EQ(ran, (std::vector<std::string>{"Top left", "Crop"}));
    root->Items(0)->Click();
    EXPECT_EQ(log, std::vector<std::string>{"REQ 32"});
    // The lights of a start reach the navigator too.
    std::vector<TColor> navLights;
    nav->OnSetIndCol = [&](TColor c) { navLights.push_back(c); };
    // Closes the loop between the two: the navigator's play button reaches the control as button
    // 2, and the control sends its light colour back through Navigator.
    nav->onclicked = [this](int n, bool shift) { lc->Clicked(n, shift); };
    lc->Navigator = nav;
    nav->playclicked(2, false);
    EXPECT_TRUE(lc->Active());
    EXPECT_EQ(navLights, std::vector<TColor>{0x00FF00});
    // Detaches the navigator, because its colour callback writes to a list that is local to this
    // test.
    lc->Navigator = nullptr;
}

TEST_F(ListControl, ItsPlayControlStepsAndStartsAndShowsTheState) {
    tNVPlayControl* pc = lc->PlayControl();
    ASSERT_NE(pc, nullptr);
    // ASSERT, because the test goes on to index buttons up to 5.
    ASSERT_EQ(pc->Buttons()->Count(), 6);
    auto click = [](TControl* c) {
        // A real mouse click at the centre of the button, so the widget's own event handling is
        // covered too.
        QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, QPoint(c->Width() / 2, c->Height() / 2));
    };
    click(pc->Buttons()->butlist()[3]);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "PLAY 2");  // next playitem, forward
    click(pc->Buttons()->butlist()[2]);
    EXPECT_TRUE(lc->Active());
    // Button 2 both starts and stops, and its caption names what the next click will do.
    EXPECT_EQ(pc->Buttons()->butlist()[2]->Caption(), "stop");
    click(pc->Buttons()->butlist()[2]);
    EXPECT_FALSE(lc->Active());
    EXPECT_EQ(pc->Buttons()->butlist()[2]->Caption(), "play");
    // Opening the options ticks the current speed.
    click(pc->Buttons()->butlist()[5]);
    EXPECT_TRUE(pc->SpeedEntry(lc->Speed())->Checked());
    // Closes the popup that the click opened, so that it is not still up when the form is torn
    // down.
    pc->OptionsPopup()->CloseMenu();
}
