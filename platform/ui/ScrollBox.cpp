/*
 * Keeps two scroll positions and moves the child controls to match them. Requests from a bar's
 * SetPosition, the wheel, a dragged thumb or a focus change end in scrollTo, which clamps them and
 * hands the difference to ScrollBy; that shifts the children and then the Qt bars. Changes to
 * ranges, sizes or bar settings go through updateBars instead, which decides anew which bars are
 * shown and scrolls back when a position has become too large. The flags updating_, scrolling_ and
 * settingBar_ keep these paths from setting each other off.
 */
#include "platform/ui/ScrollBox.h"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/ScrollArea.h"

namespace orv {

// ------------------------------------------------------------ scroll bar

void TControlScrollBar::SetPosition(int p) { box_->scrollTo(vertical_, p); }

int TControlScrollBar::Range() const { return box_->autoScroll_ ? box_->autoRange(vertical_) : range_; }

// A negative range counts as 0. The value is kept while AutoScroll is on, but Range() does not use
// it until AutoScroll is off.
void TControlScrollBar::SetRange(int r) {
    range_ = std::max(0, r);
    box_->updateBars();
}

void TControlScrollBar::SetVisible(bool on) {
    visible_ = on;
    box_->updateBars();
}

void TControlScrollBar::SetAlwaysShow(bool on) {
    alwaysShow_ = on;
    box_->updateBars();
}

void TControlScrollBar::SetTracking(bool on) {
    tracking_ = on;
    box_->updateBars();
}

// Held at 1 or more, since a step of 0 would leave the wheel and the arrows without effect.
void TControlScrollBar::SetIncrement(int i) {
    increment_ = std::max(1, i);
    box_->updateBars();
}

bool TControlScrollBar::IsScrollBarVisible() const { return vertical_ ? box_->vBar_ : box_->hBar_; }

// ------------------------------------------------------------ scroll box

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TScrollAreaWidget>()) {
    ui::TScrollAreaWidget* a = area();
    a->control = this;
    a->setFocusPolicy(Qt::NoFocus);
    a->onWheel = [this](int delta, bool horizontal, Qt::KeyboardModifiers) {
        ui::Guarded([&] {
            // Fine wheels send parts of a notch, so the rest is carried over: three turns of 50
            // make 150, which is one notch with 30 left. Division and remainder both round toward
            // zero, so turns the other way add up alike.
            wheelRest_ += delta;
            const int notches = wheelRest_ / 120;
            wheelRest_ %= 120;
            // Without a vertical bar the plain wheel drives the horizontal one. Turning away from
            // the user lowers the position: one notch at increment 8 takes off 24.
            TControlScrollBar& bar = horizontal || !vBar_ ? horz_ : vert_;
            if (notches && bar.IsScrollBarVisible()) bar.SetPosition(bar.Position() - notches * 3 * bar.Increment());
        });
    };
    QObject::connect(qApp, &QApplication::focusChanged, a, [this](QWidget*, QWidget* now) { focusMovedTo(now); });
    QObject::connect(a->verticalScrollBar(), &QScrollBar::valueChanged, a, [this](int v) { barMoved(true, v); });
    QObject::connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, a, [this](int v) { barMoved(false, v); });
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
    updateBars();
}

TScrollBox::~TScrollBox() {
    // Set before anything else, so that updateBars and focusMovedTo return at once while the box
    // is taken down.
    destroying_ = true;
    if (auto* a = area()) {
        QObject::disconnect(qApp, &QApplication::focusChanged, a, nullptr);
        a->control = nullptr;
        a->onWheel = nullptr;
    }
}

ui::TScrollAreaWidget* TScrollBox::area() const { return static_cast<ui::TScrollAreaWidget*>(widget_); }

QWidget* TScrollBox::ClientWidget() const { return widget_ ? area()->viewport() : nullptr; }

// Uses vBar_, not the state of the Qt bar, so the result is right as soon as updateBars has set
// the flag. A box 185 wide with its border of 2 has 181 left, less the bar's breadth when one is
// shown.
int TScrollBox::ClientWidth() const {
    return std::max(0, width_ - 2 * frameWidth() - (vBar_ ? area()->ScrollBarExtent() : 0));
}

int TScrollBox::ClientHeight() const {
    return std::max(0, height_ - 2 * frameWidth() - (hBar_ ? area()->ScrollBarExtent() : 0));
}

// The content's rectangle as seen from the visible area: at position 40 with range 500 it runs
// from -40 to 460, so aligned children scroll along with the others.
TRect TScrollBox::AlignRect() const {
    const int w = std::max(horz_.Range(), ClientWidth());
    const int h = std::max(vert_.Range(), ClientHeight());
    return Bounds(-horz_.position_, -vert_.position_, w, h);
}

int TScrollBox::autoRange(bool vertical) const {
    int range = 0;
    // Children sit relative to the visible area, so the position is added back: a child at Top -20
    // with height 100 ends at 130 when the position is 50. Scrolling therefore leaves the range as
    // it is.
    const int pos = vertical ? vert_.position_ : horz_.position_;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible()) continue;
        const TAlign a = c->Align();
        if (vertical) {
            // The other alignments take their place or size from AlignRect, which itself depends
            // on the range; counting them would let the range hold itself up.
            if (a == TAlign::alNone || a == TAlign::alTop) range = std::max(range, pos + c->Top() + c->Height());
        } else {
            if (a == TAlign::alNone || a == TAlign::alLeft) range = std::max(range, pos + c->Left() + c->Width());
        }
    }
    return range;
}

void TScrollBox::SetAutoScroll(bool on) {
    autoScroll_ = on;
    updateBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle b) {
    borderStyle_ = b;
    updateBars();
}

void TScrollBox::sizeChanged() {
    TWinControl::sizeChanged();
    updateBars();
}

void TScrollBox::childChanged(TControl*) {
    // ScrollBy changes the positions before it moves the children one by one, so a range worked
    // out in between would mix new positions with old places.
    if (!scrolling_) updateBars();
}

void TScrollBox::updateBars() {
    if (updating_ || destroying_ || !widget_) return;
    updating_ = true;
    ui::TScrollAreaWidget* a = area();
    const int f = frameWidth();
    const int ext = a->ScrollBarExtent();
    const int w0 = std::max(0, width_ - 2 * f), h0 = std::max(0, height_ - 2 * f);
    const int hr = horz_.Range(), vr = vert_.Range();
    bool v = vert_.visible_ && (vert_.alwaysShow_ || vr > h0);
    bool h = horz_.visible_ && (horz_.alwaysShow_ || hr > w0 - (v ? ext : 0));
    // A bar takes room from the other direction. With 100 x 100 inside, a bar breadth of 16, a
    // content height of 90 and a width of 120, the horizontal bar leaves 84 in height, so the
    // vertical one is needed as well.
    if (!v && h && vert_.visible_ && vr > h0 - ext) v = true;
    if (!h && v && horz_.visible_ && hr > w0 - ext) h = true;
    // Stored before the limits are worked out, because ClientWidth, ClientHeight and scrollTo read
    // these flags.
    vBar_ = v;
    hBar_ = h;
    if (f == 0) {
        a->setFrameStyle(QFrame::NoFrame);
    } else {
        a->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        a->setLineWidth(f);
    }
    a->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    a->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    updating_ = false;
    // Keep the positions inside the ranges (a hidden bar is at 0).
    const int maxH = h ? std::max(0, hr - ClientWidth()) : 0;
    const int maxV = v ? std::max(0, vr - ClientHeight()) : 0;
    // When the range falls from 500 to 300 with 181 visible, a position of 250 goes back to 119
    // and the children move with it.
    if (horz_.position_ > maxH) scrollTo(false, maxH);
    if (vert_.position_ > maxV) scrollTo(true, maxV);
    // Setting range and value makes the Qt bars report changes; under this flag barMoved does not
    // take them for the user's scrolling.
    settingBar_ = true;
    QScrollBar* hs = a->horizontalScrollBar();
    hs->setRange(0, maxH);
    hs->setPageStep(std::max(1, ClientWidth()));
    hs->setSingleStep(horz_.increment_);
    hs->setTracking(horz_.tracking_);
    hs->setValue(horz_.position_);
    QScrollBar* vs = a->verticalScrollBar();
    vs->setRange(0, maxV);
    vs->setPageStep(std::max(1, ClientHeight()));
    vs->setSingleStep(vert_.increment_);
    vs->setTracking(vert_.tracking_);
    vs->setValue(vert_.position_);
    settingBar_ = false;
}

void TScrollBox::barMoved(bool vertical, int value) {
    if (settingBar_) return;
    scrollTo(vertical, value);
}

void TScrollBox::scrollTo(bool vertical, int pos) {
    TControlScrollBar& bar = vertical ? vert_ : horz_;
    const bool shown = vertical ? vBar_ : hBar_;
    const int client = vertical ? ClientHeight() : ClientWidth();
    const int maxPos = shown ? std::max(0, bar.Range() - client) : 0;
    pos = std::clamp(pos, 0, maxPos);
    const int d = pos - bar.position_;
    if (d == 0) return;
    // The content moves against the position: going from 10 to 30 shifts the children by -20.
    ScrollBy(vertical ? 0 : -d, vertical ? -d : 0);
}

void TScrollBox::ScrollBy(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    horz_.position_ -= dx;
    vert_.position_ -= dy;
    scrolling_ = true;
    {
        // Clears the flag on an exception too; left set, it would make childChanged ignore later
        // changes of the children.
        struct Reset {
            bool& f;
            ~Reset() { f = false; }
        } reset{scrolling_};
        DisableAlign();
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->Align() == TAlign::alNone) c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
        }
        EnableAlign();
        // Places the aligned children after the positions have changed, since AlignRect is built
        // from them.
        Realign();
    }
    settingBar_ = true;
    area()->horizontalScrollBar()->setValue(horz_.position_);
    area()->verticalScrollBar()->setValue(vert_.position_);
    settingBar_ = false;
    Invalidate();
}

bool TScrollBox::contains(const TControl* c) const {
    // Starts at the parent, so the box does not count as inside itself, and climbs through nested
    // containers.
    for (const TControl* p = c ? c->Parent() : nullptr; p; p = p->Parent())
        if (p == this) return true;
    return false;
}

void TScrollBox::ScrollInView(TControl* c) {
    if (!contains(c) || !c->Widget()) return;
    const QPoint at = c->Widget()->mapTo(ClientWidget(), QPoint(0, 0));
    auto fit = [](int start, int size, int client) {
        // The shift (in content terms) that brings [start, start + size) in.
        if (start < 0) return start;
        // With 100 visible, a control at 90 of size 30 needs a shift of 20. One at 10 of size 150
        // gets 10, not 60, which brings its start to the edge instead of its end.
        if (start + size > client) return std::min(start, start + size - client);
        return 0;
    };
    // Both shifts are measured before either is applied, as they rest on the place the control had
    // before scrolling.
    const int dx = fit(at.x(), c->Width(), ClientWidth());
    const int dy = fit(at.y(), c->Height(), ClientHeight());
    if (dx) horz_.SetPosition(horz_.position_ + dx);
    if (dy) vert_.SetPosition(vert_.position_ + dy);
}

void TScrollBox::focusMovedTo(QWidget* w) {
    // The signal covers the whole application, so the widget may lie outside this box;
    // ScrollInView ignores those.
    if (!autoScroll_ || destroying_ || !w) return;
    TControl* c = TControl::FromWidget(w);
    if (c && c != this) ui::Guarded([&] { ScrollInView(c); });
}

}  // namespace orv
