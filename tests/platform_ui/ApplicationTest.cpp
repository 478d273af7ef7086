// The top-level exception handler and the hint event.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

using namespace orv;

namespace {

// Sends a left press and release at widget position (x, y). sendEvent delivers at once, so the
// click handler has run by the time this returns. The buttons argument is the state after the
// event: left held for the press, none for the release.
void click(QWidget* w, int x, int y) {
    const QPointF p(x, y), g = w->mapToGlobal(p);
    QMouseEvent down(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
}

// Simulates the mouse entering w without moving the real pointer, so the result does not depend on
// where the desktop's cursor is.
void enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
    QCoreApplication::sendEvent(w, &e);
}

// A Qt object whose event handler throws: only notify can catch it.
class Thrower : public QObject {
public:
    // Only QEvent::User throws; other events keep their normal handling.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw EInvalidGraphic("Bad header in picture");
        return QObject::event(e);
    }
};

// The application object outlives each test, so the title, which is checked as a dialog caption,
// and the exception hook are set afresh. Both suite names below are aliases of this class and
// share its set-up.
struct Fixture : ::testing::Test {
    void SetUp() override {
        ui::EnsureApplication();
        Application().SetTitle("Orvinel");
        Application().OnException = nullptr;
    }
};

using ExceptionHandler = Fixture;
using Hints = Fixture;

}  // namespace

TEST_F(ExceptionHandler, ClickHandlerErrorShownAsError) {
    TScriptedDialogs dlg;
    // One answer for the one message expected.
    dlg.Plan(mrOk);
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    int clicks = 0;
    p->OnClick = [&](TObject*) {
        ++clicks;
        throw std::runtime_error("The picture cannot be read");
    };
    click(p->Widget(), 3, 3);
    // Reaching this line shows that the exception did not escape from sendEvent: the count went
    // up, then the throw ended as a dialog.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(dlg.Log().size(), 1u);
    EXPECT_EQ(dlg.Log()[0].kind, "message");
    EXPECT_EQ(dlg.Log()[0].text, "The picture cannot be read");
    EXPECT_EQ(dlg.Log()[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(dlg.Log()[0].caption, "Orvinel");
    EXPECT_EQ(dlg.Log()[0].buttons, TMsgDlgButtons{TMsgDlgBtn::mbOK});
    // A release outside the control is no click.
    p->OnClick = [&](TObject*) { ++clicks; };
    // Press and release both go to the same panel, but the release position lies beyond its right
    // edge. The handler adds to the same counter, which must therefore stay at 1.
    const QPointF in(3, 3), out(500, 3);
    QMouseEvent down(QEvent::MouseButtonPress, in, p->Widget()->mapToGlobal(in), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(p->Widget(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, out, p->Widget()->mapToGlobal(out), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(p->Widget(), &up);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ExceptionHandler, AbortIsSilent) {
    TScriptedDialogs dlg;  // any message would throw: nothing is planned
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->OnClick = [](TObject*) { Abort(); };
    click(p->Widget(), 2, 2);
    EXPECT_TRUE(dlg.Log().empty());
}

TEST_F(ExceptionHandler, TimerHandlerErrorShown) {
    TScriptedDialogs dlg;
    dlg.SetDefault(mrOk);
    TTimer t;
    t.SetInterval(1);
    t.OnTimer = [&](TObject*) {
        // Must come before the throw, which skips whatever follows. A timer left running at 1 ms
        // could log further messages and break the count of one.
        t.SetEnabled(false);
        throw EInvalidGraphic("Invalid GIF");
    };
    QElapsedTimer clock;
    clock.start();
    // Ends at the first message, or after 5 seconds, so a timer that does not fire fails the test
    // and does not hang it.
    while (dlg.Log().empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    ASSERT_EQ(dlg.Log().size(), 1u);
    EXPECT_EQ(dlg.Log()[0].text, "Invalid GIF");
    EXPECT_EQ(dlg.Log()[0].type, TMsgDlgType::mtError);
}

TEST_F(ExceptionHandler, NotifyCatchesWhatEscapesQtHandlers) {
    TScriptedDialogs dlg;
    dlg.Plan(mrOk);
    Thrower obj;
    QEvent e(QEvent::User);
    // No control stands between this object and Qt, so the exception travels up to the
    // application's notify, which has to turn it into a dialog.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&obj, &e));
    ASSERT_EQ(dlg.Log().size(), 1u);
    EXPECT_EQ(dlg.Log()[0].text, "Bad header in picture");
    // The handler routes to OnException when set, with the exception itself.
    std::string seen;
    Application().OnException = [&](TObject*, const std::exception& ex) { seen = ex.what(); };
    QEvent e2(QEvent::User);
    QCoreApplication::sendEvent(&obj, &e2);
    EXPECT_EQ(seen, "Bad header in picture");
    // Still the one message from before: with OnException set, the hook replaces the dialog.
    EXPECT_EQ(dlg.Log().size(), 1u);
    // The lambda refers to the local string, which dies with this test while the application lives
    // on.
    Application().OnException = nullptr;
}

TEST_F(ExceptionHandler, GuardAndProcessMessagesReentry) {
    TScriptedDialogs dlg;
    dlg.Plan(mrOk);
    // An int is no std::exception and has no message text, hence the fixed wording. Guard returns
    // false when the call threw and true when it ran through.
    EXPECT_FALSE(Application().Guard([] { throw 42; }));
    ASSERT_EQ(dlg.Log().size(), 1u);
    EXPECT_EQ(dlg.Log()[0].text, "Unknown exception");
    EXPECT_TRUE(Application().Guard([] {}));
    // ProcessMessages called from inside ProcessMessages returns at once.
    int depth = 0, maxDepth = 0;
    TTimer t;
    t.SetInterval(15);
    // Runs inside ProcessMessages and calls it again. If the inner call handled events, a due tick
    // could enter this handler a second time and depth would reach 2.
    t.OnTimer = [&](TObject*) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        Application().ProcessMessages();
        --depth;
    };
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100) Application().ProcessMessages();
    EXPECT_LE(maxDepth, 1);
}

TEST_F(Hints, LongHintOfTheControlUnderTheMouse) {
    TForm form(nullptr);
    auto* outer = new TPanel(&form);
    outer->SetParent(&form);
    outer->SetHint("Pictures|Shows the pictures of the folder");
    auto* inner = new TPanel(&form);
    inner->SetParent(outer);
    auto* other = new TPanel(&form);
    other->SetParent(&form);
    other->SetHint("Just text");
    std::vector<std::string> seen;
    // Records each change of hint, so the list compared below shows both the order and the number
    // of events.
    Application().OnHint = [&](TObject* s) {
        EXPECT_EQ(s, &Application());
        seen.push_back(Application().Hint());
    };
    int entered = 0;
    outer->OnMouseEnter = [&](TObject* s) {
        EXPECT_EQ(s, outer);
        ++entered;
    };
    enter(outer->Widget());
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(Application().Hint(), "Shows the pictures of the folder");
    // A child without a hint of its own shows its parent's; no change, no event.
    enter(inner->Widget());
    EXPECT_EQ(Application().Hint(), "Shows the pictures of the folder");
    enter(other->Widget());
    EXPECT_EQ(Application().Hint(), "Just text");
    // The form has no hint, so the text becomes empty, and that too counts as a change.
    enter(form.ClientWidget());
    EXPECT_EQ(Application().Hint(), "");
    // Four controls were entered but only three events came, since the inner panel left the text
    // as it was.
    EXPECT_EQ(seen, (std::vector<std::string>{"Shows the pictures of the folder", "Just text", ""}));
    // Cleared because the lambda holds a reference to the local list.
    Application().OnHint = nullptr;
    // The short part is the tool tip, when hints are shown.
    outer->SetShowHint(true);
    EXPECT_EQ(outer->Widget()->toolTip().toStdString(), "Pictures");
}

TEST_F(Hints, MainFormCloseEndsTheRun) {
    // The first form made while there is no main form becomes the main form.
    TForm* prior = Application().MainForm();
    auto form = std::make_unique<TForm>(nullptr);
    // An earlier test may have left a main form behind, so the automatic choice can be checked
    // only when there was none.
    if (!prior) {
        EXPECT_EQ(Application().MainForm(), form.get());
    }
    // Set outright, so the rest holds whichever form was the main one before.
    Application().SetMainForm(form.get());
    bool asked = false;
    form->OnCloseQuery = [&](TObject*, bool& can) {
        asked = true;
        // Refusing here must keep the form visible and the application running.
        can = false;
    };
    form->Show();
    form->Close();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(Application().Terminated());
    // With nobody to refuse, the same call now hides the form, and because it is the main form it
    // ends the application too.
    form->OnCloseQuery = nullptr;
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(Application().Run(), 0);  // returns at once once terminated
    // Destroying the form must clear the application's pointer to it, or MainForm() would return a
    // dead object.
    form.reset();
    EXPECT_EQ(Application().MainForm(), nullptr);
}
