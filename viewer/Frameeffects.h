#pragma once
// Tframeffects ("Color adjustments:") and Tframeangle ("Angles:"): the two
// small frames of the picture adjustment page that edit the colour and the
// angle values of the current effects record. Every change goes straight
// into the environment's current effects record and is followed by the
// frame's change event, which the page connects to its re-render.
//
// Undo/redo keeps the values it took off in a saved text. The saved text
// belongs to the picture it was taken from: when the current item changes
// it is dropped, so an undo never writes one item's values into another.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "viewer/NVEditorFrame.h"

namespace orv {

class tNVEnvironment;
class tNVslider;
class tnvEffects;
class tnvspeedbut;

/// One row of the slider table of both frames.
struct tNVEffectSlider {
    int tab;
    const char* caption;  ///< written on the track
    const char* hint;
    int min, max, step;
    const char* adjustName;  ///< the name in the environment's adjustment controls
};

/// Base of the two frames: the setting-up flag, the sliders and the saved
/// text with the item it belongs to.
class tNVEffectFrameBase : public tNVEditorFrame {
public:
    ~tNVEffectFrameBase() override;

    /// The text Undo/redo would bring back ("" when none).
    const std::string& SavedText() const { return saved_; }
    /// The sliders from the current record (nothing without one); the
    /// sliders' own change events are ignored meanwhile.
    void UpdateControls();
    /// The handler of every slider: the field of the slider's row := value,
    /// then the change event. Ignored while setting up, for a sender that
    /// is not one of the frame's sliders and without a current record.
    void sliderChange(TObject* sender, int value);

protected:
    tNVEffectFrameBase(TComponent* owner, int width, int height);
    /// Keeps the environment, makes the title bar and starts watching the
    /// current item.
    void setUpBase(tNVEnvironment* env, const std::string& title);
    /// Makes one slider of the table at (left, top).
    tNVslider* makeSlider(const tNVEffectSlider& row, int left, int top, int width);
    /// Configures the sliders from the table and registers them.
    template <size_t N>
    void configureSliders(const std::array<tNVEffectSlider, N>& table);
    /// Sets the sliders from the record's fields.
    virtual void showFields(const tnvEffects& e) = 0;
    /// Writes `value` into the record's field of the slider row `tab`;
    /// false for a row the frame does not have.
    virtual bool setField(tnvEffects& e, int tab, int value) = 0;
    /// Drops the saved text when the current item is not the one it was
    /// taken from.
    void dropStaleSaved();
    void setSaved(const std::string& text);

    bool settingUp_ = false;
    std::string saved_;
    std::vector<tNVslider*> sliders_;

private:
    void configure(tNVslider& s, const tNVEffectSlider& row);
    /// The slider among the frame's own, or null.
    tNVslider* ownSlider(TObject* sender) const;
    TObject* savedFor_ = nullptr;
    int listener_ = -1;
};

class Tframeffects : public tNVEffectFrameBase {
public:
    /// The frame (246 x 282) with its seven sliders and four buttons.
    explicit Tframeffects(TComponent* owner);

    /// Keeps the environment, makes the title bar, configures the sliders
    /// and registers them with the environment.
    void SetUp(tNVEnvironment* env);
    /// Red, green, blue, contrast / 10 (toward zero), brightness,
    /// saturation and focus.
    void showFields(const tnvEffects& e) override;
    /// The same fields, the contrast as value x 10.
    bool setField(tnvEffects& e, int tab, int value) override;
    /// Undo/redo, Sepia and B/W, told apart by the sender.
    void tnvspeedbut1Click(TObject* sender);
    /// AutoColor: the automatic colour analysis suggests the settings.
    void Button1Click(TObject* sender);
    /// 0 AutoColor, 1 Sepia, 2 B/W, 3 Undo/redo, as a click on the button;
    /// other values do nothing.
    void ExternalCommand(int n);

    static const std::array<tNVEffectSlider, 7> Table;

    tNVslider* slider01 = nullptr;
    tNVslider* slider02 = nullptr;
    tNVslider* slider03 = nullptr;
    tNVslider* slider04 = nullptr;
    tNVslider* slider05 = nullptr;
    tNVslider* slider06 = nullptr;
    tNVslider* slider07 = nullptr;
    tnvspeedbut* tnvspeedbut1 = nullptr;  ///< "Undo/redo"
    tnvspeedbut* tnvspeedbut2 = nullptr;  ///< "Sepia"
    tnvspeedbut* tnvspeedbut3 = nullptr;  ///< "B/W"
    tnvspeedbut* tnvspeedbut4 = nullptr;  ///< "AutoColor"
};

class Tframeangle : public tNVEffectFrameBase {
public:
    /// The frame (327 x 183) with its four sliders and the undo button.
    explicit Tframeangle(TComponent* owner);

    void SetUp(tNVEnvironment* env);
    /// Straighten (further value 1), rotation, tilt 1 and tilt 2.
    void showFields(const tnvEffects& e) override;
    bool setField(tnvEffects& e, int tab, int value) override;
    /// Undo/redo of the angle group.
    void tnvspeedbut1Click(TObject* sender);

    static const std::array<tNVEffectSlider, 4> Table;

    tNVslider* slider08 = nullptr;
    tNVslider* slider09 = nullptr;
    tNVslider* slider10 = nullptr;
    tNVslider* slider11 = nullptr;
    tnvspeedbut* tnvspeedbut1 = nullptr;  ///< "Undo/redo angles"
};

}  // namespace orv
