/*
 * Keeps a pair of whole numbers whose sides can be locked to a remembered ratio, and converts
 * integer lists to and from comma-separated text. SetValues stores the pair as value, default and
 * ratio together; SetWidth and SetHeight then change one side and, while locked, derive the other
 * from that ratio.
 */
#include "collection/NVSmartRect.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {
int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

tNVSmartRect::tNVSmartRect(const TStringList* options, int mytype_, int customOption, bool keepAR)
    : mytype(mytype_), keepAR_(keepAR), custom_(customOption), options_(options) {}

void tNVSmartRect::SetWidth(int v) {
    width_ = std::min(v, maximum_);
    if (keepAR_ && ratioW_ >= 1) {
        // Works from the stored ratio, not the current height, so repeated resizing does not
        // accumulate rounding: ratio 400 by 300 and width 200 give height 150.
        height_ = clampInt(Round(static_cast<double>(width_) * ratioH_ / ratioW_));
        height_ = std::min(height_, maximum_);
    }
    // A single-side change selects the custom option; -1 means there is none and mode stays.
    if (custom_ != -1) mode = custom_;
}

void tNVSmartRect::SetHeight(int v) {
    height_ = std::min(v, maximum_);
    if (keepAR_ && ratioH_ >= 1) {
        width_ = clampInt(Round(static_cast<double>(height_) * ratioW_ / ratioH_));
        width_ = std::min(width_, maximum_);
    }
    if (custom_ != -1) mode = custom_;
}

// Bypasses the maximum and the lock, and leaves mode alone.
void tNVSmartRect::SetValues(int x, int y) {
    width_ = x;
    height_ = y;
    defW_ = x;
    defH_ = y;
    ratioW_ = x;
    ratioH_ = y;
}

void tNVSmartRect::Reset() { SetValues(defW_, defH_); }

void tNVSmartRect::SetLocked(bool b) {
    if (b == keepAR_) return;
    keepAR_ = b;
    // Locking adopts the current shape as the ratio; unlocking keeps the old one.
    if (b) {
        ratioW_ = width_;
        ratioH_ = height_;
    }
}

std::string tNVSmartRect::GetText() const {
    std::string s = Format("%d * %d", {width_, height_});
    if (options_ && mode >= 0 && mode < options_->Count()) s += "|" + options_->Get(mode);
    return s;
}

int ReadRecordInt(std::string_view piece) { return StrToIntDef(piece, 0); }

std::vector<int> ReadRecordInts(std::string_view text, size_t count) {
    std::vector<int> v(count, 0);
    size_t i = 0;
    size_t start = 0;
    // Missing pieces stay 0 and surplus ones are ignored: "7,,5" with count 4 gives 7, 0, 5, 0.
    while (i < count && start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            v[i] = ReadRecordInt(text.substr(start));
            break;
        }
        v[i++] = ReadRecordInt(text.substr(start, comma - start));
        start = comma + 1;
    }
    return v;
}

std::string WriteRecordInts(const std::vector<int>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ',';
        s += Format("%0d", {values[i]});
    }
    return s;
}

}  // namespace orv
