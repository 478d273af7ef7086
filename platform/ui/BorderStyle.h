#pragma once
// The border of edits, lists and scroll boxes: none, or the sunken frame
// (two pixels; one flat pixel when the control is not 3-D).

namespace orv {

enum class TBorderStyle { bsNone, bsSingle };

}  // namespace orv
