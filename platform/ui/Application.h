#pragma once
// TApplication: the one application object over QApplication.
//
// Every event Qt delivers passes our notify, which catches what escapes an
// event handler (orv::Exception, std::exception, anything else) and hands it
// to HandleException: EAbort is dropped silently, any other exception's text
// is shown through the dialog service as an error with the application's
// title as caption (or handed to OnException when set). Events our controls
// dispatch (clicks, paints, resizes, timers) are guarded the same way at
// their own boundary, so no exception ever unwinds through Qt.
//
// Application().Hint is the long hint of the control under the mouse; it
// changes as the mouse enters controls and fires OnHint on each change.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Messages.h"

class QApplication;
class QWidget;

namespace orv {

class TForm;
class TControl;

class TApplication : public TComponent {
public:
    /// Makes the Qt application (or uses one that exists already, which then
    /// lacks our notify); argc and argv must outlive the object (as main's
    /// do). There is at most one at a time; a second raises
    /// EInvalidOperation.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& t);
    /// The long hint of the control under the mouse.
    const std::string& Hint() const { return hint_; }
    /// Sets the hint; fires OnHint when it changed.
    void SetHint(const std::string& h);
    TNotifyEvent OnHint;
    /// When set, exceptions go here instead of a message box.
    std::function<void(TObject* Sender, const std::exception& E)> OnException;

    /// Shown every input message before it is dispatched (see TMsg); setting
    /// Handled drops the message.
    std::function<void(TMsg& Msg, bool& Handled)> OnMessage;
    /// Tool tips show at all (each control's ShowHint decides for itself).
    bool ShowHint = true;

    /// Handles the pending events once. A call made while one is running
    /// returns at once. Components released meanwhile (ReleaseLater) are
    /// freed only once no event handler is running any more, so a handler
    /// that lets messages run cannot lose the objects its callers use.
    void ProcessMessages();
    /// Frees `c` once control is back in the event loop with no event
    /// handler running (Release of controls and caFree of forms come here).
    /// A component freed otherwise meanwhile is forgotten.
    void ReleaseLater(TComponent* c);
    /// Forgets a component given to ReleaseLater (it is being freed).
    void CancelRelease(TComponent* c);
    /// Shows the main form (when there is one and it is hidden) and runs the
    /// event loop until Terminate; returns the exit code.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }

    /// Shows (or drops, for EAbort) the exception; call inside a catch block
    /// or with an exception pointer.
    void HandleException(std::exception_ptr e);
    /// The error box with the application title as caption.
    void ShowException(const std::string& text);
    /// Runs `fn`; an exception from it goes to HandleException. False when
    /// one did.
    bool Guard(const std::function<void()>& fn);

    /// The first form made is the main form; closing it ends the run.
    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* f) { mainForm_ = f; }
    bool ShowMainForm = true;

    QApplication* Qt() const;

    // Called by the layer.
    void formCreated(TForm* f);
    void formDestroyed(TForm* f);
    void widgetEntered(QWidget* w);

private:
    class QtApp;
    std::unique_ptr<QtApp> qt_;
    std::string title_;
    std::string hint_;
    TForm* mainForm_ = nullptr;
    void scheduleFrees();
    void runFrees();
    bool terminated_ = false;
    bool inProcessMessages_ = false;
    bool freesScheduled_ = false;
    int handlerDepth_ = 0;
    std::vector<TComponent*> pendingFrees_;
};

/// The application object: the one main() made, or, when there is none
/// (tests, tools), one made on first use without arguments.
TApplication& Application();
bool HaveApplication();

namespace ui {
/// Makes the application object when there is none.
void EnsureApplication();
/// Application().Guard(fn).
inline bool Guarded(const std::function<void()>& fn) { return Application().Guard(fn); }
}  // namespace ui

}  // namespace orv
