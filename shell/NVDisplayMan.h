#pragma once
// tNVDisplayManager: builds what of the main window the panel manager does
// not (the side-bar groups, the selected-items command panel with its
// mirror of the selected-items menu, the frames, the wallpaper image, the
// list manager, the keywords panel and the cataloguer) and routes the menu,
// key and button commands to them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

class TForm;
class TFrame1;
class TFrame12;
class TFrame13;
class TFrame14;
class TFrame6;
class TFrameSizes;
class TImage;
class TMenuItem;
class TScrollBox;
class Tframe11;
class TFrame;
class tNVButtonGroup;
class tNVCoveredPanel;
class tNVDirectoryCat;
class tNVEnvironment;
class tNVKWPanel;
class tNVListManager;
class tNVPlayItem;
class tnvpanel;

class tNVDisplayManager : public TObject {
public:
    tNVDisplayManager(tNVEnvironment* env, TForm* mainWindow);
    ~tNVDisplayManager() override;

    void viewclick(int n);
    void controlclick1(int n);
    void controlclick2(int n);
    void group2click(int n);
    void ActionClick(int n);
    void Setviewindicators();
    /// Hides every frame; shows `frame` at 200, 200 unless it was showing.
    void showframe(TFrame* frame);
    void hideframes();
    /// Shows the welcome frame (the first time also fills the wallpaper
    /// picker).
    void phase2();
    /// The welcome frame's start-up step.
    void phase3();
    void PopulateWallpaper();
    void NewPassWord();

    // ---- forwarders to the list manager ----
    void GeneralRequest(int code);
    void BatchName();
    void playall();
    void RandomPl();
    void PlayInt(int n);
    void printplaylist();
    void newpl();
    void DeleteItems(bool withFiles);
    void CollapseItems();
    void savelist();
    void EncryptItems();
    void showrun();
    void BatchSize(bool reset, int width, int height);
    void Extract();
    void ExtractThumbs();
    void showkw();
    void trawlbutclick();
    void setAutoshowsizers(bool b);
    void Autoclassify(bool b);
    void autothumbs(bool b);
    void Shrink(bool a, bool b, bool c, bool d);
    void playfirstpi();

    tNVListManager* ListManager() const { return listMan_.get(); }
    TFrame14* WelcomeFrame() const { return welcome_; }
    TFrameSizes* SizesFrame() const { return sizes_; }
    TFrame1* OptionsFrame() const { return options_; }
    TFrame13* SearchFrame() const { return search_; }
    tNVKWPanel* KeywordsPanel() const { return kwPanel_; }
    TFrame6* WallpaperFrame() const { return wallpaper_; }
    Tframe11* OpenPanel() const { return open_; }
    TFrame12* StampFrame() const { return stamp_; }
    tNVButtonGroup* ViewportGroup() const { return viewGroup_; }
    tNVButtonGroup* MenuMirror() const { return mirror_; }
    TScrollBox* CommandPanel() const { return commandPanel_; }
    tnvpanel* SidePanel() const { return sidePanel_; }
    TImage* WallpaperImage() const { return wallImage_; }
    tNVPlayItem* FirstWallpaperItem() const { return firstWallpaper_; }
    /// The folder of the wallpaper pictures (tests point it elsewhere).
    std::string WallpaperFolder;

private:
    struct MirrorEntry {
        TMenuItem* item;
    };
    void buildMirror();

    tNVEnvironment* env_;
    TForm* form_;
    std::unique_ptr<tNVListManager> listMan_;
    tNVKWPanel* kwPanel_ = nullptr;
    tNVDirectoryCat* cataloguer_ = nullptr;
    tNVButtonGroup* viewGroup_ = nullptr;
    tNVButtonGroup* commandGroup_ = nullptr;
    tNVButtonGroup* mirror_ = nullptr;
    tNVButtonGroup* openGroup_ = nullptr;
    tNVButtonGroup* actionGroup_ = nullptr;
    TFrame1* options_ = nullptr;
    TFrame13* search_ = nullptr;
    TFrame6* wallpaper_ = nullptr;
    Tframe11* open_ = nullptr;
    TFrame12* stamp_ = nullptr;
    TFrame14* welcome_ = nullptr;
    TFrameSizes* sizes_ = nullptr;
    /// The click events of the mirrored menu entries, in button order.
    std::vector<MirrorEntry> clickTable_;
    tNVCoveredPanel* viewCover_ = nullptr;
    TImage* wallImage_ = nullptr;
    tNVPlayItem* firstWallpaper_ = nullptr;
    TScrollBox* commandPanel_ = nullptr;
    tnvpanel* sidePanel_ = nullptr;
    bool built_ = false;
    bool wallpaperFilled_ = false;
};

}  // namespace orv
