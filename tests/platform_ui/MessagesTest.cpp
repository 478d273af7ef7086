// Window procedures hooked and restored, Application().OnMessage,
// ProcessMessages from inside handlers, window-update locks, the screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Screen.h"

using namespace orv;

namespace {

// The form is made in SetUp and not as a plain member, because members are constructed before
// EnsureApplication() could run.
struct MsgForm : ::testing::Test {
    void SetUp() override {
        ui::EnsureApplication();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(50, 50, 300, 200);
        form->SetColor(clBlue);
        panel = new TPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 100, 100);
        // With no bevel the panel has no edge lines drawn over its red face.
        panel->SetBevelOuter(TBevelCut::bvNone);
        panel->SetColor(clRed);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
    }
    void TearDown() override {
        // OnMessage belongs to the application and outlives the test, while the handler set there
        // refers to the test's locals, so it is cleared before the form goes.
        Application().OnMessage = nullptr;
        form.reset();
    }
    // grab() paints synchronously, so a change of colour shows without running the event loop. The
    // mask drops the alpha byte, leaving 0xRRGGBB.
    QRgb pixel(int x, int y) const { return form->ClientWidget()->grab().toImage().pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<TForm> form;
    TPanel* panel = nullptr;
};

}  // namespace

TEST_F(MsgForm, HookedWindowProcedureKeepsTheBackgroundUnerasedUntilRestored) {
    // A plain control, whose background is its erasing.
    auto* plain = new TCustomControl(form.get());
    plain->SetParent(form.get());
    plain->SetBounds(150, 10, 100, 100);
    plain->SetColor(clLime);
    EXPECT_EQ(pixel(200, 50), 0x00FF00u);
    // Kept both to pass messages on and to put the original procedure back at the end.
    TWndMethod old = plain->WindowProc;
    std::vector<unsigned> passed;
    int erases = 0;
    plain->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_ERASEBKGND) {
            ++erases;
            // Returning 0 without calling the old procedure reports the background as not erased,
            // so the form's blue shows at that point instead of lime.
            m.Result = 0;
            return;
        }
        passed.push_back(m.Msg);
        old(m);
    };
    // Without erasing, what lies beneath shows through.
    plain->Invalidate();
    EXPECT_EQ(pixel(200, 50), 0x0000FFu);
    EXPECT_GT(erases, 0);
    EXPECT_EQ(plain->Perform(WM_SYSCOMMAND, 0x1234), 0);
    // The exact match also shows that painting sent nothing but erase messages through the hook.
    EXPECT_EQ(passed, (std::vector<unsigned>{WM_SYSCOMMAND}));
    plain->WindowProc = old;
    plain->Invalidate();
    EXPECT_EQ(pixel(200, 50), 0x00FF00u);
    EXPECT_EQ(plain->Perform(WM_ERASEBKGND), 1);
}

TEST_F(MsgForm, OnMessageSeesMouseInputFirstAndItsHandledFlagDropsIt) {
    std::vector<std::string> seen;
    int downs = 0, clicks = 0;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    panel->OnClick = [&](TObject*) { ++clicks; };
    bool drop = true;
    Application().OnMessage = [&](TMsg& m, bool& handled) {
        // Other messages pass with the flag untouched, so a stray mouse move is neither checked
        // nor dropped.
        if (m.Message != WM_LBUTTONDOWN && m.Message != WM_LBUTTONUP) return;
        EXPECT_EQ(m.Control, panel);
        const TPoint expected = panel->ClientToScreen(TPoint{20, 30});
        EXPECT_EQ(m.pt.x, expected.x);
        EXPECT_EQ(m.pt.y, expected.y);
        // The position is packed relative to the control, y in the high 16 bits and x in the low:
        // (30 << 16) | 20 is 1966100.
        EXPECT_EQ(m.LParam, (30 << 16) | 20);
        seen.push_back(m.Message == WM_LBUTTONDOWN ? "down" : "up");
        handled = drop;
    };
    QTest::mouseClick(panel->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    // Dropping the press does not hide the release: the handler is asked about each message
    // separately.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(clicks, 0);
    // The handler captured this by reference, so the same one now lets the input through.
    drop = false;
    QTest::mouseClick(panel->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 30));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MsgForm, ControlReleasedByAHandlerThatLetsMessagesRunLivesUntilTheHandlersReturn) {
    auto* doomed = new TPanel(form.get());
    doomed->SetParent(form.get());
    doomed->SetBounds(150, 10, 50, 50);
    QPointer<QWidget> widget = doomed->Widget();
    bool aliveAfterProcessing = false;
    int nested = 0, downs = 0;
    doomed->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    doomed->OnClick = [&](TObject*) {
        doomed->Release();
        // A handler letting messages run, with a press waiting: the press is
        // handled inside, and the control is still there after.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(doomed->Widget()->mapToGlobal(QPoint(5, 5))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // postEvent() takes ownership and deletes the event later, so it needs a heap copy and not
        // the local object.
        QCoreApplication::postEvent(doomed->Widget(), press.clone());
        Application().ProcessMessages();
        Application().ProcessMessages();  // more than once, still fine
        aliveAfterProcessing = !widget.isNull();
        doomed->SetCaption("still usable");
        ++nested;
    };
    QTest::mouseClick(doomed->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(aliveAfterProcessing);
    // Only a press is posted, with no release, so OnClick does not run a second time from inside
    // itself.
    EXPECT_EQ(nested, 1);
    // One press from the click itself and one posted by the handler.
    EXPECT_EQ(downs, 2);
    // Freed once control is back in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.isNull(); }, 1000));
}

TEST_F(MsgForm, LockedWindowDoesNotRepaintUntilUnlocked) {
    int paints = 0;
    panel->OnPaint = [&](TObject*) { ++paints; };
    // Lets paints still waiting from showing the form run before counting starts.
    QCoreApplication::processEvents();
    auto* other = new TPanel(form.get());
    other->SetParent(form.get());
    {
        // The lock lasts as long as this block; its destructor gives it up.
        TWindowUpdateLock lock(form.get());
        EXPECT_FALSE(LockWindowUpdate(other));  // one window at a time
        paints = 0;
        panel->Invalidate();
        QCoreApplication::processEvents();
        QTest::qWait(20);
        EXPECT_EQ(paints, 0);
        EXPECT_FALSE(form->Window()->updatesEnabled());
    }
    EXPECT_TRUE(form->Window()->updatesEnabled());
    // No second Invalidate() is needed: unlocking is enough to get the panel painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 1000));
    EXPECT_TRUE(LockWindowUpdate(other));
    // Null releases the lock just taken, so that none is left for later tests.
    EXPECT_TRUE(LockWindowUpdate(nullptr));
}

TEST_F(MsgForm, ScreenSizeWorkAreaAndActiveForm) {
    const QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Screen().Width(), s->geometry().width());
    EXPECT_EQ(Screen().Height(), s->geometry().height());
    const TRect work = Screen().WorkAreaRect();
    EXPECT_GT(work.Width(), 0);
    EXPECT_GT(work.Height(), 0);
    // Equality is allowed, since a desktop without panels or docks leaves the whole screen as work
    // area.
    EXPECT_LE(work.Width(), Screen().Width());
    EXPECT_LE(work.Height(), Screen().Height());
    EXPECT_EQ(Screen().WorkAreaWidth(), work.Width());
    // Holds because SetUp waited until the window was active.
    EXPECT_EQ(Screen().ActiveForm(), form.get());
}
