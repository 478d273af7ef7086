/*
 * Shows one play item in a window on the page and turns mouse input into changes of the sizes
 * record the pane shares with its controller. A press fixes a reference point and the edges taken,
 * moves write new position, pan, border or frame values into Sizes, and redraw places and shapes
 * the window from that record. OnNewSize reports the change, with false while dragging and true at
 * release. A callout may detach or free the pane, so the handlers take Watch() beforehand and
 * return once it has expired. Detach cuts the links to controller, item and records before
 * destruction, and the registry at the end picks the pane to build by class name.
 */
#include "viewer/NVPictPane.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "controls/NVDragPanel.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/base/Region.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "viewer/NVPictGeometry.h"
#include "viewer/NVRender.h"

namespace orv {

TPoint tnvPictPane::press_{};
TPoint tnvPictPane::start_{};
// Grows with each pane and is not lowered when one goes, so the names built from it ("bg1", "bg2")
// are not used twice.
int tnvPictPane::counter_ = 0;

namespace {

/// The distance from the right and bottom edges within which a press
/// resizes: x > width - EdgeZone.
constexpr int EdgeZone = 11;

const char* const HintMove =
    "\"Click and drag\" to position pic on page -  \"shift-click and drag\" to pan pic within frame -  \"right "
    "click\" for menu.";
const char* const HintMoveCrop = "Click and drag to position pic on page -  right click for menu.";
const char* const HintResize = "Click and drag edges to resize the pic";
const char* const HintReorder = "click and drag to reorder page";
const char* const HintClose = "double click to close picture";

// The map is a local static so that it exists at the first call, even when a registration runs
// during the static initialisation of another source file.
std::map<std::string, tPaneMaker>& PaneMakers() {
    static std::map<std::string, tPaneMaker> makers;
    return makers;
}

}  // namespace

// Builds the pane hidden; ShowFirstTime shows it at the first redraw, when the sizes are known.
// The memo and the label are made with bg as owner and parent, the popup with the pane itself as
// owner.
tnvPictPane::tnvPictPane(tNVEnvironment* e, const std::string& n, TWinControl* owner, bool withLabel)
    : tNVReSizable(e, owner), env(e), name(n) {
    dragset(false, false);
    Hide();
    Effect = 4;
    ++counter_;
    SetCaption(" ");
    SetParent(owner);
    SetBounds(Left(), Top(), 160, 160);
    SetBevelOuter(TBevelCut::bvLowered);
    SetBevelWidth(2);

    bg = new TPanel(this);
    bg->SetParent(this);
    bg->Name = "bg" + IntToStr(counter_);
    bg->SetCaption("");
    bg->SetBevelOuter(TBevelCut::bvNone);
    WireMouse(bg);
    // The pane's own OnClick is looked up at the click, so it may be set or changed after
    // construction.
    bg->OnClick = [this](TObject* s) {
        if (OnClick) OnClick(s);
    };

    richedit = new TMemo(bg);
    richedit->SetParent(bg);
    richedit->Hide();

    popup = new TPopupMenu(this);

    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { MouseDown(s, b, sh, x, y); };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { MouseMove(s, sh, x, y); };
    OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { MouseUp(s, b, sh, x, y); };

    if (withLabel) {
        mylabel = new TLabel(bg);
        mylabel->SetParent(bg);
        mylabel->SetTransparent(true);
        mylabel->SetWordWrap(true);
        mylabel->Hide();
        // The label starts from the font it would inherit, 5 sizes larger and black.
        // LayCaptionLabel later replaces these values when there is an item.
        TFont f = mylabel->EffectiveFont();
        f.Size += 5;
        f.Color = clBlack;
        mylabel->SetFont(f);
        WireMouse(mylabel);
    }
}

// Detach comes first, while the children still exist, because it hides the pane and may call the
// environment. The picture control goes before bg; the label and the memo belong to bg and go with
// it, so their pointers are just cleared.
tnvPictPane::~tnvPictPane() {
    Detach();
    delete pic;
    pic = nullptr;
    delete bg;
    bg = nullptr;
    mylabel = nullptr;
    richedit = nullptr;
}

// The flag is set before anything else, so a second call, or the destructor after an earlier
// Detach, does nothing. Resetting the token makes every Watch() expire, which is how a handler
// still running on this pane learns that it must stop.
void tnvPictPane::Detach() {
    if (detached_) return;
    detached_ = true;
    token_.reset();
    Hide();
    OnNewSize = nullptr;
    OnClear = OnClearAll = nullptr;
    OnDelete = OnBringFront = nullptr;
    OnSave = nullptr;
    OnSaveText = nullptr;
    OnReOrg = nullptr;
    OnNotify = nullptr;
    // The environment is kept in a local because the queue is told last, when the pane's own
    // pointers are already null and a call coming back into the mouse handlers ends at their env
    // test.
    tNVEnvironment* e = env;
    env = nullptr;
    controller = nullptr;
    playitem = nullptr;
    Sizes = nullptr;
    Effects = nullptr;
    dragging = false;
    if (e && !e->closing && (musicext || soundmedia)) {
        // The destructor runs this too, so a failure while starting the next item is caught and
        // logged here instead of leaving the destructor.
        try {
            e->Diag(name + " - notifying background queue.");
            e->PlayNextItem();
        } catch (...) {
            e->Diag("delete pic failed");
        }
    }
}

// The handlers get the child as sender and the child's own coordinates, which is why MouseDown and
// MouseMove compare the sender with the label and pass points through ToPane.
void tnvPictPane::WireMouse(TControl* c) {
    if (!c) return;
    c->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { MouseDown(s, b, sh, x, y); };
    c->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { MouseMove(s, sh, x, y); };
    c->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { MouseUp(s, b, sh, x, y); };
    c->OnDblClick = [this](TObject* s) { PaneDblClick(s); };
}

bool tnvPictPane::inScrollBox() const { return dynamic_cast<TScrollBox*>(Parent()) != nullptr; }

TPoint tnvPictPane::ToPane(TObject* sender, int x, int y) const {
    // Adds the offsets of both nesting levels. With the picture at -20 inside bg and bg at 5 in
    // the pane, x = 100 on the picture becomes 100 - 20 + 5 = 85.
    if (pic && sender == pic && bg) return TPoint{x + pic->Left() + bg->Left(), y + pic->Top() + bg->Top()};
    return TPoint{x, y};
}

// ---------------------------------------------------------------- items

void tnvPictPane::setfplayitem(tNVPlayItem* item) {
    playitem = item;
    // A null item clears the link only; the name, flags and title copied from the previous item
    // stay.
    if (!item) return;
    itemname = item->Name;
    musicext = item->IsMusicExt();
    wallpaper = item->Wallpaper;
    soundmedia = item->IsSoundMedia();
    // A caption of fewer than two characters counts as none, so the title is then the pane's name
    // alone. Panes that are neither sound media nor external programs keep the title they had.
    if (soundmedia || IsProgramPane()) title_ = item->Caption.size() < 2 ? name : name + " - " + item->Caption;
}

bool tnvPictPane::Go() { return true; }

void tnvPictPane::LoadFile(const std::string& filename, const std::string& caption, int a, int b) {
    (void)filename;
    (void)caption;
    (void)a;
    (void)b;
    scale = 1;
}

void tnvPictPane::PlacePane() {
    if (!Sizes) return;
    // Position holds page coordinates, with x read as width() and y as height(). In a scroll box
    // the window goes to page place less scroll: page x 300 with the bar at 120 gives Left 180.
    // MouseDown does the reverse when it records the start of a drag.
    int x = Sizes->Position->width(), y = Sizes->Position->height();
    if (auto* box = dynamic_cast<TScrollBox*>(Parent())) {
        x -= box->HorzScrollBar().Position();
        y -= box->VertScrollBar().Position();
    }
    SetBounds(x, y, Sizes->Frame->width(), Sizes->Frame->height());
    if (bg) bg->SetBounds(Sizes->Border->width(), Sizes->Border->height(), Sizes->Display->width(),
                          Sizes->Display->height());
}

void tnvPictPane::redraw() {
    // Placement comes before the first showing, so the pane does not appear at its construction
    // size. Passing no outline means that angles never shape the window in this base version.
    PlacePane();
    ShapeWindow(nullptr);
    ShowFirstTime();
    Invalidate();
}

tNVCaptionPlace tnvPictPane::LayCaptionLabel(const std::string& text, tNVCaptionStyle& style) {
    std::string flags = playitem ? playitem->CaptionStyle : std::string();
    TFont font = mylabel->EffectiveFont();
    // There are three cases. An item without a caption font takes flags, font, size and colour
    // from the environment; one with a font uses its own values, keeping the label's size when
    // CaptionSize is not positive; without an item the label's font stays and the flags are empty.
    if (playitem && playitem->CaptionFont.empty()) {
        flags = env->defcapflags;
        font.Name = env->defcapfont;
        font.Size = env->defcapsize;
        font.Color = env->defcapcol;
    } else if (playitem) {
        font.Name = playitem->CaptionFont;
        if (playitem->CaptionSize > 0) font.Size = playitem->CaptionSize;
        font.Color = playitem->CaptionColour;
    }
    style = ParseCaptionStyle(flags);
    font.Style = (style.bold ? fsBold : 0u) | (style.italic ? fsItalic : 0u) |
                 (style.underline ? fsUnderline : 0u) | (style.strikeOut ? fsStrikeOut : 0u);
    mylabel->SetFont(font);
    mylabel->SetTransparent(style.transparent);
    mylabel->SetLayout(TTextLayout::tlTop);

    const int W = Sizes->Frame->width(), FH = Sizes->Frame->height();
    const int border = Sizes->Border->width();
    const int box = CaptionBoxWidth(Sizes->CapSize->width(), W, border);
    Sizes->CapSize->SetValues(box, Sizes->CapSize->height());
    // Measures the height of the wrapped text. The width must be fixed with auto-sizing off and
    // the text empty; turning auto-sizing on with the text in place then yields the height, and it
    // is turned off again so that the box width can be set back exactly.
    mylabel->SetAutoSize(false);
    mylabel->SetCaption("");
    mylabel->SetWidth(box);
    mylabel->SetCaption(text);
    mylabel->SetAutoSize(true);
    const int h = mylabel->Height();
    mylabel->SetAutoSize(false);
    mylabel->SetBounds(mylabel->Left(), mylabel->Top(), box, h);

    // The height h is measured for the width box, while the placement may return another width;
    // that one is stored and used for the final bounds together with the same h.
    const tNVCaptionPlace place = PlaceCaption(style.anchor, style.fullWidth == 1, W, FH, border, box, h,
                                               Sizes->CapPos->width(), Sizes->CapPos->height());
    Sizes->CapSize->SetValues(place.boxWidth, Sizes->CapSize->height());
    Sizes->capposx(place.x);
    Sizes->capposy(place.y);
    mylabel->SetBounds(place.x, place.y, place.boxWidth, h);
    mylabel->BringToFront();
    mylabel->Alignment = style.centred ? TAlignment::taCenter : TAlignment::taLeftJustify;
    mylabel->SetVisible(!style.embossed && !style.transparent);
    return place;
}

void tnvPictPane::ShowFirstTime() {
    // The flag is set for a wallpaper item too, so such a pane is not shown here later even if its
    // wallpaper flag changes.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (!wallpaper) Show();
}

void tnvPictPane::RePosition(int n) {
    if (n == slot) return;
    if (Sizes) {
        // One slot is 40 pixels: ten steps of 4. From slot 2 to 3, i runs from 20 to 30 and y from
        // 80 to 120, drawn 11 times with both ends included. The early return for an equal slot
        // guarantees that from and to differ, so the loop meets its end.
        const int from = 10 * slot, to = 10 * n, step = to > from ? 1 : -1;
        auto life = Watch();
        for (int i = from;; i += step) {
            Sizes->PositionX(0);
            Sizes->PositionY(4 * i);
            redraw();
            // redraw is virtual and may end with the pane freed; nothing of the pane may be
            // touched after that, not even slot.
            if (life.expired()) return;
            if (Parent()) Parent()->Repaint();
            if (i == to) break;
        }
    }
    if (env) env->Diag("moving " + name + Format("from %d to %d", {slot, n}));
    slot = n;
}

// ---------------------------------------------------------------- window shape

void tnvPictPane::ShapeWindow(const std::vector<TPoint>* outline) {
    if (!Sizes || !Effects) return;
    const int FW = Sizes->Frame->width(), FH = Sizes->Frame->height();
    const int DW = Sizes->Display->width(), DH = Sizes->Display->height();
    const int bw = Sizes->Border->width(), bh = Sizes->Border->height();
    bool set = false;

    const bool angles = Effects->angle != 0 || Effects->angle2 != 0 || Effects->angle3 != 0;
    // The polygon needs at least the four corners. lastAngles_ lets it be applied once more in the
    // drawing after the angles return to zero.
    if ((angles || lastAngles_) && outline && outline->size() >= 4) {
        SetWindowRgn(CreatePolygonRgn(*outline, TPolyFillMode::pfWinding));
        set = true;
    }
    lastAngles_ = angles;

    const int shape = Effects->pshape;
    // lastCorner_ keeps this block active after a rounded or elliptic shape is switched off, so
    // that the old region is replaced by a rectangle instead of clipping the plain picture.
    if (shape == 1 || shape == 2 || lastCorner_ != 0) {
        if (Effects->radius > 50) Effects->radius = 50;
        const int corner = std::min(Effects->radius, 50);
        // The radius is a percentage of the frame width, limited to 50 in the record itself as
        // well. Radius 25 on a frame 400 wide gives r = 100.
        const int r = static_cast<int>(Trunc(corner * FW / 100.0));
        if (shape == 0 && lastCorner_ != 0) {
            SetWindowRgn(CreateRectRgn(0, 0, FW, FH));
            set = true;
        } else if (bw == 0 && shape == 1) {
            SetWindowRgn(RoundRectRegion(0, 0, FW, FH, r, r));
            set = true;
        } else if (bw == 0 && shape == 2) {
            SetWindowRgn(CreateEllipticRgn(0, 0, FW, FH));
            set = true;
        } else if (bw != 0) {
            set = true;  // the shape is drawn into the picture
        }
        if (bw == 0 && bg) {
            if (shape == 1)
                bg->SetWindowRgn(RoundRectRegion(0, 0, DW, DH, r - bh, r - bw));
            else if (shape == 2)
                bg->SetWindowRgn(CreateEllipticRgn(0, 0, DW, DH));
            else if (lastCorner_ != 0)
                bg->SetWindowRgn(CreateRectRgn(0, 0, DW, DH));
        }
        lastCorner_ = Effects->radius;
    }

    if ((shape == 3 || lastShape_ == 3) && !angles && bw == 0) {
        if (shape == 3)
            SetWindowRgn(CreatePolygonRgn(StarOutline(FW, FH, Effects->depth, Effects->vertices),
                                          TPolyFillMode::pfWinding));
        else
            SetWindowRgn(CreateRectRgn(0, 0, FW, FH));
        set = true;
    }
    lastShape_ = shape;

    // Reached with set still false when no shape applied, which gives the window its full
    // rectangle and removes an earlier shape.
    if (!set) SetWindowRgn(CreateRectRgn(0, 0, FW, FH));
}

// ---------------------------------------------------------------- commands

void tnvPictPane::BringForward() {
    // Only a left press on a thumbnail cell counts as a thumbnail click; MouseUp also calls this
    // for other buttons, when leftdown is false.
    if (thumb && leftdown && env) env->yesathumbwasclicked = true;
    if (env && env->OnRequest) BringToFront();
    if (OnBringFront) OnBringFront(this, true);
}

void tnvPictPane::DeleteItemAndFile() {
    int answer = MessageDlg(
        "Are you sure you want to delete that play item AND associated file?\n\r(Remember other play items may "
        "also be accessing that file.)",
        TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    if (answer != mrNo && OnDelete) OnDelete(this, true);
}

void tnvPictPane::PaneDblClick(TObject* sender) {
    (void)sender;
    // For a thumbnail this merely sets the flag. The button release that follows the double click
    // reaches MouseUp, which sees the flag and opens the item; until then MouseDown ignores
    // presses.
    if (thumb) {
        dblclicked = true;
        if (env) env->yesathumbwasclicked = true;
    } else if (env && env->Thumbset != 0) {
        Hide();
    }
}

void tnvPictPane::Clear() {
    // Calls a copy, because a handler that leads to Detach sets OnClear to null, and the function
    // would otherwise be destroyed while it is running.
    tpictevent1 handler = OnClear;
    if (handler) handler(this);
}

void tnvPictPane::TitleMove(int x, int y) {
    auto life = Watch();
    BringForward();
    // BringForward fires OnBringFront, which may detach the pane, so the token and Sizes are
    // tested only after it.
    if (life.expired() || !Sizes) return;
    Sizes->PositionX(x);
    Sizes->PositionY(y);
    if (OnNewSize) OnNewSize(false, "");
}

// ---------------------------------------------------------------- crop handles

void tnvPictPane::CropNewPos(TObject* sender, int x, int y) {
    if (!env || !env->alphacrop || !Sizes) return;
    Sizes->Frame->SetLocked(false);
    Sizes->Display->SetLocked(false);
    Sizes->Pan->SetLocked(false);
    Sizes->Border->SetLocked(false);
    Sizes->SetImageMode(9);
    Sizes->SetPanMode(9);
    auto* handle = dynamic_cast<tNVDragPanel*>(sender);
    if (handle) handle->bounds = 0;
    // Only the top-left handle changes the pan, by its negated place. The display size is the
    // distance between the handles whichever one moved: top-left x 30 and bottom-right x 230 give
    // a width of 200.
    if (cropTL && cropBR && (handle == cropTL || handle == cropBR)) {
        if (handle == cropTL) {
            Sizes->PanX(-x);
            Sizes->PanY(-y);
        }
        Sizes->DisplayX(cropBR->pointx() - cropTL->pointx());
        Sizes->DisplayY(cropBR->pointy() - cropTL->pointy());
    }
    auto life = Watch();
    if (OnNewSize) OnNewSize(true, "");
    if (!life.expired()) redraw();
}

void tnvPictPane::CropButton(TObject* sender, int n) {
    (void)sender;
    if (!env) return;
    // Button 0 leaves both modes, 1 goes from sizing back to cropping, and 2 and 3 go to sizing,
    // with alphasizeb telling them apart. An unknown number changes no mode but still reaches the
    // environment's OnNewSize below.
    switch (n) {
        case 0:
            env->alphacrop = false;
            env->alphasize = false;
            break;
        case 1:
            if (env->alphasize && Sizes) {
                // Going back to cropping shifts the frame by pan and border: position 100, pan -30
                // and border 5 give 75.
                Sizes->PositionX(Sizes->Position->width() + Sizes->Pan->width() + Sizes->Border->width());
                Sizes->PositionY(Sizes->Position->height() + Sizes->Pan->height() + Sizes->Border->height());
                env->alphacrop = true;
                env->alphasize = false;
            }
            break;
        case 2:
        case 3:
            if (env->alphacrop && Sizes && cropTL) {
                // Going on to sizing moves the frame to the top-left handle: position 100 with the
                // handle at 30 gives 130. This is done before alphacrop is cleared, since it
                // applies only when coming from cropping.
                Sizes->PositionX(Sizes->Position->width() + cropTL->pointx());
                Sizes->PositionY(Sizes->Position->height() + cropTL->pointy());
            }
            env->alphacrop = false;
            env->alphasize = true;
            env->alphasizeb = n == 3;
            if (env->OnShowCropPanel) env->OnShowCropPanel();
            break;
        default:
            break;
    }
    if (env->OnNewSize) env->OnNewSize(true);
}

// ---------------------------------------------------------------- mouse

void tnvPictPane::MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    // Recorded before the early returns, because BringForward relies on it to tell a left press
    // from another.
    leftdown = button == TMouseButton::mbLeft;
    if (!env) return;
    env->Diag("mousedown");
    // Presses do nothing while a double click waits for its release, during autorun, on a catalog
    // pane, and on an ordinary pane while the environment has a thumbnail item in Thumbpl.
    if (dblclicked || env->Autorun || IsCatalogPane() || (!thumb && env->Thumbpl)) return;
    reorderto = -1;
    dragging = false;
    leftedge = topedge = rightedge = bottomedge = false;
    press_ = TPoint{x, y};
    const bool onLabel = mylabel && sender == mylabel;
    if (onLabel) {
        // A label drag starts from the label's place inside the inner panel, a pane drag from the
        // page place, which is the window place plus the scroll positions. MouseMove adds the
        // pointer's distance to whichever was stored.
        start_ = TPoint{mylabel->Left(), mylabel->Top()};
    } else {
        start_ = TPoint{Left(), Top()};
        if (auto* box = dynamic_cast<TScrollBox*>(Parent())) {
            start_.y += box->VertScrollBar().Position();
            start_.x += box->HorzScrollBar().Position();
        }
    }
    reorderfrom = -1;
    if ((shift & ssShift) && Sizes) {
        // Shift prepares a pan. Image modes 0 to 3 are switched to 9 first, and the pan mode is
        // set to 9 as well; an edge press below does the same.
        if (Sizes->GetImageMode() >= 0 && Sizes->GetImageMode() <= 3) Sizes->SetImageMode(9);
        Sizes->SetPanMode(9);
    }
    // A pane that its controller has fitted does not drag; MouseMove then just updates cursor and
    // hints.
    dragging = !Adjusted;

    auto life = Watch();
    if (!onLabel) {
        if (leftdown && !env->Autorun) BringForward();
        if (life.expired()) return;
        if (OnNewSize) OnNewSize(false, "");
    } else if (!env->Autorun) {
        BringForward();
        if (life.expired()) return;
        if (OnNewSize) OnNewSize(false, "");
        if (life.expired()) return;
        PlaceOverlay();
    }
    if (life.expired()) return;

    if (IsStillPane() && !thumb && !(shift & ssShift) && Sizes) {
        auto* origin = dynamic_cast<TControl*>(env->AOrigin);
        if (inScrollBox() && origin) origin->SetBounds(2000, 2000, origin->Width(), origin->Height());
        TPoint p = ToPane(sender, x, y);
        // For a pane 400 wide, x from 390 on takes the right edge, since 390 > 400 - 11. The flags
        // hold until release, so the resize goes on when the pointer leaves the zone, and a corner
        // press sets both.
        rightedge = p.x > Width() - EdgeZone;
        bottomedge = p.y > Height() - EdgeZone;
        if (rightedge || bottomedge) {
            if (Sizes->GetImageMode() >= 0 && Sizes->GetImageMode() <= 3) Sizes->SetImageMode(9);
            Sizes->SetPanMode(9);
            if (inScrollBox() && origin)
                origin->SetBounds(Left() + Width() - 1, Top() + Height() - 1, origin->Width(), origin->Height());
            Sizes->Frame->SetLocked(false);
            Sizes->Display->SetLocked(false);
            Sizes->Pan->SetLocked(false);
        }
    }
}

void tnvPictPane::MouseMove(TObject* sender, TShiftState shift, int x, int y) {
    if (!env) return;
    if (env->Fullscreennow && x != 0 && y != 0 && env->AListcon) env->AListcon->ShowControl();
    if (!thumb && env->Thumbpl) {
        if (pic) pic->SetHint(HintClose);
        return;
    }
    reorderto = -1;
    const TPoint p = ToPane(sender, x, y);
    x = p.x;
    y = p.y;
    const bool resizing = rightedge || bottomedge || leftedge || topedge;
    const bool onLabel = mylabel && sender == mylabel;

    // The zone adds 2 for the right edge and 8 for the bottom, so 10 is the corner and gets the
    // diagonal cursor. The edge flags keep the zone during a resize wherever the pointer is.
    int zone = 0;
    if (x > Width() - EdgeZone || rightedge) zone += 2;
    if (y > Height() - EdgeZone || bottomedge) zone += 8;
    TCursor cursor;
    if (shift & ssShift)
        cursor = crHandPoint;
    else if (dragging)
        cursor = crCross;
    else if (onLabel)
        cursor = crHandPoint;
    else
        cursor = zone == 0 ? crSizeAll : zone == 2 ? crHSplit : zone == 8 ? crVSplit : crSizeNWSE;
    SetCursor(cursor);
    if (bg) bg->SetCursor(cursor);

    // Without a drag the move ends here, after the hint is set on the picture, the panel and the
    // pane, because the pointer may rest over any of them.
    if (!dragging) {
        std::string hint;
        if (thumb)
            hint = HintReorder;
        else if (IsStillPane() && zone > 0)
            hint = HintResize;
        else if (!env->alphacrop)
            hint = HintMove;
        else
            hint = HintMoveCrop;
        if (pic) pic->SetHint(hint);
        if (bg) bg->SetHint(hint);
        SetHint(hint);
        return;
    }
    if (!Sizes) return;

    const int dx = x - press_.x, dy = y - press_.y;
    // Moves snap to 10 pixels in a scroll box, and to whole cells (display plus border) for
    // thumbnails. Ctrl, resizing or a parent that is no scroll box gives single pixels. The lower
    // limit of 1 below keeps the divisions valid when a cell has no size.
    int stepx = 10, stepy = 10;
    if (thumb) {
        stepx = env->sz ? env->sz->Display->width() + env->sz->Border->width() : 1;
        stepy = env->sz ? env->sz->Display->height() + env->sz->Border->height() : 1;
    } else if ((shift & ssCtrl) || resizing || !inScrollBox()) {
        stepx = stepy = 1;
    }
    if (stepx < 1) stepx = 1;
    if (stepy < 1) stepy = 1;
    auto life = Watch();

    // Pan, or with Alt the border.
    if ((shift & ssShift) && sender != this && !resizing && !onLabel && !env->alphacrop) {
        if (shift & ssAlt) {
            Sizes->BorderX(Sizes->Border->width() + dx);
            Sizes->BorderY(Sizes->Border->height() + dy);
            if (bg) bg->SetBounds(Sizes->Border->width(), Sizes->Border->height(), bg->Width(), bg->Height());
        } else {
            Sizes->PanX(Sizes->Pan->width() + dx);
            Sizes->PanY(Sizes->Pan->height() + dy);
            Sizes->SetPanMode(9);
            if (!Rendered()) {
                if (pic) pic->SetBounds(-Sizes->Pan->width(), -Sizes->Pan->height(), pic->Width(), pic->Height());
            } else {
                // The pan grows by dx at each move, so the press point must follow the pointer: a
                // press at 50 and a move to 60 add 10, and the next move counts from 60. Otherwise
                // the same distance would be added again.
                press_ = TPoint{x, y};
                redraw();
                if (life.expired()) return;
            }
        }
        if (Parent()) Parent()->Repaint();
        if (OnNewSize) OnNewSize(false, "");
        return;
    }

    // Move or resize.
    Sizes->SetPositionMode(9);
    int left = start_.x, top = start_.y;
    // Snapping waits for real movement, so a click does not shift a pane that stands off the grid.
    // With start 43, dx 9 and step 10, 52 / 10 rounds to 5 and left becomes 50.
    if (dx != 0 || dy != 0) {
        left = static_cast<int>(Round(static_cast<double>(start_.x + dx) / stepx)) * stepx;
        top = static_cast<int>(Round(static_cast<double>(start_.y + dy) / stepy)) * stepy;
    }
    // Keeps the frame inside its parent. The limit at 0 is applied last, so a frame of 1000 in a
    // parent of 800 (maxLeft -200) stays at 0 instead of going negative.
    if (!inScrollBox() && !resizing && !onLabel) {
        const TWinControl* parent = Parent();
        const int maxLeft = parent ? parent->ClientWidth() - Sizes->Frame->width() : left;
        const int maxTop = parent ? parent->ClientHeight() - Sizes->Frame->height() : top;
        left = std::max(0, std::min(left, maxLeft));
        top = std::max(0, std::min(top, maxTop));
    }
    // The start follows the pane because the pointer is measured relative to it. From 50, dx 7
    // snaps to 60; the pane has then moved 10, the same pointer gives dx -3, and 57 snaps to 60
    // again, so the pane rests.
    start_ = TPoint{left, top};

    if (onLabel) {
        if (playitem) {
            std::string& style = playitem->CaptionStyle;
            // Pads the style with '0' so that index 8 exists before it is written: "101" becomes
            // "101000000".
            if (style.size() < 9) style.resize(9, '0');
            style[8] = '0';
        }
        Sizes->capposx(left);
        Sizes->capposy(top);
        if (OnNewSize) OnNewSize(false, "");
        if (life.expired()) return;
        redraw();
        return;
    }

    if (resizing) {
        // The pan is read before the frame changes and written back afterwards, so a resize leaves
        // it as it was.
        const int panX = Sizes->Pan->width(), panY = Sizes->Pan->height();
        int fw = Sizes->Frame->width(), fh = Sizes->Frame->height();
        // The left edge stays put while the right one moves, so here the press point advances
        // instead of the start. A frame of 400 pressed at 395 and dragged to 405 becomes 410, and
        // the next move counts from 405.
        if (rightedge) {
            fw += dx;
            press_.x += dx;
        }
        if (bottomedge) {
            fh += dy;
            press_.y += dy;
        }
        Sizes->Display->SetLocked(false);
        Sizes->Frame->SetLocked(false);
        Sizes->Pan->SetLocked(false);
        Sizes->FrameX(fw);
        Sizes->FrameY(fh);
        Sizes->PanX(panX);
        Sizes->PanY(panY);
        if (rightedge && bottomedge) Sizes->SetImageMode(1);
    } else {
        Sizes->Position->SetLocked(false);
        Sizes->PositionY(top);
        Sizes->PositionX(left);
        // The place is read back from the record, so the window follows what Sizes accepted, then
        // converted to window coordinates as in PlacePane.
        int l = Sizes->Position->width(), t = Sizes->Position->height();
        if (auto* box = dynamic_cast<TScrollBox*>(Parent())) {
            l -= box->HorzScrollBar().Position();
            t -= box->VertScrollBar().Position();
        }
        SetBounds(l, t, Width(), Height());
    }
    redraw();
    if (life.expired()) return;
    if (OnNewSize) OnNewSize(false, "");
    if (life.expired()) return;

    if (thumb && env->Thumbpl && stepx > 1 && stepy > 1) {
        const int cols = std::max(1, static_cast<int>(env->thumbsx));
        const int rows = std::max(1, static_cast<int>(env->thumbsy));
        // Cells are numbered by rows. With cells of 160 by 160 and 4 columns, left 320 and top 160
        // give 2 + 4 * 1 = 6, limited to the last cell. The first cell found in a drag becomes
        // reorderfrom; nothing is reordered until the release.
        int target = static_cast<int>(Trunc(static_cast<double>(left) / stepx)) +
                     cols * static_cast<int>(Trunc(static_cast<double>(top) / stepy));
        reorderto = std::min(target, cols * rows - 1);
        if (reorderfrom == -1) reorderfrom = reorderto;
    }
}

void tnvPictPane::MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    (void)sender;
    (void)shift;
    (void)x;
    (void)y;
    leftedge = topedge = rightedge = bottomedge = false;
    if (!env) return;
    if (auto* origin = dynamic_cast<TControl*>(env->AOrigin))
        origin->SetBounds(-10, -10, origin->Width(), origin->Height());
    env->Diag("mouseup");
    auto life = Watch();
    if (env->Autorun) {
        if (env->OnRequest) env->Request(this, 19);
        if (life.expired()) return;
        dblclicked = false;
        return;
    }
    // Saved before dragging is cleared, because the callouts below must find the drag ended while
    // the reorder test still needs to know that there was one.
    const bool wasdragging = dragging;
    dragging = false;
    if (!dblclicked) {
        // A left press was already brought forward in MouseDown; this serves the other buttons.
        if (button != TMouseButton::mbLeft) BringForward();
        if (life.expired()) return;
        if (!thumb) {
            if (OnNewSize) OnNewSize(true, Caption());
            if (life.expired()) return;
            redraw();
            if (life.expired()) return;
        }
        if (reorderto > -1 && OnReOrg && reorderto != reorderfrom && wasdragging) {
            // Both slots are copied and reset before the call, since the handler may free the pane
            // and a later release must not repeat the reorder.
            const int from = reorderfrom, to = reorderto;
            reorderfrom = reorderto = -1;
            OnReOrg(this, from, to);
            if (life.expired()) return;
        }
        dblclicked = false;
        return;
    }
    // A double click on a thumbnail cell shows its item on its own.
    Hide();
    // The item is taken before the request, which may change the pane's link to it.
    tNVPlayItem* item = playitem;
    TObject* me = controller ? static_cast<TObject*>(controller) : this;
    env->Request(me, 12);
    if (life.expired()) return;
    dblclicked = false;
    // The thumbnail state is cleared before the item plays, because mouse handlers of ordinary
    // panes stay inactive while Thumbpl is set.
    env->Thumbpl = nullptr;
    env->Thumbset = 0;
    if (item) item->Play(this, false, false, true, false, false);
    if (life.expired()) return;
    // The controller is read again, as playing the item may have changed it since the first
    // request.
    env->Request(controller ? static_cast<TObject*>(controller) : this, 40);
}

// ---------------------------------------------------------------- registry

tPaneMaker RegisterPaneClass(const std::string& cls, tPaneMaker maker) {
    auto& m = PaneMakers();
    tPaneMaker previous;
    auto it = m.find(cls);
    if (it != m.end()) {
        // The old maker is moved out and its entry erased before the new one goes in, because
        // emplace does not overwrite an existing key. An empty maker therefore just removes the
        // class, and the result is empty when there was nothing to replace.
        previous = std::move(it->second);
        m.erase(it);
    }
    if (maker) m.emplace(cls, std::move(maker));
    return previous;
}

bool PaneRegistered(const std::string& cls) {
    auto it = PaneMakers().find(cls);
    return it != PaneMakers().end() && it->second;
}

// A registered maker decides alone what it builds, including whether there is a label. The class
// name sets the label only for the base pane made as a fallback, so an unknown class still yields
// a usable pane and not null.
tnvPictPane* MakePane(const std::string& cls, tNVEnvironment* env, const std::string& name, TWinControl* owner) {
    auto& m = PaneMakers();
    auto it = m.find(cls);
    if (it != m.end() && it->second) return it->second(env, name, owner);
    return new tnvPictPane(env, name, owner, cls == "jpeg" || cls == "mpeg");
}

}  // namespace orv
