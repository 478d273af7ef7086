#pragma once
// tNVProgress: the progress panel of long operations: a title line, a lime
// bar and an optional "cancel" button. Live panels stack downwards from
// the top of their parent. The bar is redrawn at most every eighth of a
// second and the title at most every quarter, over all panels; a cancel on
// any panel reaches every live panel at its next redrawn position.

#include <functional>
#include <string>

#include "controls/nvspeedBut.h"
#include "platform/base/Progress.h"
#include "platform/ui/Label.h"

namespace orv {

class tNVProgress : public tnvpanel, public IProgress {
public:
    /// `owner` (a windowed control) is also the parent; `maximum` below 1
    /// counts as 1.
    tNVProgress(TComponent* owner, int maximum, const std::string& title, bool showCancel);
    ~tNVProgress() override;

    int max() const { return max_; }
    void setmax(int v);
    int pos() const { return pos_; }
    /// Shows the panel and stores `v`; at most every eighth of a second it
    /// also redraws the bar, lets waiting input run (while "cancel" is
    /// shown) and copies the shared cancel flag into CancelOp.
    void setpos(int v);
    const std::string& capt() const { return capt_; }
    /// Replaces the title line, at most every quarter of a second.
    void setcapt(const std::string& t);
    /// The compact look: no labels, the bar frame fills the panel.
    void squash();
    /// True once "cancel" was clicked on any live panel.
    bool CancelOp = false;

    /// The bar's width now, and the inner width of a full bar.
    int BarWidth() const;
    int FullWidth() const;
    tnvspeedbut* CancelButton() const { return cancel_; }
    TLabel* TitleLabel() const { return title_; }

    /// The clock the throttles read, in seconds (tests replace it).
    static std::function<double()> Now;
    /// Number of live panels.
    static int LiveCount();
    /// Forgets the last redraw and title times, as at program start.
    static void ResetThrottle();

    // IProgress
    void SetMax(int m) override { setmax(m); }
    void SetPosition(int p) override { setpos(p); }
    int Position() const override { return pos_; }
    int Max() const override { return max_; }
    void SetCaption(const std::string& text) override { setcapt(text); }
    bool Cancelled() const override { return CancelOp; }

private:
    void cancelClick();
    int max_ = 1;
    int pos_ = 0;
    std::string capt_;
    TLabel* title_ = nullptr;
    TLabel* second_ = nullptr;
    tnvpanel* frame_ = nullptr;
    tnvpanel* back_ = nullptr;
    tnvpanel* bar_ = nullptr;
    tnvspeedbut* cancel_ = nullptr;
};

}  // namespace orv
