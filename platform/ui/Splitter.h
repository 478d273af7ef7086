#pragma once
// TSplitter: a bar aligned beside another aligned control (its neighbour:
// the control whose edge touches the splitter on the side it is aligned
// to). Dragging the bar resizes the neighbour, never below MinSize and never
// so far that the parent's other aligned controls lose room: live with
// rsUpdate, on release with the other styles.

#include <functional>

#include "platform/ui/Controls.h"

namespace orv {

enum class TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewSize, bool& Accept)>;

class TSplitter : public TControl {
public:
    /// Aligned left, 3 pixels wide.
    explicit TSplitter(TComponent* owner);

    int MinSize = 30;
    bool Beveled() const { return beveled_; }
    void SetBeveled(bool v);
    TResizeStyle ResizeStyle = TResizeStyle::rsPattern;
    /// Asked before each new size; may change it or refuse.
    TCanResizeEvent OnCanResize;
    /// After a drag changed the neighbour's size.
    TNotifyEvent OnMoved;

    /// The control the splitter resizes now, or nullptr.
    TControl* FindNeighbour() const;

protected:
    void Paint() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    bool horizontal() const;
    int sizeOf(const TControl* c) const;
    void applySize(int size);
    int newSizeAt(int x, int y) const;

    bool beveled_ = false;
    TControl* control_ = nullptr;
    bool dragging_ = false;
    int downX_ = 0, downY_ = 0;
    int startSize_ = 0, maxSize_ = 0, pending_ = -1;
};

}  // namespace orv
