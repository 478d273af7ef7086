/*
 * Ties Qt's event loop to the component layer: it catches what handlers throw and puts off
 * deleting components until no handler needs them. Events come in through QtApp::notify, while
 * handlers run under Guard, which counts its nesting in handlerDepth_. ReleaseLater only queues a
 * component; a zero timer or the end of ProcessMessages calls runFrees, which deletes nothing
 * while that count is above zero. The outermost Guard to return schedules another try, so queued
 * components are not forgotten.
 */
#include "platform/ui/Application.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <cstdio>

#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

namespace orv {

namespace {
TApplication*& current() {
    static TApplication* a = nullptr;
    return a;
}
}  // namespace

class TApplication::QtApp : public QApplication {
public:
    QtApp(int& argc, char** argv, TApplication* owner) : QApplication(argc, argv), owner_(owner) {}

    bool notify(QObject* receiver, QEvent* e) override {
        ui::BeginDelivery(e);
        // Its destructor pairs BeginDelivery with EndDelivery on every way out, the return in the
        // catch block included.
        struct End {
            QEvent* e;
            ~End() { ui::EndDelivery(e); }
        } end{e};
        try {
            // Runs inside the try because SetHint may call OnHint, whose exceptions must also end
            // in HandleException.
            if (e->type() == QEvent::Enter && receiver->isWidgetType())
                owner_->widgetEntered(static_cast<QWidget*>(receiver));
            return QApplication::notify(receiver, e);
        } catch (...) {
            owner_->HandleException(std::current_exception());
            return false;
        }
    }

private:
    TApplication* owner_;
};

TApplication::TApplication(int& argc, char** argv) {
    if (current()) throw EInvalidOperation("The application object exists already");
    // A Qt application made by someone else is used as it is (without our
    // notify); otherwise we make ours.
    if (!QCoreApplication::instance()) qt_ = std::make_unique<QtApp>(argc, argv, this);
    // Qt would otherwise leave the loop when the last window closes; Terminate is what ends it
    // here.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    current() = this;
    ui::InstallEventFilter();
}

QApplication* TApplication::Qt() const { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

TApplication::~TApplication() {
    // Emptied without deleting, so that no queued pointer is left over once DestroyComponents
    // runs. The qt_ member goes only after this body, so a Qt application made here still exists
    // while the components are destroyed.
    pendingFrees_.clear();
    DestroyComponents();
    if (current() == this) current() = nullptr;
}

void TApplication::SetTitle(const std::string& t) {
    title_ = t;
    QCoreApplication::setApplicationName(ui::ToQt(t));
}

void TApplication::SetHint(const std::string& h) {
    if (h == hint_) return;
    hint_ = h;
    if (OnHint) OnHint(this);
}

void TApplication::widgetEntered(QWidget* w) {
    TControl* c = TControl::FromWidget(w);
    // Entering a widget that belongs to no control clears the hint.
    SetHint(c ? GetLongHint(c->EffectiveHint()) : std::string());
}

void TApplication::ProcessMessages() {
    if (inProcessMessages_) return;
    inProcessMessages_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inProcessMessages_};
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves deferred deletes of the running loop level alone, so they are sent by
    // hand, but only at depth 0: a handler further up the stack may still use those objects.
    if (handlerDepth_ == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared before runFrees, not just by `reset` at the end, so that a ProcessMessages call made
    // while a component is being deleted is not turned away.
    inProcessMessages_ = false;
    runFrees();
}

void TApplication::ReleaseLater(TComponent* c) {
    // A component queued twice would be deleted twice.
    if (!c || std::find(pendingFrees_.begin(), pendingFrees_.end(), c) != pendingFrees_.end()) return;
    pendingFrees_.push_back(c);
    scheduleFrees();
}

void TApplication::CancelRelease(TComponent* c) {
    pendingFrees_.erase(std::remove(pendingFrees_.begin(), pendingFrees_.end(), c), pendingFrees_.end());
}

void TApplication::scheduleFrees() {
    // One outstanding timer is enough, as runFrees empties the whole queue.
    if (freesScheduled_ || pendingFrees_.empty() || !QCoreApplication::instance()) return;
    freesScheduled_ = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        freesScheduled_ = false;
        runFrees();
    });
}

// Runs only when no handler is on the stack; otherwise the last handler to
// return (Guard) schedules it again.
void TApplication::runFrees() {
    if (handlerDepth_ > 0) return;
    while (!pendingFrees_.empty()) {
        // Taken off the queue before the delete, and the front is read afresh each turn, because a
        // destructor may itself call ReleaseLater or CancelRelease and change the vector.
        TComponent* c = pendingFrees_.front();
        pendingFrees_.erase(pendingFrees_.begin());
        delete c;
    }
}

int TApplication::Run() {
    if (mainForm_ && ShowMainForm && !mainForm_->Visible()) mainForm_->Show();
    // Tested after Show, since Terminate may have been called by then; quit has no effect on a
    // loop that has not started.
    if (terminated_) return 0;
    const int rc = QApplication::exec();
    // What the last events handed on to be freed goes now: no loop runs later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}

void TApplication::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void TApplication::ShowException(const std::string& text) {
    try {
        Dialogs().MessageDlg(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, title_);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvinel: %s (while showing: %s)\n", e.what(), text.c_str());
    } catch (...) {
        std::fprintf(stderr, "orvinel: %s\n", text.c_str());
    }
}

void TApplication::HandleException(std::exception_ptr ep) {
    if (!ep) return;
    try {
        // Rethrown to sort it by type. Clauses are tried in order, so EAbort stands ahead of the
        // general one.
        std::rethrow_exception(ep);
    } catch (const EAbort&) {
        return;
    } catch (const std::exception& e) {
        if (OnException) {
            try {
                OnException(this, e);
                return;
            } catch (...) {
                // a failing handler falls back to the message box
            }
        }
        ShowException(e.what());
    } catch (...) {
        // Something not derived from std::exception carries no text and does not fit OnException's
        // parameter, so it goes straight to the box.
        ShowException("Unknown exception");
    }
}

bool TApplication::Guard(const std::function<void()>& fn) {
    // Nested calls raise the count to 2 and back, and only the drop to 0 schedules the frees. The
    // object lives outside the try, so the count stays up while HandleException shows its box, and
    // nothing queued is deleted beneath it.
    struct Depth {
        TApplication* app;
        explicit Depth(TApplication* a) : app(a) { ++app->handlerDepth_; }
        ~Depth() {
            if (--app->handlerDepth_ == 0) app->scheduleFrees();
        }
    } depth{this};
    try {
        fn();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TApplication::formCreated(TForm* f) {
    // Once formDestroyed has cleared the main form, the next form made takes its place.
    if (!mainForm_) mainForm_ = f;
}

void TApplication::formDestroyed(TForm* f) {
    if (mainForm_ == f) mainForm_ = nullptr;
}

TApplication& Application() {
    if (!current()) {
        // Static because Qt keeps referring to argc and argv as long as the application object
        // lives.
        static int argc = 1;
        static char name[] = "orvinel";
        static char* argv[] = {name, nullptr};
        // Lives until the process ends: Qt cannot be torn down during static
        // destruction, after its own statics are gone.
        (void)new TApplication(argc, argv);  // registers itself as current()
    }
    return *current();
}

bool HaveApplication() { return current() != nullptr; }

namespace ui {
void EnsureApplication() { (void)Application(); }
}  // namespace ui

}  // namespace orv
