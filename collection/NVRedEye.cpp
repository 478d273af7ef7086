/*
 * Turns red-eye regions into text and back, one region at a time and as a slash-separated list.
 * Each region keeps its position and size in two rectangle objects, where width() stands for x and
 * height() for y in the case of posn. The list delegates every piece to the region's own
 * FromString and owns the results, so pointers from Items or Add die with Delete, Clear or the
 * next FromString.
 */
#include "collection/NVRedEye.h"

#include "platform/base/Format.h"

namespace orv {

tNVRedEye::tNVRedEye(int x, int y, int w, int h, int threshold_, int darkness_, int bluegreen_, int filter_)
    : threshold(threshold_),
      darkness(darkness_),
      bluegreen(bluegreen_),
      filter(filter_),
      posn(std::make_unique<tNVSmartRect>(nullptr, -1, -1, false)),
      size(std::make_unique<tNVSmartRect>(nullptr, -1, -1, false)) {
    posn->SetValues(x, y);
    size->SetValues(w, h);
}

std::string tNVRedEye::AsString() const {
    return WriteRecordInts(
        {posn->width(), posn->height(), size->width(), size->height(), threshold, darkness, bluegreen, filter});
}

void tNVRedEye::FromString(std::string_view text) {
    // All eight entries are read below without a size check, so ReadRecordInts has to deliver
    // eight even for short text.
    std::vector<int> v = ReadRecordInts(text, 8);
    posn->SetValues(v[0], v[1]);
    size->SetValues(v[2], v[3]);
    threshold = v[4];
    darkness = v[5];
    bluegreen = v[6];
    filter = v[7];
}

std::string tNVRedEye::getText() const {
    return Format("Pos=%d,%d Size=%d,%d T'hold=%d, Depth=%d",
                  {posn->width(), posn->height(), size->width(), size->height(), threshold, darkness});
}

std::string tNVRedEyeList::AsString() const {
    std::string s;
    for (size_t i = 0; i < rilist.size(); ++i) {
        if (i) s += '/';
        s += rilist[i]->AsString();
    }
    return s;
}

void tNVRedEyeList::FromString(std::string_view text) {
    rilist.clear();
    auto addPiece = [this](std::string_view piece) {
        auto r = std::make_unique<tNVRedEye>(0, 0, 0, 0, 0, 0, 0, 0);
        r->FromString(piece);
        rilist.push_back(std::move(r));
    };
    // For example "a//b" gives three regions, the middle one from empty text, while "a/" gives one
    // and empty text none.
    size_t start = 0;
    for (;;) {
        size_t slash = text.find('/', start);
        if (slash == std::string_view::npos) break;
        addPiece(text.substr(start, slash - start));
        start = slash + 1;
    }
    if (start < text.size()) addPiece(text.substr(start));
}

tNVRedEye* tNVRedEyeList::Items(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return rilist[static_cast<size_t>(i)].get();
}

tNVRedEye* tNVRedEyeList::Add(std::unique_ptr<tNVRedEye> r) {
    if (!r) return nullptr;
    rilist.push_back(std::move(r));
    return rilist.back().get();
}

void tNVRedEyeList::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    rilist.erase(rilist.begin() + i);
}

}  // namespace orv
