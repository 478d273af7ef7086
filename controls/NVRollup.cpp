/*
 * Assembles a title bar from buttons, an inner panel and a label, and lets it act on the control
 * that holds it. Mouse events from the bar, the inner panel and the title are brought into bar
 * coordinates and passed to press() and move(), which shift the parent while dragme is set.
 * Shrink() toggles between the rolled-up and the full state, with Shrunk as the switch and the
 * stored full size and bevels as what it returns to. Without a parent, dragging and rolling do
 * nothing.
 */
#include "controls/NVRollup.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

namespace {

constexpr int kBarHeight = 22;
constexpr int kRequestHelp = 23;
constexpr int kPictureMinimise = 38;
constexpr int kPictureExpand = 40;

tnvspeedbut* barButton(tNVRollup* bar, TAlign align, const std::string& text, const std::string& hint) {
    tnvspeedbut* b = MakeFaceButton(bar, bar, Rect(0, 0, 20, kBarHeight), text);
    b->SetAlign(align);
    b->SetHint(hint);
    return b;
}

}  // namespace

tNVRollup::tNVRollup(TComponent* owner, tNVEnvironment* env, const std::string& caption, bool minimise, bool hide,
                     const std::string& help)
    : tnvpanel(owner), helpcontext(help), env_(env) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetHeight(kBarHeight);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelWidth(1);
    Effect = 4;
    SetAlign(TAlign::alTop);
    // The base version is named on purpose: this class's own SetCaption writes to title_, which
    // does not exist yet.
    tnvpanel::SetCaption("");

    minBut_ = barButton(this, TAlign::alLeft, "^", "minimise");
    minBut_->OnClick = [this](TObject* s) { Shrink(s); };
    if (minimise) {
        showPicture(kPictureMinimise);
    } else {
        // The button is kept although unused, because Shrink and flatten reach for minBut_ without
        // a null check.
        minBut_->SetEnabled(false);
        minBut_->SetCaption("");
        minBut_->Hide();
    }
    helpBut_ = barButton(this, TAlign::alRight, "?", "Tell me stuff");
    // Nothing in this class shows the help button again; a caller does that through HelpButton().
    helpBut_->Hide();
    helpBut_->OnClick = [this](TObject*) {
        if (env_) env_->Request(this, kRequestHelp);
    };
    hideBut_ = barButton(this, TAlign::alRight, "x", "Hide panel");
    hideBut_->OnClick = [this](TObject*) {
        if (TWinControl* p = Parent()) p->Hide();
        if (onhide) onhide(false);
    };
    if (!hide) hideBut_->Hide();

    inner_ = new tnvpanel(this);
    inner_->SetParent(this);
    inner_->SetAlign(TAlign::alClient);
    inner_->SetBevelOuter(TBevelCut::bvRaised);
    inner_->Effect = 4;
    inner_->SetColor(clNone);
    inner_->SetCaption("");

    title_ = new TLabel(this);
    title_->SetParent(inner_);
    title_->SetAlign(TAlign::alClient);
    title_->SetTransparent(true);
    title_->SetCaption(caption);
    title_->OnClick = [this](TObject* s) { Shrink(s); };

    // The inner panel and the title lie over the bar, so all three need the handlers. Converting
    // to bar coordinates lets press and move compare points whichever control was hit.
    for (TControl* c : {static_cast<TControl*>(this), static_cast<TControl*>(inner_), static_cast<TControl*>(title_)}) {
        c->OnMouseDown = [this, c](TObject*, TMouseButton b, TShiftState, int x, int y) {
            if (b != TMouseButton::mbLeft) return;
            const TPoint p = ScreenToClient(c->ClientToScreen(TPoint{x, y}));
            press(p.x, p.y);
        };
        c->OnMouseMove = [this, c](TObject*, TShiftState, int x, int y) {
            if (!dragme) return;
            const TPoint p = ScreenToClient(c->ClientToScreen(TPoint{x, y}));
            move(p.x, p.y);
        };
        c->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { dragme = false; };
    }

    BringToFront();
    if (TWinControl* p = Parent()) FullSize(p->Width(), p->Height());
    Invalidate();
}

// Glyph and text replace each other: setting one clears the other, so the button does not show
// both.
void tNVRollup::showPicture(int index) {
    const TBitmap* pic = env_ ? env_->IconAt(index) : nullptr;
    if (!pic) {
        minBut_->SetGlyph(TBitmap());
        minBut_->SetCaption("^");
        return;
    }
    minBut_->SetCaption("");
    minBut_->SetGlyph(*pic);
}

TPanel* tNVRollup::parentPanel() const { return dynamic_cast<TPanel*>(Parent()); }

// Shrink rereads the width when rolling up but not the height, so the height restored later is the
// last one passed here.
void tNVRollup::FullSize(int width, int height) {
    fullWidth_ = width;
    fullHeight_ = height;
}

void tNVRollup::SetCaption(const std::string& text) { title_->SetCaption(text); }

void tNVRollup::flatten() {
    Effect = 0;
    inner_->Effect = 0;
    minBut_->Effect = 0;
    hideBut_->Effect = 4;
    for (TControl* c : {static_cast<TControl*>(this), static_cast<TControl*>(inner_),
                        static_cast<TControl*>(minBut_), static_cast<TControl*>(hideBut_)})
        c->Invalidate();
}

void tNVRollup::Shrink(TObject* sender) {
    TWinControl* p = Parent();
    if (!p) return;
    // A title click rolls only a top-aligned parent. With other alignments it is ignored, so
    // dragging a floating panel by its title does not also roll it up.
    if (sender == title_ && p->Align() != TAlign::alTop) return;
    p->BringToFront();
    minBut_->BringToFront();
    TPanel* panel = parentPanel();
    if (Shrunk) {
        p->SetBounds(p->Left(), p->Top(), fullWidth_, fullHeight_);
        if (panel) {
            panel->SetBevelOuter(savedOuter_);
            panel->SetBevelInner(savedInner_);
        }
        showPicture(kPictureMinimise);
        minBut_->SetHint("minimise");
    } else {
        if (p->Align() != TAlign::alClient) {
            p->SetHeight(Height());
            if (panel) {
                // The parent is now exactly as tall as the bar, which leaves no room for a border,
                // so the bevels are put aside until it expands.
                savedOuter_ = panel->BevelOuter();
                savedInner_ = panel->BevelInner();
                panel->SetBevelOuter(TBevelCut::bvNone);
                panel->SetBevelInner(TBevelCut::bvNone);
            }
        }
        // Saved before the narrowing below; in the other order a left-aligned parent would expand
        // to 20 pixels. That 20 is the width of the "^" button, which stays in view.
        fullWidth_ = p->Width();
        if (p->Align() == TAlign::alLeft) p->SetWidth(20);
        showPicture(kPictureExpand);
        minBut_->SetHint("expand");
    }
    Shrunk = !Shrunk;
    BringToFront();
    // Shrunk has already been flipped when the handler runs. Rolling by the title or from other
    // code does not fire it.
    if (sender == minBut_ && OnChange) OnChange(p->Left(), p->Top());
}

void tNVRollup::press(int x, int y) {
    // The bar and its ancestors come to the front, up to the first scroll
    // box or form.
    for (TControl* c = this; c && !dynamic_cast<TScrollBox*>(c) && !dynamic_cast<TForm*>(c); c = c->Parent())
        c->BringToFront();
    pressX_ = x;
    pressY_ = y;
    TWinControl* p = Parent();
    // Only an unaligned parent can be dragged. OnChange fires here too, with the position still
    // unchanged.
    if (p && p->Align() == TAlign::alNone) {
        dragme = true;
        if (OnChange) OnChange(p->Left(), p->Top());
    }
}

void tNVRollup::move(int x, int y) {
    TWinControl* p = Parent();
    if (!p) return;
    TWinControl* gp = p->Parent();
    // The bar travels with its parent, so x returns to pressX_ after a step: left 100, pressed at
    // 30 and now at 45, gives 115.
    int left = p->Left() + x - pressX_;
    int top = p->Top() + y - pressY_;
    if (gp) {
        // The limits use the bar's size, not the parent's: in a client area 400 high, a 22-pixel
        // bar may go down to 378 while the body hangs below. Zero is applied afterwards and wins
        // when the area is smaller than the bar.
        left = std::min(left, gp->ClientWidth() - Width());
        top = std::min(top, gp->ClientHeight() - Height());
    }
    left = std::max(0, left);
    top = std::max(0, top);
    p->SetBounds(left, top, p->Width(), p->Height());
    if (OnChange) OnChange(left, top);
    if (gp) gp->Repaint();
    // Pending messages run here, perhaps another mouse move or the release, so this stays the last
    // step.
    Application().ProcessMessages();
}

void tNVRollup::Paint() {
    if (env_) {
        if (env_->skin < 1) {
            SetColor(env_->color1);
            Font.Color = clHighlightText;
            title_->Font.Color = clHighlightText;
        } else {
            SetColor(env_->BorderCol);
        }
    }
    tnvpanel::Paint();
}

}  // namespace orv
