/*
 * Docks a title bar above a node list box and hands the reading, searching and change tracking to
 * that list box. Loading lets the list box read the file first; a separate scan of the same file
 * then decides only whether the title carries a damage notice. A damaged file therefore stays on
 * display instead of being refused.
 */
#include "viewer/NVPictPaneCAT.h"

#include <fstream>

#include "collection/NVEnvironment.h"
#include "collection/NVSizes.h"
#include "controls/NVNodeListBox.h"
#include "controls/NVRollup.h"
#include "platform/base/Color.h"
#include "platform/ui/Panel.h"

namespace orv {

namespace {

constexpr char kHeaderTag = '\xC6';
constexpr const char* kEndLine = "     * * * * * END * * * * *";

/// True when the file starts with a catalog header and ends with the END
/// line (a cut or foreign file does not). Reads the file once, line by
/// line; nothing is written.
bool WholeCatalog(const std::string& fileName) {
    // Binary mode leaves line ends as they are in the file, so a carriage return is stripped by
    // hand below.
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::string line, last;
    bool first = true, header = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            header = !line.empty() && line[0] == kHeaderTag;
            first = false;
        }
        // Blank lines after the END line do no harm, but any other text after it makes the file
        // count as damaged.
        if (!line.empty()) last = line;
    }
    // An empty file never sets `header` and so is not whole.
    return header && last == kEndLine;
}

}  // namespace

tnvPictPaneCAT::tnvPictPaneCAT(tNVEnvironment* e, const std::string& n, TWinControl* owner)
    : tnvPictPane(e, n, owner, false) {
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelWidth(1);
    title_ = new tNVRollup(this, e, n, true, true, "cat");
    title_->SetAlign(TAlign::alTop);
    bg->Show();
    bg->SetAlign(TAlign::alClient);
    list_ = new tNVNodeListBox(e, bg);
    list_->SetAlign(TAlign::alClient);
    pic = list_;
    SetBounds(Left(), Top(), 640, 480);
    title_->FullSize(640, 480);
    SetAlign(TAlign::alClient);
    Hide();
}

void tnvPictPaneCAT::LoadFile(const std::string& filename, const std::string&, int, int) {
    scale = 1;
    list_->OnSave = OnSaveText;
    // Without sizes, or with a zero or negative one, the pane keeps the dimension it has.
    if (Sizes && Sizes->wi > 0) SetWidth(Sizes->wi);
    if (Sizes && Sizes->hi > 0) SetHeight(Sizes->hi);
    list_->LoadFromFile(filename);
    damaged_ = !WholeCatalog(filename);
    // The heading must be fetched before the list's caption is replaced by the pane's name below.
    std::string heading = list_->Caption();
    if (damaged_) {
        heading += " (damaged catalog: showing what could be read)";
        if (env) env->Diag(name + " damaged catalog " + filename);
    }
    title_->SetCaption(heading);
    list_->SetCaption(name);
}

bool tnvPictPaneCAT::Go() {
    if (OnNotify) OnNotify(this, 100, "", false);
    return true;
}

void tnvPictPaneCAT::redraw() {
    SetColor(clBlack);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelWidth(1);
    ShowFirstTime();
    Invalidate();
}

tNVPlayItem* tnvPictPaneCAT::Searchfor(const TStringList& patterns) { return list_->Searchfor(patterns); }

void tnvPictPaneCAT::ResetChanged() { list_->ResetChanged(); }

}  // namespace orv
