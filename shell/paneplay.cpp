#include "shell/paneplay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWindowStateChangeEvent>

#include <filesystem>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVRepository.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileIcons.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "shell/Framecolor.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVBigNav.h"
#include "shell/NVListControl.h"
#include "shell/NVListMan.h"
#include "shell/frame14splash.h"
#include "controls/nvspeedBut.h"
#include "shell/adjustbar.h"
#include "shell/keymap.h"
#include "shell/panemenu.h"
#include "shell/NVPanelMan.h"
#include "shell/NVStyledControls.h"
#include "shell/splashhh.h"

namespace orv {

namespace {

constexpr int kRequestStartTimer = 40;
// The edition code of this program: entries tagged for it stay visible.
constexpr int kEdition = 1;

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

// The window-state watch standing for the main window's procedure hook, and
// the objects the environment borrows.
class TForm1::Hooks : public QObject {
public:
    explicit Hooks(TForm1* form) : form_(form) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange) {
            auto* w = static_cast<QWidget*>(o);
            const bool wasMin = static_cast<QWindowStateChangeEvent*>(e)->oldState() & Qt::WindowMinimized;
            const bool isMin = w->windowState() & Qt::WindowMinimized;
            if (isMin != wasMin) form_->windowStateChanged(isMin);
        }
        return false;
    }
    std::unique_ptr<StatusLine> status;
    std::unique_ptr<Placement> placement;

private:
    TForm1* form_;
};

TForm1::TForm1(TComponent* owner, TForm2* splash) : TForm(owner), splash_(splash), hooks_(std::make_unique<Hooks>(this)) {
    KeyPreview = true;
    FormCreate(this);
}

TForm1::~TForm1() {
    if (!closed_) {
        TCloseAction a = TCloseAction::caFree;
        FormClose(this, a);
    }
    OnResize = nullptr;
}

std::string TForm1::HelpFileName(const std::string& exeDir, const std::string& title) {
    std::string dir = exeDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + ChangeFileExt(title, ".chm");
}

bool TForm1::RestorePlacement(int width, int height, int screenWidth, int screenHeight, TRect& placed) {
    if (width != screenWidth || height != screenHeight) return false;
    placed = TRect{40, 40, 40 + screenWidth - 80, 40 + screenHeight - 80};
    return true;
}

void TForm1::killfile(const std::string& folder, const std::string& name) {
    if (name.size() <= 2) return;
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(folder) / std::filesystem::path(name).filename(), ec);
}

void TForm1::cleanup() {
    tNVEnvironment::DeleteTempFiles();
    const std::string base = tNVEnvironment::getbasedirectory();
    for (const char* sub : {"mystuff/tempz/images", "mystuff/tempz/thumbnails"}) {
        const std::string folder = base + sub;
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (!entry.is_directory(ec)) killfile(folder, entry.path().filename().string());
        std::filesystem::remove(folder, ec);  // a folder left inside keeps it, silently
    }
}

void TForm1::FormCreate(TObject*) {
    TApplication& app = Application();
    // 1. The splash shows while the rest is built.
    if (splash_) {
        splash_->Show();
        splash_->Repaint();
        splash_->BringToFront();
        splash_->Timer1->SetEnabled(true);
    }
    // 2. The help file.
    helpFile_ = HelpFileName(QCoreApplication::applicationDirPath().toStdString(), app.Title());
    // 4, 5. An older data folder moves into place; old temporary files go.
    tNVEnvironment::updatebasedirectory();
    cleanup();
    // 6, 7. The settings store and the environment.
    registry_ = std::make_unique<TRegistry>();
    env_ = std::make_unique<tNVEnvironment>(registry_.get(), app.Title(), Screen().Width(), Font.Name);
    // The main menu; the display manager mirrors part of it (step 21).
    menu_ = std::make_unique<tNVMainMenu>(env_.get(), this);
    menu_->Attach(true);
    if (splash_) splash_->SetCaption(env_->pversion.empty() ? app.Title() : env_->pversion);
    // 9, 10, 11. The environment's links, the hint line.
    env_->mainform = this;
    env_->OnChangeBlackAndGreen = [this](TColor back, TColor text) { RecolourStyledControls(*env_, back, text); };
    app.OnHint = [this](TObject* s) { handlehints(s); };
    SetShowHint(env_->showhints);
    // 12. Placement: 40 pixels in from the screen's edges, then maximised.
    SetWindowState(TWindowState::wsNormal);
    SetBounds(40, 40, Screen().Width() - 80, Screen().Height() - 80);
    SetWindowState(TWindowState::wsMaximized);
    hooks_->placement = std::make_unique<Placement>(this);
    env_->placement = hooks_->placement.get();
    // 13, 14. The settings, the caption.
    env_->ReadSettings();
    // The item icons, and the desktop's icons for the file types met later.
    env_->loadimages(StandardItemIcons());
    env_->OnAssociatedIcon = [](const std::string& file, TBitmap& pic) { return ui::DrawAssociatedIcon(file, pic); };
    SetCaption(env_->pversion.empty() ? app.Title() : env_->pversion);
    // 15, 16. The switched-off menu entries go; the environment gets the menus.
    menu_->HideSwitchedOff(env_->datbase, kEdition);
    menu_->Register();
    menu_->HelpFile = helpFile_;
    // 17. The current folder heads the recent folders.
    if (!env_->lastfolder.empty()) env_->AddRecentFolder(env_->lastfolder);
    // 19. The panel layout.
    panelMan_ = std::make_unique<tNVPanelMan>(env_.get(), this);
    // The autoplay control fills the status strip's slot; its status line
    // is the window's.
    autoplay_ = new tNVListControl(panelMan_->ListControl(), true, env_.get());
    autoplay_->SetParent(panelMan_->ListControl());
    autoplay_->SetAlign(TAlign::alClient);
    autoplay_->OnPlay = [this](TObject* s, int n, bool ahead, bool shift) { env_->HandlePlayInt(s, n, ahead, shift); };
    env_->AListcon = autoplay_;
    // The full-screen navigator drives the same slide show.
    auto* nav = new tNVBigNav(panelMan_->ViewingFrame(), env_.get(), menu_->EditCurrentPlayitem1);
    nav->SetParent(panelMan_->ViewingFrame());
    nav->SetLeft(10);
    nav->SetTop(10);
    nav->Hide();
    nav->OnPlay = autoplay_->OnPlay;
    nav->onclicked = [this](int n, bool shift) { autoplay_->Clicked(n, shift); };
    autoplay_->Navigator = nav;
    status_ = autoplay_->StatusLine();
    hooks_->status = std::make_unique<StatusLine>(status_);
    env_->statuslabel = hooks_->status.get();
    // 20. The adjustment bar's panels: the categories beside the contents,
    // the bar at the foot of the viewing frame.
    bar_ = std::make_unique<tNVAdjustBar>(env_.get(), panelMan_->ContentsArea(), panelMan_->ViewingFrame());
    env_->AFullScreenButton = autoplay_->FullScreenButton();
    env_->AFullScreenNavigator = autoplay_->Navigator;
    env_->ACategoryPanel = bar_->CategoryPanel();
    keys_ = std::make_unique<tNVKeyMap>(env_.get(), menu_.get(), bar_.get());
    // With the bar shown the autoplay control gives up its "Full screen"
    // button and its play control.
    bar_->OnToggled = [this](bool shown) {
        autoplay_->FullScreenButton()->SetVisible(!shown);
        autoplay_->PlaySlot()->SetVisible(!shown);
    };
    // 21. The display manager: the side bar, the frames and the list manager.
    dm_ = std::make_unique<tNVDisplayManager>(env_.get(), this);
    dm_->WelcomeFrame()->HelpFile = helpFile_;
    menu_->SetDisplayManager(dm_.get());
    keys_->SetDisplayManager(dm_.get());
    tNVListManager* lm = dm_->ListManager();
    tNVPanelMan* pm = panelMan_.get();
    lm->hooks.FitContentsArea = [pm] { pm->FitContentsArea(); };
    lm->hooks.CloseMainWindow = [this] { Close(); };
    lm->hooks.PressRunButton = [this] { autoplay_->OnRunBut(); };
    lm->hooks.OpenAutoplayCover = [this](bool open) {
        if (open == autoplay_->closed) autoplay_->clickcover(autoplay_);
    };
    lm->hooks.ShowMenus = [this] {
        TMenuItem* root = menu_->MainMenu1->Items();
        for (int i = 0; i < root->Count(); ++i) root->Items(i)->SetVisible(true);
    };
    lm->hooks.RepaintPictureArea = [pm] { pm->PictureArea()->Repaint(); };
    lm->hooks.ApplyMode = [this, pm](bool full) {
        pm->StatusStrip()->SetVisible(!full);
        pm->ContentsArea()->SetVisible(!full);
        pm->LeftColumn()->SetVisible(!full);
        SetBorderStyle(full ? TFormBorderStyle::bsNone : TFormBorderStyle::bsSizeable);
        if (full) SetWindowState(TWindowState::wsMaximized);
        pm->ViewingFrame()->SetBevelOuter(full ? TBevelCut::bvNone : TBevelCut::bvRaised);
        pm->MainPanel()->SetBevelOuter(full ? TBevelCut::bvNone : TBevelCut::bvRaised);
        if (!full) pm->FitContentsArea();
        Invalidate();
    };
    lm->hooks.HideTarget = [pm] {
        if (tNVTarget* t = pm->Target()) t->Hide();
    };
    // 22, 23. Repaint; the view check marks.
    env_->repaintall();
    menu_->SetCheckMarks();
    // 24. The welcome frame.
    dm_->phase2();
    env_->ChangeSkin(env_->skin);
    app.ProcessMessages();
    // 26, 27. Start-up is over: windows may be hooked; the window-state watch.
    env_->Settingup = false;
    installWindowHooks();
    // 29. The adjustment bar, from the categories the adjustment panels
    // have listed.
    for (const auto& a : env_->adjustcontrols)
        if (auto* c = dynamic_cast<TControl*>(a.control)) AdjustCategories.push_back({a.name, c});
    bar_->Build(AdjustCategories);
    // 30. The menu captions are lettered.
    menu_->Letter();
    // 31. The contents colour scheme.
    env_->changeblackandgreen(env_->blackcolor, env_->greencolor);
    wasMaximised_ = WindowState() == TWindowState::wsMaximized;
    // 33, 34. The contents were first built at the display manager's step
    // 13, which shows the top-level menus: an empty collection (a first
    // start) would otherwise keep "File" hidden for good, with no way to open
    // anything. Then the folder roots; the menu waits for the welcome
    // frame's Start.
    if (!menu_->File1->Visible() && lm->hooks.ShowMenus) lm->hooks.ShowMenus();
    if (menu_->File1->Visible()) env_->openstring();
    menu_->Attach(false);
    // 35. The welcome frame's start-up step.
    dm_->phase3();
    if (wasMaximised_) SetWindowState(TWindowState::wsMaximized);
    // 37. The splash shrinks out of sight; its timer stops at its next tick.
    if (splash_) {
        splash_->SetBorderStyle(TFormBorderStyle::bsNone);
        splash_->SetBounds(-50, 150, 49, 3);
    }
    // 38. The screen saver stays away during slide shows.
    screensaver_ = std::make_unique<ui::TScreenSaverInhibit>();
    saverWatch_ = std::make_unique<TTimer>();
    saverWatch_->SetInterval(1000);
    saverWatch_->OnTimer = [this](TObject*) { appmessage(); };
    // 39. The options frame sets the fonts.
    if (TFrame1* options = dm_->OptionsFrame()) options->setfonts();
    // 40, 41. The deferred request; the contents area follows the window.
    env_->Request(this, kRequestStartTimer);
    OnResize = [this](TObject* s) { FormResize(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
}

void TForm1::FormKeyDown(TObject* sender, WORD& key, TShiftState shift) {
    if (keys_ && dm_) keys_->FormKeyDown(sender, key, shift, ActiveControl());
}

tNVListManager* TForm1::ListManager() const { return dm_ ? dm_->ListManager() : nullptr; }

void TForm1::installWindowHooks() {
    if (QMainWindow* w = Window()) w->installEventFilter(hooks_.get());
}

void TForm1::windowStateChanged(bool minimised) {
    if (minimised) {
        // Minimising the main window minimises the program.
        if (splash_) splash_->SetWindowState(TWindowState::wsMinimized);
        return;
    }
    TRect placed;
    if (RestorePlacement(Width(), Height(), Screen().Width(), Screen().Height(), placed))
        SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());
}

void TForm1::appmessage() {
    if (env_ && screensaver_) screensaver_->Follow(env_->Autorun, Application().Title(), "slide show");
}

void TForm1::handlehints(TObject*) {
    if (env_) env_->setstatus(Application().Hint());
}

void TForm1::FormResize(TObject*) {
    if (panelMan_) panelMan_->FitContentsArea();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    if (closed_) return;
    closed_ = true;
    Application().OnHint = nullptr;
    OnResize = nullptr;
    if (QMainWindow* w = Window()) w->removeEventFilter(hooks_.get());
    saverWatch_.reset();
    screensaver_.reset();
    OnKeyDown = nullptr;
    if (menu_) {
        menu_->Attach(false);
        menu_->SetDisplayManager(nullptr);
    }
    if (keys_) keys_->SetDisplayManager(nullptr);
    if (env_ && env_->AListcon == autoplay_) env_->AListcon = nullptr;
    if (Visible() && env_) {
        env_->SaveSettings();
        dm_.reset();
        cleanup();
    }
    cleanup();
    dm_.reset();
    // The autoplay control and the adjustment container listen to the
    // environment: they go first.
    if (env_) env_->AFullScreenButton = env_->AFullScreenNavigator = env_->ACategoryPanel = nullptr;
    delete autoplay_;
    autoplay_ = nullptr;
    if (panelMan_) panelMan_->FreeTarget();
    // The window's parts keep pointers to the environment and undo their
    // registrations with it when they go: they all go before it does.
    keys_.reset();
    bar_.reset();
    menu_.reset();
    panelMan_.reset();
    status_ = nullptr;
    DestroyComponents();
    if (env_) {
        env_->statuslabel = nullptr;
        env_->placement = nullptr;
        FreeStores(*env_);
        env_.reset();
    }
    if (splash_) splash_->Close();
}

}  // namespace orv
