/*
 * Lays out the chosen pictures on printer pages, shows each page as a tab with rulers and prints
 * one page or all of them. master_ holds one child job per page, while printList_ holds the
 * pictures from which the pages are cut. DrawPreviews reads margins and counts from the
 * environment, where storeSettings must have put them, works out the geometry, makes the page jobs
 * and has each build its sheet through the services that SetUp installs. PrintPages then lets
 * master_ draw to the printer. Messages are handled while previews are built, so drawing_ holds
 * off a second drawing, printing and page removal.
 */
#include "shell/frameprintunit.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItemPrintJob.h"
#include "collection/NVPlayList.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Printers.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "shell/NVListbox1.h"
#include "viewer/NVPictPane.h"
#include "viewer/NVPictureBase.h"

namespace orv {

namespace {

// Sent by both DrawPreviews and PrintPages before they put up or print pages.
constexpr int kRequestClearAll = 3;
// Numbers for IconAt, which can return null; each use tests the pointer and leaves the button
// without a picture then.
constexpr int kGlyphStepLeft = 42, kGlyphStepRight = 43;
constexpr int kGlyphPrint = 53, kGlyphCancel = 54;
/// Room the print panel needs beside and below the preview page: the
/// rulers, the tabs, the preview bar and the print buttons.
constexpr int kPanelExtraWidth = 80, kPanelExtraHeight = 110, kPanelMinWidth = 260;

/// The sheet of one page: the white page (its first control) and the
/// image behind it that carries the rulers (its second).
class TPrintPreviewSheet : public tNVPrintPreview {
public:
    // The page starts at 30, 25 to leave a strip for the rulers: DrawRulers writes its numbers 24
    // pixels left of and above the page, thus from x 6 and y 1.
    TPrintPreviewSheet(tNVEnvironment* env, TPageControl* pc, const std::string& caption, int w, int h)
        : env_(env) {
        sheet_ = new TTabSheet(pc);
        sheet_->SetPageControl(pc);
        sheet_->SetBounds(0, 0, 500, 500);
        sheet_->SetTabVisible(true);
        sheet_->SetCaption(caption);
        page_ = new TPanel(sheet_);
        page_->SetParent(sheet_);
        page_->SetBevelOuter(TBevelCut::bvNone);
        page_->SetBevelInner(TBevelCut::bvNone);
        page_->SetCaption("");
        page_->SetColor(clWhite);
        page_->SetBounds(30, 25, w, h);
        auto* image = new TImage(sheet_);
        image->SetParent(sheet_);
        image->SetBounds(0, 0, 500, 500);
        image->SetAlign(TAlign::alClient);
        page_->BringToFront();  // the page and its pictures stand in front of the rulers
        sheet_->Show();
    }
    /// The frame frees its pages before its page control.
    ~TPrintPreviewSheet() override { delete sheet_; }
    TObject* PagePanel() override { return page_; }
    // Goes through the pictures the environment lists and clears just those whose pane lies on
    // this page, so the other sheets keep theirs.
    void ClearPictures(TObject* sender) override {
        if (!env_ || !env_->aPicObjects) return;
        for (tNVPicture* p : env_->aPicObjects()) {
            auto* c = dynamic_cast<tNVPictureBase*>(p);
            if (c && c->Pane() && c->Pane()->Parent() == page_) c->ClearPic(sender);
        }
    }

private:
    tNVEnvironment* env_;
    TTabSheet* sheet_ = nullptr;
    TPanel* page_ = nullptr;
};

// Margin and gap sliders run from 0 to 150 with a scale of 100, and DrawPreviews divides their
// positions by 100: 50 is half an inch or half a centimetre. The photo counts use scale 0 and are
// taken as they stand.
tNVslider* makeSlider(TWinControl* parent, TComponent* owner, int top, const std::string& text, int min, int max,
                      int step, int scale, const std::string& hint) {
    auto* s = new tNVslider(owner);
    s->SetParent(parent);
    s->SetBounds(8, top, 260, 26);
    s->setmax(max);
    s->setmin(min);
    s->setstep(step);
    s->scale = scale;
    s->setbgcap(text);
    s->SetHint(hint);
    return s;
}

TNVRadioGroup* makeGroup(TWinControl* parent, TComponent* owner, const TRect& r, const std::string& caption,
                         const std::vector<std::string>& items, int columns, const std::string& hint) {
    auto* g = new TNVRadioGroup(owner);
    g->SetParent(parent);
    g->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    g->SetCaption(caption);
    g->SetColumns(columns);
    for (const auto& i : items) g->Items().Add(i);
    g->SetHint(hint);
    return g;
}

TCheckBox* makeCheck(TWinControl* parent, TComponent* owner, int left, int top, const std::string& caption) {
    auto* c = new TCheckBox(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, 100, 20);
    c->SetCaption(caption);
    return c;
}

// Writes y or n for bold, italic, underline and strikeout in that order, then a fixed n: bold with
// underline gives "ynynn". fontbutClick stores this text and later turns it back into a style with
// StyleOfFlags, so the order must not change.
std::string styleText(unsigned style) {
    std::string s;
    for (unsigned bit : {unsigned(fsBold), unsigned(fsItalic), unsigned(fsUnderline), unsigned(fsStrikeOut)})
        s += (style & bit) ? 'y' : 'n';
    return s + "n";
}

}  // namespace

TFrameprint::TFrameprint(TComponent* owner) : TFrame(owner) {
    // An owner that can hold controls also becomes the parent. PrintPanel returns that parent, so
    // showing, hiding and resizing act on the host and not on the frame.
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetBounds(0, 0, 560, 440);
    SetShowHint(true);

    panel1 = new tnvpanel(this);
    panel1->SetParent(this);
    panel1->SetAlign(TAlign::alBottom);
    panel1->SetHeight(30);
    panel1->SetBevelInner(TBevelCut::bvLowered);
    panel1->SetCaption("");

    pc1 = new TPageControl(this);
    pc1->SetParent(this);
    pc1->SetAlign(TAlign::alClient);
    pc1->SetHotTrack(true);
    // Made first, so the settings take tab 0 and the preview pages follow from tab 1;
    // printbutsClick counts on this.
    tab0 = new TTabSheet(this);
    tab0->SetPageControl(pc1);
    tab0->SetCaption("Settings");

    printpanel1 = new TScrollBox(this);
    printpanel1->SetParent(tab0);
    printpanel1->SetAlign(TAlign::alClient);
    printpanel1->SetAutoScroll(true);
    printpanel1->SetBorderStyle(TBorderStyle::bsNone);

    lab1 = new TLabel(this);
    lab1->SetParent(printpanel1);
    lab1->SetAlign(TAlign::alTop);
    lab1->SetAutoSize(false);
    lab1->SetHeight(20);
    lab1->SetCaption("");

    slider1 = makeSlider(printpanel1, this, 24, "photos across", 1, 10, 2, 0,
                         "use this to set the number of photos to print across the page");
    slider2 = makeSlider(printpanel1, this, 54, "photos down", 1, 10, 2, 0, "");
    slider3 = makeSlider(printpanel1, this, 84, "left margin", 0, 150, 10, 100,
                         "use this to set the width of the left margin");
    slider4 = makeSlider(printpanel1, this, 114, "right margin", 0, 150, 10, 100,
                         "use this to set the width of the right margin");
    slider5 = makeSlider(printpanel1, this, 144, "top margin", 0, 150, 10, 100,
                         "use this to set the width of the top margin");
    slider6 = makeSlider(printpanel1, this, 174, "bottom margin", 0, 150, 10, 100, "");
    slider7 = makeSlider(printpanel1, this, 204, "gap across", 0, 150, 10, 100,
                         "use this to set the vertical gap between photos across the page");
    slider8 = makeSlider(printpanel1, this, 234, "gap down", 0, 150, 10, 100,
                         "use this to set the horizontal gap between photos across the page");

    // The order of the items in these groups carries meaning: index 1 of rg2 is centimetres, index
    // 1 of rg3 is landscape and index 0 of rg1 is fill.
    rg2 = makeGroup(printpanel1, this, TRect{280, 24, 470, 64}, "Units", {"inches", "cms"}, 2,
                    "do you want to work in inches or centimetres?");
    rg3 = makeGroup(printpanel1, this, TRect{280, 70, 470, 130}, "Orientation",
                    {"Portrait (tall)", "Landscape (wide)"}, 1, "");
    rg1 = makeGroup(printpanel1, this, TRect{280, 136, 470, 196}, "Picture sizing",
                    {"Fill allotted area", "Fit inside"}, 1,
                    "\"Fill\" may result in the photo being cropped, whereas \"Fit\" may result in some wasted space");
    CheckBox1 = makeCheck(printpanel1, this, 280, 204, "Black and white");
    CheckBox1->SetWidth(150);

    Label2 = new TLabel(this);
    Label2->SetParent(printpanel1);
    Label2->SetBounds(8, 270, 80, 20);
    Label2->SetCaption("Text print -");
    chk1 = makeCheck(printpanel1, this, 90, 268, "Titles");
    Chk2 = makeCheck(printpanel1, this, 90, 294, "Descriptions");
    chk3 = makeCheck(printpanel1, this, 90, 320, "Captions");
    // Hidden, yet loadSettings and storeSettings still carry its value, so the setting survives a
    // visit to this frame.
    chk3->Hide();
    fontbut1 = MakeFaceButton(this, printpanel1, TRect{200, 266, 420, 288}, "");
    fontbut2 = MakeFaceButton(this, printpanel1, TRect{200, 292, 420, 314}, "");

    redrawbut = MakeFaceButton(this, printpanel1, TRect{8, 348, 218, 376}, "ok, draw previews");
    cancelbut = MakeFaceButton(this, printpanel1, TRect{226, 348, 346, 376}, "Cancel");
}

TFrameprint::~TFrameprint() {
    // Lets go of the sliders while they still exist; the frame's controls are destroyed after this
    // body has run.
    styled_.Release();
    // The pages go before the sheets they made; the jobs' services go too.
    master_.reset();
    printList_.reset();
    // ShowPreviewPanel captures this frame, so an empty set of services replaces the installed one
    // before the frame is gone.
    if (env_) SetPrintJobServices({});
}

// A further call makes a new master job and print list but keeps the preview bar and the print
// buttons once they exist. It also runs without an environment, leaving out the icons.
void TFrameprint::SetUp(tNVEnvironment* env) {
    drawing_ = false;
    env_ = env;
    master_ = std::make_unique<tNVPlayItemPrintJob>(env, "", nullptr, "General", "PrintJob");
    printList_ = std::make_unique<tNVPlayList>(env, nullptr, "print list");
    if (auto* panel = PrintPanel(); panel && !previewBar_) {
        previewBar_ = new tNVRollup(panel, env, "Print preview:", true, true, "");
        previewBar_->SetHeight(16);
        previewBar_->SetAlign(TAlign::alTop);
    }
    pc1->OnChange = [this](TObject* s) { pc1Change(s); };
    const TBitmap* left = env ? env->IconAt(kGlyphStepLeft) : nullptr;
    const TBitmap* right = env ? env->IconAt(kGlyphStepRight) : nullptr;
    for (tNVslider* s : {slider1, slider2, slider3, slider4, slider5, slider6, slider7, slider8}) {
        s->setlabs(true, true);
        s->setbigbut(1);
        s->tab = 13;
        // Set only when both arrows are there, so no slider ends up with one new glyph and one
        // old.
        if (left && right) s->setglyphs(*left, *right);
    }
    styled_.Add(env, {slider1, slider2, slider3, slider4, slider5, slider6, slider7, slider8});
    redrawbut->OnClick = [this](TObject* s) { redrawbutClick(s); };
    // Shares the handler of redrawbut, which tells the two apart by the sender.
    cancelbut->OnClick = [this](TObject* s) { redrawbutClick(s); };
    if (env) {
        if (const TBitmap* g = env->IconAt(kGlyphPrint)) redrawbut->SetGlyph(*g);
        if (const TBitmap* g = env->IconAt(kGlyphCancel)) cancelbut->SetGlyph(*g);
    }
    if (!printbuts_) {
        // The order of the captions fixes the numbers printbutsClick receives: 0 cancels, 1 prints
        // all pages, 2 prints the page in front.
        printbuts_ = new tNVButtonGroup(panel1, {"Cancel", "OK - Print All pages", "Print this page only"}, {},
                                        nullptr, true, false);
        printbuts_->SetParent(panel1);
        printbuts_->SetAlign(TAlign::alClient);
        printbuts_->bpr = 3;
        printbuts_->Clicked = [this](int n) { printbutsClick(n); };
        if (env) {
            const int glyphs[3] = {kGlyphCancel, kGlyphPrint, kGlyphPrint};
            for (int i = 0; i < 3; ++i)
                if (const TBitmap* g = env->IconAt(glyphs[i])) printbuts_->SetGlyph(i, *g);
        }
    }
    fontbut1->OnClick = [this](TObject* s) { fontbutClick(s); };
    fontbut2->OnClick = [this](TObject* s) { fontbutClick(s); };
    chk1->OnClick = [this](TObject* s) { chkClick(s); };
    Chk2->OnClick = [this](TObject* s) { chkClick(s); };
    rg3->OnClick = [this](TObject* s) { rg3Click(s); };
    installJobServices();
    ShowFonts();
    // Called by hand to set the starting state: with the settings tab in front, the print buttons
    // are hidden.
    pc1Change(this);
}

// Gives the page jobs the three things they need from the user interface. MakePreview holds only
// the environment and returns null when the object passed is no page control; ShowPreviewPanel
// holds the frame itself, hence the reset in the destructor.
void TFrameprint::installJobServices() {
    tNVPrintJobServices s;
    tNVEnvironment* env = env_;
    s.MakePreview = [env](TObject* pageControl, const std::string& caption, int w,
                          int h) -> std::unique_ptr<tNVPrintPreview> {
        auto* pc = dynamic_cast<TPageControl*>(pageControl);
        if (!pc) return nullptr;
        return std::make_unique<TPrintPreviewSheet>(env, pc, caption, w, h);
    };
    s.ShowPreviewPanel = [this] {
        if (TWinControl* p = PrintPanel()) p->Show();
    };
    // Letting messages through keeps the window alive during a long build, but it also lets clicks
    // in, which is what drawing_ is for.
    s.ProcessMessages = [] {
        if (HaveApplication()) Application().ProcessMessages();
    };
    SetPrintJobServices(s);
}

tNVPlayList* TFrameprint::PrintList() const { return printList_.get(); }

// The host is whatever contains the frame and can be null, so callers test the result.
TWinControl* TFrameprint::PrintPanel() const { return Parent(); }

// Returns a new vector on each call, so a caller can loop over it while the master list itself
// changes. The jobs in it are plain pointers and may be gone after such a change.
std::vector<tNVPlayItemPrintJob*> TFrameprint::pageJobs() const {
    std::vector<tNVPlayItemPrintJob*> pages;
    if (master_ && master_->SubList)
        for (tNVPlayItem* i : master_->SubList->Items())
            if (auto* j = dynamic_cast<tNVPlayItemPrintJob*>(i)) pages.push_back(j);
    return pages;
}

void TFrameprint::loadSettings() {
    if (!env_) return;
    // The field names mislead: marginx and marginy are the photos across and down, marginh and
    // marginv the gaps, and marginz the picture sizing. storeSettings uses the same mapping the
    // other way, so the two must change together.
    slider1->setpos(env_->marginx);
    slider2->setpos(env_->marginy);
    slider3->setpos(env_->marginl);
    slider4->setpos(env_->marginr);
    slider5->setpos(env_->margint);
    slider6->setpos(env_->marginb);
    slider7->setpos(env_->marginh);
    slider8->setpos(env_->marginv);
    chk1->SetChecked(env_->printtexta);
    Chk2->SetChecked(env_->printtextb);
    chk3->SetChecked(env_->printtextc);
    // Called directly so that the font buttons match the boxes even when a box already had its
    // value and raised no click.
    chkClick(this);
    rg1->SetItemIndex(env_->marginz);
    rg2->SetItemIndex(env_->units);
}

void TFrameprint::storeSettings() {
    if (!env_) return;
    env_->marginx = slider1->pos();
    env_->marginy = slider2->pos();
    env_->marginl = slider3->pos();
    env_->marginr = slider4->pos();
    env_->margint = slider5->pos();
    env_->marginb = slider6->pos();
    env_->marginh = slider7->pos();
    env_->marginv = slider8->pos();
    env_->marginz = rg1->ItemIndex();
    env_->units = rg2->ItemIndex();
    env_->printtexta = chk1->Checked();
    env_->printtextb = Chk2->Checked();
    env_->printtextc = chk3->Checked();
    // Orientation is read from the printer and not from rg3, because the set-up dialog can change
    // it too. Without a printer, printtextd becomes false.
    TPrinter* printer = Printer();
    env_->printtextd = printer && printer->Orientation() == TPrinterOrientation::poLandscape;
}

void TFrameprint::PrintSetup() {
    if (!env_) return;
    // Comes before the printer dialog, so the controls show the stored values even when that
    // dialog is cancelled.
    loadSettings();
    TPrinter* printer = Printer();
    if (!printer) {
        ShowMessage("There is no printer to print to.");
        return;
    }
    if (!Dialogs().PrinterSetupDialog(*printer)) return;
    // Brings the group in line with the dialog. If this raises its click, rg3Click merely writes
    // the same orientation back.
    rg3->SetItemIndex(printer->Orientation() == TPrinterOrientation::poLandscape ? 1 : 0);
    // Only the printer line, the zoom and the panel size are worked out here; the pages wait for
    // the user to press redrawbut.
    DrawPreviews(true);
    pc1->SetActivePage(tab0);
    pc1Change(this);
    if (HideAdjustments) HideAdjustments();
}

void TFrameprint::chkClick(TObject*) {
    fontbut1->SetVisible(chk1->Checked());
    fontbut2->SetVisible(Chk2->Checked());
}

// Writes to the printer at once, since DrawPreviews takes the orientation and the page size from
// there and never looks at rg3.
void TFrameprint::rg3Click(TObject*) {
    TPrinter* printer = Printer();
    if (!printer) return;
    printer->SetOrientation(rg3->ItemIndex() == 1 ? TPrinterOrientation::poLandscape
                                                  : TPrinterOrientation::poPortrait);
}

void TFrameprint::ShowFonts() {
    if (!env_) return;
    fontbut1->SetCaption("Font=" + env_->titlefont1 + "-" + IntToStr(env_->titlesize1) + "pt");
    fontbut2->SetCaption("Font=" + env_->titlefont2 + "-" + IntToStr(env_->titlesize2) + "pt");
}

void TFrameprint::fontbutClick(TObject* sender) {
    if (!env_) return;
    // A sender other than fontbut1 edits the second font, the one for descriptions. The fields are
    // written only after the dialog is accepted, so cancelling changes nothing.
    const bool title = sender == fontbut1;
    TFontDialogOptions o;
    o.effects = true;
    o.font.Name = title ? env_->titlefont1 : env_->titlefont2;
    o.font.Size = title ? env_->titlesize1 : env_->titlesize2;
    o.font.Color = static_cast<TColor>(title ? env_->titlecolor1 : env_->titlecolor2);
    o.font.Style = tNVPlayItemPrintJob::StyleOfFlags(title ? env_->titleflags1 : env_->titleflags2);
    if (!Dialogs().FontDialog(o)) return;
    (title ? env_->titlefont1 : env_->titlefont2) = o.font.Name;
    (title ? env_->titlesize1 : env_->titlesize2) = o.font.Size;
    (title ? env_->titlecolor1 : env_->titlecolor2) = static_cast<int32_t>(o.font.Color);
    (title ? env_->titleflags1 : env_->titleflags2) = styleText(o.font.Style);
    ShowFonts();
}

void TFrameprint::redrawbutClick(TObject* sender) {
    if (sender == cancelbut) {
        printbutsClick(0);
        return;
    }
    // DrawPreviews reads counts, margins and gaps from the environment and not from the sliders,
    // so they have to be stored first.
    storeSettings();
    DrawPreviews(false);
}

// Returns false when a drawing is under way, when there is no usable printer or page size, or when
// the layout leaves no room. The layout is checked after step 4, so the panel may already have its
// new size by then. With sizingOnly it stops after step 4 and leaves existing pages alone.
bool TFrameprint::DrawPreviews(bool sizingOnly) {
    // Input runs while the previews are built: a second drawing then would
    // free the pages being drawn.
    if (!env_ || drawing_) return false;
    TPrinter* printer = Printer();
    if (!printer || !printer->HasOutput()) {
        ShowMessage("There is no printer to print to. Choose one in the printer set-up first.");
        return false;
    }
    // 1. The printer line.
    const int copies = printer->Copies();
    const bool landscape = printer->Orientation() == TPrinterOrientation::poLandscape;
    lab1->SetCaption((copies == 1 ? std::string("1 copy ") : IntToStr(copies) + " copies ") + "on " +
                     printer->PrinterName() + " in " + (landscape ? "Landscape" : "Portrait") + " mode. ");

    // 2. Units and the page in printer pixels.
    Geometry g;
    // With no choice made the index is -1, which counts as inches.
    const bool inches = rg2->ItemIndex() != 1;
    const double d = inches ? 1.0 : 2.54;
    // A printer with 600 pixels per inch gives 600 per unit in inches and Trunc(600 / 2.54) = 236
    // in centimetres. The two directions are kept apart because their resolutions can differ.
    g.pxPerUnit = static_cast<int>(Trunc(printer->PixelsPerInchX() / d));
    g.pyPerUnit = static_cast<int>(Trunc(printer->PixelsPerInchY() / d));
    g.pageWidth = printer->PageWidth();
    g.pageHeight = printer->PageHeight();
    // These values are divisors further down, and zero would make the sums meaningless.
    if (g.pxPerUnit <= 0 || g.pyPerUnit <= 0 || g.pageWidth <= 0 || g.pageHeight <= 0) {
        ShowMessage("The printer " + printer->PrinterName() + " reports no page size or resolution.");
        return false;
    }

    // 3. The largest preview zoom whose page fits the picture area's height.
    const int available = env_->ParentSize().y;
    // Tries zooms from large to small, 120 down to 25 pixels per inch or 48 down to 10 per
    // centimetre. With 800 pixels available and an 11-inch page, 65 needs 715 + 110 = 825 and is
    // too big; 60 needs 660 + 110 = 770 and is taken, with s at 8.
    int s = 20;
    for (; s > 0; --s) {
        const int P = inches ? 5 * s + 20 : 2 * s + 8;
        if (available >= static_cast<int>(Trunc(static_cast<double>(P) * g.pageHeight / g.pyPerUnit)) +
                             kPanelExtraHeight)
            break;
    }
    // If no step fitted, s has reached 0 and the smallest zoom is used: 20 pixels per inch or 8
    // per centimetre.
    g.previewPerUnit = inches ? 5 * s + 20 : 2 * s + 8;
    g.ticksPerUnit = inches ? 5 : 4;
    g.unitName = inches ? "inch" : "cms";
    const double P = g.previewPerUnit;

    // 4. The print panel.
    if (TWinControl* panel = PrintPanel()) {
        // Converts printer pixels to preview pixels: a page 5100 wide at 600 per inch and zoom 60
        // becomes 510, and the extra 80 makes 590.
        int w = std::max(static_cast<int>(Trunc(g.pageWidth * P / g.pxPerUnit)) + kPanelExtraWidth, kPanelMinWidth);
        const int h = static_cast<int>(Trunc(g.pageHeight * P / g.pyPerUnit)) + kPanelExtraHeight;
        // The panel should also be wide enough for the sliders on the settings tab: as made, 8 +
        // 260 + 30 = 298. It is widened for them only as far as the picture area reaches.
        const int wanted = slider1->Left() + slider1->Width() + 30;
        if (wanted > w) w = std::max(w, std::min(wanted, env_->ParentSize().x));
        panel->SetBounds(panel->Left(), panel->Top(), w, h);
        if (previewBar_) previewBar_->FullSize(Width(), Height());
        panel->Show();
        panel->BringToFront();
    }
    geometry_ = g;
    if (sizingOnly) return true;

    // 5. Margins, gaps and cells in printer pixels.
    const int across = env_->marginx, down = env_->marginy;
    // Both counts are divisors in the cell sizes below.
    if (across < 1 || down < 1) {
        ShowMessage("Choose at least one photo across and one down.");
        return false;
    }
    // The settings are hundredths of a unit, so 50 at 600 pixels per inch is 300 pixels. Left,
    // right and the gap across use the horizontal resolution, the others the vertical one.
    g.left = static_cast<int>(Trunc(static_cast<double>(env_->marginl) * g.pxPerUnit / 100));
    g.right = static_cast<int>(Trunc(static_cast<double>(env_->marginr) * g.pxPerUnit / 100));
    g.top = static_cast<int>(Trunc(static_cast<double>(env_->margint) * g.pyPerUnit / 100));
    g.bottom = static_cast<int>(Trunc(static_cast<double>(env_->marginb) * g.pyPerUnit / 100));
    g.gapAcross = static_cast<int>(Trunc(static_cast<double>(env_->marginh) * g.pxPerUnit / 100));
    g.gapDown = static_cast<int>(Trunc(static_cast<double>(env_->marginv) * g.pyPerUnit / 100));
    // Between n photos lie n - 1 gaps. A page 5100 wide with margins of 300, three photos across
    // and gaps of 150 leaves (5100 - 600 - 300) / 3 = 1400 for each. The division drops the
    // remainder, so a row can end a pixel or two short of the margin.
    g.cellWidth = (g.pageWidth - g.left - g.right - (across - 1) * g.gapAcross) / across;
    g.cellHeight = (g.pageHeight - g.top - g.bottom - (down - 1) * g.gapDown) / down;
    geometry_ = g;
    if (g.cellWidth <= 0 || g.cellHeight <= 0) {
        ShowMessage("The margins and gaps leave no room for the photos: make them smaller or print fewer "
                    "photos on a page.");
        return false;
    }

    // 6. The cell the pictures are fitted to on the previews.
    env_->proxymaxx = static_cast<int>(Trunc(g.cellWidth * P / g.pxPerUnit));
    env_->proxymaxy = static_cast<int>(Trunc(g.cellHeight * P / g.pyPerUnit));
    // Index 0 means fill; any other index, including none chosen, means fit.
    env_->proxyfill = rg1->ItemIndex() == 0;
    env_->Thumbpl = nullptr;

    // 7. Nothing else shows; the old pages go.
    env_->Request(this, kRequestClearAll);
    master_->SubList->Clear();

    // 8. The selection joins the print list; what is there already is not
    // added again, so no picture is printed twice.
    if (contents_)
        if (tNVSelection* sel = contents_->SelectedItems())
            for (tNVPlayItem* item : std::vector<tNVPlayItem*>(*sel))
                if (item && printList_->IndexOf(item) < 0) printList_->AddReference(item);

    // 9. One page job per page of the print list.
    const int perPage = across * down;
    std::vector<tNVPlayItem*> gathered;
    const std::vector<tNVPlayItem*> entries(printList_->Items());
    for (size_t i = 0; i < entries.size(); ++i) {
        gathered.push_back(entries[i]);
        // A page is closed when it is full or the entries run out. With 2 across and 3 down, 14
        // entries make pages of 6, 6 and 2; an empty print list makes no page at all.
        if (static_cast<int>(gathered.size()) < perPage && i + 1 < entries.size()) continue;
        auto* page = new tNVPlayItemPrintJob(env_, "", master_->SubList.get(), "General", "PrintJob");
        for (tNVPlayItem* e : gathered) page->SubList->AddReference(e);
        // The new job was given the master list in its constructor and is looked up there, so the
        // first page has index 0 and is named "Page 1".
        page->Name = "Page " + IntToStr(master_->SubList->IndexOf(page) + 1);
        gathered.clear();
    }

    // 10. The previews.
    TObject* pictureArea = env_->APicArea;
    // While this is set DrawPreviews, PrintPages and RemoveItem return at once, and
    // FollowDisplayOrder does not bring the panel forward. It has to be cleared again before any
    // of them can work.
    drawing_ = true;
    {
        const std::vector<tNVPlayItemPrintJob*> pages = pageJobs();
        for (size_t i = 0; i < pages.size(); ++i) {
            // Messages handled during an earlier page may have changed the master list, so each
            // pointer is looked up there before it is used.
            if (master_->SubList->IndexOf(pages[i]) < 0) continue;
            pages[i]->setuppreview(pc1, static_cast<int>(i) + 1, 0, 0, g.cellWidth, g.cellHeight, g.gapDown,
                                   g.gapAcross, P, g.pxPerUnit, g.pyPerUnit, g.pageWidth, g.pageHeight, g.left,
                                   g.top);
            // Run after every page so that no picture stays current while the next page is built.
            pc1Change(this);
        }
    }
    // 11.
    drawing_ = false;
    // Building the pages may point APicArea elsewhere, so the value saved before the loop is put
    // back.
    env_->APicArea = pictureArea;
    pc1Change(this);
    if (contents_) contents_->Rebuild(false);
    // Comes last because the rulers are measured from the page panels on the finished sheets.
    DrawRulers();
    return true;
}

void TFrameprint::DrawRulers() {
    const Geometry& g = geometry_;
    const int ticks = g.ticksPerUnit > 0 ? g.ticksPerUnit : 1;
    const int half = ticks / 2 > 0 ? ticks / 2 : 1;
    // Zoom 60 with five ticks to the inch puts the ticks 12 pixels apart. A spacing of 0 would
    // never reach the page's edge, so both ruler loops refuse it.
    const int spacing = static_cast<int>(Trunc(g.previewPerUnit / ticks));
    for (int p = 0; p < pc1->PageCount(); ++p) {
        TTabSheet* sheet = pc1->Pages(p);
        // The settings tab has no page to measure.
        if (sheet == tab0) continue;
        TImage* image = nullptr;
        TControl* page = nullptr;
        // Tells the controls apart by type and not by position: the image is the one of class
        // TImage, the page the first control of another class. A sheet that lacks either is passed
        // over.
        for (int i = 0; i < sheet->ControlCount(); ++i) {
            if (auto* im = dynamic_cast<TImage*>(sheet->Controls(i)))
                image = im;
            else if (!page)
                page = sheet->Controls(i);
        }
        if (!image || !page) continue;
        const TRect R = page->BoundsRect();
        TBitmap& bmp = image->Picture().Bitmap();
        // The bitmap only grows. It must cover the image and reach 100 pixels beyond the page,
        // because the white ground below is filled that far.
        const int needW = std::max({bmp.Width(), image->Width(), R.Right + 100});
        const int needH = std::max({bmp.Height(), image->Height(), R.Bottom + 100});
        if (bmp.Width() < needW || bmp.Height() < needH) bmp.SetSize(needW, needH);
        TCanvas& c = image->Canvas();
        // 1. White ground and the unit's name.
        c.Pen.Color = clWhite;
        c.Brush.Color = clWhite;
        c.Brush.Style = TBrushStyle::bsSolid;
        c.FillRect(TRect{0, 0, R.Right + 100, R.Bottom + 100});
        c.Font.Color = static_cast<TColor>(0xFF0000);
        c.TextOut(1, 1, g.unitName);
        // 2. The page's edge.
        c.Brush.Color = clSilver;
        // One pixel larger than the page on each side; the page panel covers the middle, so a thin
        // silver frame remains visible.
        c.FillRect(TRect{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1});
        c.Brush.Color = clWhite;
        c.Font.Color = clBlack;
        c.Pen.Color = clBlack;
        // Whole units get the longest tick and halves a middle one. In centimetres, with four
        // ticks and a half of 2, the lengths run 7, 3, 4, 3 and then 7 again.
        auto tickLength = [&](int i) { return i % ticks == 0 ? 7 : (i % half == 0 ? 4 : 3); };
        // 3. The top ruler.
        c.MoveTo(R.Left, R.Top - 10);
        c.LineTo(R.Right, R.Top - 10);
        // Starts far to the left so that the first number is always drawn.
        int lastRight = -1000000;
        // Normally ends at the page's right edge; the limit of 1000 merely bounds the loop.
        for (int i = 0; spacing > 0 && i <= 1000; ++i) {
            if (spacing * i > R.Width()) break;
            const int x = R.Left + spacing * i;
            c.MoveTo(x, R.Top - 8);
            c.LineTo(x, R.Top - 8 + tickLength(i));
            if (i % ticks != 0) continue;
            const std::string number = IntToStr(i / ticks);
            // A number that would start on or before the end of the last one is left out, so
            // labels do not run together at small zooms. Its tick has already been drawn.
            if (x - 3 <= lastRight) continue;
            c.TextOut(x - 3, R.Top - 24, number);
            lastRight = x - 3 + c.TextWidth(number);
        }
        // 4. The left ruler.
        c.MoveTo(R.Left - 10, R.Top);
        c.LineTo(R.Left - 10, R.Bottom);
        int lastBottom = -1000000;
        // Works as for the top ruler, but down the page, with the height of the text deciding
        // which numbers are left out.
        for (int i = 0; spacing > 0 && i <= 1000; ++i) {
            if (spacing * i > R.Height()) break;
            const int y = R.Top + spacing * i;
            c.MoveTo(R.Left - 10, y);
            c.LineTo(R.Left - 10 + tickLength(i), y);
            if (i % ticks != 0) continue;
            const std::string number = IntToStr(i / ticks);
            if (y - 6 <= lastBottom) continue;
            c.TextOut(R.Left - 24, y - 6, number);
            lastBottom = y - 6 + c.TextHeight(number);
        }
        image->Invalidate();
        sheet->Invalidate();
    }
}

void TFrameprint::pc1Change(TObject*) {
    // Nothing current is left so; clearing what is not there would tell
    // every listener of a change that did not happen.
    if (env_ && (env_->currentitem || env_->currentcontroller)) env_->setpi(nullptr, nullptr);
    // The caption follows the page jobs that exist, so it is right after a drawing as well as on a
    // change of tab.
    redrawbut->SetCaption(pageJobs().empty() ? "ok, draw previews" : "ok, redraw previews");
    // Printing is offered only with a preview page in front, never from the settings tab.
    if (printbuts_) printbuts_->SetVisible(pc1->ActivePage() != tab0);
}

// Empties the print list but not the master list; the page jobs and their sheets stay until the
// next drawing replaces them.
void TFrameprint::closeFrame() {
    if (printList_) printList_->Clear();
    if (TWinControl* panel = PrintPanel()) panel->Hide();
    if (contents_) contents_->Rebuild(false);
}

void TFrameprint::printbutsClick(int n) {
    switch (n) {
        case 0:
            if (MessageDlg("Sure you want to cancel?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
                return;
            closeFrame();
            break;
        case 1: PrintPages(-1); break;
        case 2:
            if (pc1->ActivePage() == tab0 || !pc1->ActivePage()) return;
            // The settings are tab 0 and the first page is tab 1, while PrintPages counts pages
            // from 0: the third page, at tab 3, is passed as 2.
            PrintPages(pc1->ActivePageIndex() - 1);
            break;
        default: closeFrame(); break;
    }
}

// Takes -1 for all pages or a page number counted from 0. The checks come before the panel is
// hidden and the display cleared, so a refused call leaves the screen as it was.
void TFrameprint::PrintPages(int page) {
    if (!env_ || !master_ || drawing_) return;
    TPrinter* printer = Printer();
    if (!printer || !printer->HasOutput()) {
        ShowMessage("There is no printer to print to. Choose one in the printer set-up first.");
        return;
    }
    env_->Diag("Printer bitspixel = " + IntToStr(printer->BitsPerPixel()));
    // A printer with 8 bits per pixel is treated as black and white whatever the box says.
    const bool blackAndWhite = CheckBox1->Checked() || printer->BitsPerPixel() == 8;
    if (page != -1 && (page < 0 || pc1->ActivePage() == tab0)) return;
    TWinControl* panel = PrintPanel();
    if (panel) panel->Hide();
    env_->Request(this, kRequestClearAll);
    TObject* pictureArea = env_->APicArea;
    // The page control stands in as the picture area while the job prints. The old value is put
    // back after success and failure alike.
    env_->APicArea = pc1;
    // The failure is kept as text and shown only after the picture area and the panel have been
    // restored.
    std::string failure;
    try {
        printer->BeginDoc();
        master_->ActuallyPrint(printer->Canvas(), page, blackAndWhite);
        printer->EndDoc();
    } catch (const std::exception& e) {
        // Whatever the printer received stays; the document is dropped.
        failure = e.what();
        // BeginDoc itself may be what failed, so the job is aborted only if the printer reports
        // one in progress.
        if (printer->Printing()) printer->Abort();
    }
    env_->APicArea = pictureArea;
    if (panel) panel->Show();
    if (!failure.empty()) ShowMessage("Printing failed: " + failure);
    // The display was cleared before printing, so every page job is played again afterwards,
    // whether or not printing worked.
    for (tNVPlayItemPrintJob* job : pageJobs()) job->Playthem(false);
    pc1Change(this);
    if (contents_) contents_->Rebuild(false);
}

// Makes the order of items within each page match the order of the displayed pictures. Items of a
// page that are not displayed end up behind the others.
void TFrameprint::FollowDisplayOrder(const std::vector<tNVPicture*>& displayed) {
    if (!drawing_ && Visible() && PrintPanel() && PrintPanel()->Visible()) PrintPanel()->BringToFront();
    bool met = false;
    const std::vector<tNVPlayItemPrintJob*> pages = pageJobs();
    // Runs backwards because each item found is moved to the front: for A, B, C the moves are C,
    // then B, then A, which leaves A, B, C. An item is moved only in the first page job that holds
    // it.
    for (size_t i = displayed.size(); i-- > 0;) {
        tNVPicture* p = displayed[i];
        if (!p || !(p->printlayout || p->thumbnailmode) || !p->PlayItem()) continue;
        for (tNVPlayItemPrintJob* job : pages) {
            if (job->SubList->IndexOf(p->PlayItem()) < 0) continue;
            job->SubList->Move(p->PlayItem(), 0);
            met = true;
            break;
        }
    }
    // Without a displayed picture that belongs to a page nothing was moved, and the list needs no
    // rebuilding.
    if (met && contents_) contents_->Rebuild(false);
}

// Takes the item out of the pages and the print list both. Left in the print list, it would be put
// on a page again by the next drawing. The previews are not redrawn here.
void TFrameprint::DropItem(tNVPlayItem* item) {
    if (!item) return;
    for (tNVPlayItemPrintJob* job : pageJobs()) job->SubList->Remove(item);
    if (printList_) printList_->Remove(item);
}

void TFrameprint::RemoveItem(tNVPlayItem* item) {
    if (!item || !master_ || drawing_) return;
    auto* job = dynamic_cast<tNVPlayItemPrintJob*>(item);
    // Only a job found in the master list is accepted, so a picture item or a job from elsewhere
    // is never deleted below.
    if (!job || master_->SubList->IndexOf(job) < 0) return;
    // The job leaves the list before it is deleted, so the list never holds a pointer to a freed
    // job.
    master_->SubList->Remove(job);
    delete job;
    DrawPreviews(false);
}

}  // namespace orv
