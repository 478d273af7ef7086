/*
 * Carries one drag from press to drop: Begin arms it, start makes it active, moveTo follows the
 * pointer and End finishes it. moveTo sends enter, move and leave to the controls under the
 * pointer and keeps the latest answer in accepted_, which decides both the cursor and whether End
 * drops. Handlers run inside these calls and may end the drag or lose a control, so source_ and
 * target_ are compared again after handlers return; ControlGone clears them for that purpose.
 */
#include "platform/ui/DragManager.h"

#include <QGuiApplication>

#include <cstdlib>

#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/QtCursors.h"

namespace orv::ui {

namespace {
TPoint clientPos(const TControl* c, QPoint g) { return c->ScreenToClient(TPoint{g.x(), g.y()}); }
}  // namespace

TDragManager& DragManager() {
    static TDragManager m;
    return m;
}

void TDragManager::Begin(TControl* source, bool immediate, int threshold) {
    if (source_ || !source) return;
    source_ = source;
    target_ = nullptr;
    active_ = false;
    accepted_ = false;
    // A negative threshold selects 5 pixels; with 0 the first pointer move starts the drag.
    threshold_ = threshold < 0 ? 5 : threshold;
    start_ = last_ = LastPointerPos();
    if (immediate) start();
}

void TDragManager::start() {
    active_ = true;
    TControl* src = source_;
    if (src->OnStartDrag) Guarded([&] { src->OnStartDrag(src); });
    // OnStartDrag may have ended the drag, which leaves source_ null.
    if (source_) moveTo(last_);
}

void TDragManager::setCursor() {
    if (!source_) return;
    const QCursor c = ToQCursor(accepted_ ? source_->DragCursor : crNoDrop);
    // Qt stacks override cursors. One is pushed per drag and then changed in place, so a single
    // restore is enough.
    if (cursorSet_) {
        QGuiApplication::changeOverrideCursor(c);
    } else {
        QGuiApplication::setOverrideCursor(c);
        cursorSet_ = true;
    }
}

void TDragManager::moveTo(QPoint g) {
    last_ = g;
    TControl* over = ControlAtPos(g);
    if (over != target_) {
        if (TControl* old = target_) {
            // Cleared before the leave event, so an End called from the handler does not send old
            // a second one.
            target_ = nullptr;
            bool acc = false;
            const TPoint p = clientPos(old, g);
            Guarded([&] { old->DragOver(source_, p.x, p.y, TDragState::dsDragLeave, acc); });
            if (!source_) return;  // the handler ended the drag
        }
        target_ = over;
        accepted_ = false;
        if (over) {
            const TPoint p = clientPos(over, g);
            bool acc = false;
            Guarded([&] { over->DragOver(source_, p.x, p.y, TDragState::dsDragEnter, acc); });
            // Stays false when the handler ended the drag or the control went away, even if it
            // accepted.
            accepted_ = acc && target_ == over;
        }
    } else if (over) {
        const TPoint p = clientPos(over, g);
        bool acc = false;
        Guarded([&] { over->DragOver(source_, p.x, p.y, TDragState::dsDragMove, acc); });
        accepted_ = acc && target_ == over;
    }
    setCursor();
}

bool TDragManager::PointerMoved(QPoint g) {
    if (!source_ || ending_) return false;
    if (!active_) {
        last_ = g;
        // With threshold 5 and a start at (100,100), (104,103) stays armed and (105,100) starts
        // the drag.
        if (std::abs(g.x() - start_.x()) < threshold_ && std::abs(g.y() - start_.y()) < threshold_) return false;
        start();
        return true;
    }
    moveTo(g);
    return true;
}

bool TDragManager::ButtonReleased(QPoint g) {
    if (!source_ || ending_) return false;
    if (!active_) {
        // An armed drag that never started: the click goes on as a click.
        source_ = nullptr;
        return false;
    }
    // Refreshes target_ and accepted_ for the release point. If a handler ends the drag here, End
    // returns at once.
    moveTo(g);
    End(true);
    return true;
}

bool TDragManager::EscapePressed() {
    if (!source_ || !active_ || ending_) return false;
    End(false);
    return true;
}

void TDragManager::End(bool drop) {
    if (!source_ || ending_) return;
    // Makes nested End calls and pointer events return early while the handlers below run.
    ending_ = true;
    TControl* src = source_;
    TControl* target = target_;
    const bool wasActive = active_;
    const bool dropIt = drop && active_ && target && accepted_;
    const QPoint g = last_;
    if (cursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
    if (target && !dropIt) {
        const TPoint p = clientPos(target, g);
        bool acc = false;
        Guarded([&] { target->DragOver(src, p.x, p.y, TDragState::dsDragLeave, acc); });
    }
    if (dropIt && target_ == target && source_ == src) {
        const TPoint p = clientPos(target, g);
        Guarded([&] { target->DragDrop(src, p.x, p.y); });
    }
    if (target_ != target) target = nullptr;  // freed meanwhile
    if (source_ == src && wasActive) {
        // A null hit tells the source that nothing was dropped; the position is then relative to
        // the source itself.
        TControl* hit = dropIt ? target : nullptr;
        const TPoint p = clientPos(hit ? hit : src, g);
        Guarded([&] { src->DoEndDrag(hit, p.x, p.y); });
    }
    source_ = nullptr;
    target_ = nullptr;
    active_ = false;
    accepted_ = false;
    ending_ = false;
}

// ending_ is left alone: when this runs inside End, End sees the changed pointers and resets the
// flag itself.
void TDragManager::ControlGone(TControl* c) {
    if (target_ == c) target_ = nullptr;
    if (source_ == c) {
        if (cursorSet_) {
            QGuiApplication::restoreOverrideCursor();
            cursorSet_ = false;
        }
        source_ = nullptr;
        active_ = false;
        accepted_ = false;
    }
}

}  // namespace orv::ui
