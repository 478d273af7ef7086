/*
 * Edits an RTF document in the inherited editor and shows its HTML conversion beside it, rendered
 * or as source. The conversion and the card page read the file on disk, not the editor, so edits
 * reach them only after SaveText has written them. Loading trims blank paragraphs in the editor
 * alone and then clears the modified flag, which decides whether closing the pane writes the file.
 * The toolbar buttons not handled here fall through to the text pane.
 */
#include "viewer/NVPictPaneRTF.h"

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RichEdit.h"
#include "viewer/NVCardPage.h"
#include "viewer/rtf2html.h"

namespace orv {

namespace {

// A paragraph that is empty or holds one to three blanks.
bool BlankParagraph(const TRtfParagraph& p) {
    // An empty string passes too, because the search finds nothing in it; four blanks or a single
    // tab count as content.
    std::string t = p.Text();
    return t.size() <= 3 && t.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

tnvPictPaneRTF::tnvPictPaneRTF(tNVEnvironment* env, const std::string& name, TWinControl* owner)
    : tnvPictPaneTxt(env, name, owner) {
    SetBounds(Left(), Top(), 800, Height());
    TopStrip->Show();
    Spacer->Show();
    PlainEditor = new TRichEdit(this);
    PlainEditor->SetParent(this);
    PlainEditor->SetPlainText(true);
    PlainEditor->Hide();
    HtmlView = new THtmlView(this);
    HtmlView->SetParent(this);
    HtmlView->SetRoot(ExecutableDir());
    // The base constructor has already laid out its children, but with the strip hidden and
    // without reaching this override, so the layout is repeated now that all of them exist.
    PlaceChildren();
}

tnvPictPaneRTF::~tnvPictPaneRTF() {
    // Saved here, while the pane is still an RTF pane: the text pane's own
    // save would hand the document on as plain text.
    Destroying = true;
    try {
        if (Editor->Modified()) SaveText();
    } catch (const std::exception& e) {
        Log(std::string("saving on close failed: ") + e.what());
    }
    // Cleared even after a failed save: the base destructor tests this flag and would otherwise
    // run the text pane's save.
    Editor->SetModified(false);
}

std::string tnvPictPaneRTF::WorkFolder() const {
    return ExcludeTrailingPathDelimiter(tNVEnvironment::WorkingFolder(""));
}

void tnvPictPaneRTF::PlaceChildren() {
    tnvPictPaneTxt::PlaceChildren();
    if (!PlainEditor) return;
    const int side = 400;
    const int top = Editor->Top(), h = Editor->Height();
    // At a width of 800 the editor gets 0 to 400 and the right side 400 to 800; at 300 the editor
    // shrinks to 0 and the right side takes all 300. Source and view share one rectangle, and
    // button 15 swaps them.
    const int w = std::max(0, Width() - side);
    Editor->SetBounds(0, top, w, h);
    PlainEditor->SetBounds(w, top, Width() - w, h);
    HtmlView->SetBounds(w, top, Width() - w, h);
}

void tnvPictPaneRTF::redraw() {
    if (Destroying) return;
    if (Sizes && !thumb) {
        Sizes->Frame->SetWidth(800);
        Sizes->Frame->SetHeight(600);
    }
    tnvPictPaneTxt::redraw();
}

bool tnvPictPaneRTF::Go() {
    Editor->SetModified(false);
    return true;
}

// Replaces the text pane's load completely: AllLines and the pages stay unused, and the editor
// holds the whole document.
void tnvPictPaneRTF::LoadFile(const std::string& filename, const std::string& caption, int a, int b) {
    (void)caption, (void)a, (void)b;
    scale = 1;
    FileName = filename;
    Editor->Show();
    Editor->SetPlainText(env && env->textonly);
    TRtfParseResult res = Editor->LoadFromFile(filename);
    if (!Editor->PlainText()) {
        if (!res.header) {
            ShowMessage(ExtractFileName(filename) + " is not an RTF document; nothing of it is shown.");
        } else if (res.unclosed > 0) {
            ShowMessage(ExtractFileName(filename) + " is cut short; what could be read is shown.");
        }
        // Blank paragraphs at the start and at the end go; the file keeps
        // them until the next save.
        TRtfDocument d = Editor->Document();
        // Paragraphs "", " ", "A", "", "B", "" give first 2 and last 5, so "A", "", "B" stay,
        // inner blank included. If all are blank, the two indexes meet and the document becomes
        // empty.
        size_t first = 0, last = d.paragraphs.size();
        while (first < last && BlankParagraph(d.paragraphs[first])) ++first;
        while (last > first && BlankParagraph(d.paragraphs[last - 1])) --last;
        if (first > 0 || last < d.paragraphs.size()) {
            d.paragraphs = std::vector<TRtfParagraph>(d.paragraphs.begin() + first, d.paragraphs.begin() + last);
            Editor->SetDocument(d);
        }
    }
    Editor->SetModified(false);
    Editor->Show();
    ShowAsHtml(false);
}

void tnvPictPaneRTF::SaveText() {
    Log("saving rtf " + FileName);
    Saving = true;
    if (!Editor->PlainText()) {
        TRtfDocument d = Editor->Document();
        // Saving trims only the end, and stops at three paragraphs: "A" followed by four blank
        // ones is cut from 5 to 3.
        size_t n = d.paragraphs.size();
        while (n > 3 && BlankParagraph(d.paragraphs[n - 1])) --n;
        if (n < d.paragraphs.size()) {
            d.paragraphs.resize(n);
            Editor->SetDocument(d);
        }
    }
    if (FileName.empty()) {
        std::string title = itemname.empty() ? std::string("text") : itemname;
        // The play item gets the new name as well, so that it and the pane refer to the same file.
        FileName = IncludeTrailingPathDelimiter(WorkFolder()) + ChangeFileExt(CardPageName(title), ".rtf");
        if (playitem) playitem->FileName = FileName;
    }
    ForceDirectories(ExtractFileDir(FileName));
    Editor->SaveToFile(FileName);
    Saving = false;
    // Not reached when writing throws, so the failed save does not clear the flag here.
    Editor->SetModified(false);
}

void tnvPictPaneRTF::ShowAsHtml(bool saveFirst) {
    if (saveFirst) SaveText();
    std::string html;
    // Without a save first this shows the file as it stands: after loading, blank paragraphs
    // trimmed in the editor are still part of the HTML.
    ConvertRTF(ReadFileBytes(FileName), html, [](std::string_view m) { ShowMessage(std::string(m)); });
    HtmlView->LoadFromString(html);
    PlainEditor->SetText(html);
}

void tnvPictPaneRTF::ToolClick(int n) {
    if (Destroying) return;
    auto life = Watch();
    switch (n) {
    case 13: InsertPicture(); break;
    case 14: ShowAsHtml(true); break;
    case 15:
        if (HtmlView->Visible()) {
            HtmlView->Hide();
            PlainEditor->Show();
        } else {
            PlainEditor->Hide();
            HtmlView->Show();
        }
        break;
    case 17: Split(); break;
    // Returns at once because the base handler does its own redraw.
    default: tnvPictPaneTxt::ToolClick(n); return;
    }
    if (!life.expired() && !Destroying) redraw();
}

void tnvPictPaneRTF::InsertPicture() {
    TOpenDialogOptions o;
    o.title = "Insert";
    o.filter = "jpeg|*.jpg";
    o.initialDir = WorkFolder();
    if (!Dialogs().OpenDialog(o) || o.fileName.empty()) return;
    const std::string name = ExtractFileName(o.fileName);
    const bool table = MessageDlg("with table?", TMsgDlgType::mtConfirmation,
                                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
    std::string text;
    if (table) text += "\n<Table width=\"100%\"><TR><TD>";
    text += "\n<IMG src=\"" + name + "\" ALIGN=\"left\" ALT=\"" + name + "\">";
    if (table) text += "\n</TD></TR></Table>\n";
    // Setting the selected text replaces the selection, so the old selection is appended to the
    // tag to keep it.
    Editor->SetSelText(text + Editor->SelText());
}

void tnvPictPaneRTF::Split() {
    if (!playitem) return;
    // The two halves are kept in memory; the clipboard is not used.
    auto [before, after] = Editor->SplitAt(Editor->SelStart());
    tNVPlayItem* item = playitem;
    // The second half is handed over before the editor and file are cut; if the item refuses it,
    // the document stays whole.
    if (!item->splittext(WriteRtfDocument(after))) return;
    Editor->SetDocument(before);
    SaveText();
    ShowAsHtml(false);
}

void tnvPictPaneRTF::AddToStream(bool first, const std::string& number, std::string& indexPage,
                                 TStringList& contents, const std::vector<std::string>& pages) {
    tNVCardPageInput in;
    in.itemFileName = playitem ? playitem->GetFileName() : FileName;
    in.number = number;
    in.title = playitem ? playitem->Name : itemname;
    if (env) {
        in.stylesheet = env->css;
        in.background = env->bggraphic;
        in.logo = env->logo;
    }
    in.first = first;
    in.rtf = ReadFileBytes(FileName);
    if (playitem && playitem->OwnerList) {
        tNVPlayList* list = playitem->OwnerList;
        for (int k = 0; k < list->Count(); ++k) {
            tNVPlayItem* it = list->Item(k);
            // Numbers start at 1 and follow the list position; a null entry keeps its number with
            // an empty name.
            in.contents.push_back({std::to_string(k + 1), it ? it->Name : std::string()});
        }
    }
    tNVCardPage page = BuildCardPage(in, pages);
    WriteCardPage(WorkFolder(), page);
    indexPage += page.section;
    for (const std::string& l : page.contentsLines) contents.Add(l);
}

}  // namespace orv
