/*
 * Builds the main window's panels from the outside in, then registers them with the environment,
 * through which other code finds them. The main panel and the corner grip share one set of drag
 * state: a left press records the point, moves turn the distance from it into new window bounds,
 * and a release ends the drag. The environment may be null, in which case the layout is still
 * built but nothing is registered.
 */
#include "shell/NVPanelMan.h"

#include <QWidget>

#include "collection/NVEnvironment.h"

namespace orv {

namespace {

constexpr int kRequestReplay = 33;

// Gives the panels one common starting look: no inner bevel, no colour and no caption. Callers
// override what differs, such as the grip's black.
tnvpanel* panel(TWinControl* parent, TAlign align, TBevelCut outer, int bevelWidth, int effect = 0) {
    auto* p = new tnvpanel(parent);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBevelOuter(outer);
    p->SetBevelInner(TBevelCut::bvNone);
    p->SetBevelWidth(bevelWidth);
    p->Effect = effect;
    p->SetColor(clNone);
    p->SetCaption("");
    return p;
}

}  // namespace

tNVPanelMan::tNVPanelMan(tNVEnvironment* env, TForm* mainWindow) : env_(env), form_(mainWindow) {
    auto press = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
        if (b == TMouseButton::mbLeft) down(x, y);
    };
    // Releasing any button ends the drag, though only the left one starts it.
    auto release = [this](TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; };

    mainPanel_ = panel(form_, TAlign::alClient, TBevelCut::bvRaised, 2, 4);
    mainPanel_->SetCursor(crSizeAll);
    mainPanel_->OnMouseDown = press;
    mainPanel_->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { moveBy(mainPanel_, x, y); };
    mainPanel_->OnMouseUp = release;

    topStrip_ = panel(mainPanel_, TAlign::alTop, TBevelCut::bvNone, 1);
    topStrip_->SetHeight(30);
    topStrip_->Hide();
    topLeft_ = panel(topStrip_, TAlign::alLeft, TBevelCut::bvNone, 1);
    topLeft_->SetWidth(134);
    topClient_ = panel(topStrip_, TAlign::alClient, TBevelCut::bvNone, 1);
    topClient_->SetHeight(30);
    tnvpanel* spacer = panel(topClient_, TAlign::alTop, TBevelCut::bvNone, 5);
    spacer->SetHeight(15);

    grip_ = panel(mainPanel_, TAlign::alNone, TBevelCut::bvNone, 1);
    // Placed by hand from the panel's present size: a main panel of 800 x 600 puts it at 780, 580.
    // The anchors then hold it in the corner as the window is resized.
    grip_->SetBounds(mainPanel_->Width() - 20, mainPanel_->Height() - 20, 20, 20);
    grip_->SetAnchors(akRight | akBottom);
    grip_->SetColor(clBlack);
    grip_->SetCursor(crSizeNWSE);
    grip_->OnMouseDown = press;
    grip_->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { moveBy(grip_, x, y); };
    grip_->OnMouseUp = release;

    leftColumn_ = panel(mainPanel_, TAlign::alLeft, TBevelCut::bvNone, 1);
    leftColumn_->SetWidth(200);

    contentsArea_ = new tNVReSizable(env_, mainPanel_);
    // The height of 500 is provisional; FitContentsArea replaces it at the end of the constructor.
    contentsArea_->SetBounds(0, 0, 146, 500);
    contentsArea_->SetBevelOuter(TBevelCut::bvNone);
    contentsArea_->SetBevelWidth(1);
    contentsArea_->dragset(true, false);
    contentsArea_->Show();
    contentsArea_->OnChange = [this](int, int) {
        // A change of size asks for a replay only while a thumbnail list is shown.
        if (env_ && env_->Thumbpl) env_->Request(this, kRequestReplay);
    };

    centre_ = panel(mainPanel_, TAlign::alClient, TBevelCut::bvNone, 4);
    statusStrip_ = panel(mainPanel_, TAlign::alBottom, TBevelCut::bvNone, 1, 8);
    statusStrip_->SetHeight(19);

    viewingFrame_ = panel(centre_, TAlign::alClient, TBevelCut::bvRaised, 7, 8);
    rightStrip_ = panel(viewingFrame_, TAlign::alRight, TBevelCut::bvRaised, 1);
    rightStrip_->SetWidth(12);
    // The pointer is not kept: this panel only fills the frame and is reached through its parent.
    panel(viewingFrame_, TAlign::alClient, TBevelCut::bvNone, 1);
    cornerMark_ = panel(viewingFrame_, TAlign::alNone, TBevelCut::bvNone, 1);
    cornerMark_->SetBounds(2, 2, 2, 1);
    cornerMark_->SetColor(clRed);
    cornerMark_->Hide();

    pictureArea_ = new TScrollBox(viewingFrame_);
    pictureArea_->SetParent(viewingFrame_);
    pictureArea_->SetBounds(0, 0, 2000, 2000);
    // Replaces the 2000 x 2000 bounds, since the box now fills what the frame has left.
    pictureArea_->SetAlign(TAlign::alClient);
    pictureArea_->SetBorderStyle(TBorderStyle::bsNone);
    pictureArea_->SetColor(clNone);
    pictureArea_->HorzScrollBar().SetTracking(true);
    pictureArea_->VertScrollBar().SetTracking(true);
    // The picture area draws its own background: the window system erases
    // nothing under it.
    pictureArea_->Widget()->setAttribute(Qt::WA_OpaquePaintEvent, true);

    origin_ = new tnvpanel(pictureArea_);
    origin_->SetParent(pictureArea_);
    // One pixel parked outside the visible corner, so it does not show while the area is
    // unscrolled.
    origin_->SetBounds(-10, -10, 1, 1);
    origin_->SetBevelOuter(TBevelCut::bvNone);
    origin_->SetColor(clBlack);
    // Without an environment, automatic scrolling is on.
    pictureArea_->SetAutoScroll(!env_ || env_->autoscroll);

    contentsPage_ = new tNVContentsPage(contentsArea_, env_);
    // Asks the form each time, so the strip gets the current width and not the one at
    // construction.
    contentsPage_->MainWidth = [this] { return form_->Width(); };
    listControl_ = panel(statusStrip_, TAlign::alClient, TBevelCut::bvNone, 1);
    listControl_->SetHeight(17);
    listControl_->Show();
    target_ = new tNVTarget(viewingFrame_, mainPanel_, 0, env_);
    target_->SetTop(0);
    target_->Hide();

    // Done once all the controls exist, so no role is filled with a null pointer. The picture area
    // serves two roles, APicArea and AScrollArea.
    if (env_) {
        env_->AMainPanel = mainPanel_;
        env_->ATopStrip = topStrip_;
        env_->ATopLeft = topLeft_;
        env_->ATopClient = topClient_;
        env_->ALeftColumn = leftColumn_;
        env_->AContentsArea = contentsArea_;
        env_->ACentrePanel = centre_;
        env_->AStatusStrip = statusStrip_;
        env_->AViewingFrame = viewingFrame_;
        env_->ARightStrip = rightStrip_;
        env_->ACornerMark = cornerMark_;
        env_->APicArea = pictureArea_;
        env_->AScrollArea = pictureArea_;
        env_->AOrigin = origin_;
        env_->AContentsPage = contentsPage_;
        env_->AListControl = listControl_;
        env_->ATarget = target_;
        // The local copy makes the lambda capture the scroll box and not this object, so the
        // callback depends only on the box staying alive.
        TScrollBox* area = pictureArea_;
        env_->AParentSize = [area] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
    }
    FitContentsArea();
}

void tNVPanelMan::FreeTarget() {
    if (!target_) return;
    // The environment's pointer is cleared before the delete, and only if it still names this
    // container, so one registered later by other code is kept. A second call returns at once.
    if (env_ && env_->ATarget == target_) env_->ATarget = nullptr;
    delete target_;
    target_ = nullptr;
}

void tNVPanelMan::FitContentsArea() { contentsArea_->SetHeight(leftColumn_->Height()); }

void tNVPanelMan::down(int x, int y) {
    // The press point stays fixed for the whole drag; moveBy does not update it.
    downX_ = x;
    downY_ = y;
    dragging_ = true;
}

void tNVPanelMan::moveBy(TControl* pressed, int x, int y) {
    if (!dragging_) return;
    // The pressed control moves with the window, so each step shifts or
    // stretches the window by the mouse's movement since the press.
    if (pressed == grip_)
        form_->SetBounds(form_->Left(), form_->Top(), x + form_->Width() - downX_, form_->Height() + y - downY_);
    else
        form_->SetBounds(x + form_->Left() - downX_, form_->Top() + y - downY_, form_->Width(), form_->Height());
}

}  // namespace orv
