#pragma once
// TForm1: the main window. Its creation assembles the whole user interface
// in a fixed order (environment, settings, panel layout, list manager);
// its closing takes it down again and removes the temporary files.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenSaver.h"
#include "platform/ui/Timer.h"
#include "shell/adjustbar.h"

namespace orv {

class TForm2;
class TRegistry;
class tNVEnvironment;
class tNVDisplayManager;
class tNVListManager;
class tNVPanelMan;
class tNVMainMenu;
class tNVKeyMap;
class tNVListControl;

class TForm1 : public TForm {
public:
    /// Runs FormCreate. `splash` is the splash window (the main form).
    TForm1(TComponent* owner, TForm2* splash);
    ~TForm1() override;

    void FormCreate(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    void FormResize(TObject* sender);
    void handlehints(TObject* sender);
    /// The keyboard map (the window previews every key).
    void FormKeyDown(TObject* sender, WORD& key, TShiftState shift);
    /// The screen saver stays away while a slide show runs: the inhibit
    /// follows the environment's autoplay flag (checked every second).
    void appmessage();
    /// The screen-saver inhibit in use (tests put one with their own
    /// backend in).
    void SetScreenSaver(std::unique_ptr<ui::TScreenSaverInhibit> s) { screensaver_ = std::move(s); }
    ui::TScreenSaverInhibit* ScreenSaver() const { return screensaver_.get(); }

    /// Deletes the temporary files and folders of the data folder.
    static void cleanup();
    /// Deletes folder/name unless the name is "." or ".." (names of two
    /// characters or fewer are passed over); failures are ignored.
    static void killfile(const std::string& folder, const std::string& name);
    /// The help file: the program's folder and the title with its part
    /// after the last dot (or nothing) replaced by ".chm".
    static std::string HelpFileName(const std::string& exeDir, const std::string& title);
    /// After a restore: a window exactly the screen's size goes back to 40
    /// in from each edge; true when it was moved.
    static bool RestorePlacement(int width, int height, int screenWidth, int screenHeight, TRect& placed);

    tNVEnvironment* Environment() const { return env_.get(); }
    tNVPanelMan* PanelManager() const { return panelMan_.get(); }
    tNVListManager* ListManager() const;
    tNVDisplayManager* DisplayManager() const { return dm_.get(); }
    TForm2* Splash() const { return splash_; }
    const std::string& HelpFile() const { return helpFile_; }
    TLabel* StatusLabel() const { return status_; }
    /// The main menu with its entries and handlers.
    tNVMainMenu* Menus() const { return menu_.get(); }
    tNVAdjustBar* AdjustBar() const { return bar_.get(); }
    tNVListControl* Autoplay() const { return autoplay_; }
    /// The adjustment categories the adjustment panels list, in order (the
    /// bar is built from them at start-up).
    std::vector<tNVAdjustBar::Category> AdjustCategories;

private:
    class Hooks;
    void installWindowHooks();
    void windowStateChanged(bool minimised);

    TForm2* splash_;
    std::unique_ptr<TRegistry> registry_;
    std::unique_ptr<tNVEnvironment> env_;
    /// Holds no resources of its own (the panels are the window's); it goes
    /// with the window.
    std::unique_ptr<tNVPanelMan> panelMan_;
    std::unique_ptr<tNVMainMenu> menu_;
    std::unique_ptr<tNVAdjustBar> bar_;
    std::unique_ptr<tNVKeyMap> keys_;
    std::unique_ptr<tNVDisplayManager> dm_;
    std::unique_ptr<Hooks> hooks_;
    std::unique_ptr<ui::TScreenSaverInhibit> screensaver_;
    std::unique_ptr<TTimer> saverWatch_;
    TLabel* status_ = nullptr;
    tNVListControl* autoplay_ = nullptr;
    std::string helpFile_;
    bool firstActivation_ = false;
    bool wasMaximised_ = false;
    bool closed_ = false;
};

}  // namespace orv
