#pragma once
// tNVRollup: the 22-pixel title bar of a floating panel (its parent).
// Dragging the bar moves the parent within its own parent; "^" (the
// environment's roll-up pictures when it has them) rolls the parent up to
// the bar and back; "x" hides it; "?" asks for help through the
// environment's request 23.

#include <functional>
#include <string>

#include "controls/nvspeedBut.h"
#include "platform/ui/Label.h"

namespace orv {

class tNVEnvironment;

using trollevent = std::function<void(int x, int y)>;
using trollevent2 = std::function<void(bool b)>;

class tNVRollup : public tnvpanel {
public:
    /// `owner` is also the parent (the panel the bar rolls up).
    tNVRollup(TComponent* owner, tNVEnvironment* env, const std::string& caption, bool minimise, bool hide,
              const std::string& help);

    /// The parent's new left and top (after a drag step or "^").
    trollevent OnChange;
    /// Fired with false when "x" hides the parent.
    trollevent2 onhide;
    std::string helpcontext;
    bool dragme = false;
    bool Shrunk = false;

    /// The size the parent gets back when it expands.
    void FullSize(int width, int height);
    /// Rolls the parent up or expands it.
    void Shrink(TObject* sender);
    /// The title, the label sizing itself to it.
    void SetCaption(const std::string& text);
    /// A flat bar: effect 0 on the bar, its inner panel and "^", 4 on "x".
    void flatten();

    tnvspeedbut* MinButton() const { return minBut_; }
    tnvspeedbut* HideButton() const { return hideBut_; }
    tnvspeedbut* HelpButton() const { return helpBut_; }
    tnvpanel* Inner() const { return inner_; }
    TLabel* Title() const { return title_; }
    int FullWidth() const { return fullWidth_; }
    int FullHeight() const { return fullHeight_; }

protected:
    void Paint() override;

private:
    /// "^" shows picture `index` of the environment's icons, or the text
    /// "^" when there is no such picture.
    void showPicture(int index);
    void press(int x, int y);
    void move(int x, int y);
    TPanel* parentPanel() const;

    tNVEnvironment* env_;
    tnvpanel* inner_ = nullptr;
    TLabel* title_ = nullptr;
    tnvspeedbut* minBut_ = nullptr;
    tnvspeedbut* hideBut_ = nullptr;
    tnvspeedbut* helpBut_ = nullptr;
    int pressX_ = 0, pressY_ = 0;
    int fullWidth_ = 0, fullHeight_ = 0;
    TBevelCut savedOuter_ = TBevelCut::bvNone, savedInner_ = TBevelCut::bvNone;
};

}  // namespace orv
