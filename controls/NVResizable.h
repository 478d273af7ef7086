#pragma once
// tNVReSizable: a panel with a right grip, a bottom grip and a corner grip
// that resize it, or its parent when it fills the parent. OnChange(width,
// height) follows every drag.

#include <functional>

#include "controls/nvspeedBut.h"

namespace orv {

class tNVEnvironment;

using tsizerevent = std::function<void(int x, int y)>;

class tNVReSizable : public tnvpanel {
public:
    /// Starts hidden; the owner, when it is a windowed control, is also the
    /// parent. The grips take the environment's border colour.
    tNVReSizable(tNVEnvironment* env, TComponent* owner);

    tsizerevent OnChange;
    /// The smallest size a drag may make.
    int dragmin = 0;
    /// The right grip and the corner show by `right`, the bottom grip by
    /// `bottom`.
    void dragset(bool right, bool bottom);

    tnvpanel* RightGrip() const { return rightGrip_; }
    tnvpanel* BottomGrip() const { return bottomGrip_; }
    tnvpanel* Corner() const { return corner_; }
    tnvpanel* BottomStrip() const { return bottomStrip_; }
    bool Dragging() const { return dragging_; }

protected:
    void Paint() override;

private:
    void press(TObject* grip, int x, int y);
    void move(TObject* grip, int x, int y);
    void release();

    tNVEnvironment* env_;
    tnvpanel* bottomGrip_ = nullptr;
    tnvpanel* rightGrip_ = nullptr;
    tnvpanel* corner_ = nullptr;
    tnvpanel* bottomStrip_ = nullptr;
    int lastWidth_ = 0, lastHeight_ = 0;
    int pressX_ = 0, pressY_ = 0;
    bool dragging_ = false;
};

}  // namespace orv
