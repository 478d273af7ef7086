#pragma once
// tNVCoveredPanel: a panel whose controls hide behind a sliding cover. A
// click on the cover (or its grip) slides it away, leaving `grip` pixels of
// it showing at the left (2 pixels at the top when the panel is taller than
// twice its width); a second click slides it back. An elastic cover comes
// back by itself after 10 s. Subclasses override clickcover to hear those
// clicks.

#include <memory>
#include <string>

#include "controls/nvspeedBut.h"
#include "platform/ui/Timer.h"

namespace orv {

class tNVEnvironment;

class tNVCoveredPanel : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVCoveredPanel(TComponent* owner);
    ~tNVCoveredPanel() override;

    /// Pixels of an open cover left showing at the left.
    int grip = 1;
    /// The cover is used.
    bool covered = false;
    /// An opened cover returns by itself after 10 s.
    bool elastic = true;
    /// True only while the cover is shut.
    bool closed = true;
    /// For the subclasses; the panel does not use it.
    tNVEnvironment* environ = nullptr;
    /// The cover's width; 0 is the panel's width.
    int maxcover = 0;

    /// Slides the cover away, or back when it is away.
    virtual void clickcover(TObject* sender);
    /// The cover's text; the cover comes to the front.
    void setcaption(const std::string& text);
    /// The return timer's handler: an open cover slides back.
    void tick(TObject* sender);
    /// Puts the cover where its state says (also on every resize).
    void placeCover();

    tnvpanel* Cover() const { return cover_; }
    tnvpanel* CoverGrip() const { return coverGrip_; }
    tnvpanel* Strip() const { return strip_; }
    TTimer& ReturnTimer() { return *timer_; }

protected:
    void Resize() override;

private:
    bool isOpen() const;
    void slide(bool vertical, int target);

    std::unique_ptr<TTimer> timer_;
    tnvpanel* cover_ = nullptr;
    tnvpanel* coverGrip_ = nullptr;
    tnvpanel* strip_ = nullptr;
    bool horizontal_ = true;
};

}  // namespace orv
