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

class QPainter;
class QWidget;

namespace orv {

class TRegion;
class TWinControl;
namespace ui {
class TWidgetCanvas;
}

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateBits : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64,
};
using TShiftState = unsigned;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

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
    /// The control's own colour; clNone, clDefault or -1 mean the parent's.
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    /// The colour it paints with: its own, else the nearest parent's
    /// (clBtnFace at the top).
    TColor EffectiveColor() const;
    const std::string& Hint() const { return hint_; }
    /// "short|long": the short part is the tool tip, the long part goes to
    /// Application().Hint while the mouse is over the control.
    void SetHint(const std::string& h);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    /// The hint that applies: its own, else the nearest parent's.
    std::string EffectiveHint() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign a);

    /// The font text is drawn with; call Invalidate after changing it.
    TFont Font;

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
    virtual void captionChanged() {}
    virtual void colorChanged();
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
    bool visible_ = true;
    bool enabled_ = true;
    bool showHint_ = false;
    std::string caption_;
    std::string hint_;
    TColor color_ = clNone;
    TAlign align_ = TAlign::alNone;
    std::unique_ptr<ui::TWidgetCanvas> canvas_;
    bool mouseDown_ = false;
    bool inSetBounds_ = false;

protected:
    /// Set when destruction starts: no more aligning or resize events, whose
    /// handlers could reach parts already gone.
    bool destroying_ = false;
    /// A left-button release inside the control clicks it; controls that
    /// decide their clicks themselves (buttons pressed by any mouse button)
    /// turn it off.
    bool clickEvents_ = true;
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
    /// The window's shape (nullptr: the full rectangle). Copied.
    void SetWindowRegion(const TRegion* r);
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
    std::vector<TControl*> controls_;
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
