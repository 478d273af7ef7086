/*
 * Builds the panel of preset, sizing, border, edging, shape and orientation controls and ties them
 * to the sizes and effects records that the environment currently points at. A user's action runs
 * a handler that changes one of those records and then usually calls BaseResize or Recentre. In
 * the other direction SetSizerSizes stores the records in the environment and copies their values
 * into the controls, with busy set so that the sliders and the distort box don't write them back.
 * The size list lives in the static arrays X and Y, which seedarray fills and frameSelect reads by
 * list position.
 */
#include "viewer/NVPicControlPanel.h"

#include <algorithm>
#include <cmath>

#include "collection/NVEffects.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVColorpan2.h"
#include "controls/NVRollup.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBox.h"
#include "viewer/Framecal.h"
#include "viewer/Frameeffects.h"
#include "viewer/Framehist.h"
#include "viewer/Frameredeye.h"

namespace orv {

// Static, so panels share one size list. Entries 1 to 7 match the positions in the Size list;
// seedarray leaves entry 0 alone because that position is the prompt, not a size.
std::array<int, 8> tNVPicControlPanel::X{};
std::array<int, 8> tNVPicControlPanel::Y{};

namespace {

constexpr int kRequestReplayPage = 33;

// Slider tabs.
constexpr int kTabRounding = 9, kTabStrength = 10, kTabBorder = 13, kTabPoints = 14, kTabDepth = 15;

// The position of an entry is the mode number passed to and from the sizes record, so the order
// must not change. "custom" is 9, the mode PanNewSize sets.
const char* const kPositionsCustom =
    "Top Left|Top Centre|Top Right|Centre Left|Centre both|Centre Right|Bottom Left|Bottom Centre|Bottom Right|custom";
// The same nine positions without "custom", so the list offers modes 0 to 8 only.
const char* const kPositions =
    "Top Left|Top Centre|Top Right|Centre Left|Centre both|Centre Right|Bottom Left|Bottom Centre|Bottom Right";
// Positions are image mode numbers here too: 0 to 3 fit or fill the area, 4 to 8 are fixed scales
// and 9 is custom. The pan handlers rely on the split at 4.
const char* const kPictureSizing =
    "Fit inside \"Picture\" Area|Fill \"Picture\" Area|Fit \"Picture\" Width|Fit \"Picture\" Height|One third "
    "Size|Half Size|Full Size|Double Size|Quad Size|custom";

/// The edge effect number of each edging button (the last is "Strength").
constexpr int kEdgeEffects[] = {2, 4, 10, 12, 16, 6, 14, 8, 17, 18, 0};

tnvpanel* plain(TComponent* owner, TWinControl* parent, TAlign align, int height) {
    tnvpanel* p = tNVPicControlPanelBase::PlainPanel(owner, parent, align);
    p->SetHeight(height);
    return p;
}

TLabel* label(TComponent* owner, TWinControl* parent, const std::string& text, int height) {
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    // With automatic sizing off, the wrapped text keeps the height given, which the sections'
    // fixed heights allow for.
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    l->SetAlign(TAlign::alTop);
    l->SetHeight(height);
    l->SetCaption(text);
    return l;
}

tNVSizer* sizer(TComponent* owner, TWinControl* parent, const std::string& left, int ball) {
    auto* s = new tNVSizer(owner);
    s->SetParent(parent);
    s->SetAlign(TAlign::alTop);
    s->SetHeight(25);
    s->setlab(left);
    s->setcbs(ball);
    return s;
}

tnvspeedbut* button(TComponent* owner, TWinControl* parent, const std::string& caption, int left, int top, int w,
                    int h) {
    // The face button takes edges rather than a size: left 80 and width 120 give a right edge of
    // 200.
    return MakeFaceButton(owner, parent, Rect(left, top, left + w, top + h), caption);
}

// Returns entry n of a list parted by bars, counting from 0: entry 4 of kPositionsCustom is
// "Centre both". A number past the end, or a negative one, runs out of bars and gives an empty
// string.
std::string optionText(const char* list, int n) {
    TStringList l;
    std::string s = list;
    size_t start = 0;
    int i = 0;
    while (true) {
        const size_t bar = s.find('|', start);
        if (i == n) return s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (bar == std::string::npos) return {};
        start = bar + 1;
        ++i;
    }
}

}  // namespace

tnvpanel* tNVPicControlPanel::section(const std::string& title, int height) {
    tnvpanel* p = plain(this, box, TAlign::alTop, height);
    p->SetTop(100000);  // below the sections made before
    auto* bar = new tNVRollup(p, environ, title, true, false, "");
    bar->SetHeight(16);
    bar->flatten();
    sections.push_back(p);
    // The newest bar is last in titles, and the constructor uses titles.back() as the bar of the
    // section it is filling. Each section must therefore be stacked before the next one is made.
    titles.push_back(bar);
    return p;
}

tNVPicControlPanel::tNVPicControlPanel(tNVEnvironment* env, TWinControl* owner, TWinControl* floatingParent,
                                       int unused1, int unused2)
    : tNVPicControlPanelBase(env, owner), floating_(floatingParent ? floatingParent : owner) {
    (void)unused1;
    (void)unused2;
    if (environ) {
        // These hooks and the panel's own preset buttons lead to the same two methods, with the
        // same numbering from 0. They capture this, so the destructor has to clear them.
        environ->presetclickr = [this](int n) { SavePreset(n); };
        environ->presetclick = [this](int n) { ApplyPreset(n); };
    }
    box = new TScrollBox(this);
    box->SetParent(this);
    box->SetAlign(TAlign::alClient);
    box->SetBorderStyle(TBorderStyle::bsNone);
    box->SetAutoScroll(true);
    // Registers a control under a name with the environment; without an environment it does
    // nothing, so the building code needs no check at each call.
    auto add = [this](const std::string& name, TObject* c) {
        if (environ) environ->AddAdjustControl(name, c);
    };

    // ---- presets ----
    tnvpanel* presets = section("Preset configurations:", 106);
    TLabel* presetText = label(this, presets,
                               "These presets are great timesavers. Click one to apply its values to the current "
                               "playitem, or right-click to save the current settings as a preset:",
                               66);
    grp2 = new tNVButtonGroup(this, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, {}, nullptr, true, false);
    grp2->SetParent(presets);
    grp2->SetAlign(TAlign::alTop);
    grp2->SetTop(90);
    grp2->SetHeight(20);
    grp2->SetHint("use presets to configure your pictures quickly");
    StackTop({titles.back(), presetText, grp2});
    for (int i = 0; i < 10 && environ; ++i) {
        std::string desc;
        environ->getdesc(i, desc);
        grp2->Sethint(i, desc);
    }
    grp2->Clicked = [this](int n) { ApplyPreset(n); };
    grp2->ClickedR = [this](int n) { SavePreset(n); };

    // ---- sizing and position ----
    tnvpanel* sizing = section("Sizing and position:", 180);
    sizeSize = sizer(this, sizing, "Size ", 2);
    // A sizer reports in two ways: OnNewSize brings a pair of numbers, OnComboSel the position of
    // a list entry. This one gets no list here, since seedarray writes it.
    sizeSize->OnNewSize = [this](TObject*, int x, int y) { SizeNewSize(x, y); };
    sizeSize->OnComboSel = [this](int n) { frameSelect(n); };
    add("Size", sizeSize);
    sizeZoom = sizer(this, sizing, "Zoom ", 3);
    sizeZoom->percent = true;
    sizeZoom->SetOptions1(kPictureSizing);
    sizeZoom->OnNewSize = [this](TObject*, int x, int y) { ZoomNewSize(x, y); };
    sizeZoom->OnComboSel = [this](int n) { ZoomSelect(n); };
    sizePan = sizer(this, sizing, "Pan ", 0);
    sizePan->SetOptions1(kPositionsCustom);
    sizePan->setindx(4);
    sizePan->OnNewSize = [this](TObject*, int x, int y) { PanNewSize(x, y); };
    sizePan->OnComboSel = [this](int n) { PanSelect(n); };
    add("Pan", sizePan);
    sizePos = sizer(this, sizing, "Pos ", 1);
    sizePos->SetOptions1(kPositions);
    sizePos->OnNewSize = [this](TObject*, int x, int y) { PositionNewSize(x, y); };
    sizePos->OnComboSel = [this](int n) { PositionSelect(n); };
    add("Position", sizePos);
    // Controls aligned to the top are ordered by their Top value, so 1000 puts the sizers under
    // the title bar and 2000 puts the row under the sizers.
    for (tNVSizer* s : {sizeSize, sizeZoom, sizePan, sizePos}) s->SetTop(1000);
    tnvpanel* row = plain(this, sizing, TAlign::alTop, 30);
    row->SetTop(2000);
    nodistort = new TCheckBox(this);
    nodistort->SetParent(row);
    nodistort->SetCaption("No distort");
    nodistort->SetBounds(0, 0, 80, 12);
    // The tick is set before the handler is attached, so setting up the box can't start a resize.
    nodistort->SetChecked(true);
    nodistort->OnClick = [this](TObject*) { NoDistortClick(); };
    resetbut = button(this, row, "Reset", 80, 0, 120, 25);
    resetbut->OnClick = [this](TObject*) { ResetClick(); };
    sizeBorder = sizer(this, sizing, "Border ", 4);
    // The border sizer is never shown here and has no handlers, but SetSizerSizes still passes it
    // the border rectangle and its text, so it must exist.
    sizeBorder->Hide();
    StackTop({titles.back(), sizeSize, sizeZoom, sizePan, sizePos, row});

    // ---- borders ----
    tnvpanel* borders = section("Borders:", 95);
    grp3 = new tNVButtonGroup(this,
                              {"Inset 1", "Inset 2", "Flat", "Raised 1", "Raised 2", "None", "in/out", "Color",
                               "Decrease", "Increase"},
                              {}, nullptr, true, false);
    grp3->SetParent(borders);
    grp3->SetAlign(TAlign::alTop);
    grp3->SetTop(20);
    grp3->SetHeight(25);
    const char* const borderHints[] = {"Set border style = Inset 1",
                                       "Set border style = Inset 2",
                                       "Set border style = Flat",
                                       "Set border style = Raised 1",
                                       "Set border style = Raised 2",
                                       "No border",
                                       "toggle between border inside and outside",
                                       "Set color of the border",
                                       "Decrease",
                                       "Increase"};
    for (int i = 0; i < 10; ++i) grp3->Sethint(i, borderHints[i]);
    // Buttons 5 to 9 are hidden, but their numbers remain valid for BorderStyleClick, which the
    // smaller group below uses.
    for (int i = 5; i < 10; ++i) grp3->setvisible(i, false);
    grp3->SetRepeat(8, true);
    grp3->SetRepeat(9, true);
    grp3->Clicked = [this](int n) { BorderStyleClick(n); };
    add("Border style", grp3);
    tnvpanel* borderRow = plain(this, borders, TAlign::alTop, 30);
    borderRow->SetTop(100);
    borderwidth = new tNVslider(this);
    borderwidth->SetParent(borderRow);
    borderwidth->SetAlign(TAlign::alLeft);
    borderwidth->SetWidth(110);
    // Negative widths are allowed because the sign tells an inside border from an outside one; the
    // in/out button flips it.
    borderwidth->setmin(-150);
    borderwidth->setmax(150);
    borderwidth->setstep(10);
    borderwidth->setpos(0);
    borderwidth->tab = kTabBorder;
    borderwidth->setcap("width");
    borderwidth->SetHint("use this to set the width of the border");
    add("--Border width", borderwidth);
    bordersmall = new tNVButtonGroup(this, {"inner/outer", "Color", "No Border"}, {}, nullptr, true, false);
    bordersmall->SetParent(borderRow);
    bordersmall->SetAlign(TAlign::alClient);
    StackTop({titles.back(), grp3, borderRow});
    bordersmall->Clicked = [this](int n) {
        // Translates the small group's positions to the numbers of the full border group:
        // "inner/outer" sends 6, "Color" 7 and "No Border" 5.
        static const int codes[] = {6, 7, 5};
        if (n >= 0 && n < 3) BorderStyleClick(codes[n]);
    };

    // ---- edging ----
    tnvpanel* edging = section("Edging (adds a 3d effect to photo):", 120);
    grp5 = new tNVButtonGroup(this,
                              {"raised", "inset", "beading", "groove", "plinth 1", "plinth 2", "recess 1", "recess 2",
                               "Fade 1", "Fade 2", "none", "Strength"},
                              {}, nullptr, true, false);
    grp5->SetParent(edging);
    grp5->SetAlign(TAlign::alTop);
    grp5->SetTop(20);
    grp5->SetHeight(40);
    grp5->bpr = 8;
    const char* const edgeHints[] = {"Set edge effect = wrap over",       "Set edge effect = wrap up",
                                     "Set edge effect = beading",         "Set edge effect = groove",
                                     "Set edge effect = simple plinth",   "Set edge effect = compound plinth",
                                     "Set edge effect = simple recess",   "Set edge effect = compound recess",
                                     "Set edge effect = Fade to white",   "Set edge effect = Fade to background",
                                     "Set edge effect = none",            "Adjust strength"};
    for (int i = 0; i < 12; ++i) grp5->Sethint(i, edgeHints[i]);
    // Buttons 10 and 11 are replaced by the "Remove edging" button, which sends 10 itself, and by
    // the strength slider.
    grp5->setvisible(10, false);
    grp5->setvisible(11, false);
    grp5->Relayout();
    grp5->Clicked = [this](int n) { EdgingClick(n); };
    add("Edging", grp5);
    tnvpanel* edgeRow = plain(this, edging, TAlign::alTop, 30);
    edgeRow->SetTop(100);
    strength = new tNVslider(this);
    strength->SetParent(edgeRow);
    strength->SetAlign(TAlign::alLeft);
    strength->SetWidth(150);
    // The slider shows the stored strength plus one, so 1 to 8 stand for 0 to 7, the same range
    // that EdgingClick steps through.
    strength->setmin(1);
    strength->setmax(8);
    strength->setstep(1);
    strength->setpos(1);
    strength->tab = kTabStrength;
    strength->setcap("Strength");
    strength->SetHint("use this to make the edge effect softer or harder");
    add("--Edging strength", strength);
    removeedging = button(this, edgeRow, "Remove edging", 160, 2, 100, 22);
    removeedging->SetAlign(TAlign::alLeft);
    removeedging->OnClick = [this](TObject*) { EdgingClick(10); };
    StackTop({titles.back(), grp5, edgeRow});

    // ---- the editor frames ----
    framehisto = new Tframehist1(this);
    auto* fx = new Tframeffects(this);
    framefx = fx;
    redeye = new TFrame2redeye(this);
    calendar = new TFrame2cal(this);
    frameang = new Tframeangle(this);
    for (TControl* f : std::initializer_list<TControl*>{framehisto, fx, redeye, calendar, frameang}) {
        f->SetParent(box);
        f->SetAlign(TAlign::alTop);
        f->SetTop(100000);  // below what is already there
    }
    calendar->Hide();
    if (environ) {
        framehisto->SetUp(environ);
        fx->SetUp(environ);
        redeye->SetUp(environ);
        calendar->SetUp(environ);
        frameang->SetUp(environ);
    }
    std::vector<tNVEditorFrame*> frames{framehisto, fx, redeye, calendar, frameang};
    for (tNVEditorFrame* f : frames) {
        // A change made in an editor frame takes the same way out as the panel's own controls,
        // through BaseResize.
        f->OnChange = [this](TObject* s) { BaseResize(s); };
        f->Shrink();
    }

    // ---- shape ----
    tnvpanel* shape = section("Shape:", 101);
    // The position of a button is the shape number stored in pshape, so the order of the hints
    // below is also the numbering that ShapeClick and SetSizerSizes test: 1 is rounded, 3 is the
    // star.
    shapes = new tNVButtonGroup(this, {"", "", "", "", "", "", ""}, {}, nullptr, true, false);
    shapes->SetParent(shape);
    shapes->SetAlign(TAlign::alTop);
    shapes->SetTop(20);
    shapes->SetHeight(25);
    const char* const shapeHints[] = {"set shape to plain rectangle", "set shape to rounded rectangle",
                                      "set shape to ellipse/circle",  "set shape to star/polygon",
                                      "set shape to heart",           "set shape to trapezium",
                                      "set shape to rombus"};
    for (int i = 0; i < 7; ++i) shapes->Sethint(i, shapeHints[i]);
    shapes->indcol = nvspeedBut::kLedRed;
    shapes->Clicked = [this](int n) { ShapeClick(n); };
    add("Shape", shapes);
    tnvpanel* shapeRow = plain(this, shape, TAlign::alTop, 30);
    shapeRow->SetTop(100);
    // Makes a slider for the shape row. The change handler is not attached here but in one loop
    // further down, after the starting positions are set.
    auto slider = [this, shapeRow](const std::string& cap, int mn, int mx, int step, int tab) {
        auto* s = new tNVslider(this);
        s->SetParent(shapeRow);
        s->SetAlign(TAlign::alLeft);
        s->SetWidth(100);
        s->setmin(mn);
        s->setmax(mx);
        s->setstep(step);
        s->tab = tab;
        s->setcap(cap);
        return s;
    };
    rounding = slider("Rounding", 0, 50, 5, kTabRounding);
    rounding->setpos(0);
    add("--Rounding", rounding);
    // The range starts at 3 because a polygon needs at least three corners.
    points = slider("Points", 3, 63, 5, kTabPoints);
    points->SetHint("how many points on the star");
    add("--Points", points);
    depth = slider("Depth", 0, 50, 10, kTabDepth);
    depth->setpos(25);
    depth->SetHint("depth of star");
    add("--Depth", depth);
    StackTop({titles.back(), shapes, shapeRow});

    // ---- orientation ----
    tnvpanel* orientation = section("Orientation:", 40);
    grp9 = new tNVButtonGroup(this, {" Flip Horiz", " Rotate R", " Flip Vert", " Rotate L"}, {}, nullptr, true,
                              false);
    grp9->SetParent(orientation);
    grp9->SetAlign(TAlign::alLeft);
    grp9->SetWidth(130);
    grp9->Clicked = [this](int n) { OrientationClick(n); };
    StackTop({titles.back(), grp9});
    StackTop({presets, sizing, borders, edging, framehisto, fx, redeye, calendar, frameang, shape, orientation});

    // Attached after every setpos above, so the starting values can't reach SliderChange. Each
    // closure copies its own s, which lets the shared handler tell the sliders apart by their tab.
    for (tNVslider* s : {rounding, strength, borderwidth, points, depth})
        s->onchange = [this, s](TObject*, int v) { SliderChange(s, v); };

    // ---- the floating panels ----
    auto floatingPanel = [this](const std::string& title, int height) {
        // These panels are children of floating_ rather than of the scroll box, and start hidden
        // until a handler shows them. Their bars join titles as well, so titles.back() works as it
        // does for the sections.
        tnvpanel* p = plain(this, floating_, TAlign::alNone, height);
        p->SetBounds(250, 0, 135, height);
        p->SetBevelOuter(TBevelCut::bvRaised);
        p->Hide();
        auto* bar = new tNVRollup(p, environ, title, true, true, "");
        bar->SetHeight(16);
        titles.push_back(bar);
        return p;
    };
    panel1y = floatingPanel("Border controls", 100);
    StackTop({titles.back(), label(this, panel1y, "Set color for border: ", 25)});
    col = new tNVColorpan2(this);
    col->SetParent(panel1y);
    col->SetLeft((panel1y->Width() - col->Width()) / 2);
    col->SetTop(50);
    col->OnChange = [this](TObject*, TColor c) { BorderColourPicked(c); };
    // The height given above was provisional; the panel now ends 5 pixels below the colour picker.
    panel1y->SetHeight(col->Top() + col->Height() + 5);

    panel1z = floatingPanel("size selector controls", 290);
    TLabel* sizeText = label(this, panel1z, "Select one of these to change the list of sizing options: ", 50);
    rad1 = new TNVRadioGroup(this);
    rad1->SetParent(panel1z);
    rad1->SetAlign(TAlign::alTop);
    rad1->SetTop(100);
    rad1->SetHeight(155);
    for (const char* t : {"a) 640 * 480", "b) 800 * 600", "c) 1024 * 768", "d) 1280 * 1024", "e) 1400 * 1050",
                          "f) 1584 * 1224", "g) 2000 * 2000", "h  Viewscreen size"})
        rad1->Items().Add(t);
    // A choice only fills the two spin boxes. Nothing is sent on until Apply is clicked, so the
    // numbers can still be edited by hand.
    rad1->OnClick = [this](TObject*) { SizeChoice(rad1->ItemIndex()); };
    tnvpanel* spins = plain(this, panel1z, TAlign::alTop, 20);
    spins->SetTop(300);
    spin1 = new tNVSpinEdit(this);
    spin1->SetParent(spins);
    spin1->SetAlign(TAlign::alLeft);
    spin1->SetWidth(60);
    spin2 = new tNVSpinEdit(this);
    spin2->SetParent(spins);
    spin2->SetAlign(TAlign::alRight);
    spin2->SetWidth(60);
    for (tNVSpinEdit* s : {spin1, spin2}) {
        s->minvalue = 0;
        s->maxvalue = 3000;
    }
    spin1->setvalue(environ ? environ->DefSize1 : 640);
    spin2->setvalue(environ ? environ->DefSize2 : 480);
    tnvpanel* applyRow = plain(this, panel1z, TAlign::alTop, 20);
    applyRow->SetTop(400);
    applybut = button(this, applyRow, "Apply", 40, 2, 80, 15);
    applybut->OnClick = [this](TObject*) { ApplyClick(); };
    StackTop({titles.back(), sizeText, rad1, spins, applyRow});

    if (environ) {
        environ->ABorderColourPanel = panel1y;
        // The environment is handed the panel only now that its controls exist; seedarray, for
        // one, writes to sizeSize.
        environ->Seed(this);
        for (TObject* c : {static_cast<TObject*>(sizeSize), static_cast<TObject*>(sizeZoom),
                           static_cast<TObject*>(sizePan), static_cast<TObject*>(sizePos),
                           static_cast<TObject*>(rounding), static_cast<TObject*>(strength),
                           static_cast<TObject*>(borderwidth), static_cast<TObject*>(points),
                           static_cast<TObject*>(depth)})
            environ->sliderlist.push_back(c);
    }
    // Edging, sizing, borders, presets, orientation, shape and red-eye.
    SetHeight(edging->Height() + sizing->Height() + borders->Height() + presets->Height() + orientation->Height() +
              shape->Height() + redeye->Height());
    // SliderChange and NoDistortClick return at once while busy is set, so it has to be clear
    // before the user can work the controls.
    busy = false;
    for (tNVRollup* t : titles)
        if (!t->Shrunk && t->Parent() && t->Parent()->Parent() == box) t->Shrink(t);
}

tNVPicControlPanel::~tNVPicControlPanel() {
    if (!environ) return;
    // The hooks hold a pointer to this panel, and a preset click after its destruction would call
    // into freed memory.
    environ->presetclick = nullptr;
    environ->presetclickr = nullptr;
    // Cleared only while it is still this panel's, so that a colour panel registered by another
    // one is left in place.
    if (environ->ABorderColourPanel == panel1y) environ->ABorderColourPanel = nullptr;
    // The environment holds plain pointers to these controls, so it must drop them before they are
    // destroyed. A control newly passed to AddAdjustControl or sliderlist belongs here too.
    for (TObject* c : {static_cast<TObject*>(sizeSize), static_cast<TObject*>(sizeZoom),
                       static_cast<TObject*>(sizePan), static_cast<TObject*>(sizePos), static_cast<TObject*>(grp3),
                       static_cast<TObject*>(grp5), static_cast<TObject*>(shapes), static_cast<TObject*>(rounding),
                       static_cast<TObject*>(strength), static_cast<TObject*>(borderwidth),
                       static_cast<TObject*>(points), static_cast<TObject*>(depth)})
        environ->ForgetAdjustControl(c);
    if (CurrentItem() == playitem) SetCurrentItem(nullptr);
}

// ---- size options and presets ----

void tNVPicControlPanel::seedarray(int W, int H) {
    // The two rows are read in pairs and line up with the names below. For 1024 x 768 the seven
    // entries are 1024*768, 1024*384, 512*768, 512*384, 256*768, 256*384 and 256*192. Odd sizes
    // are cut to whole pixels by the integer division.
    const int xs[8] = {0, W, W, W / 2, W / 2, W / 4, W / 4, W / 4};
    const int ys[8] = {0, H, H / 2, H, H / 2, H, H / 2, H / 4};
    static const char* const names[8] = {"",           " (h * v)",     " (h * v/2)",   " (h/2 * v)",
                                          " (h/2 * v/2)", " (h/4 * v)", " (h/4 * v/2)", " (h/4 * v/4)"};
    // This prompt takes position 0, which keeps option i level with X[i] and Y[i]; choosing it
    // opens the size selector.
    std::string text = "Change these options";
    for (int i = 1; i <= 7; ++i) {
        X[static_cast<size_t>(i)] = xs[i];
        Y[static_cast<size_t>(i)] = ys[i];
        text += Format("|%d*%d", {xs[i], ys[i]}) + names[i];
    }
    sizeSize->SetOptions1(text);
}

void tNVPicControlPanel::ApplyPreset(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // The position is read before the preset is copied in and put back afterwards, so a preset
    // doesn't bring a position of its own. Button n stands for standard set n + 1.
    const int x = s->Position->width(), y = s->Position->height();
    environ->CopyStdSizes(n + 1, *s);
    s->Position->SetValues(x, y);
    Recentre();
}

void tNVPicControlPanel::SavePreset(int n) { SavePresetAsked(n, grp2); }

void tNVPicControlPanel::showme() {
    if (environ) {
        SetSizerSizes(environ->sizes, environ->effects, false);
        SetSizerSizes(environ->sizes, environ->effects, false);
    }
    Show();
    BringToFront();
}

// ---- read-outs ----

void tNVPicControlPanel::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) {
    if (!environ) return;
    redeye->UpdateControls();
    // Setting a control can run its change handler, and the read-outs lose precision. A depth of
    // 80 shows as 24, which SliderChange would store as 79; busy stops that write.
    busy = true;
    // Clears busy on the way out by whichever route, including the early return below and an
    // exception. Left set, it would deaden the sliders and the distort box.
    struct Clear {
        bool& b;
        ~Clear() { b = false; }
    } clearBusy{busy};
    // Stored before the null check on purpose of effect: after a call with null, handlers that
    // look at the records find none and do nothing.
    environ->sizes = sizes;
    environ->effects = effects;
    thumbsizes = thumb;
    if (!sizes || !effects) return;
    tNVSizes& s = *sizes;
    // The frame's lock follows the display rectangle's setting, while the distort box shows the
    // image's own.
    s.Frame->SetLocked(s.Display->KeepAR());
    nodistort->SetChecked(s.Image->KeepAR());
    sizePos->SetDim(s.Position.get());
    sizeSize->SetDim(s.Frame.get());
    sizeBorder->SetDim(s.Border.get());
    sizeZoom->SetDim(s.Image.get());
    sizePan->SetDim(s.Pan.get());
    sizeZoom->setindx(s.GetImageMode());
    sizePan->setindx(s.GetPanMode());

    tNVPlayItem* item = CurrentItem();
    if (item) {
        auto* captionBox = dynamic_cast<TMemo*>(environ->ACaptionBox);
        // Lists, "t/n" items and records without a picture size have nothing to measure. The test
        // on wi and hi also guards the divisions in the zoom text below.
        if (item->SubList || item->TypeTag == "t/n" || s.wi <= 0 || s.hi <= 0) {
            if (captionBox) captionBox->Clear();
            for (tNVSizer* z : {sizeSize, sizePos, sizeBorder, sizeZoom, sizePan}) z->SetText1("n/a");
            environ->setstatus("");
        } else {
            std::string status = Format("1/%d * %d * %d pixels ", {s.scale, s.Frame->width(), s.Frame->height()});
            sizeSize->SetText1(status);
            // The printed size is pixels divided by printppu, so it has to be above 0: 300 pixels
            // at 100 per unit read 3.000.
            if (environ->printpage && environ->printppu > 0) {
                const std::string unit = environ->units != 0 ? "cms" : "inches";
                status += Format(" - %4.3f * %4.3f " + unit + " - ",
                                 {s.Frame->width() / environ->printppu, s.Frame->height() / environ->printppu});
            }
            // Gives height for a width of 1, so 1600 x 1200 reads 1:0.750. A frame less than 1
            // wide gets no ratio.
            if (s.Frame->width() >= 1)
                status += Format(" (1:%4.3f)", {static_cast<double>(s.Frame->height()) / s.Frame->width()});
            // Image size as a percentage of wi and hi, rounded per axis: 800 against 1600 gives
            // 50. The two numbers differ when the picture is distorted.
            const std::string zoom =
                Format("%d,%d", {static_cast<int>(std::nearbyint(s.Image->width() * 100.0 / s.wi)),
                                 static_cast<int>(std::nearbyint(s.Image->height() * 100.0 / s.hi))}) +
                " %";
            sizeZoom->SetText1(zoom);
            status += ". " + zoom;
            // Mode 9 has no named position, so its offsets are shown as numbers; other modes show
            // their name from the list.
            const std::string pan = s.GetPanMode() == 9
                                        ? Format("Pan = %d,%d", {s.Pan->width(), s.Pan->height()})
                                        : optionText(kPositionsCustom, s.GetPanMode());
            sizePan->SetText1(pan);
            status += ". " + pan;
            const std::string pos = Format("Pos = %d,%d", {s.Position->width(), s.Position->height()});
            sizePos->SetText1(pos);
            status += ". " + pos;
            if (framefx) framefx->UpdateControls();
            frameang->UpdateControls();
            calendar->UpdateControls();
            framehisto->UpdateControls();
            rounding->setpos(effects->radius);
            strength->setpos(effects->getfsev() + 1);
            borderwidth->setpos(s.Border->width());
            points->setpos(effects->vertices);
            // Undoes the mapping in SliderChange: a depth of 77 gives 50 - 25 = 25. The lower
            // bound of 0 keeps depths under 27 at the slider's top end, 50.
            depth->setpos(50 - std::max(0, static_cast<int>((effects->depth - 27) / 2)));
            if (captionBox) captionBox->SetText(item->Caption);
            // The sliders appear only with the shape they act on: points and depth with the star,
            // rounding with the rounded rectangle.
            points->SetVisible(effects->pshape == 3);
            depth->SetVisible(effects->pshape == 3);
            rounding->SetVisible(effects->pshape == 1);
            shapes->showselected(effects->pshape);
            // Kept even for thumbnails, whose text is not sent to the status line.
            lastStatus = status;
            if (!item->ThumbnailMode) environ->setstatus(status);
        }
    }
    // Three zeros mean that no border colour was chosen, so the picker shows the colour of the
    // picture area instead. BorderColourPicked stores zeros for the same meaning.
    if (s.red == 0 && s.green == 0 && s.blue == 0)
        col->setclr(environ->PicAreaColour());
    else
        col->setclr(RGB(s.red, s.green, s.blue));
}

void tNVPicControlPanel::setpi(TObject* item) {
    tNVPicControlPanelBase::setpi(item);
    // From here on playitem is used, not the argument, so the inherited call has to come first.
    redeye->SetList(playitem);
    auto* strip = environ ? dynamic_cast<TControl*>(environ->ARightStrip) : nullptr;
    if (playitem) {
        SetCurrentItem(playitem);
        // The side strip belongs to a single picture in normal view. Thumbnails, lists, automatic
        // running, full screen and "rm" items hide it.
        const bool plain = !playitem->ThumbnailMode && !playitem->SubList && !environ->Autorun &&
                           playitem->TypeTag != "rm" && !environ->Fullscreennow && !environ->Thumbpl;
        if (plain) {
            if (strip) strip->SetVisible(environ->showsidebar);
        } else {
            if (strip) strip->Hide();
            if (!environ->Autorun) environ->setstatus("");
        }
        if (playitem->SubList || playitem->TypeTag == "rm") environ->OnMPEGevent = nullptr;
    } else {
        SetCurrentItem(nullptr);
        if (strip) strip->Hide();
        if (environ) {
            environ->setstatus("");
            environ->OnMPEGevent = nullptr;
        }
    }
}

// ---- sizing and position ----

void tNVPicControlPanel::SizeNewSize(int x, int y) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // A size entered by hand is no longer one of the listed options, so the list goes back to its
    // prompt.
    sizeSize->setindx(0);
    // One axis is applied per call and width goes first: if x differs, y is not looked at.
    if (s->Frame->width() != x)
        s->FrameX(x);
    else if (s->Frame->height() != y)
        s->FrameY(y);
    // In display mode 1 the display rectangle must be matched to the new frame. SetDisplayChoice
    // does that and ends with BaseResize itself, hence the either-or.
    if (s->GetDisplayMode() == 1)
        SetDisplayChoice(1);
    else
        BaseResize(this);
}

void tNVPicControlPanel::frameSelect(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // The listed sizes often change the proportions, as 512*768 does for a 1024*768 base, so the
    // frame must accept width and height separately.
    s->Frame->SetLocked(false);
    if (n == 0) {
        panel1z->Show();
        panel1z->BringToFront();
        return;
    }
    // Keeps the index inside the filled entries of X and Y.
    if (n < 1 || n > 7) return;
    s->Frame->SetValues(X[static_cast<size_t>(n)], Y[static_cast<size_t>(n)]);
    s->FrameX(X[static_cast<size_t>(n)]);
    s->FrameY(Y[static_cast<size_t>(n)]);
    s->Position->SetValues(0, 0);
    s->Frame->SetLocked(false);
    s->Display->SetLocked(false);
    if (s->GetDisplayMode() == 1)
        SetDisplayChoice(1);
    else
        BaseResize(this);
}

void tNVPicControlPanel::SetDisplayChoice(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    s->Frame->SetLocked(false);
    s->SetDisplayMode(n);
    // The border goes to zero first, then the display rectangle takes the frame's size as it
    // stands at that point, so the picture area fills the frame.
    s->BorderX(0);
    s->BorderY(0);
    s->DisplayX(s->Frame->width());
    s->DisplayY(s->Frame->height());
    BaseResize(this);
}

void tNVPicControlPanel::ZoomNewSize(int x, int y) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // A zoom given in numbers counts as "custom". As with the frame size, height is applied only
    // when the width is unchanged.
    s->SetImageMode(9);
    if (s->Image->width() != x)
        s->ImageX(x);
    else
        s->ImageY(y);
    BaseResize(this);
}

void tNVPicControlPanel::ZoomSelect(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    s->SetImageMode(n);
    BaseResize(this);
}

void tNVPicControlPanel::PanNewSize(int x, int y) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Modes 0 to 3 fit or fill the area, so the zoom turns custom before a pan is set. Fixed
    // scales such as "Half Size" stay as they are.
    if (s->GetImageMode() < 4) s->SetImageMode(9);
    s->SetPanMode(9);
    // Unlike size and zoom, both axes are applied in one call, since a pan can move sideways and
    // up together.
    if (s->Pan->width() != x) s->PanX(x);
    if (s->Pan->height() != y) s->PanY(y);
    BaseResize(this);
}

void tNVPicControlPanel::PanSelect(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    if (s->GetImageMode() < 4) s->SetImageMode(9);
    s->SetPanMode(n);
    BaseResize(this);
}

void tNVPicControlPanel::PositionNewSize(int x, int y) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Mode 9 lies past the nine named positions, 0 to 8, and marks a position given in numbers.
    s->SetPositionMode(9);
    s->Position->SetValues(x, y);
    s->dontcentre = true;
    BaseResize(this);
}

void tNVPicControlPanel::PositionSelect(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    s->SetPositionMode(n);
    BaseResize(this);
}

void tNVPicControlPanel::NoDistortClick() {
    // SetSizerSizes ticks this box from the record; without the test each refresh could start
    // another resize.
    if (busy) return;
    sizeZoom->SetChecked(nodistort->Checked());
    BaseResize(this);
}

void tNVPicControlPanel::ResetClick() {
    if (!environ || !environ->sizes) return;
    ResetSizesKeepingCaption();
    BaseResize(this);
}

// ---- size selector ----

void tNVPicControlPanel::SizeChoice(int n) {
    static const int sizes[7][2] = {{640, 480},   {800, 600},   {1024, 768}, {1280, 1024},
                                    {1400, 1050}, {1584, 1224}, {2000, 2000}};
    if (n >= 0 && n < 7) {
        spin1->setvalue(sizes[n][0]);
        spin2->setvalue(sizes[n][1]);
    } else if (n == 7) {
        // The last choice has no fixed size and takes the current area's. With nothing selected
        // the index is negative and the spin boxes stay unchanged.
        const TPoint a = AreaSize();
        spin1->setvalue(a.x);
        spin2->setvalue(a.y);
    }
}

void tNVPicControlPanel::ApplyClick() {
    if (environ) environ->SeedArray(spin1->value(), spin2->value(), 0, 0);
    panel1z->Hide();
}

// ---- borders ----

void tNVPicControlPanel::SetBorderWidth(int w) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Unlocked so that each axis takes exactly w. The three stay unlocked afterwards, until
    // SetSizerSizes sets the frame's lock again.
    for (tNVSmartRect* r : {s->Border.get(), s->Frame.get(), s->Display.get()}) r->SetLocked(false);
    s->BorderX(w);
    s->BorderY(w);
    for (tNVSmartRect* r : {s->Frame.get(), s->Display.get(), s->Border.get()}) r->SetLocked(false);
}

void tNVPicControlPanel::BorderStyleClick(int n) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // A style on a border of no width would not show, so it first gets a width of 10. An existing
    // width, also a negative one, is kept.
    if (n < 5 && s->Border->width() == 0 && s->Border->height() == 0) SetBorderWidth(10);
    // Centres the five styles on zero: "Inset 1" gives -2, "Flat" 0 and "Raised 2" 2.
    if (n >= 0 && n <= 4) s->BevelY(n - 2);
    switch (n) {
        case 5:
            s->BevelY(0);
            SetBorderWidth(0);
            // Back to the state of no chosen colour, which the picker shows as the picture area's.
            s->red = s->green = s->blue = 0;
            break;
        case 6: {
            // The width is saved before it is cleared, because the flip goes through zero: 10
            // becomes 0 and then -10.
            const int w = s->Border->width();
            SetBorderWidth(0);
            SetBorderWidth(-w);
            break;
        }
        case 7: panel1y->SetVisible(!panel1y->Visible()); break;
        // The count runs on through zero, so one step down from 0 gives -1, a border on the other
        // side.
        case 8: SetBorderWidth(s->Border->width() - 1); break;
        case 9: SetBorderWidth(s->Border->width() + 1); break;
        default: break;
    }
    Recentre();
}

void tNVPicControlPanel::BorderColourPicked(TColor colour) {
    if (!environ) return;
    if (colour == 0) col->setclr(environ->PicAreaColour());
    // On a thumbnail page the colour belongs to the page background, not to an item, so it goes to
    // the environment and the page is requested again.
    if (environ->Thumbpl) {
        const TColor rgb = ColorToRGB(colour);
        environ->bgr = GetRValue(rgb);
        environ->bgg = GetGValue(rgb);
        environ->bgb = GetBValue(rgb);
        environ->Request(environ->Thumbitem, kRequestReplayPage);
        return;
    }
    tNVSizes* s = environ->sizes;
    if (!s) return;
    const TColor rgb = ColorToRGB(colour);
    // Both sides are converted because a system colour is stored as an index and would not compare
    // equal to its red, green and blue. A match is stored as zeros, so the border follows the area
    // if that colour changes.
    if (rgb == ColorToRGB(environ->PicAreaColour())) {
        s->red = s->green = s->blue = 0;
    } else {
        s->red = GetRValue(rgb);
        s->green = GetGValue(rgb);
        s->blue = GetBValue(rgb);
    }
    BaseResize(this);
}

// ---- edging and shape ----

void tNVPicControlPanel::EdgingClick(int n) {
    tnvEffects* e = environ ? environ->effects : nullptr;
    if (!e) return;
    // Position 10, sent by "Remove edging", maps to effect 0. Strength is 11, past the end of the
    // table, and is handled apart: it steps up by one and goes from 7 back to 0.
    if (n >= 0 && n <= 10) e->setfeff(kEdgeEffects[n]);
    if (n == 11) e->setfsev(e->getfsev() >= 7 ? 0 : e->getfsev() + 1);
    Recentre();
}

void tNVPicControlPanel::SliderChange(tNVslider* slider, int value) {
    if (busy || !environ || !slider) return;
    tNVPlayItem* item = CurrentItem();
    if (!item || item->TypeTag != "jpeg") value = 0;
    tnvEffects* e = environ->effects;
    tNVSizes* s = environ->sizes;
    switch (slider->tab) {
        case kTabRounding:
            if (e) e->radius = value;
            break;
        case kTabStrength:
            if (e) e->setfsev(value - 1);
            break;
        case kTabBorder:
            if (s) {
                // In mode 1 a later change of the frame size would go through SetDisplayChoice and
                // wipe the border, so a border set here leaves that mode first.
                s->SetDisplayMode(0);
                for (tNVSmartRect* r : {s->Border.get(), s->Display.get(), s->Frame.get()}) r->SetLocked(false);
                if (s->Border->width() != value) s->BorderX(value);
                if (s->Border->height() != value) s->BorderY(value);
                for (tNVSmartRect* r : {s->Border.get(), s->Display.get(), s->Frame.get()}) r->SetLocked(false);
            }
            break;
        case kTabPoints:
            if (e) e->vertices = value;
            break;
        case kTabDepth:
            // The slider runs against the stored value: 0 gives 127, 25 gives 77 and 50 gives 27.
            // SetSizerSizes holds the inverse, and the two must change together.
            if (e) e->depth = (50 - value) * 2 + 27;
            break;
        default: break;
    }
    BaseResize(this);
}

void tNVPicControlPanel::ShapeClick(int n) {
    tnvEffects* e = environ ? environ->effects : nullptr;
    if (!e) return;
    e->pshape = n;
    // A radius of 0 would look the same as the plain rectangle, so a visible one is set. A radius
    // chosen earlier is kept.
    if (n == 1 && e->radius == 0) e->radius = 25;
    // Fewer than three corners make no polygon, so a first star gets 20 points and a depth of 80;
    // a valid earlier star keeps its values.
    if (n == 3 && e->vertices < 3) {
        e->vertices = 20;
        e->depth = 80;
    }
    BaseResize(this);
}

void tNVPicControlPanel::OrientationClick(int n) {
    static const int codes[] = {1, 2, 5, 6};
    // The range is tested before codes is indexed, and an unset OnThumb is not called. Button 2,
    // "Flip Vert", sends 5.
    if (n < 0 || n > 3 || !environ || !environ->OnThumb) return;
    environ->OnThumb(codes[n]);
}

}  // namespace orv
