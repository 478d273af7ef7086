#pragma once
// tNVRedEye: one red-eye correction region (position and size in the
// picture's own pixels, four correction parameters and two further
// adjustments) with its text form, and tNVRedEyeList, the owning list of
// the regions of one picture with the list's text form.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "collection/NVSmartRect.h"
#include "platform/base/Object.h"

namespace orv {

class tNVRedEye : public TObject {
public:
    /// `posn` := (x, y), `size` := (w, h); `deltas` and `deltav` 0.
    tNVRedEye(int x, int y, int w, int h, int threshold, int darkness, int bluegreen, int filter);
    tNVRedEye(const tNVRedEye&) = delete;
    tNVRedEye& operator=(const tNVRedEye&) = delete;

    /// "x,y,w,h,threshold,darkness,bluegreen,filter", each "%0d".
    std::string AsString() const;
    /// Up to eight comma-separated integers in the order of AsString; bad or
    /// missing pieces read as 0, extra pieces are ignored; never raises.
    /// `deltas` and `deltav` are not part of the text and keep their values.
    void FromString(std::string_view text);
    std::string ValString() const { return AsString(); }
    void SetValString(std::string_view text) { FromString(text); }
    /// "Pos=%d,%d Size=%d,%d T'hold=%d, Depth=%d".
    std::string getText() const;

    /// How much the filtered channel must exceed both others.
    int threshold = 0;
    /// Eye brightness: larger gives a darker corrected eye.
    int darkness = 0;
    /// Eye colour: negative toward green, positive toward blue.
    int bluegreen = 0;
    /// The channel that marks the eye: 0 red, 1 green, 2 blue.
    int filter = 0;
    /// Further adjustments edited by the red-eye frame; not in the text.
    int deltas = 0;
    int deltav = 0;
    /// Region position and size (owned).
    const std::unique_ptr<tNVSmartRect> posn;
    const std::unique_ptr<tNVSmartRect> size;
};

class tNVRedEyeList : public TObject {
public:
    tNVRedEyeList() = default;
    tNVRedEyeList(const tNVRedEyeList&) = delete;
    tNVRedEyeList& operator=(const tNVRedEyeList&) = delete;

    /// The regions' texts joined by "/" (none after the last); empty for an
    /// empty list.
    std::string AsString() const;
    /// Clears the list, then one region per piece of the text split at "/"
    /// from the left (an empty piece between two "/" too, an empty rest at
    /// the end not). Never raises.
    void FromString(std::string_view text);
    std::string ValString() const { return AsString(); }
    void SetValString(std::string_view text) { FromString(text); }

    int Count() const { return static_cast<int>(rilist.size()); }
    /// Region i (0-based); nullptr outside the list.
    tNVRedEye* Items(int i) const;
    /// Appends a region and takes it over; returns it.
    tNVRedEye* Add(std::unique_ptr<tNVRedEye> r);
    /// Frees region i; indexes outside the list do nothing.
    void Delete(int i);
    void Clear() { rilist.clear(); }

    /// The regions in order (owned).
    std::vector<std::unique_ptr<tNVRedEye>> rilist;
};

}  // namespace orv
