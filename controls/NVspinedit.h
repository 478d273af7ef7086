#pragma once
// tNVSpinEdit: a numeric field with "+" and "-" step buttons (and, with
// showdouble, "++" and "--" stepping by ten). Holding a button repeats:
// once at the press, again after 500 ms, then every 100 ms, the step
// growing from 1 to 10 after ten ticks and to 100 after fifty unless
// showdouble fixes it.
//
// Typed numbers are taken as they are typed while they lie within the
// limits; a number outside them, or text that is no number, waits until
// editing ends (Enter, or the field losing the focus), when it is clamped
// or the previous value comes back. Clamping per keystroke would make
// "20" impossible to type with a minimum of 5. An entry that ends as no
// number gives back the value it started from.
//
// The limits apply only while maxvalue is not 0.

#include <functional>
#include <memory>
#include <optional>

#include "controls/nvspeedBut.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Timer.h"

namespace orv {

using tspinevent = std::function<void(TObject* sender)>;

class tNVSpinEdit : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVSpinEdit(TComponent* owner);
    ~tNVSpinEdit() override;

    /// The "++"/"--" pair shows (from the next paint) and steps keep their
    /// own sizes.
    bool showdouble = false;
    int minvalue = 0;
    int maxvalue = 0;
    tspinevent OnChange;

    int value() const { return value_; }
    /// Shows v as it is: no limits, no event.
    void setvalue(int v);
    void setcolors(TColor colour, TColor fontColour, int fontSize);
    /// Glyphs above the (emptied) captions of the four buttons; the spin
    /// edit's own bevels go.
    void setglyphs(const TBitmap& plus, const TBitmap& plusplus, const TBitmap& minus,
                   const TBitmap& minusminus);

    /// Parts, for owners and tests.
    TEdit* Field() const { return field_; }
    tnvspeedbut* PlusButton() const { return plus_; }
    tnvspeedbut* MinusButton() const { return minus_; }
    tnvspeedbut* PlusPlusButton() const { return plusplus_; }
    tnvspeedbut* MinusMinusButton() const { return minusminus_; }
    tnvpanel* DoublePanel() const { return doublePanel_; }
    TTimer& RepeatTimer() { return *timer_; }

protected:
    void Paint() override;
    void Resize() override;

private:
    void press(TObject* button);
    void tick();
    void stepOnce();
    void typed();
    void editingEnded();
    int limited(int v) const;
    void show(int v);
    void fire();
    void placeButtons();

    std::unique_ptr<TTimer> timer_;
    TEdit* field_ = nullptr;
    tnvpanel* singlePanel_ = nullptr;
    tnvpanel* doublePanel_ = nullptr;
    tnvspeedbut* plus_ = nullptr;
    tnvspeedbut* minus_ = nullptr;
    tnvspeedbut* plusplus_ = nullptr;
    tnvspeedbut* minusminus_ = nullptr;
    bool updating_ = false;
    /// The value before the entry being typed changed it.
    std::optional<int> entryValue_;
    int value_ = 0;
    int ticks_ = 0;
    int step_ = 1;
    int direction_ = 1;
};

}  // namespace orv
