/*
 * Checks header sizes, reworks raw bytes in place and keeps the book of file extensions for the
 * further picture readers. A reader passes its header sizes through CheckImageSize and
 * RequireBytes, then makes its bitmap, and errors leave as EInvalidGraphic. TFileFormatList holds
 * two vectors tied by index: an extension entry names its class entry by position, and the class
 * entry counts the extensions pointing at it. Each change must keep positions and counts in step,
 * since a class is dropped when its count reaches zero.
 */
#include "imaging/NVFormatGraphic.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/base/BmpCodec.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

using namespace NVFormats;

void RaiseGraphicError(const std::string& msg) { throw EInvalidGraphic(msg); }

void RaiseGraphicErrorFmt(const char* msg, std::initializer_list<FormatArg> args) {
    throw EInvalidGraphic(Format(msg, args));
}

// ---- shared routines ---------------------------------------------------------

void ReverseShorts(void* p, size_t n) {
    auto* b = static_cast<uint8_t*>(p);
    // Swapping single bytes needs no alignment of p and gives the same result on any host byte
    // order.
    for (size_t i = 0; i < n; ++i, b += 2) std::swap(b[0], b[1]);
}

void ReverseLongs(void* p, size_t n) {
    auto* b = static_cast<uint8_t*>(p);
    for (size_t i = 0; i < n; ++i, b += 4) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
    }
}

// Works in two passes: the first spreads the old rows onto the even rows, the second fills the odd
// rows from them. A row 10, 20 becomes 10, 15, 20, 20.
void Upsample2x(uint32_t width, uint32_t height, size_t rowBytes, uint8_t* plane) {
    if (width == 0 || height == 0) return;
    assert(rowBytes >= 2 * size_t(width));
    const size_t w = width;
    // Across: rows from the last to the first, each into row 2y, right to
    // left, so every source byte is read before it is overwritten.
    for (size_t y = height; y-- > 0;) {
        const uint8_t* s = plane + y * rowBytes;
        uint8_t* t = plane + 2 * y * rowBytes;
        // The last source sample has no right neighbour, so it fills both final columns. From here
        // on `last` carries the old sample to the right of x.
        uint8_t last = s[w - 1];
        t[2 * w - 1] = last;
        t[2 * w - 2] = last;
        for (size_t x = w - 1; x-- > 0;) {
            const uint8_t a = s[x];
            t[2 * x + 1] = uint8_t((a + last + 1) >> 1);
            t[2 * x] = a;
            last = a;
        }
    }
    // Down: every odd row between two even ones.
    const size_t tw = 2 * w;
    // The bottom old row is left out because it has no even row below it; the copy at the end
    // handles it.
    for (size_t y = 0; y + 1 < height; ++y) {
        const uint8_t* a = plane + 2 * y * rowBytes;
        const uint8_t* b = a + 2 * rowBytes;
        uint8_t* t = plane + (2 * y + 1) * rowBytes;
        for (size_t x = 0; x + 2 < tw; x += 2) {
            t[x] = uint8_t((a[x] + b[x] + 1) >> 1);
            // Takes the mean of the four old samples in the even columns rather than of the means
            // already written between them, so rounding happens once: 10, 20 above 30, 40 gives
            // 102 >> 2 = 25.
            t[x + 1] = uint8_t((a[x] + a[x + 2] + b[x] + b[x + 2] + 2) >> 2);
        }
        // The last two columns stand outside the loop, which reads a[x + 2] and would run past the
        // doubled width here.
        t[tw - 2] = uint8_t((a[tw - 2] + b[tw - 2] + 1) >> 1);
        t[tw - 1] = uint8_t((a[tw - 1] + b[tw - 1] + 1) >> 1);
    }
    std::memcpy(plane + (2 * size_t(height) - 1) * rowBytes, plane + (2 * size_t(height) - 2) * rowBytes, tw);
}

void AddPrevious1(uint8_t* p, size_t n) {
    for (size_t i = 1; i < n; ++i) p[i] = uint8_t(p[i] + p[i - 1]);
}
// Here n counts pixels, not bytes. The first pixel stays as stored, and going left to right lets
// each sum build on the finished pixel before it.
void AddPrevious3(uint8_t* p, size_t n) {
    for (size_t i = 3; i < 3 * n; ++i) p[i] = uint8_t(p[i] + p[i - 3]);
}
void AddPrevious4(uint8_t* p, size_t n) {
    for (size_t i = 4; i < 4 * n; ++i) p[i] = uint8_t(p[i] + p[i - 4]);
}

TImageSize CheckImageSize(uint64_t width, uint64_t height, uint64_t bitsPerPixel, const std::string& formatWord) {
    // Width and height are each bounded before they are multiplied, so huge header values are
    // refused before the product is formed.
    if (width == 0 || height == 0 || bitsPerPixel == 0 || bitsPerPixel > 128 ||
        width > uint64_t(MaxPicturePixels) || height > uint64_t(MaxPicturePixels) ||
        width * height > uint64_t(MaxPicturePixels))
        RaiseGraphicErrorFmt(InvalidFormat, {formatWord});
    TImageSize r;
    r.Width = int(width);
    r.Height = int(height);
    // Rounds up to whole bytes: 10 pixels of 1 bit give (10 + 7) / 8 = 2 bytes.
    r.RowBytes = size_t((bitsPerPixel * width + 7) / 8);
    r.ImageBytes = r.RowBytes * size_t(height);
    return r;
}

bool SamplesFitScheme(TColorLayout scheme, unsigned samples) {
    using L = TColorLayout;
    // csUnknown and codes outside the enumeration reach the default and are refused for every
    // sample count.
    switch (scheme) {
    case L::csIndexed:
    case L::csG: return samples == 1;
    case L::csGA: return samples == 2;
    case L::csRGB:
    case L::csBGR:
    case L::csCMY:
    case L::csCIELab:
    case L::csYCbCr:
    case L::csPhotoYCC: return samples == 3;
    case L::csRGBA:
    case L::csBGRA:
    case L::csCMYK: return samples == 4;
    default: return false;
    }
}

int64_t BytesLeft(TStream& s) {
    const int64_t left = s.Size() - s.Position();
    return left > 0 ? left : 0;
}

void RequireBytes(TStream& s, uint64_t needed, const std::string& formatWord) {
    // BytesLeft is never negative, so the cast to unsigned cannot turn a position past the end
    // into a huge remainder.
    if (uint64_t(BytesLeft(s)) < needed) RaiseGraphicErrorFmt(StreamReadError, {formatWord});
}

// ---- base class ----------------------------------------------------------------

TNVFormatGraphic::TNVFormatGraphic() : converter_(std::make_unique<TColorManager>()) {}

void TNVFormatGraphic::Assign(const TBitmapGraphic& source) {
    // When the source is another kind of bitmap graphic the cast gives null and the header record
    // already held here stays.
    if (auto* f = dynamic_cast<const TNVFormatGraphic*>(&source)) header_ = f->header_;
    bitmap_ = source.Bitmap();
}

void TNVFormatGraphic::SaveToStream(TStream& s) const { SaveBMPStream(bitmap_, s); }

bool TNVFormatGraphic::ReadProperties(TStream&, int) {
    header_ = TImageProperties{};
    header_.StoredGamma = 1.0f;
    return false;
}

void TNVFormatGraphic::progressStart(const char* message) const {
    if (!Progress) return;
    Progress->SetCaption(message);
    Progress->SetMax(100);
    Progress->SetPosition(0);
}

void TNVFormatGraphic::progressRow(uint64_t done, uint64_t total) const {
    if (Progress && total > 0) {
        // Rounds to the nearest percent in whole numbers: 2 of 3 rows give (400 + 3) / 6 = 67. The
        // position is set only when the percent changes.
        const int percent = int((done * 200 + total) / (2 * total));
        if (percent != Progress->Position()) Progress->SetPosition(percent);
    }
    ProgressArea.Top += 1;
    ProgressArea.Bottom += 1;
}

void TNVFormatGraphic::progressEnd() const {
    if (Progress) Progress->SetCaption("");
}

void TNVFormatGraphic::makeBitmap(TPixelFormat pf, int width, int height) {
    // Starting from a fresh bitmap drops the previous picture before the new format and size are
    // set.
    bitmap_ = TBitmap();
    bitmap_.SetPixelFormat(pf);
    bitmap_.SetSize(width, height);
}

// ---- the list of further formats ----------------------------------------------

TFileFormatList::~TFileFormatList() { Clear(); }

int TFileFormatList::IndexOfExtension(const std::string& extension) const {
    if (extension.empty()) return -1;
    for (size_t i = 0; i < extensions_.size(); ++i)
        if (SameText(extensions_[i].Extension, extension)) return int(i);
    return -1;
}

int TFileFormatList::IndexOfClass(const TGraphicClass& pictureClass) const {
    // Classes are matched by address, so a TGraphicClass object must outlive its entry.
    for (size_t i = 0; i < classes_.size(); ++i)
        if (classes_[i].PictureClass == &pictureClass) return int(i);
    return -1;
}

// Finds or adds the class entry and counts one more extension for it; the caller must then point
// an extension at the returned index. A non-empty common text replaces the earlier one.
size_t TFileFormatList::attachClass(const TGraphicClass& pictureClass, const std::string& common) {
    int c = IndexOfClass(pictureClass);
    if (c < 0) {
        classes_.push_back(TClassEntry{&pictureClass, "", 0});
        c = int(classes_.size()) - 1;
    }
    TClassEntry& e = classes_[size_t(c)];
    if (!common.empty()) e.Description = common;
    ++e.ExtensionCount;
    return size_t(c);
}

void TFileFormatList::removeClassEntry(size_t index) {
    classes_.erase(classes_.begin() + std::ptrdiff_t(index));
    // Entries behind the erased one moved down a place, so the stored indexes follow. No extension
    // may still refer to the erased index.
    for (TExtensionEntry& e : extensions_)
        if (e.ClassItem > index) --e.ClassItem;
}

void TFileFormatList::RegisterFileFormat(const std::string& extension, const std::string& common,
                                         const std::string& individual, bool replace,
                                         const TGraphicClass& pictureClass) {
    if (extension.empty()) return;
    const int x = IndexOfExtension(extension);
    size_t cls = 0;
    if (x < 0) {
        cls = attachClass(pictureClass, common);
        extensions_.push_back(TExtensionEntry{extension, individual, cls});
    } else if (!replace) {
        RaiseGraphicErrorFmt(DuplicateExtension, {extension});
    } else {
        TExtensionEntry& e = extensions_[size_t(x)];
        const size_t old = e.ClassItem;
        if (classes_[old].PictureClass != &pictureClass) {
            cls = attachClass(pictureClass, common);
            extensions_[size_t(x)].ClassItem = cls;
            // The new class was attached first, so removing the old entry may shift it: with old =
            // 0 and cls = 2, cls becomes 1.
            if (--classes_[old].ExtensionCount <= 0) {
                removeClassEntry(old);
                if (cls > old) --cls;
            }
        } else {
            cls = attachClass(pictureClass, common);
            // attachClass is called here for the common text; its extra count is taken back
            // because no extension was added.
            --classes_[cls].ExtensionCount;  // the same entry again
        }
        extensions_[size_t(x)].Description = individual;
    }
    const std::string& desc = individual.empty() ? classes_[cls].Description : individual;
    orv::RegisterFileFormat(extension, desc, pictureClass);
}

void TFileFormatList::RemoveFileFormat(const std::string& extension, const TGraphicClass& pictureClass) {
    if (!extension.empty()) {
        const int x = IndexOfExtension(extension);
        if (x < 0) return;
        // The class is taken from the extension's own entry; pictureClass matters only when the
        // extension is empty.
        const size_t cls = extensions_[size_t(x)].ClassItem;
        extensions_.erase(extensions_.begin() + x);
        if (--classes_[cls].ExtensionCount <= 0) {
            // Must come before removeClassEntry, which erases the entry this pointer is read from.
            UnregisterGraphicClass(*classes_[cls].PictureClass);
            removeClassEntry(cls);
        }
        return;
    }
    const int c = IndexOfClass(pictureClass);
    if (c < 0) return;
    // Runs backwards so that an erase moves only entries already visited, and stops early once the
    // class has no extensions left.
    for (size_t i = extensions_.size(); i-- > 0 && classes_[size_t(c)].ExtensionCount > 0;) {
        if (extensions_[i].ClassItem != size_t(c)) continue;
        extensions_.erase(extensions_.begin() + std::ptrdiff_t(i));
        --classes_[size_t(c)].ExtensionCount;
    }
    removeClassEntry(size_t(c));
    UnregisterGraphicClass(pictureClass);
}

void TFileFormatList::Clear() {
    // The registry is told first, because the class pointers are lost once the entries are
    // cleared.
    for (const TClassEntry& c : classes_) UnregisterGraphicClass(*c.PictureClass);
    classes_.clear();
    extensions_.clear();
}

TFileFormatList& FileFormatList() {
    // Built on the first call; its destructor runs Clear at program exit.
    static TFileFormatList list;
    return list;
}

}  // namespace orv
