#pragma once
// TFrame2cal ("Calendar:"): lays a month calendar over the current picture.
// The calendar lives in the current effects record (which does not store
// it) and the frame edits its month, year, fade, cell size, position and
// colours. The frame owns the calendars it makes.

#include <memory>

#include "viewer/NVEditorFrame.h"

namespace orv {

class TCheckBox;
class TComboBox;
class TLabel;
class tNVButtonGroup;
class tNVCalendar;
class tNVColorpan2;
class tNVSizer;
class tNVSpinEdit;
class tNVslider;
class tnvpanel;
class tnvspeedbut;

class TFrame2cal : public tNVEditorFrame {
public:
    /// The frame (243 x 303) with its controls.
    explicit TFrame2cal(TComponent* owner);
    ~TFrame2cal() override;

    /// Keeps the environment, makes the title bar and the colour picker,
    /// the current month and year, the position sizer (registered) and the
    /// alignment grid.
    void SetUp(tNVEnvironment* env);
    /// With a calendar in the current record: the position sizer on its
    /// position, the fade (blend / 10, toward zero) and the cell size.
    void UpdateControls();

    /// Ticked: a new calendar from the controls replaces the record's;
    /// cleared: the record's calendar goes.
    void CheckBox1Click(TObject* sender);
    void ComboBox1Change(TObject* sender);
    void SpinEdit1Change(TObject* sender);
    /// Both sliders: blend := fade x 10, cell size := slide2.
    void slide1change(TObject* sender, int value);
    /// "Reverse colours": the text and cell colours change places.
    void CheckBox2Click(TObject* sender);
    /// A colour chosen in the picker: the cell colour unless it is white,
    /// then the text colour.
    void ColourChosen(TObject* sender, TColor colour);
    /// The position sizer.
    void csizeint(TObject* sender, int x, int y);
    /// Shows or hides the colour picker.
    void but1Click(TObject* sender);

    /// The calendar of the current effects record (null without one).
    tNVCalendar* Calendar() const;

    TCheckBox* CheckBox1 = nullptr;
    tnvspeedbut* but1 = nullptr;
    tNVColorpan2* picker = nullptr;
    TLabel* Label5 = nullptr;
    tnvpanel* p1 = nullptr;
    TComboBox* ComboBox1 = nullptr;
    TLabel* Label1 = nullptr;
    tNVSpinEdit* SpinEdit1 = nullptr;
    TLabel* Label2 = nullptr;
    TCheckBox* CheckBox2 = nullptr;
    tNVslider* slide1 = nullptr;  ///< fade
    TLabel* Label3 = nullptr;
    tNVslider* slide2 = nullptr;  ///< cell size
    TLabel* Label4 = nullptr;
    tNVSizer* s1 = nullptr;  ///< position
    tNVButtonGroup* grid = nullptr;

private:
    /// Puts the calendar (or none) into the current record; the calendar
    /// made before is freed once no record points at it.
    void place(std::unique_ptr<tNVCalendar> calendar);
    std::unique_ptr<tNVCalendar> made_;
    bool updating_ = false;
};

}  // namespace orv
