// Colour reduction: palettes, colour lookups, error-diffusion ditherers and
// the octree quantizer.
#include "imaging/NVGifReduce.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "imaging/NVGif.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SystemPalettes.h"

namespace orv {

// ---------------------------------------------------------------- lookups

TNVColorLookup::TNVColorLookup(const std::vector<TColor>& palette)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))), cells_(32768, 65535) {
    // Each of the 32768 cells stands for one combination of the top five bits of red, green and
    // blue, and 65535 marks a cell with no answer yet. Only the first 256 palette entries are
    // used, so an index fits the byte that Lookup returns.
    rgb_.resize(size_t(colors_) * 3);
    for (int i = 0; i < colors_; ++i) {
        const TColor c = palette[size_t(i)];
        uint8_t* e = rgb_.data() + 3 * i;
        e[0] = uint8_t(GetRValue(c)), e[1] = uint8_t(GetGValue(c)), e[2] = uint8_t(GetBValue(c));
        uint16_t& cell = cells_[size_t((e[0] >> 3) + (e[1] >> 3) * 32 + (e[2] >> 3) * 1024)];
        // The first entry to fall in a cell keeps it, so duplicates resolve to the lowest index.
        // The colour (255, 128, 0) goes to cell 31 + 16 * 32 + 0 = 543.
        if (cell == 65535) cell = uint16_t(i);
    }
}

// Answers from the cell table and searches the palette only when the cell is still empty. The
// result is then stored for the whole cell, so the first colour that reaches a cell decides for
// every later colour sharing its top five bits, and the answers depend on the order of the calls.
uint8_t TNVColorLookup::Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) {
    uint16_t& cell = cells_[size_t((r >> 3) + (g >> 3) * 32 + (b >> 3) * 1024)];
    if (cell == 65535) {
        // The largest possible distance is 3 * 255 = 765, so a start of 769 lets the first entry
        // win at once. The strict comparison below keeps the lower index on a tie.
        int best = 0, bestSum = 256 * 3 + 1;
        for (int i = 0; i < colors_; ++i) {
            const uint8_t* e = rgb_.data() + 3 * i;
            const int sum = std::abs(e[0] - r) + std::abs(e[1] - g) + std::abs(e[2] - b);
            if (sum < bestSum) bestSum = sum, best = i;
        }
        cell = uint16_t(best);
    }
    const uint8_t* e = rgb_.data() + 3 * cell;
    R = e[0], G = e[1], B = e[2];
    return uint8_t(cell);
}

uint8_t TMonochromeLookup::Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) {
    // The weights add up to 256 and the threshold is 127 * 256 = 32512, so grey 127 turns black
    // and grey 128 turns white. The index returned follows the order of MonochromePalette, black
    // first.
    const int s = 77 * r + 150 * g + 29 * b;
    const uint8_t v = s <= 32512 ? 0 : 255;
    R = G = B = v;
    return v ? 1 : 0;
}

uint8_t TGrayScaleLookup::Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) {
    // With weights adding up to 256 the shift gives 0..255 and leaves a pure grey unchanged. The
    // level doubles as the index, which holds only with GrayPalette, where entry i is grey i.
    const uint8_t v = uint8_t((77 * r + 150 * g + 29 * b) >> 8);
    R = G = B = v;
    return v;
}

uint8_t TNetscapeColorLookup::Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) {
    // Maps each channel to one of six levels, 51 apart. The step up comes 3 below each multiple of
    // 51: 47 gives level 0, 48 gives level 1. The colour (255, 100, 0) has levels 5, 2, 0, so it
    // becomes (255, 102, 0) at index 180 + 12 + 0 = 192 of WebPalette.
    const int lr = (r + 3) / 51, lg = (g + 3) / 51, lb = (b + 3) / 51;
    R = uint8_t(51 * lr), G = uint8_t(51 * lg), B = uint8_t(51 * lb);
    return uint8_t(36 * lr + 6 * lg + lb);
}

// ---------------------------------------------------------------- ditherers

uint8_t TDitherEngine::Dither(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) {
    // The plain engine spreads no error: each pixel simply gets what the lookup answers, and the
    // column moves on.
    const uint8_t i = lookup_.Lookup(r, g, b, R, G, B);
    NextColumn();
    return i;
}

// Rows are walked in alternating directions. A row entered with direction -1 starts at its right
// end, so callers must take the position from Column() and not count from 0 themselves.
void TDitherEngine::NextLine() {
    direction_ = -direction_;
    column_ = direction_ == 1 ? 0 : width_ - 1;
}

// The terms are laid out as rows, then three channels, then columns, with `reach` spare cells at
// both ends. Thanks to that margin Propagate needs no bounds check at the picture's edges, and
// error landing there is never read. No weight may have a Row of `rows` or more, or an Offset
// beyond `reach`.
T5by3Ditherer::T5by3Ditherer(int width, TColorLookup& lookup, int rows, int reach, int divisor,
                             std::vector<Weight> weights)
    : TDitherEngine(width, lookup),
      reach_(reach),
      divisor_(divisor),
      rounding_(divisor / 2),
      len_(width + 2 * reach),
      weights_(std::move(weights)),
      terms_(size_t(rows) * 3 * size_t(width + 2 * reach), 0) {}

void T5by3Ditherer::Propagate(int channel, int e) {
    const int at = column_ + reach_;
    // Multiplying by the direction mirrors the weights on right-to-left rows, so error in the
    // current row goes to pixels not yet visited. Products are stored undivided; Dither divides
    // their sum once, which avoids a rounding loss per weight.
    for (const Weight& w : weights_) term(w.Row, channel)[at + w.Offset * direction_] += e * w.Value;
}

uint8_t T5by3Ditherer::Dither(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) {
    const int at = column_ + reach_;
    const uint8_t v[3] = {r, g, b};
    int d[3];
    // Adds the error gathered for this pixel, rounded by half the divisor. With divisor 16, a term
    // of 70 gives (70 + 8) / 16 = 4, so a value of 100 is looked up as 104. The clamp keeps the
    // casts below in range, and because the error is measured from the clamped value, whatever it
    // cuts off is not passed on.
    for (int c = 0; c < 3; ++c) d[c] = std::clamp(v[c] + (term(0, c)[at] + rounding_) / divisor_, 0, 255);
    const uint8_t i = lookup_.Lookup(uint8_t(d[0]), uint8_t(d[1]), uint8_t(d[2]), R, G, B);
    const int chosen[3] = {R, G, B};
    for (int c = 0; c < 3; ++c)
        if (const int e = d[c] - chosen[c]) Propagate(c, e);
    // Must follow Propagate, which works from the current column.
    NextColumn();
    return i;
}

void T5by3Ditherer::NextLine() {
    // Row 0 is done: the rows below move up and a cleared row comes last.
    const size_t rowSize = 3 * size_t(len_);
    // The finished row moves to the end and is zeroed there. Without the clearing, its used-up
    // error would return once the rows had cycled round.
    std::rotate(terms_.begin(), terms_.begin() + rowSize, terms_.end());
    std::fill(terms_.end() - rowSize, terms_.end(), 0);
    TDitherEngine::NextLine();
}

using W = T5by3Ditherer::Weight;

// Each weight is row below, offset ahead and share. The shares 7 + 3 + 5 + 1 equal the divisor 16,
// so the whole error is handed on; the tables below keep the same balance, and a changed weight
// needs a matching divisor.
TFloydSteinbergDitherer::TFloydSteinbergDitherer(int width, TColorLookup& lookup)
    : T5by3Ditherer(width, lookup, 2, 1, 16, {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}) {}

TStuckiDitherer::TStuckiDitherer(int width, TColorLookup& lookup)
    : T5by3Ditherer(width, lookup, 3, 2, 42,
                    {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2},
                     {2, -2, 1}, {2, -1, 2}, {2, 0, 4}, {2, 1, 2}, {2, 2, 1}}) {}

TSierraDitherer::TSierraDitherer(int width, TColorLookup& lookup)
    : T5by3Ditherer(width, lookup, 3, 2, 32,
                    {{0, 1, 5}, {0, 2, 3}, {1, -2, 2}, {1, -1, 4}, {1, 0, 5}, {1, 1, 4}, {1, 2, 2},
                     {2, -1, 2}, {2, 0, 3}, {2, 1, 2}}) {}

TJaJuNiDitherer::TJaJuNiDitherer(int width, TColorLookup& lookup)
    : T5by3Ditherer(width, lookup, 3, 2, 48,
                    {{0, 1, 7}, {0, 2, 5}, {1, -2, 3}, {1, -1, 5}, {1, 0, 7}, {1, 1, 5}, {1, 2, 3},
                     {2, -2, 1}, {2, -1, 3}, {2, 0, 5}, {2, 1, 3}, {2, 2, 1}}) {}

// Looks three columns and three rows ahead, hence four rows and a reach of 3. The shares add up to
// 200.
TSteveArcheDitherer::TSteveArcheDitherer(int width, TColorLookup& lookup)
    : T5by3Ditherer(width, lookup, 4, 3, 200,
                    {{0, 2, 32}, {1, -3, 12}, {1, -1, 26}, {1, 1, 30}, {1, 3, 16}, {2, -2, 12}, {2, 0, 26},
                     {2, 2, 12}, {3, -3, 5}, {3, -1, 12}, {3, 1, 12}, {3, 3, 5}}) {}

TBurkesDitherer::TBurkesDitherer(int width, TColorLookup& lookup)
    : T5by3Ditherer(width, lookup, 2, 2, 32,
                    {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}) {}

// ---------------------------------------------------------------- bitmap rows

TDIBReader::TDIBReader(const TBitmap& bmp, TPixelFormat pf) : bmp_(&bmp) {
    // Copies only when the format differs. Otherwise the reader points at the caller's own bitmap,
    // which must then outlive it.
    if (bmp.PixelFormat() != pf) {
        copy_ = std::make_unique<TBitmap>(bmp);
        copy_->SetPixelFormat(pf);
        bmp_ = copy_.get();
    }
}

TDIBWriter::TDIBWriter(TBitmap& bmp, const std::vector<TColor>& palette, int height, int width, TPixelFormat pf)
    : bmp_(bmp), palette_(palette), height_(height), width_(width), bits_(TBitmap::BitsPerPixel(pf)) {
    if (pf != TPixelFormat::pf8bit && pf != TPixelFormat::pf24bit) NVGif::RaiseError("Unsupported PixelFormat");
    // Empty sizes are refused here, so ReduceColors handles an empty picture before it makes a
    // writer.
    if (width <= 0 || height <= 0) NVGif::RaiseError("Invalid image dimensions");
}

// Delivers the rows if UpdateBitmap has not run yet. An exception leaving a destructor would end
// the program, so it stops here.
TDIBWriter::~TDIBWriter() {
    try {
        UpdateBitmap();
    } catch (...) {
        // The bitmap keeps what it had; a failure is only seen by a caller
        // that calls UpdateBitmap itself.
    }
}

void TDIBWriter::CreateDIB() {
    // Rows are padded to 32 bits: five pixels of 8 bits take 8 bytes. The buffer starts at zero,
    // so rows nobody writes come out as index 0 or black.
    rowBytes_ = static_cast<int>(NVGif::BytesPerScanline(width_, bits_, 32));
    try {
        pixels_.assign(size_t(rowBytes_) * size_t(height_), 0);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Failed to allocate memory for GIF DIB");
    }
}

// The buffer is made on the first call and holds the bottom row first: with height 3, row 0 starts
// at 2 * rowBytes_. The pointer is good until UpdateBitmap, which frees the buffer and makes later
// calls raise.
uint8_t* TDIBWriter::GetScanline(int row) {
    if (done_) NVGif::RaiseError("Image has no DIB");
    if (pixels_.empty()) CreateDIB();
    if (row < 0 || row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels_.data() + size_t(rowBytes_) * size_t(height_ - 1 - row);
}

void TDIBWriter::UpdateBitmap() {
    if (done_) return;
    // Set before the work starts, so the destructor does not repeat an attempt that failed.
    done_ = true;
    if (pixels_.empty()) CreateDIB();
    const TPixelFormat pf = bits_ == 8 ? TPixelFormat::pf8bit : TPixelFormat::pf24bit;
    TBitmap out(width_, height_, pf);
    if (pf == TPixelFormat::pf8bit) {
        // The colour table always has 256 entries, unused ones zero.
        std::vector<TColor> pal = palette_;
        pal.resize(256, RGB(0, 0, 0));
        out.SetPalette(pal);
    }
    // Alignment 8 gives the pixel bytes without the padding, 5 of the 8 bytes for five 8-bit
    // pixels. The copy below undoes the bottom-up order.
    const size_t n = size_t(NVGif::BytesPerScanline(width_, bits_, 8));
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.ScanLine(y), pixels_.data() + size_t(rowBytes_) * size_t(height_ - 1 - y), n);
    // The target is replaced only once the new bitmap is complete, so a failure above leaves it as
    // it was.
    bmp_ = std::move(out);
    pixels_.clear();
    pixels_.shrink_to_fit();
}

// ---------------------------------------------------------------- octree

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits)
    : maxColors_(std::max(1, maxColors)), colorBits_(std::clamp(colorBits, 1, 8)) {}

TColorQuantizer::~TColorQuantizer() = default;

// Walks down from the root, taking one bit of each channel per level, highest first. For (200,
// 100, 50) the top bits are 1, 0, 0, giving child 4, and the next are 1, 1, 0, giving child 6. The
// walk ends at depth colorBits_, or earlier at a node that ReduceTree has made a leaf.
void TColorQuantizer::AddColor(uint8_t r, uint8_t g, uint8_t b) {
    static const uint8_t mask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    std::unique_ptr<TOctreeNode>* slot = &tree_;
    for (int level = 0;; ++level) {
        if (!*slot) {
            *slot = std::make_unique<TOctreeNode>();
            TOctreeNode* n = slot->get();
            if (level == colorBits_) {
                n->Leaf = true;
                ++leaves_;
            } else {
                // Inner nodes are chained per level, newest first, so ReduceTree can find one to
                // merge without searching the tree.
                n->NextReducible = reducible_[level];
                reducible_[level] = n;
            }
        }
        TOctreeNode* n = slot->get();
        if (n->Leaf) {
            ++n->PixelCount;
            n->RedSum += r, n->GreenSum += g, n->BlueSum += b;
            return;
        }
        const uint8_t m = mask[level];
        const int child = ((r & m) ? 4 : 0) | ((g & m) ? 2 : 0) | ((b & m) ? 1 : 0);
        slot = &n->Child[child];
    }
}

// Merges the children of one node into it, picking the newest node on the deepest level that still
// has any. Every node below that level is already a leaf, so adding up the direct children is
// enough.
void TColorQuantizer::ReduceTree() {
    int level = colorBits_ - 1;
    while (level > 0 && !reducible_[level]) --level;
    TOctreeNode* n = reducible_[level];
    if (!n) return;
    // The node must leave the chain now: a later merge of its parent destroys it, and the chain
    // would point at freed memory.
    reducible_[level] = n->NextReducible;
    uint32_t pr = 0, pg = 0, pb = 0;
    int children = 0;
    for (auto& c : n->Child) {
        if (!c) continue;
        pr += c->RedSum, pg += c->GreenSum, pb += c->BlueSum;
        n->PixelCount += c->PixelCount;
        ++children;
        c.reset();
    }
    n->RedSum = pr, n->GreenSum = pg, n->BlueSum = pb;
    n->Leaf = true;
    // The children vanish but the node itself becomes a leaf: three children lower the count by 2,
    // a single child by nothing. That is why ProcessImage calls this in a loop.
    leaves_ -= children - 1;
}

void TColorQuantizer::ProcessImage(const TDIBReader& reader) {
    const TBitmap& b = reader.Bitmap();
    for (int y = 0; y < b.Height(); ++y) {
        const uint8_t* p = reader.GetScanline(y);
        for (int x = 0; x < b.Width(); ++x, p += 3) {
            // Pixels are stored blue first, so the reader must deliver 24-bit rows. Reducing after
            // each pixel keeps the tree at no more than one leaf over the limit, whatever the
            // picture's size.
            AddColor(p[2], p[1], p[0]);
            while (leaves_ > maxColors_) ReduceTree();
        }
    }
}

// Each leaf yields the average of the colours it gathered. The walk uses its own stack in place of
// recursion.
std::vector<TColor> TColorQuantizer::GetColorTable() const {
    std::vector<TColor> out;
    std::vector<const TOctreeNode*> todo;
    if (tree_) todo.push_back(tree_.get());
    while (!todo.empty()) {
        const TOctreeNode* n = todo.back();
        todo.pop_back();
        if (n->Leaf) {
            if (n->PixelCount == 0)
                out.push_back(RGB(0, 0, 0));
            else
                out.push_back(RGB(n->RedSum / n->PixelCount, n->GreenSum / n->PixelCount, n->BlueSum / n->PixelCount));
            continue;
        }
        // Pushed in reverse so that child 0 is taken first and the table starts at the dark end of
        // the tree.
        for (int i = 7; i >= 0; --i)
            if (n->Child[i]) todo.push_back(n->Child[i].get());
    }
    return out;
}

// ---------------------------------------------------------------- palettes

namespace NVGif {

std::vector<TColor> WindowsGrayPalette() { return {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)}; }

std::vector<TColor> MonochromePalette() { return {RGB(0, 0, 0), RGB(255, 255, 255)}; }

std::vector<TColor> GrayPalette() {
    std::vector<TColor> p(256);
    for (int i = 0; i < 256; ++i) p[size_t(i)] = RGB(i, i, i);
    return p;
}

std::vector<TColor> WebPalette() {
    std::vector<TColor> p;
    p.reserve(216);
    // Blue runs fastest, so an entry sits at 36 * r + 6 * g + b. TNetscapeColorLookup computes
    // that index directly, so the loop order must not change.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back(RGB(51 * r, 51 * g, 51 * b));
    return p;
}

std::vector<TColor> QuantizedPalette(const TDIBReader& reader, int colors, int colorBits, bool systemColors) {
    // With system colours only 236 entries are free, as 10 places are kept before them and 10
    // after.
    colors = std::clamp(colors, 1, systemColors ? 236 : 256);
    TColorQuantizer q(colors, colorBits);
    q.ProcessImage(reader);
    std::vector<TColor> table = q.GetColorTable();
    // An image of fewer colours than asked for leaves the rest black.
    table.resize(size_t(colors), RGB(0, 0, 0));
    if (!systemColors) return table;
    const auto& sys = SystemPaletteColors();
    // The system colours go to both ends. For 16 colours the table fills entries 10..25, black
    // fills 26..245, and the remaining system colours start at 246.
    std::vector<TColor> p(sys.begin(), sys.begin() + 10);
    p.insert(p.end(), table.begin(), table.end());
    p.resize(246, RGB(0, 0, 0));
    p.insert(p.end(), sys.begin() + 10, sys.end());
    return p;
}

std::vector<TColor> QuantizedBitmapPalette(const TBitmap& bmp, int colors, int colorBits, bool systemColors) {
    return QuantizedPalette(TDIBReader(bmp, TPixelFormat::pf24bit), colors, colorBits, systemColors);
}

// Kind 0 matches colours without spreading error; kinds 1 to 6 diffuse it. The engine goes on
// using the lookup, which must outlive it.
std::unique_ptr<TDitherEngine> MakeDitherer(int kind, int width, TColorLookup& lookup) {
    switch (kind) {
        case 0: return std::make_unique<TDitherEngine>(width, lookup);
        case 1: return std::make_unique<TFloydSteinbergDitherer>(width, lookup);
        case 2: return std::make_unique<TStuckiDitherer>(width, lookup);
        case 3: return std::make_unique<TSierraDitherer>(width, lookup);
        case 4: return std::make_unique<TJaJuNiDitherer>(width, lookup);
        case 5: return std::make_unique<TSteveArcheDitherer>(width, lookup);
        case 6: return std::make_unique<TBurkesDitherer>(width, lookup);
        default: RaiseError("Unsupported dither method");
    }
}

// Method 0 returns a 24-bit copy; the others return an 8-bit bitmap with a palette. Methods 4 to 6
// bring a lookup that computes the index and fits only their own palette, while the rest search
// theirs through TNVColorLookup.
std::unique_ptr<TBitmap> ReduceColors(const TBitmap& src, int method, int ditherKind, int paletteBits,
                                      const std::vector<TColor>* palette) {
    auto out = std::make_unique<TBitmap>();
    if (method == 0) {
        *out = src;
        out->SetPixelFormat(TPixelFormat::pf24bit);
        return out;
    }
    const TDIBReader reader(src, TPixelFormat::pf24bit);
    std::vector<TColor> pal;
    std::unique_ptr<TColorLookup> lookup;
    switch (method) {
        case 1: pal = DefaultSystemPalette(); break;
        case 2: pal = HalftonePalette(); break;
        case 3: pal = WindowsGrayPalette(); break;
        case 4: pal = MonochromePalette(), lookup = std::make_unique<TMonochromeLookup>(); break;
        case 5: pal = GrayPalette(), lookup = std::make_unique<TGrayScaleLookup>(); break;
        case 6: pal = WebPalette(), lookup = std::make_unique<TNetscapeColorLookup>(); break;
        // The bit count is limited to 1..8, so 4 asks for 16 colours and 12 for 256.
        case 7: pal = QuantizedPalette(reader, 1 << std::clamp(paletteBits, 1, 8), 8, false); break;
        case 8: pal = QuantizedPalette(reader, 236, 8, true); break;
        case 9:
            // A null palette leaves the list empty, which raises below.
            if (palette) pal = *palette;
            break;
        default: RaiseError("Unsupported color reduction method");
    }
    if (pal.size() > 256) pal.resize(256);
    if (pal.empty()) RaiseError("Color table is empty");
    if (!lookup) lookup = std::make_unique<TNVColorLookup>(pal);
    const int w = src.Width(), h = src.Height();
    // Made before the test for an empty picture, so an unsupported dither kind raises even then.
    std::unique_ptr<TDitherEngine> dither = MakeDitherer(ditherKind, w, *lookup);
    if (w == 0 || h == 0) {
        *out = TBitmap(w, h, TPixelFormat::pf8bit);
        out->SetPalette(pal);
        return out;
    }
    TDIBWriter writer(*out, pal, h, w, TPixelFormat::pf8bit);
    uint8_t R, G, B;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = reader.GetScanline(y);
        uint8_t* d = writer.GetScanline(y);
        // The engine moves the column inside Dither, leftwards on every other row; the row ends
        // when the column leaves 0..w-1.
        for (int x = dither->Column(); x >= 0 && x < w; x = dither->Column())
            d[x] = dither->Dither(s[3 * x + 2], s[3 * x + 1], s[3 * x], R, G, B);
        dither->NextLine();
    }
    // Called explicitly because the writer's destructor would swallow a failure.
    writer.UpdateBitmap();
    return out;
}

// Gives the smallest number of bits that can index `count` colours, at least 1 for a non-empty
// table: 2 gives 1, 5 gives 3, 256 gives 8.
int BitsForColors(int count) {
    if (count <= 0) return 0;
    if (count <= 2) return 1;
    int n = 1;
    while ((1 << n) < count) ++n;
    return n;
}

// The alignment is in bits. Five 24-bit pixels are 120 bits: aligned to 32 they become 128 bits or
// 16 bytes, aligned to 8 they stay 15 bytes.
int64_t BytesPerScanline(int64_t pixels, int bitsPerPixel, int alignment) {
    const int64_t bits = pixels * bitsPerPixel;
    return (bits + alignment - 1) / alignment * alignment / 8;
}

// Converts four-byte entries in place from red-first to blue-first order and clears the fourth
// byte. A second call would swap the colours back.
void PaletteToQuads(uint8_t* entries, int count) {
    for (int i = 0; i < count; ++i) {
        uint8_t* e = entries + 4 * i;
        std::swap(e[0], e[2]);
        e[3] = 0;
    }
}

}  // namespace NVGif

}  // namespace orv
