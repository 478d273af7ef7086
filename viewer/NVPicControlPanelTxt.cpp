/*
 * Builds the caption editor on the page and the button strips for zoom, editing, presets,
 * alignment and thumbnails, and turns their clicks into changes of the current item and its sizes.
 * setpi loads an item into the controls, with updating_ set so that the option and fade handlers
 * ignore those changes. The caption handlers write the item or the sizes record, rebuild the style
 * text where it is affected, and finish with BaseResize. The anchor and full-width values are
 * static, shared by all instances, and travel in the last two places of the style text.
 */
#include "viewer/NVPicControlPanelTxt.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVColorpan2.h"
#include "controls/NVEditLabel.h"
#include "controls/NVJoyStick.h"
#include "controls/NVRollup.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace orv {

// The text that Cancel puts back into the memo; Ok replaces it with what the memo holds.
std::string tNVPicControlPanelTxt::savedcaption;
// 0 for a freely dragged caption, 1 to 9 for the nine fixed places of the position list, row by
// row from the top left. It has to stay a single digit, because the style text gives it one
// character.
int tNVPicControlPanelTxt::captionanchor = 0;
// 1 while the caption spans the full width, 0 while the width in CapSize counts.
int tNVPicControlPanelTxt::fullwidth = 0;

namespace {

constexpr int kRequestReplayPage = 33;
constexpr int kRequestSaveShown = 7;
constexpr int kRequestPrint = 37;

tNVButtonGroup* group(TComponent* owner, TWinControl* parent, const std::vector<std::string>& captions,
                      bool perButtonPopups = false, bool horizontal = true) {
    auto* g = new tNVButtonGroup(owner, captions, {}, nullptr, horizontal, perButtonPopups);
    g->SetParent(parent);
    return g;
}

TCheckBox* checkBox(TComponent* owner, TWinControl* parent, const std::string& caption, const std::string& hint,
                    int left, int top) {
    auto* c = new TCheckBox(owner);
    c->SetParent(parent);
    c->SetCaption(caption);
    c->SetHint(hint);
    c->SetBounds(left, top, 70, 12);
    return c;
}

tNVJoyStick* nudge(TComponent* owner, TWinControl* parent, TColor ball, const std::string& hint) {
    auto* j = new tNVJoyStick(owner);
    j->SetParent(parent);
    j->SetAlign(TAlign::alLeft);
    j->SetWidth(32);
    j->SetHeight(32);
    j->BigStep = 10;
    j->SetBallColor(ball);
    j->SetHint(hint);
    return j;
}

// Reading past the end gives a blank, so a short or empty style text counts as having its
// remaining flags off instead of failing.
char styleChar(const std::string& s, size_t i) { return i < s.size() ? s[i] : ' '; }
// Anything that is not a digit reads as 0, which means no anchor and no full width.
int styleDigit(const std::string& s, size_t i) {
    const char c = styleChar(s, i);
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

// Every control is owned by the page, even those placed on the strip, which belongs to another
// parent. Without a stripParent the strips land on the owner itself. Rows are created first and
// stacked at the end, once all of them exist.
tNVPicControlPanelTxt::tNVPicControlPanelTxt(tNVEnvironment* env, TWinControl* owner, TWinControl* stripParent)
    : tNVPicControlPanelBase(env, owner) {
    if (owner) SetWidth(owner->Width());
    TWinControl* strip = stripParent ? stripParent : owner;

    // ---- the caption editor, on the page ----
    rollie = new tNVRollup(this, env, "Caption controls", true, true, "");
    rollie->SetHeight(24);
    rollie->SetAlign(TAlign::alTop);
    // CommitCaption redraws only when the text has changed, so BaseResize is called here as well
    // to cover the other case.
    rollie->onhide = [this](bool) {
        CommitCaption();
        BaseResize(nullptr);
    };

    captioncover = new tNVCoveredPanel(this);
    captioncover->SetParent(this);
    captioncover->SetAlign(TAlign::alClient);
    captioncover->covered = false;
    captioncover->elastic = false;
    captioncover->grip = 10;
    captioncover->setcaption("Caption");
    captioncover->Cover()->Hide();

    panel1d = PlainPanel(this, captioncover, TAlign::alClient);
    lab2 = new TLabel(this);
    lab2->SetParent(panel1d);
    lab2->SetAutoSize(false);
    lab2->SetAlign(TAlign::alTop);
    lab2->SetHeight(25);
    lab2->SetCaption("Edit Caption here:");

    testmemo = new TMemo(this);
    testmemo->SetParent(panel1d);
    testmemo->SetAlign(TAlign::alTop);
    testmemo->SetTop(25);
    testmemo->SetHeight(200);
    testmemo->SetScrollBars(TScrollStyle::ssVertical);
    // Enter commits the text typed so far. The key is not cleared, so the memo still receives it.
    testmemo->OnKeyPress = [this](TObject*, char32_t& key) {
        if (key == '\r') CommitCaption();
    };

    colorpicker = new tNVColorpan2(this);
    colorpicker->SetParent(panel1d);
    colorpicker->SetAlign(TAlign::alLeft);
    colorpicker->Hide();
    colorpicker->OnChange = [this](TObject*, TColor c) { ColourPicked(c); };

    b1 = group(this, panel1d, {"Cancel", "Ok"});
    b1->SetAlign(TAlign::alTop);
    b1->SetTop(300);
    b1->SetHeight(25);
    b1->Clicked = [this](int n) { CaptionOkCancel(n); };

    captionpos = new tNVSizer(this);
    captionpos->SetParent(panel1d);
    captionpos->SetAlign(TAlign::alTop);
    captionpos->SetTop(400);
    captionpos->SetHeight(25);
    captionpos->setlab("Pos ");
    captionpos->setcbs(6);
    // The order matters to CaptionPosChoice, which turns entry 0 to 8 into anchor 1 to 9 and
    // treats the tenth entry, custom, as no anchor.
    captionpos->SetOptions1(
        "Top Left|Top Centre|Top Right|Centre Left|Centre both|Centre Right|Bottom Left|Bottom Centre|Bottom "
        "Right|custom");
    captionpos->setindx(4);
    captionpos->OnNewSize = [this](TObject*, int x, int y) { CaptionPosNewSize(x, y); };
    captionpos->OnComboSel = [this](int n) { CaptionPosChoice(n); };

    captionsize = new tNVSizer(this);
    captionsize->SetParent(panel1d);
    captionsize->SetAlign(TAlign::alTop);
    captionsize->SetTop(500);
    captionsize->SetHeight(25);
    captionsize->setlab("Width ");
    captionsize->setcbs(7);
    captionsize->setdirs(false, true);
    // CaptionWidthChoice computes the width from the entry's number times 100, so the entries
    // after the first must stay in steps of 100 without gaps.
    captionsize->SetOptions1(
        "Full width|100|200|300|400|500|600|700|800|900|1000|1100|1200|1300|1400|1500|1600|1700|1800|1900|2000");
    captionsize->OnNewSize = [this](TObject*, int x, int y) { CaptionWidthNewSize(x, y); };
    captionsize->OnComboSel = [this](int n) { CaptionWidthChoice(n); };

    panel1f = PlainPanel(this, panel1d, TAlign::alBottom);
    panel1f->SetHeight(35);
    panel1g = PlainPanel(this, panel1f, TAlign::alLeft);
    panel1g->SetWidth(100);
    chky = checkBox(this, panel1g, "Watermark", "Use this to choose between \"watermark\" and ordinary caption", 0, 0);
    chkz = checkBox(this, panel1g, "Inset", "Use this to toggle between emboss and inset for watermark", 0, 16);
    slider16 = new tNVslider(this);
    slider16->SetParent(panel1f);
    slider16->SetAlign(TAlign::alClient);
    slider16->setmin(0);
    slider16->setmax(100);
    slider16->setstep(10);
    slider16->setcap("Fade");
    slider16->SetHint("use this to the watermark more or less obvious");
    slider16->onchange = [this](TObject*, int) { FadeChange(); };

    panel1e = PlainPanel(this, panel1d, TAlign::alBottom);
    panel1e->SetHeight(35);
    b3 = group(this, panel1e, {"Change font.", "Change color", "Make default"});
    b3->SetAlign(TAlign::alRight);
    b3->SetWidth(250);
    b3->Clicked = [this](int n) { CaptionFontClick(n); };
    chkx = checkBox(this, panel1e, "opaque", "Do you want to see the picture through the caption?", 0, 0);
    chka = checkBox(this, panel1e, "centre", "Do you want to centre your text?", 0, 16);

    // ---- the strips, on the container's bottom strip ----
    bp1 = PlainPanel(this, strip, TAlign::alRight);
    bp1->SetWidth(340);
    bp3 = PlainPanel(this, strip, TAlign::alRight);
    bp3->SetWidth(240);
    bp2 = PlainPanel(this, strip, TAlign::alRight);
    bp2->SetWidth(220);
    // Takes whatever width the three right-aligned strips leave over, so it shrinks and grows as
    // they are shown and hidden.
    ed1 = new tNVEditLabel(this);
    ed1->SetParent(strip);
    ed1->SetAlign(TAlign::alClient);

    grp8 = group(this, bp1, {"+Frame", "-Frame", "Fit", "Fill", "Toggle"}, false, false);
    grp8->SetAlign(TAlign::alLeft);
    grp8->SetWidth(80);
    grp8->Clicked = [this](int n) { Zoom(n); };
    grp8->ClickedR = [this](int) { ZoomRightClick(); };
    const char* const zoomHints[] = {"Click to enlarge image and also frame. ", "Click to shrink image and also frame. ",
                                     "Click to fit picture within viewing area.",
                                     "Click to fill viewing area with picture.",
                                     "Click to toggle between full size and last display size."};
    for (int i = 0; i < 5; ++i) grp8->Sethint(i, zoomHints[i]);
    grp8b = group(this, bp1, {"Zoom in", "Zoom out", "Fit", "Fill", "zoom = 100%"}, false, false);
    grp8b->SetAlign(TAlign::alLeft);
    grp8b->SetWidth(80);
    grp8b->Hide();
    // Both zoom groups share one handler: grp8 sends 0 to 4 and this group 5 to 9, so its Fit
    // button arrives as 7.
    grp8b->Clicked = [this](int n) { Zoom(n + 5); };
    grp8b->ClickedR = [this](int) { ZoomRightClick(); };
    grp8b->SetRepeat(0, true);
    grp8b->SetRepeat(1, true);
    const char* const zoomHints2[] = {"Zoom in - Click to enlarge image within frame. ",
                                      "Zoom out - Click to shrink image within frame. ",
                                      "Click to fit image within frame area.", "Click to fill frame area with image.",
                                      "zoom = 100%"};
    for (int i = 0; i < 5; ++i) grp8b->Sethint(i, zoomHints2[i]);

    rg1 = new TNVRadioGroup(this);
    rg1->SetParent(bp1);
    rg1->SetAlign(TAlign::alLeft);
    rg1->SetWidth(60);
    rg1->Items().Add("size");
    rg1->Items().Add("zoom");
    rg1->SetItemIndex(0);
    rg1->OnClick = [this](TObject*) { SizeZoomChoice(); };

    grp7 = group(this, bp1, {"Crop", "Edit -", "Adjust", "Reset -", "Save", "Print"}, true);
    grp7->SetAlign(TAlign::alClient);
    grp7->bpr = 3;
    grp7->Relayout();
    const char* const editHints[] = {"Adjust cropping or frame size", "Edit the Item's Name, Description, or keywords",
                                     "Show the controls for adjusting sizes/presets etc",
                                     "Reset any or all settings to default", "Save picture using current settings",
                                     "Print picture using current settings"};
    for (int i = 0; i < 6; ++i) grp7->Sethint(i, editHints[i]);
    // The second argument is the number of the first menu entry: these three report 20, 21 and 22,
    // and the reset menu below reports 50 to 55. The numbers must stay clear of the button
    // indexes, since both come through the same Clicked event.
    grp7->AssignAPopup(1, 20, {"Edit the Item's Name", "Edit the Item's Description", "Edit the Item's Keywords"});
    grp7->AssignAPopup(3, 50,
                       {"Full size", "Normal orientation", "Remove borders", "Remove cropping",
                        "Remove effects (color etc)", "Reset all settings to default (all of the above)"});
    // Numbers from 20 up are menu entries and lower ones are the buttons themselves.
    grp7->Clicked = [this](int n) {
        if (n >= 20)
            EditMenu(n);
        else
            EditGroupClick(n);
    };

    grp10 = group(this, bp3, {"Prev page", "Next page", "Style", "Color", "Thumbnails Across", "Thumbnails Down"},
                  true);
    grp10->SetAlign(TAlign::alClient);
    grp10->bpr = 3;
    grp10->Relayout();
    const char* const pageHints[] = {
        "Play previous thumbnail page (you can also use \"PgUp\"on the keyboard.)",
        "Play next thumbnail page (you can also use \"PgDn\"on the keyboard.)", "Select a style for your thumbnails",
        "Select a colour for your thumbnails ", "How many thumbnails across and down the page?",
        "How many thumbnails down the page? "};
    for (int i = 0; i < 6; ++i) grp10->Sethint(i, pageHints[i]);
    // The heading is entry 20, so the entry "2" reports 21 and ThumbnailsMenu gets the count back
    // as 21 - 20 + 1 = 2. The menu for the rows works the same way from 30.
    grp10->AssignAPopup(4, 20, {"Thumbnails across & down page:", "2", "3", "4", "5", "6", "7", "8", "9"});
    grp10->AssignAPopup(5, 30, {"Thumbnails down page:", "2", "3", "4", "5", "6", "7", "8", "9"});
    grp10->AssignAPopup(2, 40, {"Recessed 1", "Recessed 2", "Flat", "Raised 1", "Raised 2"});
    grp10->Clicked = [this](int n) {
        if (n >= 20)
            ThumbnailsMenu(n);
        else
            ThumbnailsClick(n);
    };

    t1 = PlainPanel(this, bp2, TAlign::alLeft);
    t1->SetWidth(32);
    auto* alignLabel = new TLabel(this);
    alignLabel->SetParent(t1);
    alignLabel->SetAlign(TAlign::alBottom);
    alignLabel->SetCaption("Align");
    anchors = group(this, t1, {".", "", "", "", "", "", "", "", ""});
    anchors->SetAlign(TAlign::alClient);
    // Three buttons to a row make the nine buttons a small map of the picture area, in the same
    // order as the hints.
    anchors->bpr = 3;
    anchors->Relayout();
    const char* const anchorHints[] = {"align picture to top left",      "align picture to top centre",
                                       "align picture to top right",     "align picture to middle left",
                                       "align picture to middle centre", "align picture to middle right",
                                       "align picture to bottom left",   "align picture to bottom centre",
                                       "align picture to bottom right"};
    for (int i = 0; i < 9; ++i) anchors->Sethint(i, anchorHints[i]);
    anchors->setcaplist({"Top left", "Top centre", "Top right", "Middle left", "Middle centre", "Middle right",
                         "Bottom left", "Bottom centre", "Bottom right"});
    anchors->Clicked = [this](int n) { AnchorClick(n); };
    anchors->ClickedR = [this](int n) { AnchorRightClick(n); };

    t2 = nudge(this, bp2, clRed, "Adjust Size      - ");
    t2->OnInterrupt = [this](int dx, int dy) { SizeNudge(dx, dy); };
    t3 = nudge(this, bp2, clLime, "Adjust Pan      - ");
    t3->OnInterrupt = [this](int dx, int dy) { PanNudge(dx, dy); };
    t4 = nudge(this, bp2, clYellow, "Adjust Position on page      - ");
    t4->OnInterrupt = [this](int dx, int dy) { PositionNudge(dx, dy); };

    fastbuts = group(this, bp2, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    fastbuts->SetAlign(TAlign::alTop);
    fastbuts->SetHeight(15);
    fastbuts->Hide();
    fastbuts->Clicked = [this](int n) { ApplyPreset(n); };
    fastbuts->ClickedR = [this](int n) { SavePreset(n); };

    printcontrolbuts = group(this, bp2, {"", "", "", ""});
    printcontrolbuts->SetAlign(TAlign::alClient);
    printcontrolbuts->setcaplist({"Rotate L", "Rotate R", "Flip H", "Flip V"});
    const char* const turnHints[] = {"rotate left", "rotate right", "flip horizontally", "flip vertically"};
    for (int i = 0; i < 4; ++i) printcontrolbuts->Sethint(i, turnHints[i]);
    printcontrolbuts->Clicked = [this](int n) { OrientationClick(n); };

    // Sets the final order by hand, since the tops given above were only rough places. With the
    // heights set here the five rows start at 0, 25, 225, 250 and 275.
    StackTop({lab2, testmemo, b1, captionpos, captionsize});
    StackTop({rollie, captioncover});
    // One handler serves all four boxes, because BuildCaptionStyle reads them all again whichever
    // was clicked.
    chkx->OnClick = chka->OnClick = chky->OnClick = chkz->OnClick = [this](TObject*) { CaptionOptionClick(); };

    // The environment keeps plain pointers and callbacks into this page from here on. Whatever is
    // added in this block must also be withdrawn in the destructor, or the environment would reach
    // into a deleted page.
    if (environ) {
        environ->ACaptionBox = testmemo;
        environ->AFastPresets = fastbuts;
        environ->AddAdjustControl("Zoom", grp8);
        environ->AddAdjustControl("Zoom", grp8b);
        environ->AddAdjustControl("Presets", fastbuts);
        environ->AddAdjustControl("Orientation", printcontrolbuts);
        environ->AddAdjustControl("Alignment", anchors);
        for (TObject* c : {static_cast<TObject*>(captionpos), static_cast<TObject*>(captionsize),
                           static_cast<TObject*>(slider16), static_cast<TObject*>(ed1->scrollbox()),
                           static_cast<TObject*>(ed1->label1())})
            environ->AStyledControls.push_back(c);
        environ->OnEditPic = [this](int code) { EditPlayItem(code); };
        environ->CaptionEditorVisible = [this] { return Visible(); };
    }
    // The sum of all rows plus 50 to spare: 444 with the heights set above.
    SetHeight(rollie->Height() + lab2->Height() + testmemo->Height() + b1->Height() + captionpos->Height() +
              captionsize->Height() + panel1e->Height() + panel1f->Height() + 50);
}

// Withdraws everything the constructor registered with the environment. This runs before the owned
// controls are deleted, so the pointers compared here, and ed1 which is still called, are valid.
tNVPicControlPanelTxt::~tNVPicControlPanelTxt() {
    if (!environ) return;
    for (TObject* c : {static_cast<TObject*>(grp8), static_cast<TObject*>(grp8b), static_cast<TObject*>(fastbuts),
                       static_cast<TObject*>(printcontrolbuts), static_cast<TObject*>(anchors)})
        environ->ForgetAdjustControl(c);
    auto& styled = environ->AStyledControls;
    for (TObject* c : {static_cast<TObject*>(captionpos), static_cast<TObject*>(captionsize),
                       static_cast<TObject*>(slider16), static_cast<TObject*>(ed1->scrollbox()),
                       static_cast<TObject*>(ed1->label1())})
        std::erase(styled, c);
    // Cleared only if it still points at this page's control, so that a registration made by
    // another page since then survives.
    if (environ->ACaptionBox == testmemo) environ->ACaptionBox = nullptr;
    if (environ->AFastPresets == fastbuts) environ->AFastPresets = nullptr;
    environ->OnEditPic = nullptr;
    environ->CaptionEditorVisible = nullptr;
    // The current item is shared, so it is dropped only when it is the one this page was showing.
    if (CurrentItem() == playitem) SetCurrentItem(nullptr);
}

// ---- read-outs and the current item ----

void tNVPicControlPanelTxt::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) {
    (void)thumb;
    if (!environ) return;
    // From here on currentSizes returns these records, so the handlers edit what was last handed
    // in. This happens even when sizes is null, in which case the handlers find no record and the
    // read-outs stay as they were.
    environ->sizes = sizes;
    environ->effects = effects;
    if (!sizes) return;
    captionpos->SetDim(sizes->CapPos.get());
    captionsize->SetDim(sizes->CapSize.get());
    captionpos->SetText1(Format("Cap pos=%d,%d", {sizes->CapPos->width(), sizes->CapPos->height()}));
    captionsize->SetText1(Format("Cap width=%d", {sizes->CapSize->width()}));
    Repaint();
}

// Builds the text in two parts: where the item comes from, chosen by store and by kind of list,
// and then, for items that are not lists, the size and the optional lines. It changes nothing in
// the item.
std::string tNVPicControlPanelTxt::InfoText(tNVPlayItem& item) const {
    std::string text;
    const bool general = item.StoreName == "General";
    const bool list = item.SubList != nullptr;
    if (!list) {
        if (!general) {
            text = "Record: " + item.FileName + " (" + item.Extension + ")" + " of " +
                   LowerCase(ExtractFileName(item.StoreName));
        } else if (environ) {
            std::string name = item.FileName;
            if (auto* form = dynamic_cast<TControl*>(environ->mainform)) {
                // A one-pixel bitmap lends a canvas for measuring, so the path can be shortened to
                // 300 pixels in the main form's font without painting anything.
                TBitmap measure;
                measure.SetSize(1, 1);
                measure.Canvas().Font = form->EffectiveFont();
                name = MinimizeName(item.FileName, measure.Canvas(), 300);
            }
            text = name;
        } else {
            text = item.FileName;
        }
    } else if (item.SubList->Embedded) {
        text = Format(" It is a sub-list containing %d items. ", {item.SubCount()});
    } else if (item.SubList->IsFolderList()) {
        text = "Directory - " + item.SubList->Folder + Format(" (%d items)", {item.SubCount()});
    } else {
        if (general) {
            std::string file;
            for (char ch : LowerCase(item.FileName)) {
                file += ch;
                // The blank after each slash gives a long path places to break: /music/a becomes /
                // music/ a.
                if (ch == '/') file += ' ';
            }
            text = " (File: " + file + ")";
        }
        text += Format(" It is a playlist containing %d items. ", {item.SubCount()});
    }
    if (!list) {
        // Below 1048576 bytes the size is given in whole kbytes, above that in mbytes with two
        // decimals: 2048 gives 2 kbytes and 1572864 gives 1.50 mbytes. A size of zero or less
        // reads as empty.
        const int64_t size = item.FileSize;
        if (size <= 0)
            text += " (empty.) ";
        else if (size < 1048576)
            text += Format(" (%.0n kbytes) ", {static_cast<double>(size) / 1024.0});
        else
            text += Format(" (%.2n mbytes) ", {static_cast<double>(size) / 1048576.0});
        // Leaves out label and line break together when there is no value, so missing details
        // leave no blank lines.
        auto line = [&text](const std::string& label, const std::string& value) {
            if (!value.empty()) text += "\r\n" + label + value;
        };
        // All blanks are dropped first and each double dash then becomes two blanks, which makes
        // the spacing even: "f/8 -- 1/60" turns into "f/8--1/60" and then "f/8  1/60".
        std::string summary;
        for (char ch : item.EXIFSummary)
            if (ch != ' ') summary += ch;
        std::string spaced;
        for (size_t i = 0; i < summary.size(); ++i) {
            if (summary.compare(i, 2, "--") == 0) {
                spaced += "  ";
                ++i;
            } else {
                spaced += summary[i];
            }
        }
        line("", spaced);
        line("Description: ", item.Description);
        std::string kw;
        // CommaText puts quotes around some entries; they are dropped and a blank follows each
        // comma, so sea,"blue sky" reads as sea, blue sky.
        for (char ch : item.Keywords.CommaText()) {
            if (ch == '"') continue;
            if (ch == ',')
                kw += ", ";
            else
                kw += ch;
        }
        line("Keywords: ", kw);
        line("Soundfile: ", item.SoundFile.empty() ? std::string() : ExtractFileName(item.SoundFile));
    }
    return text;
}

// Opaque applies to an ordinary caption, inset and fade only to a watermark, so the two sets are
// never shown together.
void tNVPicControlPanelTxt::showCheckBoxes() {
    const bool watermark = chky->Checked();
    chkx->SetVisible(!watermark);
    chkz->SetVisible(watermark);
    slider16->SetVisible(watermark);
}

// Loads an item into the page. The steps depend on their order: the base sets playitem first, the
// case without an item leaves early, the strips are arranged next, and the style text is read into
// the controls last. Both ways out must clear updating_, or the option and fade handlers would
// stay deaf.
void tNVPicControlPanelTxt::setpi(TObject* item) {
    tNVPicControlPanelBase::setpi(item);
    updating_ = true;
    ed1->settxt("");
    tNVSizes* s = currentSizes();
    if (s) {
        captionpos->SetDim(s->CapPos.get());
        captionsize->SetDim(s->CapSize.get());
    }
    if (environ) ed1->SetVisible(environ->showinfo);
    tnvpanel* strip = environ ? dynamic_cast<tnvpanel*>(environ->ATargetStrip) : nullptr;
    // Also reached when the object given is not a play item, because the base's cast then yields
    // null.
    if (!playitem) {
        captionpos->SetText1("");
        captionsize->SetText1("");
        bp1->Hide();
        bp2->Hide();
        grp7->Hide();
        fastbuts->Hide();
        SetCurrentItem(nullptr);
        updating_ = false;
        return;
    }
    // An empty first hint marks the preset descriptions as not loaded yet, so this normally runs
    // once and not for every item. It waits until the environment has finished setting up.
    if (environ && !environ->Settingup && fastbuts->gethint(0).empty()) {
        if (strip) strip->Show();
        environ->setthesizes();
        for (int i = 0; i < 10; ++i) {
            std::string desc;
            environ->getdesc(i, desc);
            fastbuts->Sethint(i, desc);
        }
    }
    const bool basebar = environ && environ->showbasebar;
    const bool info = environ && environ->showinfo;
    bp1->SetVisible(basebar);
    bp2->SetVisible(basebar);
    grp7->SetVisible(basebar);
    auto* categories = dynamic_cast<TControl*>(environ ? environ->ACategoryPanel : nullptr);
    const bool barShown = categories && categories->Visible();
    // The adjustment bar, while shown, keeps the button for itself.
    if (auto* button = dynamic_cast<TControl*>(environ ? environ->AFullScreenButton : nullptr)) {
        auto* main = dynamic_cast<TControl*>(environ->mainform);
        button->SetVisible(main && main->Width() >= 751 && !barShown);
    }
    const int areaWidth = AreaSize().x;
    if (strip && !ed1->Visible() && areaWidth >= 550 && !basebar) strip->Hide();
    // With the information text shown, or in a picture area narrower than 550, the edit buttons
    // are laid out three to a row. When the text is hidden, bp1 takes over the free width.
    if (ed1->Visible() || areaWidth < 550) {
        grp7->bpr = 3;
        grp7->beffect = 4;
        grp7->Relayout();
        bp1->SetAlign(ed1->Visible() ? TAlign::alRight : TAlign::alClient);
    }
    const bool full = environ && environ->Fullscreennow;
    // A slide show in full screen shows the pictures alone: the navigator
    // goes and the pointer moves out of the way.
    if (full && environ->Autorun) {
        if (auto* nav = dynamic_cast<TControl*>(environ->AFullScreenNavigator)) nav->Hide();
        SetCursorPos(0, 0);
    }
    if (strip) {
        // Full screen and the adjustment bar both rule the strip out; otherwise it is shown when
        // it has information or buttons to carry.
        const bool show = !full && !barShown && (info || basebar);
        if (strip->Visible() != show) strip->SetVisible(show);
    }
    if (s) {
        captionpos->SetText1(Format("Cap pos=%d,%d", {s->CapPos->width(), s->CapPos->height()}));
        captionsize->SetText1(Format("Cap width=%d", {s->CapSize->width()}));
    }
    SetCurrentItem(playitem);
    // A thumbnail page may be on screen although the item itself is an ordinary one, so the
    // environment is asked as well as the item's type.
    const bool pageShown = environ && environ->Thumbpl && environ->Thumbset != 0;
    // The paging buttons in bp3 and the picture buttons in bp1 and bp2 take each other's place.
    if (playitem->TypeTag == "t/n" || pageShown) {
        bp1->Hide();
        bp2->Hide();
        fastbuts->Hide();
        bp3->Show();
    } else {
        bp1->Show();
        bp2->Show();
        bp3->Hide();
        fastbuts->SetVisible(!full);
    }
    if (playitem->TypeTag == "t/n") {
        auto* page = dynamic_cast<tNVPlayItemThumb*>(playitem);
        std::string owner;
        // Each link may be absent, and the playlist's name then stays empty in the text below.
        if (playitem->OwnerList && playitem->OwnerList->OwnerItem) owner = playitem->OwnerList->OwnerItem->Name;
        ed1->settxt("Currently playing thumbnail " + playitem->Name +
                    Format(", which is p%d of playlist ", {environ ? environ->Thumbset : page ? page->PageNumber : 0}) +
                    "\"" + owner + "\".");
    } else {
        const std::string text = InfoText(*playitem);
        ed1->settxt(text);
        if (environ) environ->iteminfo = playitem->Name + "\r\n" + text;
    }
    // Places 0 to 3 are bold, italic, underline and strikeout, 4 to 7 opaque, watermark, inset and
    // centre, 8 the anchor and 9 the full width. So ynnnynnn50 is bold and opaque, held at the
    // centre, without full width. An item without a style shows the environment's default.
    std::string style = playitem->CaptionStyle;
    if (style.empty() && environ) style = environ->defcapflags;
    captionanchor = styleDigit(style, 8);
    fullwidth = styleDigit(style, 9);
    chkx->SetChecked(styleChar(style, 4) == 'y');
    chky->SetChecked(styleChar(style, 5) == 'y');
    chkz->SetChecked(styleChar(style, 6) == 'y');
    chka->SetChecked(styleChar(style, 7) == 'y');
    slider16->setpos(playitem->CaptionBlend);
    showCheckBoxes();
    updating_ = false;
}

// ---- caption editor ----

void tNVPicControlPanelTxt::BuildCaptionStyle() {
    tNVPlayItem* item = CurrentItem();
    if (!item) return;
    // The font flags are not on the page as controls, so the first four places are carried over
    // from the item, or all set to off if the text is too short to hold them.
    std::string s = item->CaptionStyle.size() < 4 ? std::string("nnnn") : item->CaptionStyle.substr(0, 4);
    // The order of the boxes is the order in which setpi reads places 4 to 7; changing one without
    // the other would swap the options.
    for (TCheckBox* c : {chkx, chky, chkz, chka}) s += c->Checked() ? 'y' : 'n';
    s += std::to_string(captionanchor);
    s += std::to_string(fullwidth);
    item->CaptionStyle = s;
}

void tNVPicControlPanelTxt::CommitCaption() {
    tNVPlayItem* item = CurrentItem();
    if (!testmemo->Modified() || !item) return;
    const std::string text = testmemo->Text();
    // Stops a second redraw when the same text is committed again, for example by Ok after Enter.
    if (item->Caption == text) return;
    // A first caption starts at 10,15. This has to be tested before the new text is stored, since
    // afterwards the caption is no longer empty.
    if (item->Caption.empty() && environ && environ->sizes) environ->sizes->CapPos->SetValues(10, 15);
    item->Caption = text;
    BaseResize(this);
}

void tNVPicControlPanelTxt::CaptionOkCancel(int n) {
    if (n == 0) {
        testmemo->SetText(savedcaption);
        // CommitCaption returns at once for an unmodified memo, so the restored text must be
        // marked as changed to reach the item.
        testmemo->SetModified(true);
    } else if (n == 1) {
        savedcaption = testmemo->Text();
    }
    CommitCaption();
}

void tNVPicControlPanelTxt::CaptionOptionClick() {
    // Without the updating_ test, setpi ticking the first box would write a half-loaded set of
    // options back to the item.
    if (updating_ || !CurrentItem()) return;
    BuildCaptionStyle();
    showCheckBoxes();
    BaseResize(this);
}

void tNVPicControlPanelTxt::FadeChange() {
    tNVPlayItem* item = CurrentItem();
    if (!item || updating_) return;
    // The fade is kept for jpeg items only; any other type is stored with 0 wherever the slider
    // stands.
    item->CaptionBlend = item->TypeTag == "jpeg" ? slider16->pos() : 0;
    BaseResize(this);
}

void tNVPicControlPanelTxt::CaptionFontClick(int n) {
    tNVPlayItem* item = CurrentItem();
    if (!item || !environ) return;
    tNVEnvironment& e = *environ;
    // Copies all four default values together, so an item never ends up with the default font but
    // its own size or colour.
    auto takeDefaults = [&] {
        item->CaptionStyle = e.defcapflags;
        item->CaptionFont = e.defcapfont;
        item->CaptionSize = e.defcapsize;
        item->CaptionColour = e.defcapcol;
    };
    if (n == 0) {
        // An empty font name means the item has no caption style of its own yet, so the dialog
        // opens with the defaults.
        if (item->CaptionFont.empty()) takeDefaults();
        TFont font;
        font.Name = item->CaptionFont;
        font.Size = item->CaptionSize;
        font.Color = item->CaptionColour;
        const std::string& st = item->CaptionStyle;
        font.Style = (styleChar(st, 0) == 'y' ? fsBold : 0u) | (styleChar(st, 1) == 'y' ? fsItalic : 0u) |
                     (styleChar(st, 2) == 'y' ? fsUnderline : 0u) | (styleChar(st, 3) == 'y' ? fsStrikeOut : 0u);
        if (!FontDialog(font, fdEffects)) return;
        item->CaptionFont = font.Name;
        item->CaptionColour = font.Color;
        item->CaptionSize = font.Size;
        std::string s;
        for (unsigned bit : {unsigned(fsBold), unsigned(fsItalic), unsigned(fsUnderline), unsigned(fsStrikeOut)})
            s += (font.Style & bit) ? 'y' : 'n';
        // Cut down to the four font flags on purpose: BuildCaptionStyle keeps those and adds the
        // boxes, the anchor and the full-width digit again.
        item->CaptionStyle = s;
        BuildCaptionStyle();
        CommitCaption();
        BaseResize(nullptr);
    } else if (n == 1) {
        colorpicker->setclr(item->CaptionFont.empty() ? e.defcapcol : item->CaptionColour);
        colorpicker->Show();
        // The picker shares the panel with the editor rows, which make way for it until
        // ColourPicked brings them back. The controls hidden here and those shown there must stay
        // the same set.
        captionpos->Hide();
        captionsize->Hide();
        CommitCaption();
        for (TControl* c : {static_cast<TControl*>(testmemo), static_cast<TControl*>(b1),
                            static_cast<TControl*>(lab2), static_cast<TControl*>(b3)})
            c->Hide();
    } else if (n == 2) {
        // The defaults are taken from the item as it stands, and serve items whose own style or
        // font is empty.
        e.defcapflags = item->CaptionStyle;
        e.defcapfont = item->CaptionFont;
        e.defcapsize = item->CaptionSize;
        e.defcapcol = item->CaptionColour;
    }
}

// Closes the picker and restores the editor even when no item is current, so the page cannot stay
// stuck in colour mode.
void tNVPicControlPanelTxt::ColourPicked(TColor colour) {
    if (tNVPlayItem* item = CurrentItem()) item->CaptionColour = colour;
    BaseResize(nullptr);
    colorpicker->Hide();
    for (TControl* c : {static_cast<TControl*>(testmemo), static_cast<TControl*>(b1), static_cast<TControl*>(lab2),
                        static_cast<TControl*>(b3), static_cast<TControl*>(captionpos),
                        static_cast<TControl*>(captionsize)})
        c->Show();
}

void tNVPicControlPanelTxt::CaptionPosNewSize(int x, int y) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    s->CapPos->SetLocked(false);
    // A caption may be dragged slightly past the top or left edge, but no further than -10, which
    // keeps it within reach.
    s->CapPos->SetValues(std::max(x, -10), std::max(y, -10));
    // A dragged place ends any anchoring. The sizes record and the style text each carry the
    // anchor, so both are cleared together.
    s->capalign = 0;
    captionanchor = 0;
    BuildCaptionStyle();
    BaseResize(this);
}

void tNVPicControlPanelTxt::CaptionPosChoice(int n) {
    tNVSizes* s = currentSizes();
    // "custom", the last entry, is the dragged position: anchor 0, which
    // the one digit of the style text can hold.
    const int anchor = n >= 9 ? 0 : n + 1;
    if (s) s->capalign = anchor;
    // Kept equal to capalign, as BuildCaptionStyle writes this copy into the item: Top Left is
    // entry 0 and gives 1, Bottom Right is entry 8 and gives 9.
    captionanchor = anchor;
    BuildCaptionStyle();
    CommitCaption();
    BaseResize(nullptr);
}

void tNVPicControlPanelTxt::CaptionWidthChoice(int n) {
    tNVSizes* s = currentSizes();
    if (n == 0) {
        fullwidth = 1;
    } else {
        fullwidth = 0;
        // Entry 0 is the full width, so the entry number is also the hundreds: entry 3 gives 300.
        // Choosing full width leaves the stored width alone.
        if (s) s->CapSize->SetWidth(n * 100);
    }
    BuildCaptionStyle();
    CommitCaption();
    BaseResize(nullptr);
}

void tNVPicControlPanelTxt::CaptionWidthNewSize(int x, int y) {
    (void)y;
    // A dragged width replaces the full width, and the style text records that even when there are
    // no sizes to change.
    fullwidth = 0;
    BuildCaptionStyle();
    tNVSizes* s = currentSizes();
    if (!s) return;
    // A width under 5 counts as not set and becomes 300; from 5 up the lower limit is 50. So 3
    // gives 300, 30 gives 50 and 120 stays 120.
    const int w = std::max(x < 5 ? 300 : x, 50);
    s->CapSize->SetValues(w, 0);
    s->CapSize->SetLocked(false);
    BaseResize(this);
}

// ---- strips ----

void tNVPicControlPanelTxt::ShowThumbPage(int n) {
    if (!environ) return;
    auto& pages = ThumbPages(environ);
    // A page number out of range is ignored, so the previous and next buttons simply do nothing at
    // either end and ThumbnailsClick need not check.
    if (n >= 0 && n < static_cast<int>(pages.size())) pages[static_cast<size_t>(n)]->Play(this, true, false, true,
                                                                                          false, false);
}

void tNVPicControlPanelTxt::ThumbnailsClick(int n) {
    if (!environ) return;
    if (n == 0) ShowThumbPage(environ->thumbpagesindex - 1);
    if (n == 1) ShowThumbPage(environ->thumbpagesindex + 1);
    // Only the plain buttons are handled; style and the two counts work through their menus and
    // arrive in ThumbnailsMenu.
    if (n == 3) {
        if (auto* p = dynamic_cast<TControl*>(environ->ABorderColourPanel)) p->SetVisible(!p->Visible());
    }
}

void tNVPicControlPanelTxt::ThumbnailsMenu(int tag) {
    if (!environ) return;
    // One choice sets both directions: tag 23 gives 4 across and 4 down. The range from 30 changes
    // the rows only and keeps the current number across.
    if (tag >= 20 && tag < 30) environ->setthumbsxandy(tag - 20 + 1, tag - 20 + 1, true);
    if (tag >= 30 && tag < 40) environ->setthumbsxandy(environ->thumbsx, tag - 30 + 1, true);
    if (tag >= 40 && tag < 50) {
        // The middle entry, Flat, is 0, with recessed styles at -2 and -1 and raised ones at 1 and
        // 2: tag 43 gives 1. The page is then played again so that the new bevel shows.
        environ->bevel = tag - 40 - 2;
        environ->Request(this, kRequestReplayPage);
    }
}

void tNVPicControlPanelTxt::EditGroupClick(int n) {
    if (!environ) return;
    switch (n) {
        case 0: EditPlayItem(12); break;
        case 2: EditPlayItem(4); break;
        case 4:
            if (environ->OnRequest) environ->Request(this, kRequestSaveShown);
            break;
        case 5:
            // Printing passes on the current item, whereas saving passes this page as the sender.
            if (environ->OnRequest) environ->Request(CurrentItem(), kRequestPrint);
            break;
        default: break;
    }
}

void tNVPicControlPanelTxt::EditMenu(int tag) {
    // Menu numbers are moved to the codes EditPlayItem takes: 20 to 22 become 0 to 2 and 50 to 55
    // become 70 to 75.
    if (tag >= 20 && tag <= 22) EditPlayItem(tag - 20);
    if (tag >= 50 && tag <= 55) EditPlayItem(tag - 50 + 70);
}

void tNVPicControlPanelTxt::OrientationClick(int n) {
    // In button order: rotate left, rotate right, flip horizontally, flip vertically.
    static const int codes[] = {11, 10, 8, 9};
    if (n < 0 || n > 3 || !environ || !environ->OnEditPic) return;
    // Goes through the environment's event, which the constructor points at EditPlayItem, so a
    // handler put there later also receives these clicks.
    environ->OnEditPic(codes[n]);
}

void tNVPicControlPanelTxt::SizeNudge(int dx, int dy) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // The steps are relative to the current frame, and a direction that was not pushed is left
    // untouched: 400 wide with a step of -10 asks for 390.
    if (dx != 0) s->FrameX(s->Frame->width() + dx);
    if (dy != 0) s->FrameY(s->Frame->height() + dy);
    BaseResize(this);
}

void tNVPicControlPanelTxt::PanNudge(int dx, int dy) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Both directions are set on every push, a zero step simply repeating the present value.
    s->PanX(s->Pan->width() + dx);
    s->PanY(s->Pan->height() + dy);
    s->SetPanMode(9);
    BaseResize(this);
}

void tNVPicControlPanelTxt::PositionNudge(int dx, int dy) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    s->PositionX(s->Position->width() + dx);
    s->PositionY(s->Position->height() + dy);
    // Ends in BaseResize and not in Recentre, which could centre the frame again and undo the
    // move.
    BaseResize(this);
}

void tNVPicControlPanelTxt::SizeZoomChoice() {
    const bool zoom = rg1->ItemIndex() == 1;
    grp8->SetVisible(!zoom);
    grp8b->SetVisible(zoom);
    // Placed beyond the 80 wide zoom group, so that left alignment keeps the radio buttons to the
    // right of whichever group has just appeared.
    rg1->SetLeft(200);
}

}  // namespace orv
