/*
 * Builds a settings page in code, fills it from an environment and writes the user's choices
 * straight back to it. SetUp takes the environment and shows its folders and font size; without
 * one, the click handlers that touch settings return early. The folder buttons change the list box
 * and the environment's folderlist together, so that both hold the same entries in the same order.
 * Folder additions and font changes end with a refresh request to the environment.
 */
#include "shell/Framecolor.h"

#include "collection/NVEnvironment.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/Form.h"

namespace orv {

namespace {

constexpr int kRequestRefresh = 5;

// One colour scheme: its label is painted in these colours, and a click on it hands the same pair
// to changeblackandgreen.
struct Sample {
    const char* caption;
    TColor background, text;
};
// The index is shared with Styles: label i is built from entry i, and Label10Click finds the
// colours by that position, so the table and the array must keep the same size and order.
const Sample kSamples[6] = {
    {"Style 1", clBlack, RGB(0, 255, 0)},        {"Style 2", clBlack, RGB(255, 255, 0)},
    {"Style 3", clBlack, clWhite},               {"Style 4", RGB(70, 60, 50), RGB(255, 220, 0)},
    {"Style 5", clWhite, clBlack},               {"Style 6", clBtnFace, clBlack},
};

}  // namespace

TFrame1::TFrame1(TComponent* owner) : TSideFrame(owner) {
    SetBounds(0, 0, 629, 469);
    SetShowHint(true);
    tnvspeedbut1 = MakeFaceButton(this, this, TRect{9, 406, 412, 440}, "Finished");
    tnvspeedbut1->OnClick = [this](TObject* s) { tnvspeedbut1Click(s); };

    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 34, 547, 366);
    PageControl1->SetHotTrack(true);
    PageControl1->SetTabWidth(90);
    PageControl1->RaggedRight = true;
    // With owner drawing on, PageControl1DrawTab has to supply both the background and the caption
    // of a tab.
    PageControl1->SetOwnerDraw(true);
    PageControl1->OnDrawTab = [this](TPageControl* c, int t, const TRect& r, bool a) { PageControl1DrawTab(c, t, r, a); };
    Folders = new TTabSheet(this);
    Folders->SetPageControl(PageControl1);
    Folders->SetCaption("Folders");
    Folders->SetImageIndex(5);

    tnvpanel1 = new tnvpanel(this);
    tnvpanel1->SetParent(Folders);
    tnvpanel1->SetBounds(4, 4, 530, 200);
    tnvpanel1->SetBevelInner(TBevelCut::bvLowered);
    tnvpanel1->SetCaption("");
    Label2 = new TLabel(this);
    Label2->SetParent(tnvpanel1);
    Label2->SetBounds(10, 8, 447, 20);
    Label2->SetWordWrap(true);
    Label2->SetTransparent(true);
    Label2->SetCaption("List of folders you would like the program to monitor for photos:");
    ListBox1 = new TListBox(this);
    ListBox1->SetParent(tnvpanel1);
    ListBox1->SetBounds(10, 32, 447, 129);
    tnvspeedbut2 = MakeFaceButton(this, tnvpanel1, TRect{10, 166, 230, 190}, "Add another folder to the list");
    tnvspeedbut2->SetHint("any folder you enter here will automatically be opened and searched for photos");
    tnvspeedbut2->OnClick = [this](TObject* s) { tnvspeedbut2Click(s); };
    tnvspeedbut3 = MakeFaceButton(this, tnvpanel1, TRect{237, 166, 457, 190}, "Remove selected folder from list");
    tnvspeedbut3->OnClick = [this](TObject* s) { tnvspeedbut3Click(s); };

    tnvpanel2 = new tnvpanel(this);
    tnvpanel2->SetParent(Folders);
    tnvpanel2->SetBounds(4, 208, 530, 120);
    tnvpanel2->SetBevelInner(TBevelCut::bvLowered);
    tnvpanel2->SetCaption("");
    NVRadioGroup3 = new TNVRadioGroup(this);
    NVRadioGroup3->SetParent(tnvpanel2);
    NVRadioGroup3->SetBounds(8, 8, 160, 60);
    NVRadioGroup3->SetCaption("Font size");
    NVRadioGroup3->SetColumns(2);
    // Item 0 is normal and item 1 is large; SetUp and NVRadioGroup3Click both rely on these
    // positions.
    NVRadioGroup3->Items().Add("Normal");
    NVRadioGroup3->Items().Add("Large");
    NVRadioGroup3->OnClick = [this](TObject* s) { NVRadioGroup3Click(s); };
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetParent(tnvpanel2);
    GroupBox1->SetBounds(180, 8, 340, 100);
    GroupBox1->SetCaption("\"Contents\" color scheme");
    for (int i = 0; i < 6; ++i) {
        auto* l = new TLabel(this);
        l->SetParent(GroupBox1);
        l->SetAutoSize(false);
        // Three labels to a row, 110 across and 34 down: i = 4 is column 1 of row 1, so left is
        // 120 and top is 58.
        l->SetBounds(10 + (i % 3) * 110, 24 + (i / 3) * 34, 60, 20);
        l->Font.Name = "MS Sans Serif";
        l->Font.SetHeight(-13);
        l->SetColor(kSamples[i].background);
        l->Font.Color = kSamples[i].text;
        l->SetCaption(kSamples[i].caption);
        l->OnClick = [this](TObject* s) { Label10Click(s); };
        Styles[static_cast<size_t>(i)] = l;
    }
}

void TFrame1::SetUp(tNVEnvironment* env) {
    if (env == env_) return;
    env_ = env;
    // While busy_ is set, a click event caused by SetItemIndex still stores largefont but does not
    // run setfonts, so showing the saved choice does not restyle the window.
    busy_ = true;
    if (!title_) title_ = new tNVRollup(this, env_, "", true, true, "  ");
    Styles[3]->SetColor(RGB(70, 60, 50));
    Styles[3]->Font.Color = RGB(255, 220, 0);
    NVRadioGroup3->SetItemIndex(env_ && env_->largefont ? 1 : 0);
    readytoshow();
    busy_ = false;
    PageControl1->SetActivePage(Folders);
}

void TFrame1::readytoshow() {
    // Clearing comes before the null test, so that without an environment the list ends up empty
    // instead of keeping the previous folders.
    ListBox1->Clear();
    if (!env_) return;
    for (int i = 0; i < env_->folderlist.Count(); ++i) ListBox1->Items().Add(env_->folderlist[i]);
}

void TFrame1::tnvspeedbut1Click(TObject*) { Hide(); }

void TFrame1::tnvspeedbut2Click(TObject*) {
    if (!env_) return;
    std::string folder;
    // A cancelled dialog and an empty choice both leave the lists as they were.
    if (!SelectDirectory("Select a folder to monitor", "", folder) || folder.empty()) return;
    for (int i = 0; i < env_->folderlist.Count(); ++i)
        if (env_->folderlist[i] == folder) return;  // exactly that text is listed already
    // The folder goes to the end of both lists, which keeps their positions equal, and is searched
    // before the refresh is requested.
    ListBox1->Items().Add(folder);
    env_->folderlist.Add(folder);
    env_->trawl(folder, "");
    env_->Request(this, kRequestRefresh);
}

void TFrame1::tnvspeedbut3Click(TObject*) {
    if (!env_) return;
    const int i = ListBox1->ItemIndex();
    if (i < 0) {
        ShowMessage("nothing selected");
        return;
    }
    // A copy is needed, because the item is deleted from the list box before untrawl gets the
    // name.
    const std::string folder = ListBox1->Items()[i];
    if (MessageDlg("Sure you want to remove " + folder + "?", TMsgDlgType::mtConfirmation,
                   {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    ListBox1->Items().Delete(i);
    // The environment's list is emptied, then rebuilt from what is left in the list box. It is
    // therefore empty while untrawl runs, and the list box must already have lost the folder by
    // then.
    env_->folderlist.Clear();
    env_->untrawl(folder);
    for (int r = 0; r < ListBox1->Items().Count(); ++r) env_->folderlist.Add(ListBox1->Items()[r]);
}

void TFrame1::NVRadioGroup3Click(TObject*) {
    if (!env_) return;
    // An index other than 1, including no selection, counts as normal size.
    env_->largefont = NVRadioGroup3->ItemIndex() == 1;
    if (!busy_) setfonts();
}

void TFrame1::setfonts() {
    if (!env_) return;
    const bool large = env_->largefont;
    if (auto* form = dynamic_cast<TForm*>(env_->mainform)) {
        // The font is copied and only its size changed, so the form keeps its other font
        // properties.
        TFont f = form->Font;
        f.Size = large ? 10 : 8;
        form->SetFont(f);
    }
    const int width = large ? 250 : 200;
    if (auto* left = dynamic_cast<TControl*>(env_->ALeftColumn)) left->SetWidth(width);
    if (auto* contents = dynamic_cast<TControl*>(env_->AContentsArea)) contents->SetWidth(width);
    // The current colours are passed back unchanged: the scheme is applied again, not altered.
    env_->changeblackandgreen(env_->blackcolor, env_->greencolor);
    env_->Request(this, kRequestRefresh);
}

void TFrame1::Label10Click(TObject* sender) {
    if (!env_) return;
    // The sender is matched by address; a sender that is not one of the style labels changes
    // nothing.
    for (size_t i = 0; i < Styles.size(); ++i)
        if (Styles[i] == sender) env_->changeblackandgreen(kSamples[i].background, kSamples[i].text);
}

void TFrame1::PageControl1DrawTab(TPageControl* control, int tab, const TRect& rect, bool) {
    TCanvas& c = control->Canvas();
    const TColor face = env_ && dynamic_cast<TForm*>(env_->mainform)
                            ? dynamic_cast<TForm*>(env_->mainform)->EffectiveColor()
                            : clBtnFace;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = face;
    // Pen and brush share one colour, so the rectangle fills the tab without a visible border.
    c.Pen.Style = TPenStyle::psSolid;
    c.Pen.Color = face;
    c.Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (tab >= 0 && tab < control->PageCount()) c.TextOut(rect.Left + 2, rect.Top + 2, control->Pages(tab)->Caption());
    c.Pen.Color = control->Font.Color;
}

}  // namespace orv
