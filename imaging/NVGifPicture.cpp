// The GIF picture class: frames to bitmaps and bitmaps to frames, copying,
// the picture's size and palette, progress and the clipboard.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/NVGif.h"
#include "imaging/NVGifPainter.h"
#include "imaging/NVGifReduce.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

namespace orv {

namespace {

/// A palette as an 8-bit bitmap holds it: 256 entries, black past the end.
std::vector<TColor> fullPalette(std::vector<TColor> pal) {
    // A longer palette is cut to 256 as well, so the result fits an 8-bit bitmap either way.
    pal.resize(256, clBlack);
    return pal;
}

std::vector<TColor> greyRamp() {
    std::vector<TColor> grey(256);
    for (int i = 0; i < 256; ++i) grey[size_t(i)] = RGB(i, i, i);
    return grey;
}

}  // namespace

// ---------------------------------------------------------------- frames

void TGIFSubImage::AssignBitmap(const TBitmap& src) {
    Clear();
    // An empty source leaves the frame cleared, without bounds or pixels.
    if (src.Empty()) return;
    SetBounds(0, 0, src.Width(), src.Height());
    std::unique_ptr<TBitmap> reduced;
    const TBitmap* bmp = &src;
    const TPixelFormat pf0 = src.PixelFormat();
    // Frames hold palette indices, so a source with direct colours is reduced first. The settings
    // come from the picture, or from the global defaults for a frame without one.
    if (pf0 != TPixelFormat::pf1bit && pf0 != TPixelFormat::pf4bit && pf0 != TPixelFormat::pf8bit) {
        const TNVGifImage* img = image_;
        reduced = NVGif::ReduceColors(src, img ? img->ReductionMethod : GIFImageDefaults.ReductionMethod,
                                      img ? img->DitherKind : GIFImageDefaults.DitherKind,
                                      img ? img->PaletteBits : GIFImageDefaults.PaletteBits);
        bmp = reduced.get();
    }
    TPixelFormat pf = bmp->PixelFormat();
    // If the bitmap in hand still has no palette format, its pixels are read as 24-bit and the
    // colour map is built from the colours met.
    if (pf != TPixelFormat::pf1bit && pf != TPixelFormat::pf4bit && pf != TPixelFormat::pf8bit)
        pf = TPixelFormat::pf24bit;
    const TDIBReader reader(*bmp, pf);
    const int w = width_, h = height_;
    NVGif::TProgressSpan progress(image_, this, "Converting...");
    if (pf != TPixelFormat::pf24bit) {
        // The palette is taken over in its order, so the indices of the source can be copied
        // without a lookup.
        colorMap_->FromPalette(bmp->Palette());
        for (int y = 0; y < h; ++y) {
            progress.Row(y, h);
            const uint8_t* s = reader.GetScanline(y);
            // pixels_ holds one byte a pixel, w bytes a row and no padding, unlike the rows of a
            // bitmap.
            uint8_t* d = pixels_.data() + size_t(y) * w;
            if (pf == TPixelFormat::pf8bit)
                std::memcpy(d, s, size_t(w));
            else if (pf == TPixelFormat::pf4bit)
                for (int x = 0; x < w; ++x) d[x] = (x & 1) ? (s[x / 2] & 0x0F) : (s[x / 2] >> 4);
            else
                for (int x = 0; x < w; ++x) d[x] = (s[x / 8] >> (7 - (x & 7))) & 1;
        }
    } else {
        // A ring of the last 8 colours found saves most searches of the map.
        uint32_t ring[8];
        int ringIndex[8], ringNext = 0, ringUsed = 0;
        for (int y = 0; y < h; ++y) {
            progress.Row(y, h);
            const uint8_t* s = reader.GetScanline(y);
            uint8_t* d = pixels_.data() + size_t(y) * w;
            for (int x = 0; x < w; ++x, s += 3) {
                // The bytes come as blue, green, red, while a TColor has red in its lowest byte.
                // The bytes 0x10, 0x20, 0x30 thus give 0x102030.
                const uint32_t c = uint32_t(s[2]) | uint32_t(s[1]) << 8 | uint32_t(s[0]) << 16;
                int found = -1;
                // The search runs from the newest entry back and wraps from slot 0 to slot 7.
                // ringUsed keeps it off slots that have not been filled yet.
                for (int k = 0, at = ringNext - 1; k < ringUsed; ++k, --at) {
                    if (at < 0) at = 7;
                    if (ring[at] == c) {
                        found = ringIndex[at];
                        break;
                    }
                }
                if (found < 0) {
                    found = colorMap_->FindOrAppend(TColor(c));
                    ring[ringNext] = c;
                    ringIndex[ringNext] = found;
                    // The mask with 7 brings slot 7 back to 0, so from the ninth colour on the
                    // oldest entry is overwritten.
                    ringNext = (ringNext + 1) & 7;
                    ringUsed = std::min(ringUsed + 1, 8);
                }
                d[x] = uint8_t(found);
            }
        }
    }
    if (src.Transparent()) {
        // The comparison reads the source and not the reduced bitmap, since reduction may have
        // changed the transparent colour or given it to visible pixels.
        const TColor tc = src.TransparentColor();
        TBitmap mask(w, h, TPixelFormat::pf8bit);
        for (int y = 0; y < h; ++y) {
            uint8_t* m = mask.ScanLine(y);
            for (int x = 0; x < w; ++x) m[x] = src.GetPixel(x, y) == tc ? 1 : 0;
        }
        ApplyMaskHandle(mask);
    }
    progress.Done();
}

void TGIFSubImage::ApplyMaskHandle(const TBitmap& maskBmp) {
    // Transparency needs an index of its own. An empty map has no colours to add to and a map of
    // 256 has no room, so the frame then stays opaque.
    if (colorMap_->Count() == 0 || colorMap_->Count() == 256) return;
    // The new entry goes to the end, so the indices already in pixels_ keep their colours. Visible
    // pixels that are black keep their own entry and stay visible.
    const int index = colorMap_->AppendColor(RGB(0, 0, 0));
    const TDIBReader mask(maskBmp, TPixelFormat::pf8bit);
    bool any = false;
    // The mask may differ in size from the frame; only the common part is read, and pixels outside
    // it stay visible.
    const int w = std::min<int>(width_, maskBmp.Width()), h = std::min<int>(height_, maskBmp.Height());
    for (int y = 0; y < h; ++y) {
        const uint8_t* m = mask.GetScanline(y);
        uint8_t* d = pixels_.data() + size_t(y) * width_;
        for (int x = 0; x < w; ++x)
            if (m[x] != 0) d[x] = uint8_t(index), any = true;
    }
    // No pixel was given the new index, so the entry can be taken back and no extension is added.
    if (!any) {
        colorMap_->RemoveColor(index);
        return;
    }
    auto gce = std::make_unique<TGIFGraphicControlExtension>(this);
    // The extension tells readers of the file which index is transparent; the pixels alone would
    // show as black.
    gce->SetTransparentIndex(index);
    gce->SetTransparent(true);
    extensions_->Add(std::move(gce));
}


void TGIFSubImage::Assign(const TGIFSubImage& src) {
    // Without this test Clear would empty the source as well.
    if (&src == this) return;
    Clear();
    if (src.Empty()) return;
    left_ = src.left_, top_ = src.top_;
    // The bounds are set before the pixels are copied, so that the copied pixels replace whatever
    // store SetBounds leaves.
    SetBounds(src.left_, src.top_, src.width_, src.height_);
    packed_ = src.packed_;
    transparent_ = src.transparent_;
    pixels_ = src.pixels_;
    colorMap_->Assign(*src.colorMap_);
    if (src.extensions_->Count() > 0) {
        // Through their bytes, so that they become objects of this frame.
        TMemoryStream m;
        src.extensions_->SaveToStream(m);
        m.SetPosition(0);
        extensions_->LoadFromStream(m, this);
        // Taken from the source once more, so the flag ends equal to the source's whatever loading
        // the extensions did to it.
        transparent_ = src.transparent_;
    }
    // The rendered bitmap is copied, but the mask is not. HasMask renders the frame again when a
    // mask is still needed.
    if (src.bitmap_) bitmap_ = std::make_unique<TBitmap>(*src.bitmap_);
}

void TGIFSubImage::AssignGraphic(const TGraphic& source) {
    Clear();
    if (source.Empty()) return;
    std::unique_ptr<TBitmap> b = source.ToBitmap();
    if (b) AssignBitmap(*b);
}

// The first source that has colours wins: the rendered bitmap, the palette kept from before, the
// web palette when dithering, then the frame's own map. Only the last two are stored in palette_
// here.
std::vector<TColor> TGIFSubImage::FramePalette() const {
    if (bitmap_ && !bitmap_->Palette().empty()) return bitmap_->Palette();
    if (!palette_.empty()) return palette_;
    if (image_ && image_->ShouldDither()) return palette_ = NVGif::WebPalette();
    // A frame without a map uses the picture's palette and does not store it, so a later change of
    // that palette reaches the frame. The picture may ask its first frame in turn; paletteGuard_
    // breaks that circle.
    if (colorMap_->Count() == 0) return image_ ? image_->GetPalette() : greyRamp();
    return palette_ = colorMap_->MakePalette();
}

void TGIFSubImage::SetFramePalette(const std::vector<TColor>& pal) {
    if (pal == palette_) return;
    palette_ = pal;
    // The bitmap's palette was filled up to 256 entries when it was rendered, so the new one is
    // filled up too before comparing. A short palette would otherwise look different each time.
    if (bitmap_ && bitmap_->Palette() != fullPalette(pal)) {
        bitmap_.reset();
        if (image_) {
            // The picture bitmap may have been made from this frame and has to go with it.
            image_->FreeBitmap();
            image_->NotifyChange();
        }
    }
}

const TBitmap* TGIFSubImage::FrameBitmap() const {
    // The pointer stays the frame's own. It holds until the bitmap is rendered again or the
    // palette changes, and callers must not keep it across such calls.
    if (bitmap_) return bitmap_.get();
    if (Empty()) return nullptr;
    const bool dither = image_ && image_->ShouldDither();
    NVGif::TProgressSpan progress(image_, this, "Rendering...");
    try {
        bitmap_ = renderBitmap(dither);
        progress.Done();
    } catch (const EAbort&) {
        bitmap_.reset();
    }
    return bitmap_.get();
}

bool TGIFSubImage::HasMask() const {
    // The bitmap may exist without its mask, for example after a copy. It is dropped and rendered
    // again, as both are made in one walk over the pixels. Pointers got from FrameBitmap before
    // this call may then be invalid.
    if (maskNeeded_ && transparent_) {
        bitmap_.reset();
        FrameBitmap();
    }
    return mask_ != nullptr;
}

std::unique_ptr<TBitmap> TGIFSubImage::renderBitmap(bool dithered) const {
    const int w = width_, h = height_;
    auto bmp = std::make_unique<TBitmap>(w, h, TPixelFormat::pf8bit);
    // With all 256 entries present, every byte value in pixels_ has a colour.
    const std::vector<TColor> pal = fullPalette(FramePalette());
    bmp->SetPalette(pal);
    if (pixels_.size() < size_t(w) * size_t(h)) return bmp;

    const int tindex = TransparentIndex();
    // Whether a mask is wanted must be settled before the next line clears the flag it depends on.
    const bool wantMask = maskNeeded_ && transparent_ && tindex >= 0;
    maskNeeded_ = false;
    mask_.reset();
    std::unique_ptr<TBitmap> mask;
    if (wantMask) {
        mask = std::make_unique<TBitmap>(w, h, TPixelFormat::pf1bit);
        mask->SetPalette({clBlack, clWhite});
        std::memset(mask->Bits(), 0, size_t(mask->RowBytes()) * size_t(h));
    }
    bool anyMasked = false;
    auto markRow = [&](int y, const uint8_t* src) {
        uint8_t* m = mask->ScanLine(y);
        for (int x = 0; x < w; ++x)
            if (src[x] == tindex) {
                // Eight pixels share a byte, the leftmost in the highest bit: x = 3 sets 0x10 in
                // byte 0. The drawing code reads the bits in the same order.
                m[x >> 3] |= uint8_t(0x80 >> (x & 7));
                anyMasked = true;
            }
    };
    if (!dithered) {
        for (int y = 0; y < h; ++y) {
            // Progress is raised every 32 rows to keep its cost low. In a frame of 200 rows, row
            // 32 reports 16 percent.
            if (y % 32 == 0 && image_)
                image_->Progress(this, TProgressStage::psRunning, int(int64_t(y) * 100 / h), false, "Rendering...");
            const uint8_t* src = pixels_.data() + size_t(y) * w;
            std::memcpy(bmp->ScanLine(y), src, size_t(w));
            if (wantMask) markRow(y, src);
        }
    } else {
        // The frame's own colours, through the 216-colour cube with the
        // error spread along a serpentine walk; transparent pixels are passed
        // over and keep a value worked out from the transparent colour.
        const TGIFColorMap& map = ActiveColorMap();
        uint8_t rgb[256][3] = {};
        for (int i = 0; i < 256; ++i) {
            // Without a colour map the index itself serves as the grey value, as in greyRamp. With
            // a map, indices past its end stay black.
            if (map.Count() == 0) {
                rgb[i][0] = rgb[i][1] = rgb[i][2] = uint8_t(i);
            } else if (i < map.Count()) {
                std::memcpy(rgb[i], map.Entry(i), 3);
            }
        }
        uint8_t fill = 0;
        if (wantMask) {
            const uint8_t* t = rgb[tindex];
            fill = uint8_t(std::lround(36.0 * t[0] / 51.0) + std::lround(6.0 * t[1] / 51.0) + t[2] / 51 + 1);
        }
        TNetscapeColorLookup lookup;
        TFloydSteinbergDitherer ditherer(w, lookup);
        uint8_t R, G, B;
        for (int y = 0; y < h; ++y) {
            if (y % 32 == 0 && image_)
                image_->Progress(this, TProgressStage::psRunning, int(int64_t(y) * 100 / h), false, "Rendering...");
            const uint8_t* src = pixels_.data() + size_t(y) * w;
            uint8_t* dst = bmp->ScanLine(y);
            if (wantMask) {
                // The whole row gets the fill first, because the walk below does not write its
                // transparent pixels.
                std::memset(dst, fill, size_t(w));
                markRow(y, src);
            }
            for (int n = 0; n < w; ++n) {
                // The column comes from the ditherer and not from n, since every other row is
                // walked from right to left.
                const int x = ditherer.Column();
                const uint8_t v = src[x];
                if (wantMask && v == tindex) {
                    ditherer.NextColumn();
                    continue;
                }
                dst[x] = ditherer.Dither(rgb[v][0], rgb[v][1], rgb[v][2], R, G, B);
            }
            // Called after every row, even one that is wholly transparent, so that the ditherer
            // turns round and moves its error rows on.
            ditherer.NextLine();
        }
    }
    // A mask without a marked pixel is thrown away. HasMask then gives false, and the frame is
    // drawn by the plain opaque path.
    if (wantMask && anyMasked) mask_ = std::move(mask);
    return bmp;
}

// ---------------------------------------------------------------- picture

TNVGifImage::TNVGifImage()
    : header_(std::make_unique<TGIFHeader>(this)), images_(std::make_unique<TNVGifImageList>(this)) {
    Clear();
}

TNVGifImage::~TNVGifImage() {
    // With the handler gone, nothing outside is told of changes while the picture is being taken
    // apart.
    OnChange = nullptr;
    StopPainters();
    // StopPainters has already removed the idle painters; those left have a handler running. They
    // forget the picture and are then destroyed, and their code further up the stack learns this
    // from its life watch.
    for (auto& p : painters_) p->Detach();
    painters_.clear();
    drawPainter_ = nullptr;
    images_->Clear();
}

void TNVGifImage::Clear() {
    // Painters read the frames and write the bitmap, so they must stop before either is freed.
    StopPainters();
    StopDrawing();
    FreeBitmap();
    images_->Clear();
    header_->ColorMap().Clear();
    header_->SetWidth(0);
    header_->SetHeight(0);
    header_->SetPacked(0);
    palette_.clear();
}

void TNVGifImage::Warn(const TObject* sender, int severity, const std::string& msg) const {
    if (OnNotice) OnNotice(sender, severity, msg);
}

void TNVGifImage::Progress(const TObject* sender, TProgressStage stage, int percent, bool redrawNow,
                           const std::string& msg) const {
    if (OnProgress) OnProgress(sender, stage, percent, redrawNow, TRect{}, msg);
}

int TNVGifImage::TableBits() const {
    // The widest table decides: a header map of 4 bits and a frame map of 7 give 7.
    int bits = header_->ColorMap().EntryBits();
    for (int i = 0; i < images_->Count(); ++i) bits = std::max(bits, images_->SubImage(i)->ColorMap().EntryBits());
    return bits;
}

bool TNVGifImage::ShouldDither() const {
    if (!(PaintOptions & goDither)) return false;
    // With this option dithering depends on the display, and goDither alone is not enough.
    if (PaintOptions & goDitherOnPaletteDisplay) return NVGif::PaletteDisplay;
    return true;
}

std::vector<TColor> TNVGifImage::GetPalette() const {
    // A file may hold no colour table at all: the first frame then asks the
    // picture again, and its indices show as a grey ramp rather than making
    // the picture unviewable.
    if (paletteGuard_) return greyRamp();
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(paletteGuard_);
    // The colours on show come first, then a palette set or kept earlier, and only then the
    // sources in the file.
    if (bitmap_ && !bitmap_->Palette().empty()) return bitmap_->Palette();
    if (!palette_.empty()) return palette_;
    if (ShouldDither()) return palette_ = NVGif::WebPalette();
    if (header_->ColorMap().Count() > 0) return palette_ = header_->ColorMap().MakePalette();
    // The first frame's answer is not stored here, so the picture follows that frame when its
    // palette changes.
    if (images_->Count() > 0) return images_->SubImage(0)->FramePalette();
    return {};
}

void TNVGifImage::SetPalette(const std::vector<TColor>& pal) {
    if (pal == palette_) return;
    palette_ = pal;
    // Without a bitmap nothing has been shown in the old colours, so no change is reported.
    if (bitmap_ && bitmap_->Palette() != pal) {
        FreeBitmap();
        Changed();
    }
}

void TNVGifImage::SetWidth(int w) {
    // All frames are tested before anything is changed, so an error leaves the picture as it was.
    // A frame at Left 10 with width 50 needs a picture at least 60 wide.
    for (int i = 0; i < images_->Count(); ++i) {
        const TGIFSubImage& f = *images_->SubImage(i);
        if (f.Left() + f.Width() > w) NVGif::RaiseError("Image width too small for contained frames");
    }
    if (w == Width()) return;
    header_->SetWidth(w);
    FreeBitmap();
    Changed();
}

void TNVGifImage::SetHeight(int h) {
    for (int i = 0; i < images_->Count(); ++i) {
        const TGIFSubImage& f = *images_->SubImage(i);
        if (f.Top() + f.Height() > h) NVGif::RaiseError("Image height too small for contained frames");
    }
    if (h == Height()) return;
    header_->SetHeight(h);
    // The picture bitmap has the old size and must be made anew before it is shown again.
    FreeBitmap();
    Changed();
}

void TNVGifImage::AssignBitmap(const TBitmap& bmp) {
    Clear();
    Add(bmp);
}

void TNVGifImage::Assign(const TObject* source) {
    // Clear would destroy the source if a picture were assigned to itself.
    if (source == this) return;
    if (!source) {
        Clear();
        Changed();
        return;
    }
    if (const auto* gif = dynamic_cast<const TNVGifImage*>(source)) {
        Clear();
        // The source's events report the copy; the picture keeps neither.
        OnProgress = gif->OnProgress;
        OnNotice = gif->OnNotice;
        try {
            NVGif::TProgressSpan progress(this, this, "Copying...");
            header_->Assign(*gif->header_);
            PainterPriority = gif->PainterPriority;
            Backdrop = gif->Backdrop;
            PaintOptions = gif->PaintOptions;
            ReductionMethod = gif->ReductionMethod;
            DitherKind = gif->DitherKind;
            const int n = gif->images_->Count();
            for (int i = 0; i < n; ++i) {
                // Each frame is built anew with this picture as its owner, since a frame takes its
                // size reference, dithering and fallback palette from its owner.
                auto frame = std::make_unique<TGIFSubImage>(this);
                frame->Assign(*gif->images_->SubImage(i));
                Add(std::move(frame));
                // Three frames report 33, 66 and 100 percent. The loop does not run for zero
                // frames, so there is no division by zero.
                progress.Report((i + 1) * 100 / n);
            }
            progress.Done();
        } catch (...) {
            // The borrowed handlers are dropped on failure too; otherwise this picture would go on
            // reporting to the source's listeners.
            OnProgress = nullptr;
            OnNotice = nullptr;
            throw;
        }
        OnProgress = nullptr;
        OnNotice = nullptr;
        return;
    }
    if (const auto* frame = dynamic_cast<const TGIFSubImage*>(source)) {
        Clear();
        auto f = std::make_unique<TGIFSubImage>(this);
        f->Assign(*frame);
        Add(std::move(f));
        return;
    }
    Clear();
    Add(*source);
}

int TNVGifImage::Add(const TObject& source) {
    auto frame = std::make_unique<TGIFSubImage>(this);
    // A bitmap is tested for first and used directly; other graphics go through AssignGraphic,
    // which asks them for a bitmap.
    if (const auto* bmp = dynamic_cast<const TBitmap*>(&source))
        frame->AssignBitmap(*bmp);
    else if (const auto* g = dynamic_cast<const TGraphic*>(&source))
        frame->AssignGraphic(*g);
    else
        NVGif::RaiseError("Object type not supported for operation");
    return Add(std::move(frame));
}

int TNVGifImage::Add(std::unique_ptr<TGIFSubImage> frame) {
    if (!frame) NVGif::RaiseError("Object type not supported for operation");
    const int i = images_->Add(std::move(frame));
    // The cached bitmap was made from the frames as they were, so it is dropped before the change
    // is reported and handlers see the new state.
    FreeBitmap();
    Changed();
    return i;
}

const TBitmap* TNVGifImage::PictureBitmap() const {
    if (images_->Count() == 0) return nullptr;
    if (bitmap_) return bitmap_.get();
    const TGIFSubImage& f = *images_->SubImage(0);
    // A first frame that covers the whole picture needs no composing. Its 8-bit bitmap is copied
    // with its palette, so no colours are converted.
    if (f.Width() == Width() && f.Height() == Height() && f.Left() == 0 && f.Top() == 0) {
        const TBitmap* fb = f.FrameBitmap();
        // The picture keeps a copy of its own, since the frame may drop or render its bitmap again
        // at any time. If rendering was broken off, a white bitmap stands in.
        bitmap_ = fb ? std::make_unique<TBitmap>(*fb) : std::make_unique<TBitmap>(Width(), Height());
        if (!fb) bitmap_->Fill(clWhite);
        return bitmap_.get();
    }
    auto bmp = std::make_unique<TBitmap>(Width(), Height(), TPixelFormat::pf24bit);
    bmp->Fill(clWhite);
    // The frame is drawn without transparency, so white shows only where the frame does not reach.
    NVGif::DrawFrameOnto(*bmp, f, TRect{0, 0, Width(), Height()}, false, false);
    bitmap_ = std::move(bmp);
    return bitmap_.get();
}

std::unique_ptr<TBitmap> TNVGifImage::ToBitmap() const {
    const TBitmap* b = PictureBitmap();
    // The caller gets a copy of its own, or nullptr for a picture without frames.
    return b ? std::make_unique<TBitmap>(*b) : nullptr;
}

void TNVGifImage::LoadFromClipboardFormat(IClipboard& clipboard) {
    TClipboardBytes bytes;
    // The GIF data is tried before the plain bitmap, since a bitmap holds one picture only and
    // would lose further frames and their delays.
    if (clipboard.GetData(ClipboardFormat("GIF Image"), bytes)) {
        TMemoryStream m(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        LoadFromStream(m);
        return;
    }
    TBitmap bmp;
    if (clipboard.GetBitmap(bmp)) {
        AssignBitmap(bmp);
        return;
    }
    throw EInvalidGraphic("Unsupported clipboard format");
}

void TNVGifImage::SaveToClipboardFormat(IClipboard& clipboard) const {
    if (Empty()) return;
    TMemoryStream m;
    // The stream is written before the clipboard is touched, so a failed save leaves the clipboard
    // as it was and its error reaches the caller unchanged.
    SaveToStream(m);
    try {
        // The plain bitmap goes along for programs that do not read the GIF format; they get the
        // still picture.
        if (std::unique_ptr<TBitmap> bmp = ToBitmap()) clipboard.SetBitmap(*bmp);
        clipboard.SetData(ClipboardFormat("GIF Image"), TClipboardBytes(m.Memory(), m.Memory() + m.Size()));
    } catch (const GIFException&) {
        throw;
    } catch (const std::exception&) {
        NVGif::RaiseError("Failed to store GIF on clipboard");
    }
}

void RegisterGifFormat() {
    RegisterFileFormat("gif", "GIF Image", [] { return std::make_unique<TNVGifImage>(); });
}

}  // namespace orv
