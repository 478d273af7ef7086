/*
 * Shows, scrolls and edits plain text, and supplies the toolbar commands the RTF pane builds on.
 * LoadFile cuts the file into lines, LoadPage copies a window of them into the editor, and
 * SaveLines puts the window back before another page is shown or the text is saved. pageStart_ and
 * pageCount_ describe that window and have to match AllLines whenever a merge runs. SaveText
 * passes the joined text to OnSaveText and writes no file itself.
 */
#include "viewer/NVPictPaneTxt.h"

#include <algorithm>
#include <cmath>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "collection/nvText.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichEdit.h"

#include <QScrollBar>
#include <QTextEdit>

namespace orv {

// With height 400, range 2000 and position 1000, code 1 gives 630 and code 2 gives 1370, so 30
// units of the old view stay visible. Code 3 first goes to 1500, 100 short of the last view; from
// there it returns the full range, which the scroll bar limits to its maximum.
int TextScrollTarget(int code, int position, int height, int range) {
    switch (code) {
    case 0: return 5;
    case 1: return position - height + 30;
    case 2: return position + height - 30;
    case 3: return range - height - 100 > position ? range - height - 100 : range;
    default: break;
    }
    // The percentage marks the bottom of the view: -50 with range 2000 and height 400 gives 1000 -
    // 400 = 600. Small percentages come out negative, -10 giving -200.
    if (code < 0) return static_cast<int>(std::lround(static_cast<double>(range) * -code / 100.0)) - height;
    return -1;
}

// Counterpart of the negative scroll codes: position 600, height 400 and range 2000 give 50. The
// zero test also keeps the division defined.
int TextReadPercent(int position, int height, int range) {
    if (range == 0) return 100;
    return static_cast<int>(std::lround((height + position) * 100.0 / range));
}

bool SteppingForSpeed(int n, tNVStepping& pair) {
    // Speeds 0 to 5 shorten the ticks from 10 to 1 with amount 0; speeds 6 to 10 stay at one tick
    // and raise the amount from 1 to 6.
    static constexpr tNVStepping kPairs[11] = {{10, 0}, {7, 0}, {5, 0}, {3, 0}, {2, 0}, {1, 0},
                                               {1, 1},  {1, 2}, {1, 3}, {1, 4}, {1, 6}};
    if (n < 0 || n > 10) return false;
    pair = kPairs[n];
    return true;
}

namespace {

// Changes A to Z only; other bytes, such as those of UTF-8 letters, pass through whatever the
// locale.
std::string LowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return s;
}

// Splits text into lines at CR LF, LF or CR; a final line end adds no
// empty line. `lineEnd` gets the first line end met (CR LF when none).
std::vector<std::string> SplitText(const std::string& s, std::string& lineEnd, bool& endsWithBreak) {
    std::vector<std::string> out;
    lineEnd.clear();
    size_t from = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '\r' && s[k] != '\n') continue;
        out.emplace_back(s, from, k - from);
        // CR LF counts as one line end, and k then skips its LF so that no empty line appears
        // between them. "a", CR LF, "b", LF gives two lines, with CR LF as the line end.
        size_t len = s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n' ? 2 : 1;
        if (lineEnd.empty()) lineEnd = s.substr(k, len);
        k += len - 1;
        from = k + 1;
    }
    // The last break ended exactly at the end of the text; an empty text counts as having none.
    endsWithBreak = from == s.size() && !s.empty();
    if (from < s.size()) out.emplace_back(s, from, std::string::npos);
    if (lineEnd.empty()) lineEnd = "\r\n";
    return out;
}

// The toolbar: captions and hints of buttons 0 to 19.
const char* const kCaptions[20] = {"", "", "", "", "", "", "", "", "", "", "", "", "",
                                   "Picture", "HTML", "text", "keywd", "split", "courier", "title"};
const char* const kHints[20] = {"save",   "print",      "undo",   "cut",         "copy",
                                "paste",  "bold",       "italic", "underscore",  "left align",
                                "centre", "right align", "bullets", "picture",   "convert",
                                "plain text", "",       "",       "",            "title"};

}  // namespace

tnvPictPaneTxt::tnvPictPaneTxt(tNVEnvironment* env, const std::string& name, TWinControl* owner)
    : tnvPictPane(env, name, owner, false) {
    SetBounds(Left(), Top(), 320, 480);
    Rollup = new tNVRollup(this, env, name, true, true, "");
    Rollup->onhide = [this](bool) {
        if (!Destroying) Hide();
    };
    TopStrip = new TPanel(this);
    TopStrip->SetParent(this);
    TopStrip->SetBevelOuter(TBevelCut::bvNone);
    TopStrip->SetColor(static_cast<TColor>(0xC0C0C0));
    std::vector<std::string> caps(kCaptions, kCaptions + 20), glyphs;
    for (int k = 0; k < 20; ++k) glyphs.push_back(std::to_string(k + 2));
    Toolbar = new tNVButtonGroup(TopStrip, caps, glyphs, nullptr, true, false);
    for (int k = 0; k < 20; ++k) Toolbar->Sethint(k, kHints[k]);
    Toolbar->Clicked = [this](int n) { ToolClick(n); };
    Spacer = new TPanel(this);
    Spacer->SetParent(this);
    Spacer->SetBevelOuter(TBevelCut::bvNone);
    Editor = new TRichEdit(this);
    Editor->SetParent(this);
    Editor->SetPlainText(true);
    Editor->Hide();
    // Only the RTF pane shows the toolbar.
    TopStrip->Hide();
    Spacer->Hide();
    // Without an environment Stepping keeps its initial pair of 1 and 0.
    if (env) SetSpeed(env->textspeed);
    PlaceChildren();
}

tnvPictPaneTxt::~tnvPictPaneTxt() {
    // Set first, so that the hide and change callbacks do nothing while the pane is being taken
    // down.
    Destroying = true;
    try {
        // A virtual call in a destructor runs this class's SaveText, never a subclass's. An
        // exception must not leave the destructor, since that would end the program; it is logged
        // instead.
        if (Editor && Editor->Modified()) SaveText();
    } catch (const std::exception& e) {
        Log(std::string("saving on close failed: ") + e.what());
    }
    Hide();
}

void tnvPictPaneTxt::Log(const std::string& s) const {
    if (env) env->Diag(s);
}

void tnvPictPaneTxt::PlaceChildren() {
    const int w = Width(), h = Height();
    int top = 0;
    Rollup->SetBounds(0, 0, w, 22);
    top = 22;
    if (TopStrip->Visible()) {
        TopStrip->SetBounds(0, top, w, 25);
        Toolbar->SetBounds(0, 0, w, 25);
        top += 25;
        Spacer->SetBounds(0, top, w, 10);
        top += 10;
    }
    // The editor starts at 22 without the strip and at 22 + 25 + 10 = 57 with it; a pane lower
    // than that gives height 0, not a negative one.
    Editor->SetBounds(0, top, w, std::max(0, h - top));
}

void tnvPictPaneTxt::MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    (void)sender, (void)button, (void)shift, (void)x, (void)y;
    if (Destroying) return;
    AutoScrollMark = false;
    BringForward();
    Rollup->Show();
}

void tnvPictPaneTxt::BringForward() {
    if (Destroying) return;
    tnvPictPane::BringForward();
    if (Editor->Visible() && Editor->Enabled()) Editor->SetFocus();
}

void tnvPictPaneTxt::DeleteItemAndFile() {
    Saving = false;
    // Without this the destructor would see a modified editor and save the text of an item that
    // was just deleted.
    Editor->SetModified(false);
    tnvPictPane::DeleteItemAndFile();
}

void tnvPictPaneTxt::redraw() {
    if (Destroying) return;
    tnvPictPane::redraw();
    PlaceChildren();
    Editor->Invalidate();
}

bool tnvPictPaneTxt::Go() {
    if (Destroying) return false;
    AutoScrollMark = env && env->Autorun;
    Show();
    return true;
}

void tnvPictPaneTxt::LoadFile(const std::string& filename, const std::string& caption, int a, int b) {
    (void)caption, (void)a, (void)b;
    scale = 1;
    FileName = filename;
    Editor->Hide();
    std::string lineEnd;
    bool endsWithBreak = false;
    AllLines = SplitText(ReadFileBytes(filename), lineEnd, endsWithBreak);
    lineEnd_ = lineEnd;
    endsWithBreak_ = endsWithBreak;
    LoadPage(0);
    Editor->Show();
    Editor->SetModified(false);
    if (Sizes && Sizes->Frame->width() > 0 && Sizes->Frame->height() > 0)
        SetBounds(Left(), Top(), Sizes->Frame->width(), Sizes->Frame->height());
    Editor->OnChange = [this](TObject*) {
        if (!Destroying) FitEditor();
    };
    // Remembered before redraw, which may place the pane by sizes that are still zero.
    const int ownWidth = Width(), ownHeight = Height();
    redraw();
    // Sizes not set up yet place the pane at 0 by 0; the controller takes
    // the sizes from the pane after the load, so it keeps its own size.
    if (Sizes && (Sizes->Frame->width() <= 0 || Sizes->Frame->height() <= 0)) {
        SetBounds(Left(), Top(), ownWidth, ownHeight);
        PlaceChildren();
    }
    Editor->Show();
}

bool tnvPictPaneTxt::LoadPage(int n) {
    // Has to come before the page fields change, because the merge uses them to find the old
    // window. The line count is taken afterwards, as the merge can change it.
    if (Editor->Modified()) SaveLines();
    const int count = static_cast<int>(AllLines.size());
    int page = n;
    // With 2500 lines page 2 is valid, since 2499 is not below 2000, while page 3 falls back to 0.
    // The 64-bit product keeps a huge page number from overflowing.
    if (page < 0 || static_cast<long long>(count) - 1 < static_cast<long long>(page) * TextPageLines) page = 0;
    pageStart_ = page * TextPageLines;
    // The last page is short: page 2 of 2500 lines holds 500, and an empty text gives 0.
    pageCount_ = std::clamp(count - pageStart_, 0, TextPageLines);
    Page = page;
    std::vector<std::string> lines(AllLines.begin() + pageStart_, AllLines.begin() + pageStart_ + pageCount_);
    Editor->SetParagraphs(lines);
    Log(itemname + Format(" loading page %d, %d out of %d lines", {n, pageCount_, count}));
    Editor->SetModified(false);
    FitEditor();
    return true;
}

void tnvPictPaneTxt::SaveLines() {
    Log("save lines");
    Saving = true;
    std::vector<std::string> page = Editor->Paragraphs();
    // An empty editor can report one empty paragraph; on a page that had no lines it must not
    // become a new line of the text.
    if (page.size() == 1 && page[0].empty() && pageCount_ == 0) page.clear();
    std::vector<std::string> all(AllLines.begin(), AllLines.begin() + pageStart_);
    all.insert(all.end(), page.begin(), page.end());
    all.insert(all.end(), AllLines.begin() + pageStart_ + pageCount_, AllLines.end());
    // Follows the editor's new line count so that a repeated merge replaces the same window: a
    // page grown from 1000 to 1003 lines is next replaced as 1003.
    pageCount_ = static_cast<int>(page.size());
    AllLines.swap(all);
}

// Joins with the first line end found in the file, so mixed line ends become uniform. The final
// break is added back only if the file had one.
std::string tnvPictPaneTxt::WholeText() const {
    std::string s;
    for (size_t k = 0; k < AllLines.size(); ++k) {
        if (k) s += lineEnd_;
        s += AllLines[k];
    }
    if (endsWithBreak_ && !AllLines.empty()) s += lineEnd_;
    return s;
}

void tnvPictPaneTxt::SaveText() {
    SaveLines();
    if (OnSaveText) OnSaveText(this, WholeText());
    Saving = false;
    // Comes after the handler, so an exception from it leaves the text marked as modified.
    Editor->SetModified(false);
}

void tnvPictPaneTxt::OnPlayInterrupt(TObject* sender, int code, bool lookahead) {
    (void)sender, (void)lookahead;
    if (Destroying) return;
    Log("play interrupt " + std::to_string(code));
    // Code 10 sets speed 0 and code 20 speed 10; these codes do not scroll.
    if (code >= 10) {
        SetSpeed(code - 10);
        return;
    }
    if (code == 4) AutoScrollMark = true;
    if (code == 7) AutoScrollMark = false;
    QScrollBar* bar = Editor->Editor()->verticalScrollBar();
    const int height = bar->pageStep();
    // The bar's maximum is the last top position, so adding one view height gives the full length
    // of the text.
    const int range = bar->maximum() + bar->pageStep();
    const int target = TextScrollTarget(code, bar->value(), height, range);
    // For codes from 0 up a negative target means no scrolling, as with 4 and 7. For percentages
    // it is a real position above the top, which the bar limits to its minimum.
    if (target >= 0 || code < 0) bar->setValue(target);
    ScrollPos = bar->value();
}

void tnvPictPaneTxt::SetSpeed(int n) {
    // A speed outside 0 to 10 leaves the previous pair in force.
    SteppingForSpeed(n, Stepping);
    Log("speed " + std::to_string(n));
}

void tnvPictPaneTxt::ToolClick(int n) {
    if (Destroying) return;
    // A command may destroy the pane, so this is tested before any member is touched again.
    auto life = Watch();
    switch (n) {
    case -2:
        if (env) env->Request(this, 18);
        break;
    case 0: SaveText(); break;
    case 2: Editor->Undo(); break;
    case 3: Editor->CutToClipboard(); break;
    case 4: Editor->CopyToClipboard(); break;
    case 5: Editor->PasteFromClipboard(); break;
    case 6: Editor->ToggleBold(); break;
    case 7: Editor->ToggleItalic(); break;
    case 8: Editor->ToggleUnderline(); break;
    case 9: Editor->SetParagraphAlign(TRtfAlign::Left); break;
    case 10: Editor->SetParagraphAlign(TRtfAlign::Centre); break;
    case 11: Editor->SetParagraphAlign(TRtfAlign::Right); break;
    case 12: Editor->ToggleBullet(); break;
    case 16: KeywordFromSelection(); break;
    case 18: Editor->SetSelText("<b class=\"courier\">" + Editor->SelText() + "</b>"); break;
    case 19: TitleFromSelection(); break;
    default: break;
    }
    if (!life.expired() && !Destroying) redraw();
}

void tnvPictPaneTxt::KeywordFromSelection() {
    std::string word = LowerAscii(Editor->SelText());
    Editor->SetSelLength(0);
    // The word is already in lower case, so "Music" and "music" count as the same keyword and the
    // second is not added.
    if (word.empty() || !playitem || playitem->Keywords.IndexOf(word) >= 0) return;
    if (!nvText::KeywordIsStorable(word)) {
        ShowMessage(nvText::kKeywordRefused);
        return;
    }
    playitem->Keywords.Add(word);
    SaveText();
    playitem->SaveinfoNow(0, false);
    BringForward();
}

void tnvPictPaneTxt::TitleFromSelection() {
    std::string title = LowerAscii(Editor->SelText());
    if (title.empty() || !playitem) return;
    playitem->Name = title;
    // Set before SaveText, because the RTF pane names a file that has no name yet after itemname.
    itemname = title;
    Rollup->SetCaption(title);
    SaveText();
    playitem->SaveinfoNow(1, false);
    BringForward();
}

}  // namespace orv
