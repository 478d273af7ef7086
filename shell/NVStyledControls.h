#pragma once
// The contents colour scheme on the controls that follow it: the lists,
// labels, panels and the kit's sliders and edits that registered in the
// environment's list of styled controls.

#include "platform/base/Color.h"

namespace orv {

class tNVEnvironment;

/// Gives every control of the environment's styled-controls list the
/// scheme, each by the first of these kinds it is, with the main window's
/// font size: a list box, label, memo or edit field takes the background,
/// the text colour and the size; the kit's spin edit, combo, sizer and
/// slider take them through their setcolors; a drag label takes the text
/// colour as its colour (and is redrawn) and the size; any other kit panel
/// and a scroll box take the background and the size; anything else is
/// left alone.
void RecolourStyledControls(tNVEnvironment& env, TColor background, TColor text);

}  // namespace orv
