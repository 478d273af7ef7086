/*
 * Walks the environment's list of styled controls and gives each the new colours and the main
 * form's font size. The kind of a control is found by a chain of casts in which the first match
 * wins, so the order of the tests is part of the behaviour. Kit controls colour themselves through
 * setcolors, while the others are set from outside through the helpers here.
 */
#include "shell/NVStyledControls.h"

#include "collection/NVEnvironment.h"
#include "controls/NVCombo.h"
#include "controls/NVDragLabel.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

namespace {

// Changes a copy of the control's font, so its other attributes stay; a null colour keeps the
// present text colour too.
void setFont(TControl* c, const TColor* colour, int size) {
    TFont f = c->Font;
    if (colour) f.Color = *colour;
    f.Size = size;
    c->SetFont(f);
}

void paint(TControl* c, TColor back, const TColor* text, int size) {
    c->SetColor(back);
    setFont(c, text, size);
    c->Invalidate();
}

template <class K>
bool takeColours(TObject* o, TColor back, TColor text, int size) {
    auto* k = dynamic_cast<K*>(o);
    if (!k) return false;
    k->setcolors(back, text, size);
    return true;
}

}  // namespace

void RecolourStyledControls(tNVEnvironment& env, TColor background, TColor text) {
    // The size used when the environment's main form is missing or is not a TForm.
    int size = 8;
    if (auto* form = dynamic_cast<TForm*>(env.mainform)) size = form->Font.Size;
    for (TObject* o : env.AStyledControls) {
        if (!o) continue;
        if (auto* list = dynamic_cast<TCustomListBox*>(o)) {
            // The work is done inside the condition: takeColours recolours the control when the
            // cast fits, and the first success ends the chain, which is why the branch body is
            // empty.
            paint(list, background, &text, size);
        } else if (takeColours<tNVSpinEdit>(o, background, text, size) ||
                   takeColours<tNVCombo>(o, background, text, size) ||
                   takeColours<tNVSizer>(o, background, text, size) ||
                   takeColours<tNVslider>(o, background, text, size)) {
        } else if (dynamic_cast<TLabel*>(o) || dynamic_cast<TMemo*>(o) || dynamic_cast<TEdit*>(o)) {
            paint(static_cast<TControl*>(dynamic_cast<TControl*>(o)), background, &text, size);
        } else if (auto* drag = dynamic_cast<tNVDragLabel*>(o)) {
            drag->SetColor(text);
            // Visibility is noted before hiding, so a label that was hidden stays hidden after the
            // redraw.
            const bool shown = drag->Visible();
            drag->Hide();
            drag->Invalidate();
            if (shown) drag->Show();
            // The null colour keeps the font's own colour; the scheme's text colour has already
            // gone to the control colour.
            setFont(drag, nullptr, size);
        } else if (auto* panel = dynamic_cast<tnvpanel*>(o)) {
            paint(panel, background, nullptr, size);
        } else if (auto* box = dynamic_cast<TScrollBox*>(o)) {
            paint(box, background, nullptr, size);
        }
    }
}

}  // namespace orv
