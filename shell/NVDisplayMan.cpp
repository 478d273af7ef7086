/*
 * Builds the controls inside the main window, connects them to the list manager and the
 * environment, and turns their clicks into actions. The constructor first makes the button groups
 * and frames, then the list manager whose hooks reach back into them, then fills the contents and
 * sets the frames up. A click arrives as a button number, and a handler turns it into a shown
 * frame, a request to the environment or a command of the list manager. View flags such as
 * Stretchit live in the environment, and the indicator colours are copied from them. phase2 shows
 * the welcome frame and fills the wallpaper choices once.
 */
#include "shell/NVDisplayMan.h"

#include <QCoreApplication>

#include <algorithm>
#include <filesystem>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVCoveredPanel.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScrollBox.h"
#include "shell/NVKWPanel.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/Framecolor.h"
#include "shell/NVDirectoryCat.h"
#include "shell/SideFrames.h"
#include "shell/frameopen.h"
#include "shell/framepublish.h"
#include "shell/framethumb.h"
#include "shell/frame14splash.h"
#include "shell/framekw.h"
#include "shell/frameresizes.h"
#include "viewer/NVDiagBox.h"

namespace orv {

namespace {

// Gives null both for a null object and for one that is not a windowed control, so each caller has
// to test the result or pick a fallback parent.
TWinControl* win(TObject* o) { return dynamic_cast<TWinControl*>(o); }

// Runs the pending events at once, so any event handler may run inside this call. State read
// before it, such as the size of a playlist, has to be read again afterwards.
void settle() { Application().ProcessMessages(); }

// The picture files of a folder, "*.jpg" in any case, in name order.
std::vector<std::string> jpegsIn(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code form reports a missing folder as "not a directory" instead of throwing, so
    // such a folder gives an empty list.
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        // Skips a sub-folder that happens to be named like a picture, for example "old.jpg".
        if (!e.is_regular_file(ec)) continue;
        std::string ext = e.path().extension().string();
        // "Beach.JPG" has the extension ".JPG", which becomes ".jpg" and matches, while ".jpeg"
        // does not. The unsigned char parameter matters because tolower is undefined for negative
        // char values.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".jpg") out.push_back(e.path().string());
    }
    // A directory iterator promises no order. The sort compares bytes, so "B.jpg" comes before
    // "a.jpg".
    std::sort(out.begin(), out.end());
    return out;
}

// Tries the folder beside the program first, then the shared data folder. When neither exists it
// still returns the first path, so the result may name no folder; jpegsIn then finds no files.
std::string defaultWallpaperFolder() {
    const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    if (std::filesystem::is_directory(exeDir + "/Wallpapers", ec)) return exeDir + "/Wallpapers";
    const std::string shared = exeDir + "/../share/orvinel/Wallpapers";
    if (std::filesystem::is_directory(shared, ec)) return shared;
    return exeDir + "/Wallpapers";
}

// Makes a frame with the same control as owner and as visual parent. The frame is not hidden here;
// the constructor calls hideframes once the whole set exists.
template <class F>
F* frame(TWinControl* parent) {
    auto* f = new F(parent);
    f->SetParent(parent);
    return f;
}

}  // namespace

// Needs a valid environment, whose panels must already be filled in because they are looked up
// only here. The numbered steps depend on their order: later ones use the panels and frames of
// earlier ones, and settle() between them lets events run on a partly built object.
tNVDisplayManager::tNVDisplayManager(tNVEnvironment* env, TForm* mainWindow)
    : WallpaperFolder(defaultWallpaperFolder()), env_(env), form_(mainWindow) {
    TWinControl* topStrip = win(env_->ATopStrip);
    TWinControl* topLeft = win(env_->ATopLeft);
    TWinControl* topClient = win(env_->ATopClient);
    TWinControl* viewing = win(env_->AViewingFrame);
    TWinControl* mainPanel = win(env_->AMainPanel);
    TWinControl* leftColumn = win(env_->ALeftColumn);
    TWinControl* centre = win(env_->ACentrePanel);
    TWinControl* picArea = win(env_->APicArea);
    // These two serve as parents of several frames, so their fallback is settled once. The other
    // panels are tested where they are used, and a missing picture area simply means no wallpaper
    // image.
    if (!viewing) viewing = form_;
    if (!mainPanel) mainPanel = form_;

    // 2. The command group.
    commandGroup_ = new tNVButtonGroup(topStrip ? topStrip : form_,
                                       {"New playlist", "New database", "Search playlists/databases",
                                        "Enter secret key", "Customise"},
                                       {}, nullptr, true, false);
    commandGroup_->Hide();
    commandGroup_->SetAlign(TAlign::alClient);
    commandGroup_->SetBevelWidth(1);
    commandGroup_->SetBevelOuter(TBevelCut::bvLowered);
    commandGroup_->Effect = 0;
    commandGroup_->beffect = 1;
    commandGroup_->covered = true;
    commandGroup_->setcaption("Overhead Locker.");
    // The lambda finds its targets at the time of the click, so it can lead to listMan_ and frames
    // that later steps create. The group starts hidden.
    commandGroup_->Clicked = [this](int n) { controlclick1(n); };
    env_->ACommandGroup = commandGroup_;

    // 3. The open group.
    openGroup_ = new tNVButtonGroup(topLeft ? topLeft : form_, {"Go find some things"}, {}, nullptr, false, false);
    openGroup_->SetHeight(20);
    openGroup_->SetAlign(TAlign::alClient);
    openGroup_->Hide();
    openGroup_->beffect = 4;
    openGroup_->Clicked = [this](int n) { group2click(n); };
    settle();

    // 4. The selected-items command panel.
    commandPanel_ = new TScrollBox(viewing);
    commandPanel_->SetParent(viewing);
    commandPanel_->SetAlign(TAlign::alLeft);
    commandPanel_->SetWidth(250);
    commandPanel_->VertScrollBar().SetTracking(true);
    commandPanel_->Hide();
    env_->ACommandPanel = commandPanel_;
    auto* header = new tnvpanel(commandPanel_);
    header->SetParent(commandPanel_);
    header->SetAlign(TAlign::alTop);
    header->SetBevelOuter(TBevelCut::bvLowered);
    header->SetBevelWidth(5);
    header->Effect = 8;
    // Twice the bevel width of 5 plus 30 for the text, 40 in all. A change to the bevel width
    // above has to be repeated here.
    header->SetHeight(2 * 5 + 30);
    header->SetCaption("");
    auto* headerText = new TLabel(header);
    headerText->SetParent(header);
    headerText->SetAlign(TAlign::alClient);
    headerText->SetWordWrap(true);
    headerText->SetTransparent(true);
    headerText->SetCaption("What would you like to do with the selected items?Choose from the list below:");

    // 5. The viewport cover and its group.
    viewCover_ = new tNVCoveredPanel(topClient ? topClient : form_);
    viewCover_->SetAlign(TAlign::alTop);
    viewCover_->SetTop(50);
    viewCover_->SetHeight(15);
    viewCover_->SetBevelOuter(TBevelCut::bvLowered);
    viewCover_->Effect = 1;
    viewCover_->covered = true;
    viewCover_->elastic = true;
    viewCover_->setcaption("Viewport Controls");
    viewCover_->environ = env_;
    env_->AViewportCover = viewCover_;
    viewGroup_ = new tNVButtonGroup(viewCover_,
                                    {"Zoom", "Clear", "Auto stretch", "Auto shrink", "Pick wallpaper", " "}, {},
                                    nullptr, true, false);
    viewGroup_->SetAlign(TAlign::alClient);
    viewGroup_->beffect = 4;
    viewGroup_->Effect = 0;
    viewGroup_->SetBevelOuter(TBevelCut::bvLowered);
    viewGroup_->covered = false;
    viewGroup_->elastic = false;
    viewGroup_->Hide();
    // Button 5 is the one with the blank caption. Setviewindicators enables and names it while
    // diagmode is on.
    viewGroup_->ButEnabled(5, false);
    viewGroup_->Clicked = [this](int n) { viewclick(n); };
    settle();

    // 6. The frames.
    options_ = frame<TFrame1>(viewing);
    env_->AOptionsFrame = options_;
    search_ = frame<TFrame13>(viewing);
    welcome_ = frame<TFrame14>(mainPanel);
    welcome_->SetBounds(0, 0, mainPanel->ClientWidth(), mainPanel->ClientHeight());
    // Anchoring all four sides keeps the frame filling the main panel when that panel is resized;
    // the bounds above fit only its present size.
    welcome_->SetAnchors(akLeft | akTop | akRight | akBottom);
    wallpaper_ = frame<TFrame6>(viewing);
    open_ = frame<Tframe11>(viewing);
    open_->SetAlign(TAlign::alClient);
    stamp_ = frame<TFrame12>(viewing);
    sizes_ = frame<TFrameSizes>(viewing);
    sizes_->SetUp(env_);
    sizes_->OnOK = [this](bool reset, int w, int h) { BatchSize(reset, w, h); };
    // Passed as a function, so the frame gets the size at the moment it asks and not the size
    // during construction.
    sizes_->ViewscreenSize = [this] { return env_->ParentSize(); };
    sizes_->BeforeViewscreen = [this] {
        if (TControl* strip = dynamic_cast<TControl*>(env_->ARightStrip)) strip->Hide();
    };
    stamp_->SetUp(env_);
    // Hides the new frames before settle() handles events, so that they do not appear on top of
    // each other in the viewing area.
    hideframes();
    settle();

    // 7. The mirror of the selected-items menu.
    buildMirror();

    // 8. The wallpaper image.
    if (picArea) {
        picArea->OnClick = [](TObject*) {};
        // wallImage_ is set only in this branch, so code that uses it, such as the ShownWallpaper
        // hook and PopulateWallpaper, has to test it for null.
        wallImage_ = new TImage(picArea);
        wallImage_->SetParent(picArea);
        wallImage_->SetAutoSize(false);
        wallImage_->SetBounds(0, 0, 2000, 2000);
        wallImage_->SetAlign(TAlign::alClient);
        wallImage_->Hide();
        wallImage_->OnClick = [](TObject*) {};
        env_->AWallImage = wallImage_;
    }

    // 9. The side panel with the action group.
    sidePanel_ = new tnvpanel(leftColumn ? leftColumn : form_);
    sidePanel_->SetParent(leftColumn ? leftColumn : form_);
    sidePanel_->SetHeight(74);
    sidePanel_->SetBevelOuter(TBevelCut::bvNone);
    sidePanel_->SetBevelInner(TBevelCut::bvNone);
    sidePanel_->SetBevelWidth(1);
    sidePanel_->shiny = false;
    sidePanel_->Effect = 0;
    sidePanel_->SetAlign(TAlign::alBottom);
    sidePanel_->SetCaption("");
    sidePanel_->Hide();
    settle();
    auto* trawl = new tnvspeedbut(sidePanel_);
    trawl->SetParent(sidePanel_);
    trawl->SetHeight(20);
    trawl->SetAlign(TAlign::alTop);
    trawl->SetCaption("Add a folder to auto-open list");
    trawl->SetHint("any folder you enter here will automatically be opened and searched for photos");
    trawl->OnClick = [this](TObject*) { trawlbutclick(); };
    actionGroup_ = new tNVButtonGroup(sidePanel_, {"Copy", "Cut", "Paste", "Delete", "Print", "Email", "Remove", "Play "},
                                      {}, nullptr, false, false);
    actionGroup_->SetHeight(15);
    actionGroup_->SetAlign(TAlign::alClient);
    actionGroup_->beffect = 0;
    actionGroup_->bpr = 3;
    const char* hints[] = {"Take a copy of selected items.",
                           "Remove selected items after copying them.",
                           "Insert duplicates of the items you have copied",
                           "Delete selected items AND their source files.",
                           "Print selected items.",
                           "Email selected items.",
                           "Remove selected items from their playlist(s) WITHOUT deleting any source files.",
                           "Pictures -> Collage or Music->playlist"};
    // The bound 8 has to match both the hints and the captions of the group. A new button needs a
    // caption, a hint, a higher bound and a branch in ActionClick.
    for (int i = 0; i < 8; ++i) actionGroup_->Sethint(i, hints[i]);
    actionGroup_->Relayout();
    actionGroup_->Clicked = [this](int n) { ActionClick(n); };

    // 10. The list manager.
    listMan_ = std::make_unique<tNVListManager>(env_);
    listMan_->OnChange = [this](TObject*) { Setviewindicators(); };
    // The hooks let the list manager work this class's panels without knowing the class. They
    // capture this, which is why the destructor drops the list manager while the panels still
    // exist.
    listMan_->hooks.HideCommandPanel = [this] { commandPanel_->Hide(); };
    listMan_->hooks.ShowCommandPanel = [this] {
        commandPanel_->Show();
        commandPanel_->BringToFront();
    };
    // A collage starts from the picture area's wallpaper while it shows.
    listMan_->hooks.ShownWallpaper = [this]() -> const TBitmap* {
        // Null stands for "no wallpaper showing": no image control, a hidden one or an empty
        // picture. Otherwise the pointer refers to the image's own bitmap, which the caller does
        // not own.
        if (!wallImage_ || !wallImage_->Visible() || wallImage_->Picture().Empty()) return nullptr;
        return &wallImage_->Picture().Bitmap();
    };
    settle();

    // 11, 12. The keywords panel and the cataloguer.
    kwPanel_ = new tNVKWPanel(viewing ? viewing : form_, env_);
    env_->AKWPanel = kwPanel_;
    {
        tNVListManager* lm = listMan_.get();
        // Collects the items afresh on each call, so the keywords panel sees the pictures on
        // display at that moment. Pictures without a play item are left out.
        auto displayed = [lm] {
            std::vector<tNVPlayItem*> items;
            for (tNVPicture* p : lm->Displayed())
                if (p->PlayItem()) items.push_back(p->PlayItem());
            return items;
        };
        // Returns a copy of the selection, so later changes to the list box do not alter what the
        // caller holds. With no contents panel or no selection list the result is empty.
        auto selected = [lm] {
            const tNVListbox1* contents = lm->ContentsPanel();
            const std::vector<tNVPlayItem*>* s = contents ? contents->SelectedItems() : nullptr;
            return s ? *s : std::vector<tNVPlayItem*>();
        };
        tNVKWPanel* panel = kwPanel_;
        lm->hooks.KeywordsShowItem = [panel, displayed, selected](tNVPlayItem* item) {
            panel->SetPI(item, displayed, selected);
        };
        lm->hooks.KeywordsRebuildTargets = [panel] { panel->SetUpTargetList(); };
    }
    // The environment keeps this callback, which captures this, so the destructor has to clear it.
    env_->OnShowKeywords = [this](int mode) { kwPanel_->Showkw(mode); };
    cataloguer_ = frame<tNVDirectoryCat>(centre ? centre : form_);
    cataloguer_->SetUp(env_);
    env_->ACataloguer = cataloguer_;

    // 13. The first build of the contents.
    listMan_->RefreshList(true);
    settle();
    sidePanel_->Hide();
    settle();
    settle();

    // 14 to 16.
    Setviewindicators();
    options_->SetUp(env_);
    wallpaper_->SetUp(env_);
    open_->SetUp(env_);
    search_->SetUp(env_);
    welcome_->SetUp(env_);
    stamp_->SetUp(env_);
    settle();
    listMan_->Setmode(false);
    // Set last and cleared first in the destructor, so built_ is true only while construction is
    // complete and teardown has not begun.
    built_ = true;
}

// Takes things down in a fixed order: flags and callbacks first, then the wallpaper frame's
// cleanup, the list manager, and last the frames tied to the environment.
tNVDisplayManager::~tNVDisplayManager() {
    built_ = false;
    env_->closing = true;
    // The environment may outlive this object, and the callback would then call through a dead
    // pointer.
    env_->OnShowKeywords = nullptr;
    if (wallpaper_) wallpaper_->Cleanup();
    // Released by hand and not left to member destruction, because its hooks use the command
    // panel, the wallpaper image and the keywords panel, which are still there at this point.
    listMan_.reset();
    // The frames that hold on to the environment (its listeners, its styled
    // controls) go now: the environment may go before the window that holds
    // them.
    delete kwPanel_;
    kwPanel_ = nullptr;
    delete search_;
    // Nulled because hideframes walks this pointer and skips only null ones; the same holds for
    // stamp_ below.
    search_ = nullptr;
    delete stamp_;
    stamp_ = nullptr;
}

// Flattens the selected-items menu into one column of buttons, going down one level of sub-menus.
// Captions, hints and clickTable_ grow together, so button n belongs to entry n in each, and
// controlclick2 relies on that. Visibility is read only now; an entry shown or hidden later does
// not change the buttons.
void tNVDisplayManager::buildMirror() {
    std::vector<std::string> captions;
    std::vector<std::string> hintsOf;
    clickTable_.clear();
    if (auto* menu = dynamic_cast<TMenuItem*>(env_->Aselecteditems)) {
        for (int i = 0; i < menu->Count(); ++i) {
            TMenuItem* e = menu->Items(i);
            if (!e->Visible()) continue;
            // Only a plain entry becomes a button here. A separator also has no children, so it
            // falls through to the loop below, which runs zero times and adds nothing.
            if (e->Count() == 0 && e->Caption() != "-") {
                captions.push_back(StripHotkey(e->Caption()));
                hintsOf.push_back(e->Hint());
                clickTable_.push_back(MirrorEntry{e});
                continue;
            }
            // The parent's caption goes in front of each child, since the flat column loses the
            // nesting: a parent "Rotate" with a child "Left" gives "Rotate  Left".
            const std::string prefix = StripHotkey(e->Caption());
            for (int j = 0; j < e->Count(); ++j) {
                TMenuItem* sub = e->Items(j);
                if (!sub->Visible()) continue;
                captions.push_back(prefix + "  " + StripHotkey(sub->Caption()));
                hintsOf.push_back(sub->Hint());
                clickTable_.push_back(MirrorEntry{sub});
            }
        }
    }
    if (captions.empty()) return;  // a group of no buttons says "no caps"
    mirror_ = new tNVButtonGroup(commandPanel_, captions, {}, nullptr, false, false);
    mirror_->SetAlign(TAlign::alTop);
    mirror_->SetBevelWidth(1);
    mirror_->beffect = 1;
    mirror_->SetBevelOuter(TBevelCut::bvNone);
    // Allows 17 pixels for each button, so ten captions give a height of 170.
    mirror_->SetHeight(static_cast<int>(captions.size()) * 17);
    for (size_t i = 0; i < hintsOf.size(); ++i) mirror_->Sethint(static_cast<int>(i), hintsOf[i]);
    mirror_->Relayout();
    mirror_->Clicked = [this](int n) { controlclick2(n); };
    commandPanel_->SetHeight(mirror_->Top() + mirror_->Height());
}

// The numbers follow the order of the captions given to viewGroup_ in the constructor, so moving a
// caption means moving its case.
void tNVDisplayManager::viewclick(int n) {
    welcome_->Hide();
    switch (n) {
        case 0: listMan_->Setmode(!env_->Fullscreennow); break;
        case 1: env_->Request(this, reqclearall); break;
        case 2:
            // The flag is flipped before the request, so that the pictures are resized by the new
            // setting. The call after the switch then recolours the indicator.
            env_->Stretchit = !env_->Stretchit;
            env_->Request(this, reqresizepics);
            break;
        case 3:
            env_->Shrinkit = !env_->Shrinkit;
            env_->Request(this, reqresizepics);
            break;
        case 4: showframe(wallpaper_); break;
        case 5: GeneralRequest(2); break;
        case 6:
            env_->fillit = !env_->fillit;
            env_->Request(this, reqresizepics);
            break;
        default: break;
    }
    Setviewindicators();
}

void tNVDisplayManager::controlclick1(int n) {
    // Cases 0 to 4 match the caption order of commandGroup_ in the constructor.
    switch (n) {
        case 0: newpl(); break;
        case 1:
            // The commands are optional callbacks, and calling an empty std::function throws,
            // hence the test.
            if (listMan_->commands.NewDataBase) listMan_->commands.NewDataBase();
            break;
        case 2: showframe(search_); break;
        case 3: NewPassWord(); break;
        case 4:
            // Set up again at each opening, before the frame is shown, in addition to the set-up
            // during construction.
            options_->SetUp(env_);
            options_->readytoshow();
            showframe(options_);
            break;
        case 5: showframe(stamp_); break;
        case 6: showframe(sizes_); break;
        default: break;
    }
}

// Runs the menu entry behind mirror button n. The panel is hidden first, even when n is out of
// range and nothing else happens.
void tNVDisplayManager::controlclick2(int n) {
    commandPanel_->Hide();
    if (n < 0 || n >= static_cast<int>(clickTable_.size())) return;
    TMenuItem* e = clickTable_[static_cast<size_t>(n)].item;
    // The sender passed on is this manager and not the menu item, so a handler reached this way
    // cannot count on its sender being the entry clicked.
    if (e && e->OnClick) e->OnClick(this);
}

// Hiding everything first means showframe finds the open frame hidden and shows it. A second click
// therefore does not close it, unlike the frames that go straight to showframe.
void tNVDisplayManager::group2click(int n) {
    hideframes();
    open_->prime();
    if (n == 0) showframe(open_);
    if (n == 1) open_->acquire();
    if (n == 2) open_->opendialog();
}

void tNVDisplayManager::ActionClick(int n) {
    // Request codes indexed by button: "Copy" is 0 and sends 25, "Email" is 5 and sends 24. The -1
    // only holds the place of button 3, "Delete", which the next line keeps out of this path.
    static constexpr int codes[] = {25, 26, 27, -1, 13, 24};
    if (n >= 0 && n <= 5 && n != 3) GeneralRequest(codes[n]);
    // "Delete" and "Remove" share one command and differ only in the flag: true also deletes the
    // source files, false leaves them on disk.
    if (n == 3) DeleteItems(true);
    if (n == 6) DeleteItems(false);
    if (n == 7) playall();
    if (n == 8) env_->Request(this, reqshowwindow);
}

// Brings the view buttons into line with the environment's flags. It changes no flag itself, so it
// has to be called after each change to diagmode, Stretchit or Shrinkit.
void tNVDisplayManager::Setviewindicators() {
    if (env_->diagmode) {
        viewGroup_->ButEnabled(5, true);
        viewGroup_->SetCap(5, "build help");
        if (auto* b = dynamic_cast<TMenuItem*>(env_->Abuild)) b->SetVisible(true);
    } else {
        viewGroup_->ButEnabled(5, false);
        viewGroup_->SetCap(5, " ");
    }
    // TColor holds blue, green and red from the high byte down, so 0x8000 is green for on and 0xFF
    // is red for off.
    viewGroup_->SetIndCol(2, env_->Stretchit ? TColor(0x8000) : TColor(0xFF));
    viewGroup_->SetIndCol(3, env_->Shrinkit ? TColor(0x8000) : TColor(0xFF));
}

void tNVDisplayManager::hideframes() {
    // The null test covers frames that the destructor has already deleted.
    for (TControl* f : std::initializer_list<TControl*>{options_, wallpaper_, open_, stamp_, search_, welcome_, sizes_})
        if (f) f->Hide();
}

void tNVDisplayManager::showframe(TFrame* f) {
    // Has to be read before hideframes, which would make it false every time. It turns the call
    // into a toggle: asking for the frame already on show only hides it. A null frame hides them
    // all.
    const bool wasVisible = f && f->Visible();
    hideframes();
    if (!f) return;
    f->SetLeft(200);
    f->SetTop(200);
    if (!wasVisible) {
        f->Show();
        f->BringToFront();
    }
}

// May be called more than once; each call shows the welcome frame, but only the first fills the
// wallpaper choices.
void tNVDisplayManager::phase2() {
    welcome_->Show();
    welcome_->BringToFront();
    if (!wallpaperFilled_) {
        // Set before the call because PopulateWallpaper processes events, and a second phase2
        // arriving in the middle would otherwise start another fill.
        wallpaperFilled_ = true;
        PopulateWallpaper();
    }
}

void tNVDisplayManager::phase3() { welcome_->phase3(); }

// Offers six fixed colours, then one bitmap for each JPEG in WallpaperFolder. The files are loaded
// through a temporary playlist under the root playlist, which is cleared once the bitmaps have
// been handed over. Without files or a MakePlayItems callback only the colours are offered.
void tNVDisplayManager::PopulateWallpaper() {
    for (TColor c : {clBlack, clMenu, clHighlight, clActiveCaption, clInactiveCaption, clAppWorkSpace})
        wallpaper_->NewColor(c);
    const std::vector<std::string> files = jpegsIn(WallpaperFolder);
    if (!files.empty() && env_->MakePlayItems) {
        TStringList list;
        for (const std::string& f : files) list.Add(f);
        if (auto* made = dynamic_cast<tNVPlayList*>(env_->MakePlayItems(list, listMan_->RootPlaylist(), "hitempczz"))) {
            if (made->OwnerItem) made->OwnerItem->Toggle(this, false, false);
            // Walks by index and reads the size each time, since the events handled in settle()
            // may change the playlist and would invalidate iterators.
            for (size_t i = 0; i < made->Items().size(); ++i) {
                settle();
                // The loop condition was tested before settle(), so the index is checked again
                // before it is used.
                if (i >= made->Items().size()) break;
                tNVPlayItem* item = made->Items()[i];
                if (item->TypeTag != "jpeg") continue;
                item->Wallpaper = false;
                wallpaper_->NewBitmap(item->GetBitMap());
                // Remembers the first JPEG item for playfirstpi. The pointer is borrowed from the
                // playlist and has to be dropped when the list is emptied below.
                if (!firstWallpaper_) firstWallpaper_ = item;
            }
        }
    }
    if (wallImage_) wallImage_->Hide();
    env_->Request(this, reqclearall);
    env_->Request(this, reqresetall);
    firstWallpaper_ = nullptr;  // request 20 emptied the root playlist
    // Selects by index, so it comes after all colours and bitmaps have been added.
    wallpaper_->paste(env_->wallindex);
    settle();
}

// Asks for a key and takes one of two paths. An answer equal to diagword turns diagmode on and
// shows the diagnostic box; any other answer refreshes the list and starts a new item.
void tNVDisplayManager::NewPassWord() {
    std::string answer;
    nvText::NewSecretKey(answer, env_->diagword);
    // An empty answer never counts as a match, even if diagword is empty too.
    if (!answer.empty() && answer == env_->diagword) {
        welcome_->tnvspeedbut1->Show();
        env_->diagmode = true;
        // The box is made once and kept in the environment; later matches show the same one again.
        if (!env_->DiagListbox) {
            TWinControl* owner = win(env_->ACentrePanel);
            if (!owner) owner = form_;
            env_->DiagListbox = new tNVDiagBox(env_, owner);
        }
        if (auto* box = dynamic_cast<tNVDiagBox*>(env_->DiagListbox)) {
            box->Show();
            box->BringToFront();
        }
        Setviewindicators();
        return;
    }
    listMan_->RefreshList(false);
    listMan_->NewItem(nullptr);
}

// A GeneralRequest hook replaces the list manager's own handling; the two are never both run.
void tNVDisplayManager::GeneralRequest(int code) {
    if (listMan_->hooks.GeneralRequest)
        listMan_->hooks.GeneralRequest(code);
    else
        listMan_->GeneralRequest(code);
}

// Defines a method that runs the list manager command of the same purpose, or does nothing while
// that command is unset. Two names are needed because they can differ in spelling, as with
// savelist and SaveList.
#define ORV_FORWARD(name, field)                                       \
    void tNVDisplayManager::name() {                                   \
        if (listMan_->commands.field) listMan_->commands.field();      \
    }
ORV_FORWARD(BatchName, BatchName)
ORV_FORWARD(playall, playall)
ORV_FORWARD(RandomPl, RandomPl)
ORV_FORWARD(printplaylist, printplaylist)
ORV_FORWARD(newpl, newpl)
ORV_FORWARD(CollapseItems, CollapseItems)
ORV_FORWARD(savelist, SaveList)
ORV_FORWARD(EncryptItems, encryptitems)
ORV_FORWARD(showrun, showrun)
#undef ORV_FORWARD

void tNVDisplayManager::PlayInt(int n) { listMan_->PlayInt(n); }

void tNVDisplayManager::DeleteItems(bool withFiles) {
    if (listMan_->commands.DeleteItems) listMan_->commands.DeleteItems(withFiles);
}

void tNVDisplayManager::BatchSize(bool reset, int width, int height) {
    if (listMan_->commands.BatchSize) listMan_->commands.BatchSize(reset, width, height);
}

void tNVDisplayManager::Extract() {
    // The flags are the reverse of those in ExtractThumbs, which is how the one command tells the
    // two jobs apart.
    if (listMan_->commands.Extract) listMan_->commands.Extract(false, true);
}

// Works with a border of 0 for the length of the extraction: calcthumbs runs after the border is
// cleared, and the old value returns only when the command is done. A border of 4 goes to 0 and
// back to 4.
void tNVDisplayManager::ExtractThumbs() {
    const int margin = env_->border;
    env_->border = 0;
    env_->calcthumbs(env_->stdwidth, env_->stdheight);
    if (listMan_->commands.Extract) listMan_->commands.Extract(true, false);
    env_->border = margin;
}

void tNVDisplayManager::showkw() { kwPanel_->Showkw(0); }
void tNVDisplayManager::trawlbutclick() { options_->addfolder(); }
void tNVDisplayManager::setAutoshowsizers(bool b) { env_->autoshowsizers = b; }

void tNVDisplayManager::Autoclassify(bool b) {
    env_->AutoClassify = b;
    // The flag has to be stored before this refresh for the rebuilt list to follow it; autothumbs
    // below works the same way.
    listMan_->RefreshList(true);
}

void tNVDisplayManager::autothumbs(bool b) {
    env_->autothumbs = b;
    listMan_->RefreshList(true);
}

void tNVDisplayManager::Shrink(bool a, bool b, bool c, bool d) {
    env_->shrink(a, b, c, d);
    listMan_->ResizeThePics();
}

void tNVDisplayManager::playfirstpi() {
    // The pointer is set only while PopulateWallpaper is running. After that it is null and the
    // call does nothing.
    if (firstWallpaper_) firstWallpaper_->Play(this, true, false, true, false, false);
}

}  // namespace orv
