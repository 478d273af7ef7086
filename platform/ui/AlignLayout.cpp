/*
 * Works out new control rectangles from plain numbers, touching no widget. The current bounds are
 * copied first, so an item that no round picks up keeps them. One remaining rectangle then passes
 * through five rounds, one per side: each round sorts its visible items by their current edge and
 * gives each its place, and the strips cut off early limit what later rounds can hand out.
 */
#include "platform/ui/AlignLayout.h"

#include <algorithm>

namespace orv {

namespace {

// The sort key of an item on its side: smaller comes first.
long long sideKey(TAlign a, const TRect& b) {
    // Bottom and right edges are negated so that the largest sorts first: bottoms 200 and 150
    // become -200 and -150, and 200 is placed first. Widening before negating keeps the smallest
    // int from overflowing.
    switch (a) {
        case TAlign::alTop: return b.Top;
        case TAlign::alBottom: return -static_cast<long long>(b.Bottom);
        case TAlign::alLeft: return b.Left;
        case TAlign::alRight: return -static_cast<long long>(b.Right);
        default: return 0;
    }
}

}  // namespace

std::vector<TRect> AlignLayout(const TRect& client, const std::vector<TAlignItem>& items, int aligned) {
    std::vector<TRect> out;
    out.reserve(items.size());
    for (const TAlignItem& it : items) out.push_back(it.Bounds);

    TRect rest = client;
    const TAlign order[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient};
    for (TAlign side : order) {
        std::vector<int> list;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            if (items[static_cast<size_t>(i)].Visible && items[static_cast<size_t>(i)].Align == side) list.push_back(i);
        std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
            long long ka = sideKey(side, items[static_cast<size_t>(a)].Bounds);
            long long kb = sideKey(side, items[static_cast<size_t>(b)].Bounds);
            if (ka != kb) return ka < kb;
            // With `aligned` at -1 this never holds, and the stable sort leaves ties in item
            // order.
            return a == aligned && b != aligned;
        });
        for (int i : list) {
            const TRect& b = items[static_cast<size_t>(i)].Bounds;
            const int w = std::max(0, b.Width()), h = std::max(0, b.Height());
            // Strips may use up more than there is: in a client 50 high, two top items of 40 and
            // 30 leave rest.Top at 70, so later items get height 0 rather than -20.
            const int restW = std::max(0, rest.Width()), restH = std::max(0, rest.Height());
            TRect r;
            switch (side) {
                case TAlign::alTop:
                    r = Bounds(rest.Left, rest.Top, restW, h);
                    rest.Top += h;
                    break;
                case TAlign::alBottom:
                    r = Bounds(rest.Left, rest.Bottom - h, restW, h);
                    rest.Bottom -= h;
                    break;
                case TAlign::alLeft:
                    r = Bounds(rest.Left, rest.Top, w, restH);
                    rest.Left += w;
                    break;
                case TAlign::alRight:
                    r = Bounds(rest.Right - w, rest.Top, w, restH);
                    rest.Right -= w;
                    break;
                // Nothing is taken from `rest` here, so several alClient items get the same
                // rectangle.
                case TAlign::alClient: r = Bounds(rest.Left, rest.Top, restW, restH); break;
                case TAlign::alNone: break;
            }
            out[static_cast<size_t>(i)] = r;
        }
    }
    return out;
}

}  // namespace orv
