#pragma once
// tNVEditorFrame: what the editor frames of the picture adjustment page
// share: the environment, the flat title bar that rolls the frame up, the
// change event the page connects to its re-render, and the common look of
// their sliders.

#include <functional>
#include <string>

#include "platform/ui/Frame.h"

namespace orv {

class tNVEnvironment;
class tNVRollup;
class tNVslider;
class tnvEffects;
class tnvspeedbut;

class tNVEditorFrame : public TFrame {
public:
    /// Fired with the frame as sender after every change the frame makes.
    TNotifyEvent OnChange;

    /// Rolls the frame up or down through its title bar (the bar fires no
    /// event for it).
    void Shrink();
    tNVRollup* Rollup() const { return rollup_; }
    tNVEnvironment* Environment() const { return env_; }

protected:
    /// The frame, width x height; `owner` is also the parent when it is a
    /// windowed control.
    tNVEditorFrame(TComponent* owner, int width, int height);
    /// Keeps the environment and makes the title bar: 16 pixels high,
    /// aligned to the top, flat look (made once).
    void setUpFrame(tNVEnvironment* env, const std::string& title);
    /// The step-button glyphs 42 and 43 of the environment, side labels
    /// and big step buttons.
    void lookOfSlider(tNVslider& slider) const;
    /// A speed button of the common face (effect 4) on `parent`, 24 high.
    static tnvspeedbut* makeButton(TWinControl* parent, const std::string& caption, const std::string& hint,
                                   int left, int top, int width);
    /// Calls `fn` with each effects record that is alive and may point at
    /// something a frame made: the current one, the default one and those
    /// of the displayed pictures.
    void forEachRecord(const std::function<void(tnvEffects&)>& fn) const;
    /// The current effects record (null before SetUp).
    tnvEffects* effects() const;
    void fireChange();

    tNVEnvironment* env_ = nullptr;
    tNVRollup* rollup_ = nullptr;
};

}  // namespace orv
