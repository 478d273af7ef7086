#include "platform/ui/Application.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Controls.h"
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
        try {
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
    QGuiApplication::setQuitOnLastWindowClosed(false);
    current() = this;
}

QApplication* TApplication::Qt() const { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

TApplication::~TApplication() {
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int TApplication::Run() {
    if (mainForm_ && ShowMainForm && !mainForm_->Visible()) mainForm_->Show();
    if (terminated_) return 0;
    return QApplication::exec();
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
        ShowException("Unknown exception");
    }
}

bool TApplication::Guard(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

void TApplication::formCreated(TForm* f) {
    if (!mainForm_) mainForm_ = f;
}

void TApplication::formDestroyed(TForm* f) {
    if (mainForm_ == f) mainForm_ = nullptr;
}

TApplication& Application() {
    if (!current()) {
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
