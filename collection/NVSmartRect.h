#pragma once
// tNVSmartRect: a pair of integers (width and height, or x and y) with an
// aspect lock, a maximum, a remembered default and the index of the option
// (preset or position) the pair came from. Every dimension of a layout
// record is one of these; the sizer control edits one.
//
// Also the text helpers every parameter record shares: values written as
// plain decimals joined by "," and read back without ever raising.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/StringList.h"

namespace orv {

/// Event of a rect (sender = the rect). Published for its users; the rect
/// itself never fires it.
using trectevent1 = std::function<void(TObject* sender)>;

class tNVSmartRect : public TObject {
public:
    static constexpr int DefaultMaximum = 10000;

    /// Both values 0, `mode` 0, maximum 10000. `options` is not owned and
    /// may be null; `customOption` is the mode a change through SetWidth or
    /// SetHeight selects (-1: none). The lock flag is stored as given
    /// without remembering a ratio (the kept ratio stays 0 x 0).
    tNVSmartRect(const TStringList* options, int mytype, int customOption, bool keepAR);

    int width() const { return width_; }
    int height() const { return height_; }

    /// width := min(v, maximum); with the lock on and a kept ratio width of
    /// at least 1 the height follows the kept ratio (rounded half to even)
    /// and is limited to the maximum; selects the custom option if any.
    void SetWidth(int v);
    /// The mirror image of SetWidth.
    void SetHeight(int v);
    /// Both values with the lock suspended and no maximum; they also become
    /// the default and the kept ratio. `mode` is left as it is.
    void SetValues(int x, int y);
    /// SetValues with the remembered default.
    void Reset();

    bool KeepAR() const { return keepAR_; }
    /// Only when `b` differs: stores it, and turning the lock on takes the
    /// current pair as the kept ratio.
    void SetLocked(bool b);

    /// "%d * %d" of the pair, then "|" and the option's text when the list
    /// exists and `mode` is an index of it.
    std::string GetText() const;
    const TStringList* GetOptions() const { return options_; }

    int maximum() const { return maximum_; }
    int customOption() const { return custom_; }
    int defaultWidth() const { return defW_; }
    int defaultHeight() const { return defH_; }
    int ratioWidth() const { return ratioW_; }
    int ratioHeight() const { return ratioH_; }

    /// Index into the option list: the preset or position the pair follows.
    int mode = 0;
    /// Which dimension of a layout the rect is; stored only.
    int mytype = 0;
    trectevent1 onchange;
    /// Watched by the controls that edit the pair without owning it.
    TLifetime Lifetime;

private:
    int width_ = 0;
    int height_ = 0;
    bool keepAR_ = false;
    int custom_ = -1;
    int defW_ = 0, defH_ = 0;
    int ratioW_ = 0, ratioH_ = 0;
    const TStringList* options_ = nullptr;
    int maximum_ = DefaultMaximum;
};

// ---- the parameter records' text form ----

/// Splits `text` at "," from the left and converts up to `count` pieces as
/// integers; an empty or malformed piece (and a value outside the 32-bit
/// range) reads as 0, missing pieces at the end read as 0, pieces beyond
/// `count` are ignored. Never raises. The result has exactly `count` values.
std::vector<int> ReadRecordInts(std::string_view text, size_t count);
/// The values as "%0d" joined by "," without spaces.
std::string WriteRecordInts(const std::vector<int>& values);
/// One record value: StrToIntDef(piece, 0).
int ReadRecordInt(std::string_view piece);

}  // namespace orv
