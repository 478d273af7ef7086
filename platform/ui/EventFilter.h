#pragma once
// The one application event filter: it maps every QWidget (stock edits,
// combos and lists included) to its TControl and delivers the input events
// in VCL's order. Internal to the user-interface layer.
//
// Keys: Application().OnMessage first; then the form's shortcuts
// (TForm::IsShortCut); then KeyDown on the form when its KeyPreview is on,
// then on the focused control; a key set to 0 stops there and reaches no
// widget. Tab and Shift+Tab then move the focus in the form's tab order
// (unless the control wants tabs), and a typed character goes through
// KeyPress the same way. This runs when Qt offers the key as a shortcut
// override, before any Qt shortcut or focus handling, so Tab and Alt+letter
// arrive as well; keys that come without the override are handled when they
// are pressed.
//
// Mouse: a press, release or move outside a control's window region goes to
// what lies beneath; while a drag runs the drag manager takes the moves, the
// release and Escape; the wheel goes to the control under the pointer, then
// to its parents. Tool tips are off while Application().ShowHint is. Files
// dragged from the desktop onto a form that accepts files reach its
// OnDropFiles as paths. Focus changes fire OnExit and OnEnter.

#include <QPoint>

class QEvent;

namespace orv {
class TControl;
class TWinControl;
class TForm;
}

namespace orv::ui {

/// Installs the filter on the application (once).
void InstallEventFilter();
/// Brackets the delivery of one event by our application object, so the
/// filter handles an event once even when Qt passes it on to the parents.
void BeginDelivery(QEvent* e);
void EndDelivery(QEvent* e);
/// Forgets a control that is being freed (focus records, the drag).
void ControlGone(TControl* c);
/// Gives `c` the focus and fires OnExit / OnEnter as it moves.
void FocusControl(TWinControl* c);
/// The form a control is on (the topmost form among its parents), or null.
TForm* FormOf(TControl* c);
/// The pointer's screen position as last seen in a mouse event.
QPoint LastPointerPos();
/// The control under a screen position (window regions respected), or null.
TControl* ControlAtPos(QPoint global);

}  // namespace orv::ui
