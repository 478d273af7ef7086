/*
 * Builds the window's whole menu tree in one constructor and passes the clicks on. A click runs
 * the lambda that add() stored, which calls the entry's handler; from there it goes to the display
 * manager, to a request or callback of the environment, to the current play item, to the form or
 * to the desktop's opener. View flags live in the environment: SetCheckMarks copies them into the
 * marks, and the handlers keep the two in step afterwards. Hiding, registering and lettering work
 * on the finished tree. The display manager arrives later, and until then the clicks that need it
 * do nothing.
 */
#include "shell/panemenu.h"

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ShellOpen.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVListMan.h"

namespace orv {

namespace {

// A menu entry as the environment's lettering sees it.
class LetteredEntry : public tNVEnvironment::tNVMenuEntry {
public:
    // Wraps a menu item and, through this same constructor, everything below it, so one call
    // copies the shape of a whole submenu. The recursion ends at items without children; under
    // Presets1 it goes down through Applyapresetconfiguration1 to N11. The copy is a snapshot: an
    // item added to the menu later is not seen by it.
    explicit LetteredEntry(TMenuItem* item) : item_(item) {
        for (int i = 0; i < item->Count(); ++i) below_.emplace_back(item->Items(i));
    }
    // The count comes from the snapshot and not from the live item, so it agrees with the range
    // that Entry accepts.
    int Count() const override { return static_cast<int>(below_.size()); }
    tNVMenuEntry* Entry(int index) override {
        // An index outside 0 to Count() - 1 gives null, so a caller may probe past the end.
        if (index < 0 || index >= Count()) return nullptr;
        // The pointer goes into below_, which is not changed after construction. It stays good for
        // as long as this wrapper lives and must not be kept beyond that.
        return &below_[static_cast<size_t>(index)];
    }
    bool Visible() const override { return item_->Visible(); }
    std::string Caption() const override { return item_->Caption(); }
    // Writes through to the real menu item. That is why Letter can throw the wrappers away after
    // use and the new captions remain.
    void SetCaption(const std::string& caption) override { item_->SetCaption(caption); }

private:
    // Not owned: the item belongs to the menu and must outlive the wrapper.
    TMenuItem* item_;
    // Children are held by value, so the whole wrapper tree goes with its top. A vector of the
    // class still being defined is allowed as a member since C++17.
    std::vector<LetteredEntry> below_;
};

// The shell opens: the desktop's program for a file, page or mail link; a
// failure says nothing, and an empty target (no address set) opens nothing.
void open(const std::string& target) {
    if (!target.empty()) ui::ShellOpen(target);
}

}  // namespace

// Creates the entries in the order they appear, since add() appends to its parent. A parent must
// therefore be added before its children, and moving a line moves the entry in the menu. The tags
// matter to HideSwitchedOff: 0 is left alone, 5 marks an optional entry and any other value names
// an edition. Entries made hidden still exist and can be found by name.
tNVMainMenu::tNVMainMenu(tNVEnvironment* env, TForm* form) : env_(env), form_(form) {
    MainMenu1 = new TMainMenu(form);
    MainMenu1->Name = "MainMenu1";
    TMenuItem* root = MainMenu1->Items();
    using M = tNVMainMenu;

    File1 = add(root, "File1", "&1.File", 0, false, nullptr);
    // The ways to open files and acquire pictures show: nothing else in
    // the window reaches the open panel, its dialog or the scanners.
    add(File1, "Open1", "Open one or more files", 0, true, &M::Open1Click);
    add(File1, "Acquireimagesfromcamerascanner1", "Acquire images from camera / scanner", 0, true,
        &M::Acquireimagesfromcamerascanner1Click);
    // A caption of exactly "-" makes a separator line. Separators get names as well, so they take
    // up names that another entry must not reuse.
    add(File1, "N1", "-", 0, false, nullptr);
    add(File1, "Makeanewplaylist1", "Make a new playlist", 0, false, &M::Makeanewplaylist1Click);
    add(File1, "Makeanewdatabase1", "Make a new database", 5, false, &M::Makeanewdatabase1Click);
    add(File1, "N2", "-", 0, false, nullptr);
    add(File1, "Showtheopenstuffpanel1", "Use the advanced \"open\" panel", 0, true, &M::Showtheopenstuffpanel1Click);
    add(File1, "RecentDirectories1", "Recent Directories -", 0, false, &M::RecentDirectories1Click);
    add(File1, "Enterencryptionkey1", "Enter encryption key", 5, false, &M::Enterencryptionkey1Click);
    add(File1, "N3", "-", 0, false, nullptr);
    add(File1, "Addafoldertomonitor1", "Add a folder to monitor", 0, true, &M::Addafoldertomonitor1Click);
    add(File1, "Searchopenplaylistsanddatabases1", "Search", 0, true, &M::Searchopenplaylistsanddatabases1Click);
    add(File1, "Quit1", "Quit ", 0, true, &M::Quit1Click);

    // Made hidden as a whole. The visible flags of the entries below count once this top entry
    // itself is shown; Register hands it to the environment.
    TMenuItem* s = selecteditems1 = add(root, "selecteditems1", "&2.Selected playitems-", 0, false, nullptr);
    add(s, "Copy1", "'Copy' the selected playitems (ctrl c)", 0, false, &M::Copy1Click);
    add(s, "Cut1", "'Cut' the selected playitems (ctrl x)", 0, false, &M::Cut1Click);
    add(s, "Paste1", "'Paste' playitems (ctrl v)", 0, false, &M::Paste1Click);
    add(s, "N8", "-", 0, false, nullptr);
    // The parent's own handler is empty: the work is done by the format entries below it. They are
    // made visible, but they can be reached only while this parent shows.
    TMenuItem* conv = add(s, "BatchConvert1", "Batch Convert -", 0, false, &M::BatchConvert1Click);
    add(conv, "tobmpbitmap1", " - to '.bmp' ", 0, true, &M::tobmpbitmap1Click);
    add(conv, "togifgraphicinterchangeformat1", " - to '.gif' ", 0, true, &M::togifgraphicinterchangeformat1Click);
    add(conv, "tojpgjointphotographicexpertsgroup1", " - to '.jpg' ", 0, true,
        &M::tojpgjointphotographicexpertsgroup1Click);
    add(conv, "topngprogrammableinterchangenetworkgroup1", " - to '.png' ", 0, true,
        &M::topngprogrammableinterchangenetworkgroup1Click);
    add(conv, "totifbitmap1", " - to '.tif' ", 0, true, &M::totifbitmap1Click);
    // Tag 1 keeps this entry for edition 1: HideSwitchedOff hides it when called with another
    // edition number.
    add(s, "Classifyaddkeywordstothem1", "Classify (add keywords to) them.", 1, false,
        &M::Classifyaddkeywordstothem1Click);
    add(s, "Collage1", "Collage (F3)", 0, true, &M::Collage1Click);
    add(s, "Deletethem1", "Delete them", 0, true, &M::Deletethem1Click);
    add(s, "Desciptions1", "Description(s)", 0, true, &M::Desciptions1Click);
    add(s, "Emailpictures1", "Email pictures", 0, true, &M::Emailpictures1Click);
    // Entry name and handler name differ here. Find looks for the entry name, so the handler's
    // name would not find this entry.
    add(s, "EncryptDecryptSelecteditems1", "Encrypt or decrypt them.", 5, false, &M::Encrypt1Click);
    add(s, "ExtractSelectedItems2", "Extract them from their database into files.", 5, false,
        &M::ExtractSelectedItems1Click);
    add(s, "MakeanewcategoryforSelectedItems1", "Make a new category or sublist for them.", 0, false,
        &M::Collapse1Click);
    add(s, "Duplicatthem1", "Make duplicates (clones) of them.", 1, false, &M::Duplicatthem1Click);
    add(s, "Makewebpages1", "Make webpages", 0, false, &M::webpages1Click);
    add(s, "mirror1", "Mirror", 0, true, &M::mirror1Click);
    add(s, "Packdatabase1", "\"Pack\" one or more databases.", 5, false, &M::Packdatabase1Click);
    add(s, "Playthemall1", "Play all of them together.", 1, false, &M::Playthemall1Click);
    add(s, "Printplaylists1", "Print playlist(s)", 0, true, &M::Printplaylists1Click);
    add(s, "Printthem1", "Print them", 0, true, &M::Printthem1Click);
    add(s, "Removethem1", "Remove them", 0, false, &M::Removethem1Click);
    TMenuItem* ren = add(s, "Renamethem1", "Rename them -", 0, true, &M::Renamethem1Click);
    add(ren, "singleitem1", "single item", 0, true, &M::singleitem1Click);
    add(ren, "asasequence1", "as a sequence", 0, true, &M::asasequence1Click);
    add(ren, "addaprefix1", "add a prefix", 0, true, &M::addaprefix1Click);
    add(ren, "addasuffix1", "add a suffix", 0, true, &M::addasuffix1Click);
    TMenuItem* res = add(s, "Resizethem1", "Resize them", 0, true, &M::Resizethem1Click);
    add(res, "Selectnewsizeforthem1", "Select new size for them", 0, true, &M::Selectnewsizeforthem1Click);
    add(res, "Saveplayitems1", "Save playitem files based on settings", 0, true, &M::Saveplayitems1Click);
    add(res, "BatchSize1", "Make them all the same size.", 0, true, &M::BatchSize1Click);
    add(res, "Resettofullsize1", "Reset them to full size.", 0, true, &M::Resettofullsize1Click);
    add(s, "Saveplaylistsandplayitems1", "Save playlists", 0, false, &M::Saveplaylistsandplayitems1Click);
    TMenuItem* sort = add(s, "Sort1", "Sort", 0, true, &M::Sort1Click);
    add(sort, "AlphaSort1", "Sort into ascending order.", 0, true, &M::AlphaSort1Click);
    add(sort, "SortDescending1", "Sort into descending order", 0, true, &M::SortDescending1Click);
    add(sort, "Sortthemintoarandomorder1", "Sort them into a random order", 0, true,
        &M::Sortthemintoarandomorder1Click);
    add(s, "soundfile1", "Sound file", 0, false, &M::soundfile1Click);
    TMenuItem* th = add(s, "Thumbnails1", "Thumbnails", 0, false, &M::Thumbnails1Click);
    add(th, "SaveAsThumbnails1", "Make \"thumbnail\" sized copies of them.", 1, true, &M::SaveAsThumbnails1Click);
    add(th, "ShowSelectedItemsasthumbnails2", "Make \"thumbnail\" page(s) of them.", 1, true,
        &M::ShowSelectedItemsasThumbnails1Click);
    add(s, "Wallpaperonoff1", "Turn their \"wallpaper\"  option on/off", 1, false, &M::Wallpaperonoff1Click);
    add(s, "desktop1", "Use the picture for my window's desktop", 1, false, &M::desktop1Click);
    add(s, "nothing1", "Nothing!  (cancel out of this menu)", 0, false, &M::nothing1Click);

    TMenuItem* e = EditCurrentPlayitem1 = add(root, "EditCurrentPlayitem1", "&3.Edit playitem-", 0, false, nullptr);
    // The nine alignment entries send edit codes row by row from 30: one more for each column,
    // three more for each row. Bottom right is row 2, column 2 counted from 0, so 30 + 6 + 2 = 38.
    TMenuItem* al = add(e, "Alignment1", "Alignment", 0, true, nullptr);
    add(al, "Topleft1", "Top left", 0, true, &M::Topleft1Click);
    add(al, "Topcentre1", "Top centre", 0, true, &M::Topcentre1Click);
    add(al, "Topright1", "Top right", 0, true, &M::Topright1Click);
    add(al, "Centreleft1", "Centre left", 0, true, &M::Centreleft1Click);
    add(al, "Centrecentre1", "Centre centre", 0, true, &M::Centrecentre1Click);
    add(al, "Centreright1", "Centre right", 0, true, &M::Centreright1Click);
    add(al, "Bottomleft1", "Bottom left", 0, true, &M::Bottomleft1Click);
    add(al, "Bottomcentre1", "Bottom centre", 0, true, &M::Bottomcentre1Click);
    add(al, "Bottomright1", "Bottom right", 0, true, &M::Bottomright1Click);
    add(e, "Clear1", "Clear", 0, true, &M::Clear1Click);
    add(e, "Clearall1", "Clear all", 0, true, &M::Clearall1Click);
    TMenuItem* col = add(e, "Colors1", "Colors", 0, true, nullptr);
    add(col, "AutoColor1", "Auto Color", 0, true, &M::AutoColor1Click);
    add(col, "Turnpicturesepia1", "Turn picture sepia", 0, true, &M::Turnpicturesepia1Click);
    add(col, "Blackandwhite1", "Black and white", 0, true, &M::Blackandwhite1Click);
    add(col, "Undoredocolors1", "Undo / redo colors", 0, true, &M::Undoredocolors1Click);
    add(e, "Crop1", "Crop", 0, true, &M::Crop1Click);
    add(e, "Delete1", "Delete", 0, true, &M::Delete1Click);
    add(e, "Description1", "Description", 0, true, &M::Description1Click);
    add(e, "Keywords1", "Keywords", 0, true, &M::Keywords1Click);
    add(e, "Name1", "Name", 0, true, &M::Name1Click);
    TMenuItem* ori = add(e, "Orientation1", "Orientation", 0, true, nullptr);
    add(ori, "Fliphorizontal1", "Flip horizontally", 0, true, &M::Fliphorizontal1Click);
    add(ori, "Flipvertically1", "Flip vertically", 0, true, &M::Flipvertically1Click);
    add(ori, "Rotateright1", "Rotate right", 0, true, &M::Rotateright1Click);
    add(ori, "Rotateleft1", "Rotate left", 0, true, &M::Rotateleft1Click);
    TMenuItem* pre = add(e, "Presets1", "Presets", 0, true, nullptr);
    TMenuItem* apply = add(pre, "Applyapresetconfiguration1", "Apply a preset configuration", 0, true, nullptr);
    // Position i in this table and in the next belongs to the entry labelled i + 1, so the order
    // of the handlers must follow the labels. Each table needs ten handlers, because the loops
    // below run over exactly ten places.
    static const Handler applies[] = {&M::N11Click, &M::N21Click, &M::N31Click, &M::N41Click, &M::N51Click,
                                      &M::N61Click, &M::N71Click, &M::N81Click, &M::N91Click, &M::N101Click};
    static const Handler saves[] = {&M::N12Click, &M::N22Click, &M::N32Click, &M::N42Click, &M::N52Click,
                                    &M::N62Click, &M::N72Click, &M::N82Click, &M::N92Click, &M::N102Click};
    for (int i = 0; i < 10; ++i) {
        // The first pass gives the label "1" and the name "N11", the last one "10" and "N101". The
        // final 1 marks the apply entries; the save entries end in 2, which keeps the two sets of
        // names apart. The temporary string behind c_str() lives until add() has returned.
        const std::string n = std::to_string(i + 1);
        add(apply, ("N" + n + "1").c_str(), n.c_str(), 0, true, applies[i]);
    }
    TMenuItem* save =
        add(pre, "Savethisconfigurationasapreset1", "Save this configuration as a preset", 0, true, nullptr);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        add(save, ("N" + n + "2").c_str(), n.c_str(), 0, true, saves[i]);
    }
    add(e, "Print1", "Print", 0, true, &M::Print1Click);
    add(e, "Redeyefix1", "Redeye fix", 0, true, &M::Redeyefix1Click);
    TMenuItem* rst = add(e, "Reset1", "Reset", 0, true, nullptr);
    add(rst, "Fullsize1", "Full size", 0, true, &M::Fullsize1Click);
    add(rst, "Normalorientation1", "Normal orientation", 0, true, &M::Normalorientation1Click);
    add(rst, "Removeborders1", "Remove borders", 0, true, &M::Removeborders1Click);
    add(rst, "Removecropping1", "Remove cropping", 0, true, &M::Removecropping1Click);
    add(rst, "Removeeffects1", "Remove effects", 0, true, &M::Removeeffects1Click);
    add(rst, "Resetalltheabove1", "Reset all the above", 0, true, &M::Resetalltheabove1Click);
    // Despite a name like those of the separators N1 to N3, this is a real entry with a caption
    // and a handler.
    add(e, "N4", "Save", 0, true, &M::N4Click);
    add(e, "Sendtoback1", "Send to back", 0, true, &M::Sendtoback1Click);
    add(e, "Sizesetc1", "Sizes, borders, effects etc", 0, true, &M::Sizesetc1Click);

    // This top entry and Help are made visible, unlike the two before them.
    TMenuItem* v = ViewingArea1 = add(root, "ViewingArea1", "&4.Viewing area", 0, true, nullptr);
    add(v, "Clearallthepics1", "Clear all the pics", 0, true, &M::Clearallthepics1Click);
    add(v, "Fullscreennow1", "Full screen now", 0, true, &M::Fullscreennow1Click);
    add(v, "SElectawallpaper1", "Select a wallpaper", 0, true, &M::SElectawallpaper1Click);
    // This entry and the next three are made hidden, yet they must stay in the tree: SetCheckMarks
    // looks them up by name and uses the result without a null test.
    add(v, "Showinfoblock1", "Show info block", 0, false, &M::Showinfoblock1Click);
    add(v, "Showbasebarcontrols1", "Show 'basebar'controls", 0, false, &M::Showbasebarcontrols1Click);
    add(v, "Show21", "Show Contents Controls", 0, false, &M::Show21Click);
    add(v, "Showsidebarcontrols1", "Show 'sidebar' controls", 0, false, &M::Showsidebarcontrols1Click);
    add(v, "Shrinkpicstofit1", "Shrink pics to fit", 0, true, &M::Shrinkpicstofit1Click);
    add(v, "Stretchpicstofit1", "Stretch pics to fit", 0, true, &M::Stretchpicstofit1Click);
    add(v, "AdjustPicstoFill1", "Adjust Pics to Fill", 0, true, &M::AdjustPicstoFill1Click);

    TMenuItem* h = Help1 = add(root, "Help1", "&5.Help", 0, true, nullptr);
    add(h, "About1", "About", 0, true, &M::About1Click);
    add(h, "emailus1", "email us", 0, true, &M::emailus1Click);
    add(h, "Help2", "Help", 0, true, &M::Help2Click);
    add(h, "Visitourwebsite1", "Visit our website", 0, true, &M::Visitourwebsite1Click);
    add(h, "Showsplashscreen1", "Show splash screen", 0, true, &M::Showsplashscreen1Click);
    // Kept in a field because Register passes it to the environment. The submenu is made hidden,
    // so its three entries cannot be reached through the menu until it is shown.
    build1 = add(h, "build1", "build", 0, false, nullptr);
    add(build1, "build2", "build", 0, true, &M::build1Click);
    add(build1, "makertfs1", "make rtfs", 0, true, &M::makertfs1Click);
    add(build1, "textonly1", "textonly", 0, true, &M::textonly1Click);
}

// Deletes nothing itself: the form owns the menu, and the menu is the owner given to the items.
tNVMainMenu::~tNVMainMenu() = default;

// Makes one entry, appends it to the parent and records it for Find. The owner is the menu, while
// the parent only sets its place in the tree. The hint is the caption without its hotkey mark, so
// "&1.File" gives "1.File", and a separator gets an empty hint. Captions such as " - to '.bmp' "
// start with a space and so keep their hint.
TMenuItem* tNVMainMenu::add(TMenuItem* parent, const char* name, const char* caption, int tag, bool visible,
                            Handler h) {
    auto* item = new TMenuItem(MainMenu1);
    item->Name = name;
    item->Tag = tag;
    item->SetCaption(caption);
    // The long hint reaches the status line while the entry is highlighted.
    item->SetHint(caption[0] == '-' && caption[1] == 0 ? "" : StripHotkey(caption));
    item->SetVisible(visible);
    // A null handler leaves OnClick unset, as for parents that only open a submenu. The lambda
    // holds a bare this pointer, so this object must live for as long as the entries can be
    // clicked.
    if (h) item->OnClick = [this, h](TObject* sender) { (this->*h)(sender); };
    parent->Add(item);
    // Takes in separators and nested entries too, in the order of creation. This flat list lets
    // Find reach any depth without walking the tree.
    entries_.push_back(item);
    return item;
}

// Goes through the flat list from the front, so with duplicate names the entry created first would
// win. Callers in this class use the result at once, so a renamed entry must be renamed in their
// calls too.
TMenuItem* tNVMainMenu::Find(const std::string& name) const {
    for (TMenuItem* e : entries_)
        if (e->Name == name) return e;
    return nullptr;
}

// Works in two passes and only ever hides: a later call with other arguments does not bring an
// entry back, and an entry made hidden stays hidden. Both passes read the tags of the entries
// directly below a top-level menu; deeper entries go with the parent that holds them.
void tNVMainMenu::HideSwitchedOff(bool optionalOn, int edition) {
    TMenuItem* root = MainMenu1->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* top = root->Items(i);
        if (top->Count() == 0 || top->IsLine()) continue;
        for (int j = 0; j < top->Count(); ++j)
            if (top->Items(j)->Tag == 5 && !optionalOn) top->Items(j)->SetVisible(false);
    }
    // Tag 5 is left out here because the first pass has already decided on it. With edition 2,
    // "Duplicatthem1" with tag 1 is hidden; with edition 1 it keeps the state it was made with.
    for (int j = 0; j < selecteditems1->Count(); ++j) {
        TMenuItem* entry = selecteditems1->Items(j);
        if (entry->Tag != 0 && entry->Tag != 5 && entry->Tag != edition) entry->SetVisible(false);
    }
}

// Also gives the environment the form as its mainform, which may be null if none was passed to the
// constructor. The menus handed over remain owned as before.
void tNVMainMenu::Register() {
    env_->Aselecteditems = selecteditems1;
    env_->Abuild = build1;
    env_->AMainMenu = MainMenu1;
    env_->mainform = form_;
}

// Copies one way, from the flags to the marks. Run it before the user can click, since toggleFlag
// starts from the mark and not from the flag. Each name must match an entry made in the
// constructor, because a null from Find is not caught.
void tNVMainMenu::SetCheckMarks() {
    Find("Stretchpicstofit1")->SetChecked(env_->Stretchit);
    Find("Shrinkpicstofit1")->SetChecked(env_->Shrinkit);
    Find("AdjustPicstoFill1")->SetChecked(env_->fillit);
    Find("Show21")->SetChecked(env_->cgvisible);
    Find("Showsidebarcontrols1")->SetChecked(env_->showsidebar);
    Find("Showbasebarcontrols1")->SetChecked(env_->showbasebar);
    Find("Showinfoblock1")->SetChecked(env_->showinfo);
}

void tNVMainMenu::Letter() {
    TMenuItem* root = MainMenu1->Items();
    for (int i = 0; i < root->Count(); ++i) {
        // Each top-level entry gets a fresh wrapper and its own adjustmenus call, so the menus are
        // lettered independently of each other. The wrapper is gone after each turn, but the
        // captions it set stay on the items.
        LetteredEntry top(root->Items(i));
        env_->adjustmenus(top);
    }
}

// Does nothing without a form. Taking the menu away only detaches it: the tree, its marks and its
// hidden entries are kept for the next Attach(true).
void tNVMainMenu::Attach(bool on) {
    if (form_) form_->SetMenu(on ? MainMenu1 : nullptr);
}

// ---------------------------------------------------------------- routes

void tNVMainMenu::edit(int code) {
    // The callback may be unset, and then the click has no effect. Edit codes are a number space
    // of their own: 30 here is top left, while 30 sent through general() is the mirror entry.
    if (env_->OnEditPic) env_->OnEditPic(code);
}

// Note the swapped arguments: code first here, sender first in the environment's Request. The
// sender is what the handler chose, the form or null, and not the clicked entry.
void tNVMainMenu::request(int code, TObject* sender) { env_->Request(sender, code); }

void tNVMainMenu::general(int code) {
    // dm_ is null until SetDisplayManager has been called; a click before that is dropped.
    if (dm_) dm_->GeneralRequest(code);
}

// n counts from 0, one less than the label on the entry.
void tNVMainMenu::applyPreset(int n) {
    if (env_->presetclick) env_->presetclick(n);
}

// Uses the same numbering as applyPreset, so saving under "3" and applying "3" both pass 2.
void tNVMainMenu::savePreset(int n) {
    if (env_->presetclickr) env_->presetclickr(n);
}

// The mark leads and the flag follows: the flag gets the mark's new state and is not flipped by
// itself. If the mark were off while the flag was already true, the first click would turn the
// mark on and leave the flag as it was. The refresh comes last so that whoever answers it sees the
// new value.
void tNVMainMenu::toggleFlag(TMenuItem* entry, bool& flag) {
    entry->SetChecked(!entry->Checked());
    flag = entry->Checked();
    request(reqrefresh, form_);
}

// Defines a handler that makes one call on the display manager, if there is one. The call is
// pasted in with its arguments, so group2click(2) becomes dm_->group2click(2). Commas inside the
// call's own parentheses, as in BatchSize(false, 0, 0), do not split the macro argument.
#define ORV_DM(handler, call)                \
    void tNVMainMenu::handler(TObject*) {    \
        if (dm_) dm_->call;                  \
    }
// Needs no null test of its own, since general() makes it.
#define ORV_GR(handler, code) \
    void tNVMainMenu::handler(TObject*) { general(code); }
// For handlers that only send an edit code; the test for a missing callback is in edit().
#define ORV_EDIT(handler, code) \
    void tNVMainMenu::handler(TObject*) { edit(code); }
// Gives a declared handler an empty body, mainly for parent entries whose children do the work.
// The constructor takes the address of such handlers, so they need a definition.
#define ORV_NONE(handler) \
    void tNVMainMenu::handler(TObject*) {}

// ---- 1. File ----
ORV_DM(Open1Click, group2click(2))
ORV_DM(Acquireimagesfromcamerascanner1Click, group2click(1))
ORV_DM(Makeanewplaylist1Click, controlclick1(0))
ORV_DM(Makeanewdatabase1Click, controlclick1(1))
ORV_DM(Showtheopenstuffpanel1Click, group2click(0))
ORV_NONE(RecentDirectories1Click)
ORV_DM(Enterencryptionkey1Click, controlclick1(3))
ORV_DM(Addafoldertomonitor1Click, controlclick1(4))
ORV_DM(Searchopenplaylistsanddatabases1Click, controlclick1(2))
void tNVMainMenu::Quit1Click(TObject*) {
    if (form_) form_->Close();
}

// ---- 2. Selected playitems ----
ORV_GR(Copy1Click, 25)
ORV_GR(Cut1Click, 26)
ORV_GR(Paste1Click, 27)
ORV_NONE(BatchConvert1Click)
ORV_GR(tobmpbitmap1Click, 17)
ORV_GR(togifgraphicinterchangeformat1Click, 18)
ORV_GR(tojpgjointphotographicexpertsgroup1Click, 11)
ORV_GR(topngprogrammableinterchangenetworkgroup1Click, 20)
ORV_GR(totifbitmap1Click, 19)
ORV_DM(Classifyaddkeywordstothem1Click, showkw())
ORV_DM(Collage1Click, playall())
ORV_DM(Deletethem1Click, DeleteItems(true))
ORV_GR(Desciptions1Click, 16)
ORV_GR(Emailpictures1Click, 24)
ORV_DM(Encrypt1Click, EncryptItems())
ORV_DM(ExtractSelectedItems1Click, Extract())
ORV_DM(Collapse1Click, CollapseItems())
ORV_GR(Duplicatthem1Click, 4)
ORV_GR(webpages1Click, 7)
ORV_GR(mirror1Click, 30)
ORV_GR(Packdatabase1Click, 1)
ORV_DM(Playthemall1Click, playall())
ORV_GR(Printplaylists1Click, 12)
ORV_GR(Printthem1Click, 13)
ORV_DM(Removethem1Click, DeleteItems(false))
ORV_NONE(Renamethem1Click)
ORV_DM(singleitem1Click, BatchName())
ORV_DM(asasequence1Click, BatchName())
ORV_GR(addaprefix1Click, 22)
ORV_GR(addasuffix1Click, 23)
ORV_NONE(Resizethem1Click)
ORV_DM(Selectnewsizeforthem1Click, controlclick1(6))
ORV_GR(Saveplayitems1Click, 21)
ORV_DM(BatchSize1Click, BatchSize(false, 0, 0))
ORV_DM(Resettofullsize1Click, BatchSize(true, 0, 0))
ORV_GR(Saveplaylistsandplayitems1Click, 9)
ORV_NONE(Sort1Click)
ORV_GR(AlphaSort1Click, 14)
ORV_GR(SortDescending1Click, 29)
ORV_GR(Sortthemintoarandomorder1Click, 15)
ORV_GR(soundfile1Click, 28)
ORV_NONE(Thumbnails1Click)
ORV_DM(SaveAsThumbnails1Click, ExtractThumbs())
ORV_GR(ShowSelectedItemsasThumbnails1Click, 10)
ORV_GR(Wallpaperonoff1Click, 5)
ORV_GR(desktop1Click, 8)
ORV_NONE(nothing1Click)

// ---- 3. Edit playitem ----
ORV_EDIT(Topleft1Click, 30)
ORV_EDIT(Topcentre1Click, 31)
ORV_EDIT(Topright1Click, 32)
ORV_EDIT(Centreleft1Click, 33)
ORV_EDIT(Centrecentre1Click, 34)
ORV_EDIT(Centreright1Click, 35)
ORV_EDIT(Bottomleft1Click, 36)
ORV_EDIT(Bottomcentre1Click, 37)
ORV_EDIT(Bottomright1Click, 38)
void tNVMainMenu::Clear1Click(TObject*) { request(reqclearthis, nullptr); }
// Passes the form as sender, whereas Clear1Click above passes null with its own request code.
void tNVMainMenu::Clearall1Click(TObject*) { request(reqclearall, form_); }
ORV_EDIT(AutoColor1Click, 76)
ORV_EDIT(Turnpicturesepia1Click, 77)
ORV_EDIT(Blackandwhite1Click, 78)
ORV_EDIT(Undoredocolors1Click, 79)
ORV_EDIT(Crop1Click, 12)

void tNVMainMenu::Delete1Click(TObject*) {
    // The cast gives null both when there is no current item and when it is of another type.
    // Testing before the question means that nobody is asked to confirm a deletion that has no
    // target.
    auto* item = dynamic_cast<tNVPlayItem*>(env_->currentitem);
    if (!item) return;
    // Only a plain Yes deletes a file: closing the box keeps it.
    if (MessageDlg("Are you sure you want to delete that play item AND associated file?\n\r(Remember other play "
                   "items may also be accessing that file.)",
                   TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    // The true argument stands for the deletion that the question describes, file included.
    // Remove1Click makes the same call with false and asks nothing.
    item->OnDeletePic(form_, true);
}

ORV_EDIT(Description1Click, 1)
ORV_EDIT(Keywords1Click, 2)
ORV_EDIT(Name1Click, 0)
ORV_EDIT(Fliphorizontal1Click, 8)
ORV_EDIT(Flipvertically1Click, 9)
ORV_EDIT(Rotateright1Click, 10)
ORV_EDIT(Rotateleft1Click, 11)
void tNVMainMenu::N11Click(TObject*) { applyPreset(0); }
// The digits before the last give the label and the preset is one less: N21 applies preset 1 and
// N101 preset 9.
void tNVMainMenu::N21Click(TObject*) { applyPreset(1); }
void tNVMainMenu::N31Click(TObject*) { applyPreset(2); }
void tNVMainMenu::N41Click(TObject*) { applyPreset(3); }
void tNVMainMenu::N51Click(TObject*) { applyPreset(4); }
void tNVMainMenu::N61Click(TObject*) { applyPreset(5); }
void tNVMainMenu::N71Click(TObject*) { applyPreset(6); }
void tNVMainMenu::N81Click(TObject*) { applyPreset(7); }
void tNVMainMenu::N91Click(TObject*) { applyPreset(8); }
void tNVMainMenu::N101Click(TObject*) { applyPreset(9); }
void tNVMainMenu::N12Click(TObject*) { savePreset(0); }
void tNVMainMenu::N22Click(TObject*) { savePreset(1); }
void tNVMainMenu::N32Click(TObject*) { savePreset(2); }
void tNVMainMenu::N42Click(TObject*) { savePreset(3); }
void tNVMainMenu::N52Click(TObject*) { savePreset(4); }
void tNVMainMenu::N62Click(TObject*) { savePreset(5); }
void tNVMainMenu::N72Click(TObject*) { savePreset(6); }
void tNVMainMenu::N82Click(TObject*) { savePreset(7); }
void tNVMainMenu::N92Click(TObject*) { savePreset(8); }
void tNVMainMenu::N102Click(TObject*) { savePreset(9); }
ORV_EDIT(Print1Click, 7)
ORV_EDIT(Redeyefix1Click, 4)
ORV_EDIT(Fullsize1Click, 70)
ORV_EDIT(Normalorientation1Click, 71)
ORV_EDIT(Removeborders1Click, 72)
ORV_EDIT(Removecropping1Click, 73)
ORV_EDIT(Removeeffects1Click, 74)
ORV_EDIT(Resetalltheabove1Click, 75)
void tNVMainMenu::N4Click(TObject*) { request(reqsavepicture, form_); }
// Goes out as an environment request with the form as sender, not as an edit code like its
// neighbours.
void tNVMainMenu::Sendtoback1Click(TObject*) { request(reqsendtoback, form_); }
ORV_EDIT(Sizesetc1Click, 4)

// ---- 4. Viewing area ----
ORV_DM(Clearallthepics1Click, viewclick(1))
ORV_DM(Fullscreennow1Click, viewclick(0))
ORV_DM(SElectawallpaper1Click, viewclick(4))
void tNVMainMenu::Showinfoblock1Click(TObject*) { toggleFlag(Find("Showinfoblock1"), env_->showinfo); }
void tNVMainMenu::Showbasebarcontrols1Click(TObject*) {
    // The flag is passed by reference, so toggleFlag writes straight into the environment.
    toggleFlag(Find("Showbasebarcontrols1"), env_->showbasebar);
}
ORV_NONE(Show21Click)
void tNVMainMenu::Showsidebarcontrols1Click(TObject*) {
    toggleFlag(Find("Showsidebarcontrols1"), env_->showsidebar);
}
void tNVMainMenu::Shrinkpicstofit1Click(TObject*) {
    // The display manager acts first and the mark is then read from the environment's flag, so the
    // mark shows what the flag really became. This differs from toggleFlag, where the mark
    // decides. Without a display manager the mark is just set again from the current flag.
    if (dm_) dm_->viewclick(3);
    Find("Shrinkpicstofit1")->SetChecked(env_->Shrinkit);
}
void tNVMainMenu::Stretchpicstofit1Click(TObject*) {
    if (dm_) dm_->viewclick(2);
    Find("Stretchpicstofit1")->SetChecked(env_->Stretchit);
}
void tNVMainMenu::AdjustPicstoFill1Click(TObject*) {
    if (dm_) dm_->viewclick(6);
    Find("AdjustPicstoFill1")->SetChecked(env_->fillit);
}

// ---- 5. Help ----
void tNVMainMenu::About1Click(TObject*) {
    // An empty version text is replaced by a fixed name, so the box is not blank.
    Dialogs().MessageDlg(env_->pversion.empty() ? std::string("Orvinel") : env_->pversion,
                         TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, "About");
}
void tNVMainMenu::emailus1Click(TObject*) {
    // The address has to be tested here: "mailto:" with nothing after it is not an empty string,
    // so the test inside open() would let it through.
    if (!env_->feedbackmail.empty()) open("mailto:" + env_->feedbackmail);
}
void tNVMainMenu::Help2Click(TObject*) { open(HelpFile); }
// An empty home page needs no test here, because open() ignores an empty target. The same holds
// for HelpFile above until the main window has set it.
void tNVMainMenu::Visitourwebsite1Click(TObject*) { open(env_->homepage); }
ORV_DM(Showsplashscreen1Click, phase2())
ORV_GR(build1Click, 2)
ORV_GR(makertfs1Click, 3)
void tNVMainMenu::textonly1Click(TObject*) { env_->textonly = !env_->textonly; }

// ---- handlers that no entry calls ----
ORV_DM(SavePlaylist1Click, savelist())
ORV_DM(RemoveSelectedItems1Click, DeleteItems(false))
void tNVMainMenu::Batchcopysizes1Click(TObject* sender) { BatchSize1Click(sender); }
ORV_DM(BatchrenameSelecteditems1Click, BatchName())
ORV_DM(Makearandomplaylist1Click, RandomPl())
// There is no printer set-up dialog on this desktop: printing goes through
// the print frame's own page set-up.
ORV_NONE(PrinterSetUp1Click)
ORV_DM(PrintPlaylist1Click, printplaylist())
ORV_GR(Createahelpfile1Click, 2)
ORV_GR(SplitPlaylistpanel1Click, 6)
ORV_GR(Batchconvertegfromjpgtobmp1Click, 11)
ORV_GR(Calendar1Click, 31)
ORV_DM(Preferences1Click, controlclick1(4))
ORV_DM(Publishing1Click, controlclick1(5))
ORV_EDIT(Borders1Click, 5)
ORV_EDIT(Caption1Click, 3)
ORV_EDIT(Effects1Click, 6)
ORV_EDIT(Showkeywordpanel1Click, 2)
void tNVMainMenu::Remove1Click(TObject*) {
    if (auto* item = dynamic_cast<tNVPlayItem*>(env_->currentitem)) item->OnDeletePic(form_, false);
}
void tNVMainMenu::Wallpaper1Click(TObject*) {
    auto* item = dynamic_cast<tNVPlayItem*>(env_->currentitem);
    if (!item) return;
    // The flag is flipped before the two requests, so both the refresh and the replay of the
    // current item work with the new value.
    item->Wallpaper = !item->Wallpaper;
    request(reqrefresh, form_);
    request(reqplaycurrent, form_);
}
void tNVMainMenu::toolbar1Click(TObject*) { ToolbarFlag = !ToolbarFlag; }
void tNVMainMenu::Showtherestofthemenusforme1Click(TObject*) {
    TMenuItem* root = MainMenu1->Items();
    // Starts at 1 to leave the File menu as it is. Each later top-level entry is flipped from its
    // own state, not set to a common one, so a second call restores what was there before the
    // first.
    for (int i = 1; i < root->Count(); ++i) root->Items(i)->SetVisible(!root->Items(i)->Visible());
}
void tNVMainMenu::nop1Click(TObject*) { ShowMessage("hi"); }

#undef ORV_DM
#undef ORV_GR
#undef ORV_EDIT
#undef ORV_NONE

}  // namespace orv
