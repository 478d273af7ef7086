/*
 * Works out how a still picture is turned and mirrored and where its caption goes. Turns and flips
 * are first combined into one orientation value, which ApplyOrientation later carries out on the
 * pixels. Caption placement expects a box width already limited by CaptionBoxWidth, and both use
 * the same margin.
 */
#include "viewer/NVPictGeometry.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/NVPixFX.h"

namespace orv {

int TurnOrientation(int orient, int quarters) {
    // Adding 4 corrects C++'s negative remainder: orient 0 with quarters -1 gives -1, then 3.
    const int q = (((orient & 3) + quarters) % 4 + 4) % 4;
    return (orient & ~3) | q;
}

int FlipOrientation(int orient, bool horizontal) {
    const bool odd = (orient & 1) != 0;
    const int bit = (horizontal != odd) ? OrientHorzFlip : OrientVertFlip;
    return orient ^ bit;
}

std::unique_ptr<TNVPixBuf> ApplyOrientation(std::unique_ptr<TNVPixBuf> source, int orient) {
    if (!source) return source;
    if (orient & OrientHorzFlip) NVPixFX::FlipHorz(*source);
    if (orient & OrientVertFlip) NVPixFX::FlipVert(*source);
    const int q = orient & 3;
    if (q != 0) source = NVPixFX::Rotate(std::move(source), q * 90.0L);
    return source;
}

tNVCaptionStyle ParseCaptionStyle(const std::string& s) {
    auto yes = [&](size_t i) { return i < s.size() && s[i] == 'y'; };
    auto digit = [&](size_t i) { return (i < s.size() && s[i] >= '0' && s[i] <= '9') ? s[i] - '0' : 0; };
    tNVCaptionStyle st;
    st.bold = yes(0);
    st.italic = yes(1);
    st.underline = yes(2);
    st.strikeOut = yes(3);
    // Inverted test: a missing fifth character means transparent, despite the struct's default of
    // false.
    st.transparent = !yes(4);
    st.embossed = yes(5);
    st.darkOnLight = yes(6);
    st.centred = yes(7);
    st.anchor = digit(8);
    st.fullWidth = digit(9);
    return st;
}

int CaptionMargin(int borderWidth) { return std::min(std::abs(borderWidth), 10); }

int CaptionBoxWidth(int boxWidth, int frameWidth, int borderWidth) {
    const int b = CaptionMargin(borderWidth);
    if (boxWidth == 0) boxWidth = 300;
    if (boxWidth > frameWidth - 2 * b) boxWidth = frameWidth - 2 * b;
    return boxWidth;
}

tNVCaptionPlace PlaceCaption(int anchor, bool fullWidth, int W, int FH, int borderWidth, int boxWidth, int h, int x,
                             int y) {
    const int b = CaptionMargin(borderWidth);
    const int cw = fullWidth ? W - 2 * b : boxWidth;
    if (anchor >= 1 && anchor <= 9) {
        // Anchor 6 gives column 2, row 1: right edge, middle height.
        const int col = (anchor - 1) % 3, row = (anchor - 1) / 3;
        x = col == 0 ? 0 : col == 1 ? (W - cw) / 2 : W - cw;
        y = row == 0 ? 0 : row == 1 ? (FH - h) / 2 : FH - h;
    }
    // The later test wins: a caption too tall for the frame keeps its top at the margin and
    // overruns the bottom.
    if (x < b) x = b;
    if (x > W - b - cw) x = W - b - cw;
    if (y + h > FH - b) y = FH - b - h;
    if (y < b) y = b;
    return tNVCaptionPlace{x, y, cw};
}

}  // namespace orv
