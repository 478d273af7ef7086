/*
 * Runs the platform's open dialog with two additions: a strip of recent folders and playlists, and
 * a side column of file type buttons. Execute creates a dialog for one run, and its show event
 * calls doshow, which places the panels in the window. The panels belong to this component and are
 * reused, so they are lent to each dialog and taken back before it goes. The click handlers reach
 * the dialog through running_, which is null between runs. Results come back in Files, FileName
 * and FilterIndex, or in trawl and myfolder.
 */
#include "shell/myopendialog.h"

#include "controls/NVButtonGroup.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/OpenDialogEx.h"
#include "platform/ui/Screen.h"

namespace orv {

namespace {

constexpr const char* kFolderPrompt = "Choose folder from the drop-down list";
constexpr const char* kPlaylistPrompt = "Choose playlist from the drop-down list";

// The strip's height in the dialog's layout: the two combo rows and their
// margins (the window grows by extraheight for it and the layout's gap).
constexpr int kStripHeight = 60;
constexpr int kSideWidth = 90;

// The owner frees the panel; the caller still has to give it a parent and a place.
tnvpanel* plainpanel(TComponent* owner) {
    auto* p = new tnvpanel(owner);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    p->SetBevelWidth(1);
    p->SetCaption("");
    return p;
}

// A folder or file path without its final "/" (the root stays "/").
std::string withoutslash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // "/music//" comes back as "/music", and an empty path stays empty.
    return path;
}

}  // namespace

// Just the parts are made here. Their places depend on the dialog's window, so doshow sets them.
Tmyopendialog::Tmyopendialog(TComponent* owner) : TComponent(owner) {
    strip_ = plainpanel(this);
    side_ = plainpanel(this);

    folders_ = new TComboBox(this);
    folders_->SetParent(strip_);
    folders_->OnClick = [this](TObject* s) { folderchosen(s); };
    folderslabel_ = new TLabel(this);
    folderslabel_->SetParent(strip_);
    folderslabel_->SetCaption("Recent Folders:");
    folderslabel_->SetTransparent(true);

    playlists_ = new TComboBox(this);
    playlists_->SetParent(strip_);
    playlists_->OnClick = [this](TObject* s) { playlistchosen(s); };
    playlistslabel_ = new TLabel(this);
    playlistslabel_->SetParent(strip_);
    playlistslabel_->SetCaption("Recent Playlists:");
    playlistslabel_->SetTransparent(true);
}

Tmyopendialog::~Tmyopendialog() {
    // The parts go before the lists and the hooks they use.
    DestroyComponents();
}

// Adds to the lists already held, so loading the same history twice gives double entries. The
// combos are filled when the dialog shows, so call this before Execute.
void Tmyopendialog::LoadHistory(const TStringList& folders, const TStringList& playlists) {
    folderhistory_.AddStrings(folders);
    playlisthistory_.AddStrings(playlists);
}

bool Tmyopendialog::Execute() {
    // A script replaces the whole dialog: nothing below runs, so it has to fill in the result
    // fields itself.
    if (Script) return Script(*this);
    TOpenDialogOptions opts;
    opts.title = Title;
    opts.filter = Filter;
    opts.filterIndex = FilterIndex;
    opts.initialDir = InitialDir;
    opts.multiSelect = MultiSelect;
    ui::TOpenDialogEx dialog(opts);
    dialog.OnShow = [this] { doshow(); };
    running_ = &dialog;
    // Locals are destroyed in reverse order, so done must stay declared after dialog: it then runs
    // first, on a return or an exception alike, and running_ never points to a destroyed dialog.
    struct Done {
        Tmyopendialog* d;
        ~Done() {
            // The additions leave the dialog's window before it goes.
            d->running_ = nullptr;
            d->strip_->SetParent(nullptr);
            d->side_->SetParent(nullptr);
        }
    } done{this};
    const bool ok = dialog.Execute(opts);
    // Copied back after a cancel too. Files and FileName, in contrast, keep their earlier values
    // then, so callers must check the result before reading them.
    FilterIndex = opts.filterIndex;
    if (ok) {
        Files = opts.files;
        FileName = opts.fileName;
    }
    return ok;
}

// The window's first show: enlarged and centred, the strip and the side
// column laid in, the combos filled.
void Tmyopendialog::doshow() {
    ui::TOpenDialogEx* d = running_;
    if (!d) return;
    // The extra size is added to the window's current size, so this has to run once per dialog. On
    // a screen 1920 wide, a final width of 800 puts the left edge at 560.
    const int width = d->WindowWidth() + extrawidth;
    const int height = d->WindowHeight() + extraheight;
    d->SetWindowBounds((Screen().Width() - width) / 2, (Screen().Height() - height) / 2, width, height);

    TWinControl* striphost = d->AddStrip(kStripHeight);
    // The host's size is given to the strip by hand, so its width is already right when the combos
    // are measured against it below.
    strip_->SetBounds(0, 0, striphost->Width(), striphost->Height());
    strip_->SetParent(striphost);
    strip_->SetAlign(TAlign::alClient);

    TWinControl* sidehost = d->AddSide(kSideWidth);
    side_->SetBounds(0, 0, sidehost->Width(), sidehost->Height());
    side_->SetParent(sidehost);
    side_->SetAlign(TAlign::alClient);
    // Built at the first show and kept as children of side_ for later runs. Of the 58 pixels, the
    // spacer takes 6, "Select all" 26 and "Trawl" 20, which leaves a gap of 6 between the two
    // buttons.
    if (!sidebottom_) {
        sidebottom_ = plainpanel(this);
        sidebottom_->SetParent(side_);
        sidebottom_->SetHeight(58);
        sidebottom_->SetAlign(TAlign::alBottom);
        spacer_ = plainpanel(this);
        spacer_->SetParent(sidebottom_);
        spacer_->SetHeight(6);
        spacer_->SetAlign(TAlign::alTop);
    }

    // The 85 is the left offset of 82 plus a right margin of 3: a strip 500 wide gives combos of
    // 415, ending at 497.
    const int comboWidth = strip_->Width() - 85;
    folders_->SetBounds(82, 10, comboWidth, 20);
    folders_->SetAnchors(akLeft | akTop | akRight);
    folderslabel_->SetBounds(5, 10, folderslabel_->Width(), folderslabel_->Height());
    playlists_->SetBounds(82, 35, comboWidth, 20);
    playlists_->SetAnchors(akLeft | akTop | akRight);
    playlistslabel_->SetBounds(5, 35, playlistslabel_->Width(), playlistslabel_->Height());

    // The group is made once, so il must be set before the first show to reach it.
    if (!types_) {
        types_ = new tNVButtonGroup(side_,
                                    {"Pictures", "Movies", "Music", "Playlists", "Text files", "RealMedia", "Databases"},
                                    {"1", "4", "13", "3", "10", "65", "5"}, il, false, false);
        types_->SetBevelOuter(TBevelCut::bvNone);
        types_->SetBevelInner(TBevelCut::bvNone);
        types_->SetAlign(TAlign::alClient);
        // Plain faces in a column: the pill ends are for a row of buttons.
        types_->beffect = 4;
        types_->Relayout();
        types_->Clicked = [this](int n) { selecttype(n); };

        selectall_ = new tnvspeedbut(this);
        selectall_->SetParent(sidebottom_);
        selectall_->Effect = 4;
        selectall_->SetCaption("Select all");
        // The top is set below the spacer first, because parts aligned to the top stack by their
        // position.
        selectall_->SetBounds(0, spacer_->Height(), sidebottom_->Width(), 26);
        selectall_->SetAlign(TAlign::alTop);
        selectall_->OnClick = [this](TObject* s) { selectortrawl(s); };

        trawlbut_ = new tnvspeedbut(this);
        trawlbut_->SetParent(sidebottom_);
        trawlbut_->SetCaption("Trawl");
        trawlbut_->SetHeight(20);
        trawlbut_->SetAlign(TAlign::alBottom);
        trawlbut_->OnClick = [this](TObject* s) { selectortrawl(s); };
    }

    // Refilled from the history lists at each show, which also drops the last run's selection and
    // brings the prompts back.
    fillcombo(folders_, folderhistory_, kFolderPrompt);
    fillcombo(playlists_, playlisthistory_, kPlaylistPrompt);
    // Called last, so the handler finds every part built and filled.
    if (OnShow) OnShow(this);
}

// Empty slots are skipped, so a combo position can differ from the history position; the click
// handlers therefore read the combo's own items. The prompt is set after the index is cleared, as
// it is plain text and not an item.
void Tmyopendialog::fillcombo(TComboBox* combo, const TStringList& history, const std::string& prompt) {
    combo->Items().BeginUpdate();
    combo->Items().Clear();
    for (int i = 0; i < history.Count(); ++i)
        if (!history[i].empty()) combo->Items().Add(history[i]);  // cleared slots are not offered
    combo->Items().EndUpdate();
    combo->SetItemIndex(-1);
    combo->SetText(prompt);
}

// Buttons count from 0 and the dialog's filters from 1: "Movies" is button 1 and picks filter 2.
// Filter must therefore list its entries in button order.
void Tmyopendialog::selecttype(int n) {
    if (running_) running_->SetFilterIndex(n + 1);
}

void Tmyopendialog::selectortrawl(TObject* sender) {
    ui::TOpenDialogEx* d = running_;
    if (!d) return;
    if (sender == selectall_) {
        d->SelectAllAndAccept();
    } else if (sender == trawlbut_) {
        trawl = true;
        // The folder is read while the dialog is still open. Reject then ends the run without
        // chosen files, so the caller learns of the trawl from these two fields.
        myfolder = withoutslash(d->Directory());
        d->Reject();
    }
}

void Tmyopendialog::folderchosen(TObject*) {
    ui::TOpenDialogEx* d = running_;
    const int i = folders_->ItemIndex();
    // No dialog is running, or the combo shows its prompt and has no item selected.
    if (!d || i < 0) return;
    const std::string folder = withoutslash(folders_->Items()[i]);
    if (folder.empty() || !DirectoryExists(folder)) return;
    // The typed file name is saved and put back, so changing the folder does not lose it.
    const std::string typed = d->FileNameText();
    d->SetDirectory(folder);
    d->SetFileNameText(typed);
    // The entry moves to the top without being doubled: choosing C from A, B, C gives C, A, B.
    folders_->Items().Delete(i);
    folders_->Items().Insert(0, folder);
    folders_->SetItemIndex(0);
}

void Tmyopendialog::playlistchosen(TObject*) {
    ui::TOpenDialogEx* d = running_;
    const int i = playlists_->ItemIndex();
    if (!d || i < 0) return;
    const std::string list = playlists_->Items()[i];
    // A missing playlist leaves the dialog open, so the user can choose something else.
    if (!FileExists(list)) {
        ShowMessage("The playlist " + list + " cannot be found.");
        return;
    }
    // The playlist is handed over as the sole file, without the user having to press the open
    // button.
    d->AcceptFiles({list});
}

}  // namespace orv
