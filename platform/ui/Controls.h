#pragma once
// TControl and TWinControl: the visual components, each over one QWidget.
//
// Geometry is what the program set: Left, Top, Width and Height return the
// last values given (or the ones the parent's alignment gave), whatever the
// window system did. Children are placed in their parent's coordinates and
// aligned by our own rule (AlignLayout.h) whenever the parent's size, or a
// child's bounds, visibility, alignment or parent change.
//
// Events are std::function members, called only when set. Events that come
// from the window system (clicks, paints, resizes) run guarded: an exception
// they raise goes to the application's handler (Application.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Canvas.h"
#include "platform/base/Color.h"
#include "platform/base/Types.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/Component.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"

class QPainter;
class QWidget;

namespace orv {

class TRegion;
class TWinControl;
namespace ui {
class TWidgetCanvas;
}

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
/// Key: a virtual-key code (Keys.h); setting it to 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
/// Key: the character typed; setting it to 0 swallows it.
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
/// WheelDelta: 120 per notch, positive away from the user; MousePos on the
/// screen. Setting Handled stops the wheel going further.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

enum class TDragMode { dmManual, dmAutomatic };
enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
/// Source: the control being dragged. X, Y in the Sender's client area.
/// Accept comes in true (the control has an OnDragOver, so it may accept).
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
/// Target: the control dropped on, nullptr when the drag was cancelled or
/// nothing accepted it. X, Y in the target's client area.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

/// The edges of the parent a control keeps its distance to.
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

/// Size limits; 0 means no limit.
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

/// The short hint: the text before '|' (all of it without a '|').
std::string GetShortHint(const std::string& hint);
/// The long hint: the text after '|' (all of it without a '|').
std::string GetLongHint(const std::string& hint);

class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    /// Places the control in `parent` (nullptr takes it out), at its bounds.
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    /// Moves and sizes the control (negative sizes count as 0), then
    /// re-aligns its parent's children when it is aligned, re-aligns its own
    /// children and fires OnResize when its size changed.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    virtual void SetClientWidth(int w) { SetWidth(w + width_ - ClientWidth()); }
    virtual void SetClientHeight(int h) { SetHeight(h + height_ - ClientHeight()); }
    TRect ClientRect() const { return TRect{0, 0, ClientWidth(), ClientHeight()}; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    /// True when the control and all its parents are visible.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& s);
    /// The colour the control paints with: the parent's while ParentColor
    /// is on (clBtnFace without a parent), else its own.
    TColor Color() const;
    /// Sets the control's own colour and turns ParentColor off; clNone,
    /// clDefault and -1 turn ParentColor on instead.
    void SetColor(TColor c);
    /// Color(); kept for older callers.
    TColor EffectiveColor() const { return Color(); }
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    /// The font text is drawn with. While ParentFont is on (the default) it
    /// follows the parent's: before each paint, and whenever EffectiveFont()
    /// is asked, it is brought to the parent's font. Changing it turns
    /// ParentFont off (noticed at the next of those moments), as VCL does;
    /// call Invalidate after changing it.
    TFont Font;
    /// Font, brought up to date with the parent's first when it follows it.
    const TFont& EffectiveFont();
    /// Font := f, ParentFont off, repainted.
    void SetFont(const TFont& f);
    /// Turning it on takes the parent's font at once.
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    const std::string& Hint() const { return hint_; }
    /// "short|long": the short part is the tool tip, the long part goes to
    /// Application().Hint while the mouse is over the control.
    void SetHint(const std::string& h);
    /// Whether the tool tip shows: the parent's while ParentShowHint is on
    /// (the default), else its own (false without a parent).
    bool ShowHint() const;
    /// Sets its own and turns ParentShowHint off.
    void SetShowHint(bool v);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v);
    /// The hint that applies: its own, else the nearest parent's.
    std::string EffectiveHint() const;

    /// The mouse cursor over the control; crDefault takes the parent's.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);

    /// Left and top by default; see TAnchorKind. When the parent's client
    /// area changes size, a control anchored left and right keeps both
    /// distances (it stretches), one anchored right only keeps its distance
    /// to the right edge, and one anchored to neither side keeps its centre
    /// at the same share of the parent's width; the same goes for top and
    /// bottom. The distances are those the control had when it was last
    /// placed by the program (bounds, parent or anchors set).
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a);
    const TSizeConstraints& Constraints() const { return constraints_; }
    /// Applies the limits to the current size at once; every later size
    /// (set, aligned, anchored, or a form resized by the user) keeps within
    /// them.
    void SetConstraints(const TSizeConstraints& c);

    /// The window's shape: clicks outside it go to what lies beneath, and
    /// nothing is painted there. The control keeps the region (the old one is
    /// freed); nullptr gives back the full rectangle.
    void SetWindowRgn(std::unique_ptr<TRegion> r);
    /// A copy of `r` as the window's shape (nullptr: the full rectangle).
    void SetWindowRegion(const TRegion* r);
    const TRegion* WindowRegion() const { return region_.get(); }

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    /// Called to paint (after the control's own painting); draw on Canvas().
    TNotifyEvent OnPaint;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    /// The mouse came over the control / left it.
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TNotifyEvent OnStartDrag;

    /// The message handler of the control: WndProc until code hooks it (see
    /// Messages.h).
    TWndMethod WindowProc;
    /// Sends a message to WindowProc; returns its Result.
    std::intptr_t Perform(unsigned msg, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);

    /// The key handlers: fire OnKeyDown / OnKeyUp / OnKeyPress. The event
    /// filter calls them on the form first when its KeyPreview is on, then on
    /// the focused control; a key set to 0 goes no further.
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char32_t& Key);
    /// Fires OnMouseWheel, then (when not handled) OnMouseWheelDown or Up;
    /// true when handled. The wheel goes to the control under the pointer,
    /// then to its parents until one handles it.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);

    TDragMode DragMode() const { return dragMode_; }
    /// dmAutomatic: a left press starts a drag (and no OnMouseDown fires).
    void SetDragMode(TDragMode m) { dragMode_ = m; }
    /// Starts dragging the control: at once, or once the pointer has moved
    /// `threshold` pixels (-1: 5) with the button held. Does nothing while a
    /// drag runs.
    void BeginDrag(bool immediate, int threshold = -1);
    /// Ends this control's drag: dropped where the pointer is when `drop`,
    /// else cancelled.
    void EndDrag(bool drop);
    bool Dragging() const;
    /// The cursor over a control that accepts the drop / over one that does
    /// not.
    TCursor DragCursor = crDrag;
    /// Asks OnDragOver whether the control takes `source` at (x, y).
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    /// Fires OnDragDrop.
    virtual void DragDrop(TObject* source, int x, int y);
    /// Fires OnEndDrag.
    virtual void DoEndDrag(TObject* target, int x, int y);

    /// True while the control has the mouse captured: it gets the mouse
    /// events wherever the pointer is. A button pressed on the control
    /// captures it until the last button is released.
    bool MouseCapture() const;
    void SetMouseCapture(bool v);

    /// Fires OnClick (as a click does).
    virtual void Click();
    /// Frees the control once control is back in the event loop (safe from
    /// inside its own event handlers). For controls made with new, owned by
    /// an owner or by nobody.
    void Release();
    void Invalidate();
    /// Paints now.
    void Repaint();
    void BringToFront();
    void SendToBack();
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;

    /// The canvas of the control: it draws on the widget inside paint
    /// events, and outside them on an overlay shown at the next paint (see
    /// WidgetCanvas.h).
    TCanvas& Canvas();
    /// The widget of the control (owned by the control).
    QWidget* Widget() const { return widget_; }
    /// The control a widget belongs to (the widget or its nearest parent), or
    /// nullptr.
    static TControl* FromWidget(QWidget* w);

    // Called by the widget; not for the program.
    void dispatchPaint(QPainter* painter, const TRect& area);
    void dispatchMouse(int kind, TMouseButton b, TShiftState s, int x, int y);
    virtual void dispatchWidgetResized(int w, int h);
    void parentColorChanged();

protected:
    /// `widget` is owned by the control from now on.
    TControl(TComponent* owner, QWidget* widget);

    /// Paints the control's own look (background and the like); the default
    /// fills the client area with EffectiveColor().
    virtual void Paint();
    virtual void Resize();
    virtual void MouseDown(TMouseButton b, TShiftState s, int x, int y);
    virtual void MouseUp(TMouseButton b, TShiftState s, int x, int y);
    virtual void MouseMove(TShiftState s, int x, int y);
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();
    /// Puts the stored bounds on the widget.
    virtual void applyGeometry();
    /// After Constraints changed (forms limit their window by them).
    virtual void constraintsChanged() {}
    virtual void captionChanged() {}
    /// After the colour (Color()) may have changed; the default repaints.
    virtual void colorChanged();
    /// After the font (Font) changed by SetFont or SetParentFont; the default
    /// repaints.
    virtual void fontChanged();
    /// The default message handling: WM_ERASEBKGND asks the paint to fill
    /// the background, WM_SYSCOMMAND does the command.
    virtual void WndProc(TMessage& m);
    /// Sets the starting visibility without showing or hiding anything.
    void initVisible(bool v) { visible_ = v; }
    /// Takes the bounds the parent's alignment gave.
    void setAlignedBounds(const TRect& r);
    /// False for controls that paint all of themselves (no background fill).
    virtual bool erasesBackground() const { return true; }
    /// What happens after the size changed (re-align children, OnResize).
    virtual void sizeChanged();
    void updateToolTip();

    QWidget* widget_ = nullptr;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

private:
    friend class TWinControl;
    void applyCursor();
    void fontFollowed();
    void updateAnchorRules();
    QWidget* clientArea() const;
    bool visible_ = true;
    bool enabled_ = true;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    bool parentColor_ = true;
    bool parentFont_ = true;
    bool eraseRequested_ = false;
    std::string caption_;
    std::string hint_;
    TColor color_ = clBtnFace;
    TFont fontFollowed_;  ///< the parent's font as last taken over
    TCursor cursor_ = crDefault;
    TAnchors anchors_ = akLeft | akTop;
    // What anchoring keeps (VCL's anchor rules): per axis the size (both
    // sides), the near edge (far side only) or the centre (neither), and
    // the parent's client size they were taken at.
    int anchorRuleX_ = 0, anchorRuleY_ = 0;
    int anchorParentW_ = 0, anchorParentH_ = 0;
    bool anchoring_ = false;
    TSizeConstraints constraints_;
    TDragMode dragMode_ = TDragMode::dmManual;
    TAlign align_ = TAlign::alNone;
    std::unique_ptr<ui::TWidgetCanvas> canvas_;
    std::unique_ptr<TRegion> region_;
    bool mouseDown_ = false;
    bool inSetBounds_ = false;

protected:
    /// Clamps a size to Constraints.
    void applyConstraints(int& w, int& h) const;
    /// Set when destruction starts: no more aligning or resize events, whose
    /// handlers could reach parts already gone.
    bool destroying_ = false;
    /// A left-button release inside the control clicks it; controls that
    /// decide their clicks themselves (buttons pressed by any mouse button)
    /// turn it off.
    bool clickEvents_ = true;
    /// True while Click runs for a button released inside the control (not
    /// for a click made by code or keys).
    bool ClickByMouse() const { return clickByMouse_; }

private:
    bool clickByMouse_ = false;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    /// The i-th child, in the order they were placed.
    TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
    /// Lays the aligned children out again (`aligned`: the one that changed,
    /// which wins ties; may be null).
    void Realign(TControl* aligned = nullptr);
    /// While disabled (counted), changes do not re-align; EnableAlign
    /// re-aligns once at the end.
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();
    /// The rectangle the children are aligned in (the client area less
    /// borders and bevels).
    virtual TRect AlignRect() const { return ClientRect(); }

    /// True when the control can take the focus now: it and its parents are
    /// showing and enabled.
    virtual bool CanFocus() const;
    /// Gives the control the focus; raises EInvalidOperation ("Cannot focus
    /// a disabled or invisible window") when it cannot take it.
    void SetFocus();
    /// True when the control (its widget or one inside it) has the focus.
    bool Focused() const;
    /// Whether Tab stops at the control. Off for containers, on for the
    /// controls that take input. Controls of our own never take the focus by
    /// a click; stock edits and lists do.
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    /// The control's place in its parent's tab order (0 first); setting it
    /// moves the others up or down. -1 when it has no parent.
    int TabOrder() const;
    void SetTabOrder(int n);
    /// Controls that keep the Tab key for themselves (a memo that wants tabs)
    /// answer true; Tab then does not move the focus from them.
    virtual bool WantTabs() const { return false; }
    /// The controls inside this one in tab order, depth first (containers
    /// before their children), all of them.
    std::vector<TWinControl*> TabList() const;
    /// The next (or previous) control after `current` in this control's tab
    /// list that can take the focus and, with `tabStopOnly`, has TabStop;
    /// wraps around. nullptr when there is none.
    TWinControl* FindNextControl(TWinControl* current, bool forward, bool tabStopOnly) const;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    /// Fire OnEnter / OnExit (the event filter calls them as the focus
    /// moves: OnExit on the old control and its containers up to the one
    /// both share, innermost first, then OnEnter on the new one's, outermost
    /// first).
    virtual void DoEnter();
    virtual void DoExit();
    /// The widget children are placed on (the widget itself, or a form's
    /// client widget).
    virtual QWidget* ClientWidget() const { return widget_; }

protected:
    TWinControl(TComponent* owner, QWidget* widget);
    void sizeChanged() override;
    /// A child moved, was resized, shown or hidden, came or went (scroll
    /// boxes follow their children's extent).
    virtual void childChanged(TControl* child) { (void)child; }

private:
    friend class TControl;
    void insertChild(TControl* c);
    void removeChild(TControl* c);
    void applyAnchors();
    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    bool alignPending_ = false;
};

/// A plain container control (VCL's TCustomControl without a look of its own).
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
};

}  // namespace orv
