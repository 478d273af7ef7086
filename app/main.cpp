// The program block: makes the application, the settings store and the one
// environment, reads the settings, opens the main window and runs until it
// closes; then saves the settings.

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "imaging/NVFormats.h"
#include "platform/base/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/QtClipboard.h"
#include "platform/ui/QtDialogs.h"

namespace {

using namespace orv;

/// The status line of the main window for the environment.
class StatusLine : public tNVStatusLine {
public:
    explicit StatusLine(TLabel* label) : label_(label) {}
    void ShowStatus(const std::string& text) override {
        label_->SetCaption(text);
        label_->Repaint();
    }

private:
    TLabel* label_;
};

/// The main window's placement for the settings.
class Placement : public tNVWindowPlacement {
public:
    explicit Placement(TForm* f) : form_(f) {}
    bool IsMaximized() const override { return form_->WindowState() == TWindowState::wsMaximized; }
    void SetNormalAt(int left, int top) override {
        form_->SetWindowState(TWindowState::wsNormal);
        form_->SetLeft(left);
        form_->SetTop(top);
    }
    void SetWidth(int w) override { form_->SetWidth(w); }
    void SetHeight(int h) override { form_->SetHeight(h); }
    int Left() const override { return form_->Left(); }
    int Top() const override { return form_->Top(); }
    int Width() const override { return form_->Width(); }
    int Height() const override { return form_->Height(); }

private:
    TForm* form_;
};

}  // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Orvinel");
    ui::InstallQtDialogs();
    ui::InstallBitmapCanvasFactory();
    ui::InstallQtClipboard();
    RegisterImagingFormats();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();

    TForm form(nullptr);
    form.SetCaption("Orvinel");

    // The window sits 40 pixels in from the screen's edges, maximised.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    form.SetBounds(screen.x() + 40, screen.y() + 40, screen.width() - 80, screen.height() - 80);
    form.SetWindowState(TWindowState::wsMaximized);

    TPanel statusPanel(&form);
    statusPanel.SetParent(&form);
    statusPanel.SetHeight(22);
    statusPanel.SetAlign(TAlign::alBottom);
    statusPanel.SetBevelOuter(TBevelCut::bvLowered);
    TLabel status(&statusPanel);
    status.SetParent(&statusPanel);
    status.SetLeft(6);
    status.SetTop(3);

    TPanel area(&form);
    area.SetParent(&form);
    area.SetAlign(TAlign::alClient);
    area.SetBevelOuter(TBevelCut::bvNone);
    area.SetColor(clAppWorkSpace);

    // An older data folder moves to its new name before anything uses it.
    tNVEnvironment::updatebasedirectory();
    TRegistry registry;
    tNVEnvironment env(&registry, app.Title(), screen.width(), QGuiApplication::font().family().toStdString());
    env.AParentSize = [&area] { return TPoint{area.Width(), area.Height()}; };
    StatusLine statusLine(&status);
    Placement placement(&form);
    env.mainform = &form;
    env.statuslabel = &statusLine;
    env.placement = &placement;
    env.ReadSettings();

    app.OnHint = [&](TObject*) { env.setstatus(app.Hint()); };
    form.OnClose = [&](TObject*, TCloseAction&) {
        app.OnHint = nullptr;
        env.closing = true;
        env.SaveSettings();
    };

    env.setstatus(env.pversion);
    env.Settingup = false;
    form.Show();
    int rc = app.Run();
    FreeStores(env);
    return rc;
}
