#pragma once
// tNVPanelMan: lays out the main window at run time. It builds the nested
// panels every other part of the window goes into, hands each to the
// environment under its role, and lets the user move the window by its
// main panel and size it by the grip in the bottom right corner.
//
// The autoplay control starts as a plain kit panel in its place; its own
// class takes that place. The thumbnail-page strip is made in the contents
// area, the adjustment container in the viewing frame.

#include "controls/NVResizable.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScrollBox.h"
#include "shell/NVContentsPage.h"
#include "viewer/NVTarget.h"

namespace orv {

class tNVEnvironment;

class tNVPanelMan : public TObject {
public:
    tNVPanelMan(tNVEnvironment* env, TForm* mainWindow);

    tnvpanel* MainPanel() const { return mainPanel_; }
    tnvpanel* TopStrip() const { return topStrip_; }
    tnvpanel* LeftColumn() const { return leftColumn_; }
    tNVReSizable* ContentsArea() const { return contentsArea_; }
    tnvpanel* CentrePanel() const { return centre_; }
    tnvpanel* StatusStrip() const { return statusStrip_; }
    tnvpanel* ViewingFrame() const { return viewingFrame_; }
    tnvpanel* RightStrip() const { return rightStrip_; }
    tnvpanel* CornerMark() const { return cornerMark_; }
    TScrollBox* PictureArea() const { return pictureArea_; }
    tnvpanel* Origin() const { return origin_; }
    tnvpanel* SizeGrip() const { return grip_; }
    tNVContentsPage* ContentsPage() const { return contentsPage_; }
    tnvpanel* ListControl() const { return listControl_; }
    tNVTarget* Target() const { return target_; }
    bool Dragging() const { return dragging_; }

    /// Frees the adjustment container, which listens to the environment:
    /// it goes before the environment does. Target() is null afterwards.
    void FreeTarget();
    /// The contents area takes the left column's height.
    void FitContentsArea();

private:
    void down(int x, int y);
    void moveBy(TControl* pressed, int x, int y);

    tNVEnvironment* env_;
    TForm* form_;
    tnvpanel* grip_ = nullptr;
    tnvpanel* origin_ = nullptr;
    bool dragging_ = false;
    int downX_ = 0, downY_ = 0;

    tnvpanel* mainPanel_ = nullptr;
    tnvpanel* topStrip_ = nullptr;
    tnvpanel* topLeft_ = nullptr;
    tnvpanel* topClient_ = nullptr;
    tnvpanel* leftColumn_ = nullptr;
    tNVReSizable* contentsArea_ = nullptr;
    tnvpanel* centre_ = nullptr;
    tnvpanel* statusStrip_ = nullptr;
    tnvpanel* viewingFrame_ = nullptr;
    tnvpanel* rightStrip_ = nullptr;
    tnvpanel* cornerMark_ = nullptr;
    TScrollBox* pictureArea_ = nullptr;
    tNVContentsPage* contentsPage_ = nullptr;
    tnvpanel* listControl_ = nullptr;
    tNVTarget* target_ = nullptr;
};

}  // namespace orv
