/*
 * Catalogs a folder tree or a disk into a text file and offers the panel on which the user picks
 * the folder. A hidden directory list box holds the chosen folder; its change event runs
 * dirlistboxChange, which refills the sub-folder list and the visible, self-drawn list. The
 * buttons lead to GO, directly or through Catlogadrive, and GO scans the folder, has CatalogLines
 * turn the tree into lines, and saves them. SetUp must come first, since cataloging from the
 * buttons needs an environment.
 */
#include "shell/NVDirectoryCat.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVNodes.h"
#include "collection/NVPlayItemKinds.h"
#include "controls/NVProgress.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

constexpr int kRequestRefresh = 5;
constexpr int kFolderIcon = 2;     // a sub-folder of the chosen folder
constexpr int kOpenFolderIcon = 3;  // the chosen folder and the folders above it

// Shows a path with its line breaks as "\n" and "\r", for a log line.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// The progress panel sits on the main window when there is one: the
// cataloguer itself is hidden while the open panel's trawl uses it.
TWinControl* progressParent(tNVEnvironment* env, TWinControl* self) {
    if (env)
        if (auto* w = dynamic_cast<TWinControl*>(env->mainform)) return w;
    if (self->Parent()) return self->Parent();
    return self;
}

tnvspeedbut* bottomButton(tNVDirectoryCat* owner, const std::string& caption) {
    auto* b = new tnvspeedbut(owner);
    b->SetParent(owner);
    b->SetHeight(20);
    b->SetAlign(TAlign::alBottom);
    b->SetCaption(caption);
    return b;
}

}  // namespace

// Shared by all panels and raised after each disk in Catlogadrive, even when the user chose
// another name, so the suggested names run on: 1 gives Catalog001, 2 gives Catalog002.
int tNVDirectoryCat::catalognumber = 1;

std::function<std::time_t()> tNVDirectoryCat::Clock = [] { return std::time(nullptr); };

// GO owns the object made here and destroys it before asking for the refresh. A replacement must
// return a real object, since GO uses it without a null check.
std::function<std::unique_ptr<IProgress>(TWinControl*)> tNVDirectoryCat::MakeProgress =
    [](TWinControl* parent) -> std::unique_ptr<IProgress> {
    return std::make_unique<tNVProgress>(parent, 100, "building catalog - please wait", true);
};

// ---------------------------------------------------------------- the file

std::string CatalogHeader(const std::string& folder, bool filtered, std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char month[128] = {};
    // When the month name does not fit, strftime leaves the buffer's contents undefined, so it is
    // emptied by hand.
    if (std::strftime(month, sizeof month, "%B", &tm) == 0) month[0] = 0;
    // Twelve-hour clock: 00:05 becomes 12;05 am, 12:05 gives 12 % 12 = 0 and so 12;05 pm, and
    // 13:05 becomes 01;05 pm.
    int hour = tm.tm_hour % 12;
    if (hour == 0) hour = 12;
    char rest[64];
    std::snprintf(rest, sizeof rest, " %02d, %04d at %02d;%02d %s", tm.tm_mday, tm.tm_year + 1900, hour, tm.tm_min,
                  tm.tm_hour < 12 ? "am" : "pm");
    return std::string(filtered ? "Catalog (filtered) of " : "Catalog of ") + folder + " taken on " + month + rest;
}

TStringList CatalogLines(const tnvNodeList& root, const std::string& folder, const std::string& filter,
                         std::time_t when, const std::function<void(const std::string&)>& leftOut) {
    // This walk only reports; the saved lines come from AddToSaveList below. It keeps its own
    // stack instead of recursing, so a deep tree does not use up the call stack here. A folder
    // whose path has a line break is reported once and not entered.
    if (leftOut) {
        std::vector<const tnvNodeList*> work{&root};
        while (!work.empty()) {
            const tnvNodeList* l = work.back();
            work.pop_back();
            for (const auto& n : l->items) {
                if (HasLineBreak(n->path)) leftOut(n->path);
                else if (n->children) work.push_back(n->children.get());
            }
        }
    }

    TStringList tree;
    root.AddToSaveList(tree, filter, true);

    // Files per extension, in the order first met, then sorted as lines.
    std::unordered_map<std::string, size_t> index;
    std::vector<std::pair<std::string, int>> counts;
    for (int i = 0; i < tree.Count(); ++i) {
        const std::string& l = tree[i];
        if (l.empty() || l[0] != kNodeFile) continue;
        std::string ext = LowerCase(ExtractFileExt(std::string_view(l).substr(1)));
        // A new extension gets the next free position in counts, and the index remembers it. Files
        // a.JPG, b.png and c.jpg give .jpg at position 0 with 2 and .png at position 1 with 1,
        // written below as .jpg|2 and .png|1 after their mark.
        auto [it, added] = index.emplace(ext, counts.size());
        if (added) counts.emplace_back(ext, 0);
        ++counts[it->second].second;
    }
    TStringList extensions;
    for (const auto& [ext, n] : counts) extensions.Add(std::string(1, kTypeChecked) + ext + "|" + IntToStr(n));
    extensions.Sort();

    // The order is fixed: header, extension counts, tree, end mark. An empty tree still gives the
    // header and the end mark.
    TStringList lines;
    lines.Add(std::string(1, kCatalogHeader) + CatalogHeader(folder, !filter.empty(), when));
    for (int i = 0; i < extensions.Count(); ++i) lines.Add(extensions[i]);
    for (int i = 0; i < tree.Count(); ++i) lines.Add(tree[i]);
    lines.Add(kCatalogEnd);
    return lines;
}

// ---------------------------------------------------------------- the panel

tNVDirectoryCat::tNVDirectoryCat(TComponent* owner) : tnvpanel(owner) {
    SetBevelOuter(TBevelCut::bvRaised);
    SetBevelInner(TBevelCut::bvNone);
    SetBounds(0, 0, 400, 450);
    SetParentColor(true);
    SetShowHint(true);
    SetCaption("");
    ffiles_.SetSorted(true);

    // The buttons along the bottom, the lowest made first.
    cancelbutton = bottomButton(this, "Cancel");
    cancelbutton->OnClick = [this](TObject* s) { cancelbuttonClick(s); };
    cdbutton = bottomButton(this, "or click here to catalog a cd-rom.");
    cdbutton->OnClick = [this](TObject* s) { cdbuttonClick(s); };
    dirbutton = bottomButton(this, "Click here to catalog the chosen directory,");
    dirbutton->OnClick = [this](TObject* s) { dirbuttonClick(s); };
    // In the 450-high panel these give 410 and 390, one and two button heights above the lowest
    // row, which starts at 430 and belongs to Cancel.
    cdbutton->SetTop(450 - 40);
    dirbutton->SetTop(450 - 60);

    bg = new tnvpanel(this);
    bg->SetParent(this);
    bg->SetAlign(TAlign::alClient);
    bg->SetBevelOuter(TBevelCut::bvNone);
    bg->SetBevelWidth(2);
    bg->SetCaption("");

    auto* strip = new tnvpanel(this);
    strip->SetParent(bg);
    strip->SetHeight(20);
    strip->SetAlign(TAlign::alBottom);
    strip->SetBevelInner(TBevelCut::bvRaised);
    strip->SetBevelOuter(TBevelCut::bvLowered);
    strip->SetBevelWidth(1);
    strip->SetCaption("");
    auto* chosenCaption = new TLabel(this);
    chosenCaption->SetParent(strip);
    chosenCaption->SetAutoSize(false);
    chosenCaption->SetWidth(200);
    chosenCaption->SetAlign(TAlign::alLeft);
    chosenCaption->SetCaption("Chosen directory =  ");
    dirlabel = new TLabel(this);
    dirlabel->SetParent(strip);
    dirlabel->SetAutoSize(false);
    dirlabel->SetAlign(TAlign::alClient);
    dirlabel->SetCaption("");

    auto* spare = new tnvpanel(this);
    spare->SetParent(bg);
    spare->SetHeight(240);
    spare->SetAlign(TAlign::alBottom);
    spare->SetCaption("");

    drivebox = new TComboBox(this);
    drivebox->SetParent(bg);
    drivebox->SetStyle(TComboBoxStyle::csDropDownList);
    drivebox->SetAlign(TAlign::alTop);
    drivebox->OnChange = [this](TObject* s) { driveboxChange(s); };

    dirlistbox = new TDirectoryListBox(this);
    dirlistbox->SetParent(bg);
    dirlistbox->SetAlign(TAlign::alClient);
    dirlistbox->SetDirLabel(dirlabel);
    dirlistbox->Hide();
    dirlistbox->OnChange = [this](TObject* s) { dirlistboxChange(s); };

    listbox = new TListBox(this);
    listbox->SetParent(bg);
    listbox->SetAlign(TAlign::alClient);
    listbox->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    listbox->SetItemHeight(22);
    listbox->SetBorderStyle(TBorderStyle::bsNone);
    listbox->SetCtl3D(false);
    listbox->OnDrawItem = [this](TWinControl* c, int i, const TRect& r, TOwnerDrawState s) {
        listboxDrawItem(c, i, r, s);
    };
    listbox->OnClick = [this](TObject* s) { listboxClick(s); };

    spare->Hide();
    Hide();
}

tNVDirectoryCat::~tNVDirectoryCat() = default;

void tNVDirectoryCat::SetUp(tNVEnvironment* env) {
    if (env == env_) return;
    env_ = env;
    if (!rollup_) {
        rollup_ = new tNVRollup(this, env_, "Catalog a directory, disk or cd-rom.", true, true, "  ");
        rollup_->FullSize(Width(), Height());
    }
    std::string start = env_ ? env_->DriveRoot('c') : "";
    if (start.empty()) start = "/";
    try {
        dirlistbox->SetDirectory(start);  // its change fills the folder list
        drive_ = start;
    } catch (const std::exception&) {
        // The failed SetDirectory may not have raised the change event, so the lists are filled by
        // hand from whatever folder is still current.
        dirlistboxChange(this);
    }
    fillDriveBox();
}

// driveRoots_ and the box entries are filled in step, so an entry's index is also the index of its
// root; driveboxChange relies on this. When drive_ matches no volume, no entry is chosen here.
void tNVDirectoryCat::fillDriveBox() {
    drivebox->Clear();
    driveRoots_.clear();
    if (!env_) return;
    for (const tNVEnvironment::tNVVolume& v : env_->DriveVolumes()) {
        driveRoots_.push_back(v.root);
        std::string label = env_->GetVolumeName(v.root);
        drivebox->Items().Add(label == "xx" ? v.root : v.root + "  [" + label + "]");
    }
    for (size_t i = 0; i < driveRoots_.size(); ++i)
        if (driveRoots_[i] == drive_) drivebox->SetItemIndex(static_cast<int>(i));
}

// A reference to the live list: the next change of folder replaces its contents, so copy it to
// keep it.
const TStringList& tNVDirectoryCat::dirs() { return ffiles_; }

// The caller owns the returned item. An empty file means a temporary file, and an empty name means
// the file's name without its extension. Null comes back when no temporary file could be made, or
// when saving or making the item failed; the refresh is requested either way.
std::unique_ptr<tNVPlayItemCAT> tNVDirectoryCat::GO(const std::string& folder, const std::string& file,
                                                    const std::string& name, const std::string& filter) {
    std::unique_ptr<IProgress> progress = MakeProgress(progressParent(env_, this));
    auto root = std::make_unique<tnvNodeItem>(folder, kNodeDir);
    progress->SetPosition(30);
    root->children->PopulateFromDirectory(folder, filter, true, 0, progress.get(), env_ && env_->exctemp,
                                          false);
    progress->SetPosition(60);
    auto leftOut = [this](const std::string& path) {
        if (env_) env_->Diag("catalog: left out a name with a line break: " + printable(path));
    };
    TStringList lines = CatalogLines(*root->children, folder, filter, Clock(), leftOut);
    progress->SetPosition(90);
    root.reset();

    std::string target = file;
    if (target.empty()) {
        try {
            target = tNVEnvironment::MakeATempFile(".zelcat");
        } catch (const std::exception&) {
            target.clear();
        }
    }
    std::unique_ptr<tNVPlayItemCAT> item;
    if (!target.empty()) {
        progress->SetPosition(95);
        try {
            lines.SaveToFile(target);
            const std::string itemName = name.empty() ? ChangeFileExt(ExtractFileName(target), "") : name;
            item = std::make_unique<tNVPlayItemCAT>(env_, target, nullptr, "General", itemName);
        } catch (const std::exception& e) {
            ShowMessage("The catalog could not be saved as " + target + ":\n" + e.what());
        }
    }
    // The progress panel goes first, so it is not on the window while the refresh request runs.
    progress.reset();
    if (env_) env_->Request(this, kRequestRefresh);
    return item;
}

// Catalogs one disk after another until the user says no. Cancel at the first question or at a
// not-ready prompt ends the run; catalogs made in earlier rounds stay.
void tNVDirectoryCat::Catlogadrive(char drive) {
    if (!env_) return;
    if (MessageDlg("Please insert the first disk and press ok \nwhen you're ready.", TMsgDlgType::mtConfirmation,
                   {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}) != mrOk)
        return;
    for (;;) {
        while (!SetDrive(drive)) {
            if (MessageDlg("Your disk drive is not ready yet, try again?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbCancel}) != mrYes)
                return;
        }
        std::string name = Format("Catalog%.3d", {catalognumber});
        const std::string file = env_->MakeARealFile("Would you like to save the catalog (& where)?", name,
                                                     "Catalog file|*.zelcat;", ".zelcat", ".zelcat", ".zelcat");
        // An empty answer means no file was chosen: GO then writes to a temporary file while the
        // item keeps the numbered name. A chosen file gives its own name instead.
        if (!file.empty()) name = ChangeFileExt(ExtractFileName(file), "");
        GO(drive_, file, name, "");
        env_->Request(this, kRequestRefresh);
        env_->Request(this, kRequestRefresh);
        ++catalognumber;
        if (MessageDlg("Done that, want to catalog another ??\n\nIf so, insert the next CD and press yes \nwhen "
                       "you're ready.",
                       TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
            return;
    }
}

bool tNVDirectoryCat::SetDrive(char drive) {
    const std::string root = env_ ? env_->DriveRoot(drive) : "";
    if (root.empty()) return false;  // nothing mounted there
    return setDriveRoot(root);
}

// drive_ changes only once SetDirectory has accepted the root, so after a failure it still names
// the last good drive. It must be set before fillDriveBox, which reads it to select the entry.
bool tNVDirectoryCat::setDriveRoot(const std::string& root) {
    try {
        dirlistbox->SetDirectory(root);
    } catch (const std::exception&) {
        fillDriveBox();  // the previous drive chosen again
        return false;
    }
    drive_ = root;
    fillDriveBox();
    return true;
}

void tNVDirectoryCat::driveboxChange(TObject*) {
    const int i = drivebox->ItemIndex();
    if (i < 0 || static_cast<size_t>(i) >= driveRoots_.size()) return;
    // A copy, not a reference: setDriveRoot refills driveRoots_ through fillDriveBox, and the
    // message below still needs the text.
    const std::string root = driveRoots_[static_cast<size_t>(i)];
    if (!setDriveRoot(root)) ShowMessage("Your \"" + root + "\" drive is not ready yet.");
}

void tNVDirectoryCat::dirlistboxChange(TObject*) {
    if (env_ && env_->closing) return;
    chosen_ = dirlistbox->Directory();
    TStringList subs;
    subs.SetSorted(true);
    if (!chosen_.empty()) {
        tnvDirectory d(chosen_);
        TStringList found;
        d.GetFiles(nullptr, &found, "");
        for (int i = 0; i < found.Count(); ++i) subs.Add(found[i]);
    }
    ffiles_.Clear();
    for (int i = 0; i < subs.Count(); ++i) ffiles_.Add(subs[i]);

    listbox->Items().BeginUpdate();
    listbox->Clear();
    if (!chosen_.empty()) {
        // The chain from the root down, each as its path with a final '/'.
        listbox->Items().Add("/");
        // For /home/pics the cuts fall at 5 and 10, which adds /home/ and /home/pics/ after the
        // root. A chosen folder of / is already in the list and stops the loop, or it would appear
        // again as //.
        for (size_t p = 1; p <= chosen_.size(); ++p)
            if (p == chosen_.size() || chosen_[p] == '/') {
                if (p == 1 && chosen_ == "/") break;
                listbox->Items().Add(chosen_.substr(0, p) + "/");
            }
    }
    // The sub-folders follow as delivered. The final '/' marks the chain entries above:
    // listboxDrawItem picks the icon by it and listboxClick removes it.
    for (int i = 0; i < subs.Count(); ++i) listbox->Items().Add(subs[i]);
    listbox->Items().EndUpdate();
}

void tNVDirectoryCat::listboxClick(TObject*) {
    const int i = listbox->ItemIndex();
    if (i < 0 || i >= listbox->Count()) return;
    std::string path = listbox->Items()[i];
    // The chain entries lose their final '/', but the root keeps it, as its path would otherwise
    // be empty.
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    try {
        dirlistbox->SetDirectory(path);  // its change refills the list
    } catch (const std::exception&) {
        dirlistboxChange(this);  // the folder has gone: show what is there
    }
}

void tNVDirectoryCat::listboxDrawItem(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state) {
    TCanvas& c = control->Canvas();
    const TColor back = (state & odSelected) ? clHighlight : listbox->EffectiveColor();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = back;
    c.Pen.Color = back;
    c.FillRect(rect);
    c.Pen.Color = listbox->Font.Color;

    std::string text = listbox->Items()[index];
    int levels = 0;
    // Cuts the text down to its last name and counts the levels. /home/pics/ becomes pics/ after
    // two cuts and is drawn at 20 + 10 * 2 = 40; the final '/' is not cut, so the icon choice
    // below can still see it. The root / is not cut at all and is drawn at 20.
    for (;;) {
        const size_t slash = text.find('/');
        if (slash == std::string::npos || slash + 1 == text.size()) break;
        text.erase(0, slash + 1);
        ++levels;
    }
    if (env_ && !env_->AIcons.empty()) {
        const bool open = !text.empty() && text.back() == '/';
        if (const TBitmap* icon = env_->IconAt(open ? kOpenFolderIcon : kFolderIcon)) c.Draw(0, rect.Top + 3, *icon);
    }
    c.TextOut(20 + 10 * levels, rect.Top, text);
}

void tNVDirectoryCat::dirbuttonClick(TObject*) {
    if (!env_) return;
    const std::string folder = dirlistbox->Directory();
    const std::string file =
        env_->MakeARealFile("Do you want to save the catalog?", "", "catalog file|*.zelcat;", ".zelcat", ".zelcat",
                            ".zelcat");
    GO(folder, file, "", "");
    if (MessageDlg("Another?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes) Hide();
}

void tNVDirectoryCat::cdbuttonClick(TObject*) {
    std::string answer = "d";
    if (!InputQuery("What drive is your CD?", "(Leave it as \"d\" if you don't know)", answer)) return;
    // Only the first character counts, so "d:" works like "d", and an empty answer is passed on as
    // a blank. Cancel in the query leaves the panel open, but after Catlogadrive it is hidden
    // however that ended.
    Catlogadrive(answer.empty() ? ' ' : answer[0]);
    Hide();
}

void tNVDirectoryCat::cancelbuttonClick(TObject*) { Hide(); }

}  // namespace orv
