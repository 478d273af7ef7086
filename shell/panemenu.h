#pragma once
// tNVMainMenu: the main window's menu bar MainMenu1 with its entries and
// their click handlers. Every handler is a one-line forward to the display
// manager, the environment's request and edit events or the current item;
// the handlers are named after their entries.

#include <string>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

class TForm;
class TMainMenu;
class TMenuItem;
class tNVDisplayManager;
class tNVEnvironment;

class tNVMainMenu : public TObject {
public:
    /// Builds the whole menu, owned by `form`; it is not attached yet.
    tNVMainMenu(tNVEnvironment* env, TForm* form);
    ~tNVMainMenu() override;

    /// The router the handlers forward to (made after the menu).
    void SetDisplayManager(tNVDisplayManager* dm) { dm_ = dm; }

    /// Hides the switched-off entries: Tag 5 entries below every top-level
    /// menu unless `optionalOn`; entries of the selected-items menu whose
    /// Tag is another edition's.
    void HideSwitchedOff(bool optionalOn, int edition);
    /// Hands the selected-items menu, the build menu and the menu itself to
    /// the environment.
    void Register();
    /// Check marks from the environment's view flags.
    void SetCheckMarks();
    /// Letters the captions below every top-level entry.
    void Letter();
    /// Shows the menu as the window's bar, or takes it away.
    void Attach(bool on);

    TMainMenu* MainMenu1 = nullptr;
    TMenuItem *File1 = nullptr, *selecteditems1 = nullptr, *EditCurrentPlayitem1 = nullptr,
              *ViewingArea1 = nullptr, *Help1 = nullptr, *build1 = nullptr;
    /// The entry named `name` (entries carry their names), or nullptr.
    TMenuItem* Find(const std::string& name) const;
    const std::vector<TMenuItem*>& Entries() const { return entries_; }

    // ---- 1. File ----
    void Open1Click(TObject* Sender);
    void Acquireimagesfromcamerascanner1Click(TObject* Sender);
    void Makeanewplaylist1Click(TObject* Sender);
    void Makeanewdatabase1Click(TObject* Sender);
    void Showtheopenstuffpanel1Click(TObject* Sender);
    void RecentDirectories1Click(TObject* Sender);
    void Enterencryptionkey1Click(TObject* Sender);
    void Addafoldertomonitor1Click(TObject* Sender);
    void Searchopenplaylistsanddatabases1Click(TObject* Sender);
    void Quit1Click(TObject* Sender);
    // ---- 2. Selected playitems ----
    void Copy1Click(TObject* Sender);
    void Cut1Click(TObject* Sender);
    void Paste1Click(TObject* Sender);
    void BatchConvert1Click(TObject* Sender);
    void tobmpbitmap1Click(TObject* Sender);
    void togifgraphicinterchangeformat1Click(TObject* Sender);
    void tojpgjointphotographicexpertsgroup1Click(TObject* Sender);
    void topngprogrammableinterchangenetworkgroup1Click(TObject* Sender);
    void totifbitmap1Click(TObject* Sender);
    void Classifyaddkeywordstothem1Click(TObject* Sender);
    void Collage1Click(TObject* Sender);
    void Deletethem1Click(TObject* Sender);
    void Desciptions1Click(TObject* Sender);
    void Emailpictures1Click(TObject* Sender);
    void Encrypt1Click(TObject* Sender);
    void ExtractSelectedItems1Click(TObject* Sender);
    void Collapse1Click(TObject* Sender);
    void Duplicatthem1Click(TObject* Sender);
    void webpages1Click(TObject* Sender);
    void mirror1Click(TObject* Sender);
    void Packdatabase1Click(TObject* Sender);
    void Playthemall1Click(TObject* Sender);
    void Printplaylists1Click(TObject* Sender);
    void Printthem1Click(TObject* Sender);
    void Removethem1Click(TObject* Sender);
    void Renamethem1Click(TObject* Sender);
    void singleitem1Click(TObject* Sender);
    void asasequence1Click(TObject* Sender);
    void addaprefix1Click(TObject* Sender);
    void addasuffix1Click(TObject* Sender);
    void Resizethem1Click(TObject* Sender);
    void Selectnewsizeforthem1Click(TObject* Sender);
    void Saveplayitems1Click(TObject* Sender);
    void BatchSize1Click(TObject* Sender);
    void Resettofullsize1Click(TObject* Sender);
    void Saveplaylistsandplayitems1Click(TObject* Sender);
    void Sort1Click(TObject* Sender);
    void AlphaSort1Click(TObject* Sender);
    void SortDescending1Click(TObject* Sender);
    void Sortthemintoarandomorder1Click(TObject* Sender);
    void soundfile1Click(TObject* Sender);
    void Thumbnails1Click(TObject* Sender);
    void SaveAsThumbnails1Click(TObject* Sender);
    void ShowSelectedItemsasThumbnails1Click(TObject* Sender);
    void Wallpaperonoff1Click(TObject* Sender);
    void desktop1Click(TObject* Sender);
    void nothing1Click(TObject* Sender);
    // ---- 3. Edit playitem ----
    void Topleft1Click(TObject* Sender);
    void Topcentre1Click(TObject* Sender);
    void Topright1Click(TObject* Sender);
    void Centreleft1Click(TObject* Sender);
    void Centrecentre1Click(TObject* Sender);
    void Centreright1Click(TObject* Sender);
    void Bottomleft1Click(TObject* Sender);
    void Bottomcentre1Click(TObject* Sender);
    void Bottomright1Click(TObject* Sender);
    void Clear1Click(TObject* Sender);
    void Clearall1Click(TObject* Sender);
    void AutoColor1Click(TObject* Sender);
    void Turnpicturesepia1Click(TObject* Sender);
    void Blackandwhite1Click(TObject* Sender);
    void Undoredocolors1Click(TObject* Sender);
    void Crop1Click(TObject* Sender);
    void Delete1Click(TObject* Sender);
    void Description1Click(TObject* Sender);
    void Keywords1Click(TObject* Sender);
    void Name1Click(TObject* Sender);
    void Fliphorizontal1Click(TObject* Sender);
    void Flipvertically1Click(TObject* Sender);
    void Rotateright1Click(TObject* Sender);
    void Rotateleft1Click(TObject* Sender);
    /// The preset entries "1" to "10" of "Apply a preset configuration"
    /// (N11 ... N101) and of "Save this configuration as a preset"
    /// (N12 ... N102).
    void N11Click(TObject* Sender);
    void N21Click(TObject* Sender);
    void N31Click(TObject* Sender);
    void N41Click(TObject* Sender);
    void N51Click(TObject* Sender);
    void N61Click(TObject* Sender);
    void N71Click(TObject* Sender);
    void N81Click(TObject* Sender);
    void N91Click(TObject* Sender);
    void N101Click(TObject* Sender);
    void N12Click(TObject* Sender);
    void N22Click(TObject* Sender);
    void N32Click(TObject* Sender);
    void N42Click(TObject* Sender);
    void N52Click(TObject* Sender);
    void N62Click(TObject* Sender);
    void N72Click(TObject* Sender);
    void N82Click(TObject* Sender);
    void N92Click(TObject* Sender);
    void N102Click(TObject* Sender);
    void Print1Click(TObject* Sender);
    void Redeyefix1Click(TObject* Sender);
    void Fullsize1Click(TObject* Sender);
    void Normalorientation1Click(TObject* Sender);
    void Removeborders1Click(TObject* Sender);
    void Removecropping1Click(TObject* Sender);
    void Removeeffects1Click(TObject* Sender);
    void Resetalltheabove1Click(TObject* Sender);
    void N4Click(TObject* Sender);
    void Sendtoback1Click(TObject* Sender);
    void Sizesetc1Click(TObject* Sender);
    // ---- 4. Viewing area ----
    void Clearallthepics1Click(TObject* Sender);
    void Fullscreennow1Click(TObject* Sender);
    void SElectawallpaper1Click(TObject* Sender);
    void Showinfoblock1Click(TObject* Sender);
    void Showbasebarcontrols1Click(TObject* Sender);
    void Show21Click(TObject* Sender);
    void Showsidebarcontrols1Click(TObject* Sender);
    void Shrinkpicstofit1Click(TObject* Sender);
    void Stretchpicstofit1Click(TObject* Sender);
    void AdjustPicstoFill1Click(TObject* Sender);
    // ---- 5. Help ----
    void About1Click(TObject* Sender);
    void emailus1Click(TObject* Sender);
    void Help2Click(TObject* Sender);
    void Visitourwebsite1Click(TObject* Sender);
    void Showsplashscreen1Click(TObject* Sender);
    void build1Click(TObject* Sender);
    void makertfs1Click(TObject* Sender);
    void textonly1Click(TObject* Sender);
    // ---- handlers that no entry calls ----
    void SavePlaylist1Click(TObject* Sender);
    void RemoveSelectedItems1Click(TObject* Sender);
    void Batchcopysizes1Click(TObject* Sender);
    void BatchrenameSelecteditems1Click(TObject* Sender);
    void Makearandomplaylist1Click(TObject* Sender);
    void PrinterSetUp1Click(TObject* Sender);
    void PrintPlaylist1Click(TObject* Sender);
    void Createahelpfile1Click(TObject* Sender);
    void SplitPlaylistpanel1Click(TObject* Sender);
    void Batchconvertegfromjpgtobmp1Click(TObject* Sender);
    void Calendar1Click(TObject* Sender);
    void Preferences1Click(TObject* Sender);
    void Publishing1Click(TObject* Sender);
    void Borders1Click(TObject* Sender);
    void Caption1Click(TObject* Sender);
    void Effects1Click(TObject* Sender);
    void Showkeywordpanel1Click(TObject* Sender);
    void Remove1Click(TObject* Sender);
    void Wallpaper1Click(TObject* Sender);
    void toolbar1Click(TObject* Sender);
    void Showtherestofthemenusforme1Click(TObject* Sender);
    void nop1Click(TObject* Sender);

    /// The help file the Help entry opens (the main window sets it).
    std::string HelpFile;
    /// Set by toolbar1Click (nothing reads it).
    bool ToolbarFlag = false;

private:
    using Handler = void (tNVMainMenu::*)(TObject*);
    TMenuItem* add(TMenuItem* parent, const char* name, const char* caption, int tag, bool visible, Handler h);
    void edit(int code);
    void request(int code, TObject* sender);
    void general(int code);
    void applyPreset(int n);
    void savePreset(int n);
    void toggleFlag(TMenuItem* entry, bool& flag);

    tNVEnvironment* env_;
    TForm* form_;
    tNVDisplayManager* dm_ = nullptr;
    std::vector<TMenuItem*> entries_;
};

}  // namespace orv
