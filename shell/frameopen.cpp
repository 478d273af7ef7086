/*
 * Turns ticked type boxes into a wildcard mask, lists the matching files of a folder and hands the
 * picked paths to the environment. reset loads captions and masks from the environment's filter
 * text, and buildex joins the masks of the checked boxes and gives the result to the picker, the
 * environment and the file list. Picking in the panel and picking in the open dialog both fill the
 * sorted list files and end in openFiles. A trawl instead takes a folder, has the cataloguer
 * catalog it and saves the list that a search of the catalog returns. SetUp has to run first,
 * because it makes the type boxes.
 */
#include "shell/frameopen.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "shell/NVAcquire.h"
#include "shell/NVDirectoryCat.h"
#include "shell/NVExtPicker.h"
#include "shell/NVScanWindow.h"
#include "shell/myopendialog.h"

namespace orv {

namespace {

// Boxes 0 to 10 are the ordinary types and box 11 is the catch-all. The click handlers compare
// boxes.size() with this count, so no box is indexed before SetUp has made them.
constexpr int kBoxCount = 12;
constexpr int kAnyBox = 11;
constexpr int kRequestOpenFiles = 29;

// Parent and owner are separate arguments because the controls inside checkpan, tnvpanel1 and pan1
// sit in those panels but are still owned by the frame.
tnvpanel* sunken(TWinControl* parent, TComponent* owner, int l, int t, int w, int h) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetBounds(l, t, w, h);
    p->SetBevelInner(TBevelCut::bvLowered);
    p->SetCaption("");
    return p;
}

TLabel* label(TWinControl* parent, TComponent* owner, int l, int t, const std::string& caption) {
    auto* lb = new TLabel(owner);
    lb->SetParent(parent);
    lb->SetLeft(l);
    lb->SetTop(t);
    lb->SetCaption(caption);
    return lb;
}

/// A speed button of the common face.
tnvspeedbut* button(TWinControl* parent, TComponent* owner, int l, int t, int w, int h, const std::string& caption) {
    // The rectangle is given by its edges, so the size is added to the origin: 9, 0, 79, 22
    // becomes left 9, top 0, right 88, bottom 22.
    return MakeFaceButton(owner, parent, TRect{l, t, l + w, t + h}, caption);
}

/// The lists of files and folders: lime on black.
void limeOnBlack(TControl* c) {
    // The font is changed in a copy and set back in one call; properties not named here, such as
    // the style, stay as the control had them.
    TFont f = c->Font;
    f.Name = "MS Sans Serif";
    f.SetHeight(-11);
    f.Color = clLime;
    c->SetFont(f);
    c->SetColor(clBlack);
}

// Returns a pointer into the environment, so reset can read a set and newpick can write it through
// the same index. The index must be 0 to 3 and env not null; both callers test env_ and loop over
// exactly these four.
std::string* customSet(tNVEnvironment* env, int i) {
    std::string* sets[] = {&env->cust1, &env->cust2, &env->cust3, &env->cust4};
    return sets[i];
}

}  // namespace

// Places the controls and wires their handlers. The type boxes are not made here, so boxes, masks
// and labels stay empty until SetUp.
Tframe11::Tframe11(TComponent* owner) : TSideFrame(owner) {
    SetBounds(0, 0, 638, 496);
    Label1 = label(this, this, 6, 5, "Select the types of file you  want to play with:");
    checkpan = sunken(this, this, 3, 21, 277, 235);
    tnvspeedbut5 = button(checkpan, this, 9, 0, 79, 22, "Select all.");
    tnvspeedbut5->Effect = 1;
    tnvspeedbut5->OnClick = [this](TObject* s) { tnvspeedbut5Click(s); };
    tnvspeedbut6 = button(checkpan, this, 84, 0, 127, 22, "De-select all.");
    tnvspeedbut6->Effect = 1;
    tnvspeedbut6->OnClick = [this](TObject* s) { tnvspeedbut6Click(s); };
    Label3 = label(this, this, 279, 5, "Chosen list:");
    // Stays hidden until buildex produces the first mask that is not empty.
    Label3->Hide();
    epick6 = new tNVExtPicker(this);
    epick6->SetParent(this);
    epick6->SetBounds(278, 21, 65, 235);
    epick6->Hide();
    epick6->onpick = [this](TObject* s) { epick6pick(s); };
    tnvpanel1 = sunken(this, this, 3, 254, 340, 146);
    tnvpanel1->Hide();
    Label2 = label(tnvpanel1, this, 6, 4,
                   "You can use these to make your own special filter sets, just type the extension in the black box "
                   "and press 'add':");
    // Automatic sizing goes off and wrapping on so that the long text breaks inside the 328 by 28
    // area instead of widening the label.
    Label2->SetAutoSize(false);
    Label2->SetWordWrap(true);
    Label2->SetBounds(6, 4, 328, 28);
    for (int i = 0; i < 4; ++i) {
        // The sets stand 82 pixels apart: the third starts at 6 + 164 = 170, and pickers 65 wide
        // leave a gap of 17.
        label(tnvpanel1, this, 6 + 82 * i, 34, "Custom set " + IntToStr(i + 1));
        auto* p = new tNVExtPicker(this);
        p->SetParent(tnvpanel1);
        p->SetBounds(6 + 82 * i, 50, 65, 90);
        customs[static_cast<size_t>(i)] = p;
    }
    FileListBox1 = new TFileListBox(this);
    FileListBox1->SetParent(this);
    FileListBox1->SetBounds(351, 168, 270, 199);
    FileListBox1->SetMultiSelect(true);
    FileListBox1->OnDblClick = [this](TObject* s) { tnvspeedbut2Click(s); };
    limeOnBlack(FileListBox1);

    Label7 = label(this, this, 3, 462, "Current directory is ");
    Label5 = label(this, this, 99, 462, "");
    DirectoryListBox1 = new TDirectoryListBox(this);
    DirectoryListBox1->SetParent(this);
    DirectoryListBox1->SetBounds(351, 27, 271, 134);
    // These two links carry a folder change on to the path label and the file list, which is why
    // showFolder only has to set the directory.
    DirectoryListBox1->SetDirLabel(Label5);
    DirectoryListBox1->SetFileList(FileListBox1);
    DirectoryListBox1->OnClick = [this](TObject* s) { DirectoryListBox1Click(s); };
    limeOnBlack(DirectoryListBox1);
    drivebox = new TDriveComboBox(this);
    drivebox->SetParent(this);
    drivebox->SetBounds(351, 6, 190, drivebox->Height());
    drivebox->SetDirList(DirectoryListBox1);
    drivebox->OnChange = [this](TObject* s) { newdrive(s); };
    limeOnBlack(drivebox);

    tnvspeedbut3 = button(this, this, 543, 6, 76, 19, "Camera");
    tnvspeedbut3->SetHint("\"Acquire\" images from camera or scanner");
    tnvspeedbut3->OnClick = [this](TObject* s) { tnvspeedbut3Click(s); };
    tnvspeedbut1 = button(this, this, 351, 373, 115, 22, "Select all");
    tnvspeedbut1->SetHint("Click to select all files shown");
    tnvspeedbut1->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };
    tnvspeedbut4 = button(this, this, 464, 373, 83, 22, "Cancel");
    tnvspeedbut4->SetHint("cancel the file open and close this panel");
    tnvspeedbut4->OnClick = [this](TObject* s) { tnvspeedbut4Click(s); };
    tnvspeedbut2 = button(this, this, 547, 373, 74, 22, "OK");
    tnvspeedbut2->SetHint("go and open the selected files");
    tnvspeedbut2->OnClick = [this](TObject* s) { tnvspeedbut2Click(s); };

    pan1 = sunken(this, this, 3, 404, 619, 50);
    Label4 = label(pan1, this, 3, 4, "SHORTCUT - Most recently used directories (click one to make it current):");
    tnvspeedbut7 = button(pan1, this, 483, 3, 70, 16, "Clear history");
    tnvspeedbut7->OnClick = [this](TObject* s) { tnvspeedbut7Click(s); };
    ComboBox1 = new TComboBox(this);
    ComboBox1->SetParent(pan1);
    ComboBox1->SetBounds(3, 24, 610, ComboBox1->Height());
    ComboBox1->SetStyle(TComboBoxStyle::csDropDownList);
    ComboBox1->OnChange = [this](TObject* s) { ComboBox1Change(s); };
    limeOnBlack(ComboBox1);

    Button1 = new TButton(this);
    Button1->SetParent(this);
    Button1->Hide();
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };

    // A string list drops duplicates only while it is sorted, so both settings are needed. Case
    // counts, so "a.JPG" and "a.jpg" remain two entries.
    files.SetSorted(true);
    files.SetCaseSensitive(true);
    files.SetDuplicates(TDuplicates::dupIgnore);
}

Tframe11::~Tframe11() = default;

// Meant to run once per panel, since each call appends twelve boxes. The boxes must exist before
// reset, which writes the captions into them, and the masks must be loaded before buildex joins
// them.
void Tframe11::SetUp(tNVEnvironment* env) {
    TSideFrame::SetUp(env);
    acquire_ = std::make_unique<tNVAcquire>(env);
    epick6->Show();
    for (int i = 0; i < kBoxCount; ++i) {
        auto* box = new TCheckBox(this);
        box->SetParent(checkpan);
        // The ordinary boxes are indented to 15 while the catch-all stands at 5. Rows are 16 high,
        // so box 11 lands at 16 * 11 + 16 = 192.
        const int left = i == kAnyBox ? 5 : 15;
        box->SetBounds(left, 16 * i + 16, checkpan->Width() - left - 10, 16);
        box->Tag = i;
        box->OnClick = [this](TObject* s) { cbclicked(s); };
        boxes.push_back(box);
    }
    for (tNVExtPicker* p : customs) p->onpick = [this](TObject* s) { newpick(s); };
    reset();
    // Setting a box in code can raise its click. With busy_ set cbclicked returns at once, and
    // buildex runs a single time when the boxes have their final state.
    busy_ = true;
    for (TCheckBox* b : boxes) b->SetChecked(false);
    boxes[0]->SetChecked(true);
    busy_ = false;
    buildex();
    Showcustoms();
}

// With "Pictures|*.jpg;|Sound" the first call appends "Pictures" and leaves "*.jpg;|Sound". Text
// without a bar is taken whole and leaves rest empty, which ends the loop in reset; an empty rest
// still appends an empty string.
void Tframe11::NextSlab(std::vector<std::string>& into, std::string& rest) {
    const size_t bar = rest.find('|');
    if (bar == std::string::npos) {
        into.push_back(rest);
        rest.clear();
        return;
    }
    into.push_back(rest.substr(0, bar));
    rest.erase(0, bar + 1);
}

void Tframe11::reset() {
    if (!env_) return;
    // The pickers get lower-case text; the environment's own text changes only when newpick stores
    // the pickers' lists back.
    for (int i = 0; i < 4; ++i) customs[static_cast<size_t>(i)]->SetElist(LowerCase(*customSet(env_, i)));
    masks.clear();
    labels.clear();
    std::string rest = env_->getfilterset(true);
    // The filter text alternates caption and mask, so each box takes two pieces. If it runs out
    // early, the later boxes have no mask, which is why buildex also checks masks.size().
    for (size_t i = 0; i < boxes.size() && !rest.empty(); ++i) {
        NextSlab(labels, rest);
        boxes[i]->SetCaption(labels.back());
        NextSlab(masks, rest);
    }
}

void Tframe11::cbclicked(TObject* sender) {
    if (busy_) return;
    auto* box = dynamic_cast<TCheckBox*>(sender);
    if (!box || boxes.size() < kBoxCount) return;
    busy_ = true;
    // The catch-all and the ordinary boxes exclude each other, whether the click ticked or cleared
    // a box: clicking box 3 clears box 11, and clicking box 11 clears 0 to 10.
    if (box->Tag < kAnyBox)
        boxes[kAnyBox]->SetChecked(false);
    else
        for (int i = 0; i < kAnyBox; ++i) boxes[static_cast<size_t>(i)]->SetChecked(false);
    busy_ = false;
    buildex();
    Showcustoms();
}

// Leaves the catch-all unticked because its "*.*;" would replace all the other masks in buildex.
void Tframe11::tnvspeedbut5Click(TObject*) {
    if (boxes.size() < kBoxCount) return;
    busy_ = true;
    for (int i = 0; i < kAnyBox; ++i) boxes[static_cast<size_t>(i)]->SetChecked(true);
    boxes[kAnyBox]->SetChecked(false);
    busy_ = false;
    Showcustoms();
    buildex();
}

// With no box checked buildex sends out an empty mask, and the picker and Label3 keep the
// visibility they had.
void Tframe11::tnvspeedbut6Click(TObject*) {
    busy_ = true;
    for (TCheckBox* b : boxes) b->SetChecked(false);
    busy_ = false;
    buildex();
}

// Masks are joined as they stand, so each needs its own closing ";": "*.jpg;" and "*.gif;" give
// "*.jpg;*.gif;". The catch-all has the last index, so its assignment replaces whatever came
// before.
void Tframe11::buildex() {
    std::string mask;
    for (size_t i = 0; i < boxes.size() && i < masks.size(); ++i) {
        if (!boxes[i]->Checked()) continue;
        if (static_cast<int>(i) == kAnyBox)
            mask = "*.*;";
        else
            mask += masks[i];
    }
    // Text edited in the picker lasts until the next buildex, which overwrites the picker,
    // selectedlist and the file mask together.
    epick6->SetElist(mask);
    if (env_) env_->selectedlist = mask;
    FileListBox1->SetMask(mask);
    if (!mask.empty()) {
        epick6->Show();
        Label3->Show();
    }
}

void Tframe11::Showcustoms() {
    bool show = false;
    // Boxes 7 to 10 stand for the custom sets. The size test keeps an empty boxes vector from
    // being indexed.
    for (int i = 7; i <= 10 && i < static_cast<int>(boxes.size()); ++i) show = show || boxes[static_cast<size_t>(i)]->Checked();
    for (tNVExtPicker* p : customs) show = show || p->listbox->Items().Count() > 0;
    tnvpanel1->SetVisible(show);
}

// Stores all four sets, whichever picker changed. The store comes before reset, which reads the
// sets back and fetches the filter text again for buildex to join.
void Tframe11::newpick(TObject*) {
    if (!env_) return;
    for (int i = 0; i < 4; ++i) *customSet(env_, i) = customs[static_cast<size_t>(i)]->Elist();
    reset();
    buildex();
    Showcustoms();
}

// Goes around buildex on purpose, as that would overwrite the edit with the masks of the boxes.
void Tframe11::epick6pick(TObject*) {
    const std::string mask = epick6->Elist();
    if (env_) env_->selectedlist = mask;
    FileListBox1->SetMask(mask);
}

// ---------------------------------------------------------------- folders

bool Tframe11::showFolder(const std::string& folder) {
    // Failure is reported only by the result, so prime can try the next folder silently and
    // DirectoryListBox1Click can show its own message.
    if (folder.empty()) return false;
    try {
        DirectoryListBox1->SetDirectory(folder);
        return true;
    } catch (const EInOutError&) {
        return false;
    }
}

void Tframe11::prime() {
    if (!env_) return;
    env_->Diag("check1");
    ComboBox1->Clear();
    for (int i = 0; i < env_->directories.Count(); ++i) ComboBox1->Items().Add(env_->directories[i]);
    if (ComboBox1->Items().Count() > 0) ComboBox1->SetItemIndex(0);
    pan1->Show();
    // The current folder, else the last one, else home.
    if (!showFolder(env_->initialdir) && !showFolder(env_->lastfolder)) showFolder(HomeDir());
    try {
        drivebox->SetDrive(DirectoryListBox1->Directory());
    } catch (const EInOutError&) {
        // No drive holds the folder: the box keeps its choice.
    }
    Showcustoms();
}

void Tframe11::ComboBox1Change(TObject*) {
    if (!env_) return;
    const int i = ComboBox1->ItemIndex();
    if (i < 0 || i >= ComboBox1->Items().Count()) return;
    // The chosen text is handed over before prime clears and refills this box. The folder is not
    // opened here; prime does that from the environment's folders.
    env_->AddRecentFolder(ComboBox1->Items()[i]);
    prime();
}

// Pads the list to ten entries first so that Put finds a slot at each index: with three folders
// known, seven empty ones are added and then all ten are blanked.
void Tframe11::tnvspeedbut7Click(TObject*) {
    if (!env_) return;
    while (env_->directories.Count() < 10) env_->directories.Add("");
    for (int i = 0; i < 10; ++i) env_->directories.Put(i, "");
    prime();
}

void Tframe11::newdrive(TObject*) {
    const std::string root = drivebox->Drive();
    // The drive box is linked to the folder list, so equal drives mean the list has followed the
    // choice and there is nothing to tell.
    if (root.empty() || DirectoryListBox1->Drive() == root) return;
    // The folder list could not open the drive's root.
    ShowMessage("Your \"" + root + "\" drive is not ready yet.");
}

void Tframe11::DirectoryListBox1Click(TObject*) {
    const int i = DirectoryListBox1->ItemIndex();
    if (i < 0 || i >= DirectoryListBox1->Count()) return;
    const std::string path = DirectoryListBox1->GetItemPath(i);
    // The open folder has a row of its own, and clicking it should not read the folder again.
    if (path == DirectoryListBox1->Directory()) return;
    if (!showFolder(path)) ShowMessage("The folder " + path + " cannot be opened.");
}

// ---------------------------------------------------------------- opening

void Tframe11::openFiles() {
    // Expects at least one path, as files[0] is read below; both callers check the count first.
    if (!env_) return;
    env_->openfilelist.Clear();
    for (int i = 0; i < files.Count(); ++i) env_->openfilelist.Add(files[i]);
    // The list is sorted, so when paths come from several folders it is the folder of the first in
    // that order that is recorded. The paths must be in openfilelist before the request, which
    // carries only a number.
    env_->AddRecentFolder(ExtractFilePath(files[0]));
    env_->Request(this, kRequestOpenFiles);
    Hide();
}

void Tframe11::tnvspeedbut2Click(TObject*) {
    files.Clear();
    const std::string folder = IncludeTrailingPathDelimiter(FileListBox1->Directory());
    for (int i = 0; i < FileListBox1->Count(); ++i) {
        if (!FileListBox1->Selected(i)) continue;
        files.Add(folder + FileListBox1->Items()[i]);
        // Clearing each mark while collecting leaves no old selection behind for the next use of
        // the panel.
        FileListBox1->SetSelected(i, false);
    }
    if (files.Count() == 0) {
        ShowMessage("no files selected");
        return;
    }
    openFiles();
}

// Relies on the multiple selection switched on in the constructor. An empty list selects nothing
// and ends in the "no files selected" message.
void Tframe11::tnvspeedbut1Click(TObject* sender) {
    FileListBox1->SelectAll();
    tnvspeedbut2Click(sender);
}

void Tframe11::tnvspeedbut4Click(TObject*) { Hide(); }

void Tframe11::Button1Click(TObject*) {
    if (!env_) return;
    TComponent* owner = dynamic_cast<TComponent*>(env_->mainform);
    auto dialog = std::make_unique<Tmyopendialog>(owner);
    dialog->Title = "Select files to open.";
    // The type buttons' glyphs: the environment's item icons.
    auto icons = std::make_unique<TImageList>(nullptr);
    // An image list has one size for all its images, so the first icon present sets it.
    for (const auto& icon : env_->AIcons)
        if (icon) {
            icons->SetSize(icon->Width(), icon->Height());
            break;
        }
    // Add reports a refused icon with a negative index; a blank of the right size then takes its
    // place, so the refusal does not shift the icons that follow.
    for (const auto& icon : env_->AIcons)
        if (icon && icons->Add(*icon) < 0) icons->Add(TBitmap(icons->Width(), icons->Height()));
    // The dialog gets a plain pointer, while icons keeps ownership until this method returns.
    dialog->il = icons.get();
    dialog->LoadHistory(env_->directories, env_->lastpl);
    env_->setstatus(dialog->Title + " (Use \"Select all\" or \"Trawl\" as speedy shortcuts");
    dialog->Filter = env_->getfilterset(false);
    // Index 0 (nothing chosen yet) shows the first filter.
    dialog->FilterIndex = std::max(lastFilter_, 1);
    dialog->InitialDir = env_->initialdir;
    dialog->MultiSelect = true;
    dialog->trawl = false;
    const bool chosen = dialog->Execute();
    // Tested before the result of Execute, so a trawl goes ahead even when the dialog reports no
    // chosen files. The folder is recorded as recent before the question, so it stays recorded
    // after a "no".
    if (dialog->trawl) {
        trawlFolder_ = dialog->myfolder;
        env_->AddRecentFolder(trawlFolder_);
        if (MessageDlg("Please confirm you would \nlike to start trawling from \n" + trawlFolder_ + "    ?",
                       TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
            return;
        // The eighth filter is "any"; the others count from the pictures.
        Trawl(dialog->FilterIndex == 8 ? 12 : dialog->FilterIndex - 1);
        return;
    }
    if (!chosen) return;
    files.Clear();
    for (const std::string& f : dialog->Files) files.Add(f);
    // Reached only after a completed choice; a cancelled dialog or a trawl leaves the remembered
    // filter as it was.
    lastFilter_ = dialog->FilterIndex;
    if (files.Count() > 0) openFiles();
}

// ---------------------------------------------------------------- trawling

TStringList Tframe11::Makealist(const std::string& mask) {
    // Only a leading star is removed, so "*.jpg;*.*;" gives ".jpg" and ".*". Empty pieces, as
    // between ";;", and a lone "*" add nothing.
    TStringList out;
    size_t from = 0;
    for (size_t semi = mask.find(';'); semi != std::string::npos; semi = mask.find(';', from)) {
        std::string piece = mask.substr(from, semi - from);
        from = semi + 1;
        if (!piece.empty() && piece[0] == '*') piece.erase(0, 1);
        if (!piece.empty()) out.Add(piece);
    }
    return out;
}

void Tframe11::Trawl(int group) {
    if (!env_ || masks.empty()) return;
    if (group < 0) group = 0;
    // The open dialog passes 12 for its "any" filter. With twelve masks loaded that is past the
    // end and falls back to 11, the catch-all, after the masks and labels are written to the
    // diagnostics.
    if (group >= static_cast<int>(masks.size())) {
        group = static_cast<int>(masks.size()) - 1;
        for (size_t i = 0; i < masks.size(); ++i) env_->Diag(Format("%d - ", {static_cast<int>(i)}) + masks[i]);
        for (size_t i = 0; i < labels.size(); ++i) env_->Diag(Format("%d - ", {static_cast<int>(i)}) + labels[i]);
    }
    const std::string mask = masks[static_cast<size_t>(group)];
    // makecat takes its mask from this field, so it must be set before that call.
    env_->selectedlist = mask;
    std::unique_ptr<tNVPlayItemCAT> cat = makecat();
    if (!cat) return;
    // The move frees the previous catalog. When makecat returns none, the earlier catalog stays
    // and the panel remains visible.
    lastcat_ = std::move(cat);
    Hide();
    if (auto* p = Parent()) p->Repaint();
    AutoBuildPL(lastcat_.get(), mask);
}

std::unique_ptr<tNVPlayItemCAT> Tframe11::makecat() {
    if (!env_) return nullptr;
    // Stored before GO is called, so the answer is in the environment while the catalog is made.
    env_->playlistperfolder = MessageDlg("Would you like separate playlists per folder??", TMsgDlgType::mtConfirmation,
                                         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
    auto* cataloguer = dynamic_cast<tNVDirectoryCat*>(env_->ACataloguer);
    if (!cataloguer) return nullptr;
    return cataloguer->GO(trawlFolder_, "", "Catalog of my stuff", env_->selectedlist);
}

int Tframe11::AutoBuildPL(tNVPlayItemCAT* cat, const std::string& mask) {
    if (!cat || mask.empty()) return 0;
    const TStringList extensions = Makealist(mask);
    tNVPlayItem* found = cat->Searchfor(extensions, false);
    // A search that gives no item or no list counts as 0, and SavePL is called only for a list
    // with entries.
    if (!found || !found->SubList) return 0;
    const int count = found->SubCount();
    if (count > 0) found->SubList->SavePL();
    return count;
}

// ---------------------------------------------------------------- acquiring

void Tframe11::tnvspeedbut3Click(TObject* sender) {
    // acquire_ exists only after SetUp. The button passes itself and the display manager's acquire
    // passes null, so for both the last argument is false.
    if (!acquire_) return;
    RunCamera(*acquire_, dynamic_cast<TComponent*>(env_->mainform), sender == this);
}

}  // namespace orv
