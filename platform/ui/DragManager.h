#pragma once
// The in-process drag manager: one drag at a time, of one control, over the
// controls of the program (VCL's drag and drop, not the desktop's). Internal
// to the user-interface layer; the program uses TControl's BeginDrag,
// EndDrag, OnDragOver, OnDragDrop and OnEndDrag.

#include <QPoint>

namespace orv {
class TControl;
}

namespace orv::ui {

class TDragManager {
public:
    /// Starts (or, not immediate, arms) a drag of `source`; nothing while one
    /// runs.
    void Begin(TControl* source, bool immediate, int threshold);
    /// Drops on the control under the pointer (when it accepts) or cancels,
    /// then fires the source's OnEndDrag.
    void End(bool drop);
    /// The control being dragged (also while armed), or nullptr.
    TControl* Source() const { return source_; }
    /// True once the drag really runs (armed drags wait for the threshold).
    bool Active() const { return active_; }

    // Called by the event filter; true when the event is the drag's.
    bool PointerMoved(QPoint global);
    bool ButtonReleased(QPoint global);
    bool EscapePressed();
    void ControlGone(TControl* c);

private:
    void start();
    void moveTo(QPoint global);
    void setCursor();
    TControl* source_ = nullptr;
    TControl* target_ = nullptr;
    bool active_ = false;
    bool accepted_ = false;
    bool ending_ = false;
    bool cursorSet_ = false;
    int threshold_ = 5;
    QPoint start_;
    QPoint last_;
};

TDragManager& DragManager();

}  // namespace orv::ui
