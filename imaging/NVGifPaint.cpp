// Drawing GIF pictures and frames, and the animation painter.
#include <algorithm>
#include <cstring>
#include <thread>

#include "imaging/NVGif.h"
#include "imaging/NVGifPainter.h"
#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"

namespace orv {

namespace {

/// a * b / c rounded to the nearest, halves away from zero.
int mulDiv(int a, int b, int c) {
    // A zero divisor gives -1 instead of a crash. ScaleRect tests the picture size before it
    // calls, so its edges do not meet this value.
    if (c == 0) return -1;
    // The product is taken in 64 bits, so two large int values cannot overflow before the
    // division.
    const int64_t n = int64_t(a) * b;
    // Half the divisor is added with the sign of the result, because integer division cuts toward
    // zero. 5 * 1 / 2 becomes (5 + 1) / 2 = 3, and -5 * 1 / 2 becomes (-5 - 1) / 2 = -3.
    const int64_t q = (n < 0) != (c < 0) ? (n - c / 2) / c : (n + c / 2) / c;
    return int(q);
}

/// The places of a frame's tiled copies inside `r`: at the frame's offset,
/// every picture width and height, while a copy starts inside `r`.
template <class F>
void forEachTile(const TGIFSubImage& f, const TRect& r, int pw, int ph, F each) {
    // A step of zero would never reach the right or bottom edge, and the loops below would not
    // end.
    if (pw <= 0 || ph <= 0) return;
    // With a picture 100 wide, a frame at Left 10 and r from 0 to 250, the copies start at 10, 110
    // and 210. The last copy may reach past r; the callback has to clip it if that matters.
    for (int x = r.Left + f.Left(); x < r.Right; x += pw)
        for (int y = r.Top + f.Top(); y < r.Bottom; y += ph) each(Bounds(x, y, f.Width(), f.Height()));
}

/// One frame bitmap stretched into `dest` of a 24-bit target, nearest
/// pixel, masked pixels left out, clipped to the target.
void blitFrame(TBitmap& target, const TRect& dest, const TBitmap& src, const TBitmap* mask) {
    const int dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // Only the loop bounds are clipped. The source position is still worked out from dest.Left and
    // dest.Top, so a rectangle partly outside the target shows the right part of the frame and not
    // a squeezed one.
    const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right, target.Width());
    const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom, target.Height());
    if (x0 >= x1 || y0 >= y1) return;
    // Entries past the end of the palette stay zero, so an index without a colour paints black and
    // reads nothing out of range.
    uint8_t bgr[256][3] = {};
    const std::vector<TColor>& pal = src.Palette();
    for (size_t i = 0; i < std::min<size_t>(pal.size(), 256); ++i) {
        bgr[i][0] = uint8_t(GetBValue(pal[i]));
        bgr[i][1] = uint8_t(GetGValue(pal[i]));
        bgr[i][2] = uint8_t(GetRValue(pal[i]));
    }
    // The source column of each target column is the same for all rows, so it is worked out once.
    // With a source 2 wide and a target 4 wide the columns are 0, 0, 1, 1. As x stays below
    // dest.Right, the result stays below sw.
    std::vector<int> sxs(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x) sxs[size_t(x - x0)] = int(int64_t(x - dest.Left) * sw / dw);
    for (int y = y0; y < y1; ++y) {
        const int sy = int(int64_t(y - dest.Top) * sh / dh);
        const uint8_t* s = src.ScanLine(sy);
        const uint8_t* m = mask ? mask->ScanLine(sy) : nullptr;
        uint8_t* d = target.ScanLine(y) + 3 * x0;
        for (size_t i = 0; i < sxs.size(); ++i, d += 3) {
            const int sx = sxs[i];
            // The mask holds eight pixels a byte, the leftmost in the highest bit: column 10 is
            // bit 0x20 of byte 1. A set bit keeps what the target already has.
            if (m && (m[sx >> 3] & (0x80 >> (sx & 7)))) continue;
            std::memcpy(d, bgr[s[sx]], 3);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- frames

TRect TGIFSubImage::ScaleRect(const TRect& r) const {
    const int sw = image_ ? image_->Width() : width_, sh = image_ ? image_->Height() : height_;
    // Without a usable picture size there is nothing to scale by, so the frame keeps its own size
    // and is only moved to r.
    if (sw <= 0 || sh <= 0) return Bounds(r.Left + left_, r.Top + top_, width_, height_);
    const int tw = r.Width(), th = r.Height();
    // Both edges are scaled, not the left edge and the width, so that frames that touch in the
    // picture still touch on the target. With a picture 20 wide drawn 30 wide, a frame at 10 with
    // width 5 runs from 15 to 23, and a frame starting at 15 also begins at 23.
    return TRect{mulDiv(left_, tw, sw) + r.Left, mulDiv(top_, th, sh) + r.Top, mulDiv(left_ + width_, tw, sw) + r.Left,
                 mulDiv(top_ + height_, th, sh) + r.Top};
}

// The scaling happens here, so DrawTo takes its rectangle as the final place of the frame. A tiled
// draw passes the whole area on unscaled, as the copies keep their natural size.
void TGIFSubImage::Draw(TCanvas& canvas, const TRect& r, bool tile, bool transparent) const {
    DrawTo(canvas, tile ? r : ScaleRect(r), tile, transparent);
}

void TGIFSubImage::DrawTo(TCanvas& canvas, const TRect& r, bool tile, bool transparent) const {
    const TBitmap* bmp = FrameBitmap();
    // There is no bitmap when the frame is empty or a progress handler broke off the rendering;
    // nothing is drawn then.
    if (!bmp) return;
    // The mask is used only when the caller wants transparency and the frame has it. A null mask
    // makes the drawing below opaque.
    const TBitmap* mask = transparent && transparent_ && HasMask() ? mask_.get() : nullptr;
    // HasMask may have rendered the bitmap again.
    bmp = FrameBitmap();
    if (!bmp) return;
    if (!tile) {
        NVGif::MaskedStretchBlt(canvas, r, *bmp, mask);
        return;
    }
    const int pw = image_ ? image_->Width() : width_, ph = image_ ? image_->Height() : height_;
    forEachTile(*this, r, pw, ph, [&](const TRect& cell) { NVGif::MaskedStretchBlt(canvas, cell, *bmp, mask); });
}

namespace NVGif {

void DrawFrameOnto(TBitmap& target, const TGIFSubImage& f, const TRect& r, bool tile, bool transparent) {
    const TBitmap* bmp = f.FrameBitmap();
    if (!bmp) return;
    // HasMask comes before Mask because it is the call that renders a mask still needed. It can
    // replace the frame's bitmap while doing so, which is why the pointer is fetched again on the
    // next line.
    const TBitmap* mask = transparent && f.Transparent() && f.HasMask() ? f.Mask() : nullptr;
    bmp = f.FrameBitmap();
    if (!bmp) return;
    if (!tile) {
        blitFrame(target, f.ScaleRect(r), *bmp, mask);
        return;
    }
    const TNVGifImage* img = f.Image();
    // A frame without a picture is repeated at its own size, so its copies lie edge to edge.
    forEachTile(f, r, img ? img->Width() : f.Width(), img ? img->Height() : f.Height(),
                [&](const TRect& cell) { blitFrame(target, cell, *bmp, mask); });
}

void MaskedStretchBlt(TCanvas& canvas, const TRect& dest, const TBitmap& source, const TBitmap* mask) {
    if (!mask) {
        canvas.StretchDraw(dest, source);
        return;
    }
    // The canvas leaves out the pixels of one key colour: the masked pixels
    // get a colour that no visible pixel has.
    const std::vector<TColor>& pal = source.Palette();
    TColor key = RGB(255, 0, 255);
    // The search starts at magenta and then tries full red with k spread over green and blue:
    // RGB(255, 0, 0), RGB(255, 1, 0) and so on. These are 65536 different colours, far more than a
    // palette of 256 can hold, so a free one is found.
    for (int k = 0; std::find(pal.begin(), pal.end(), key) != pal.end(); ++k) key = RGB(255, k & 0xFF, (k >> 8) & 0xFF);
    const int w = source.Width(), h = source.Height();
    TBitmap keyed(w, h, TPixelFormat::pf24bit);
    const uint8_t kb[3] = {uint8_t(GetBValue(key)), uint8_t(GetGValue(key)), uint8_t(GetRValue(key))};
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = source.ScanLine(y);
        const uint8_t* m = mask->ScanLine(y);
        uint8_t* d = keyed.ScanLine(y);
        for (int x = 0; x < w; ++x, d += 3) {
            if (m[x >> 3] & (0x80 >> (x & 7))) {
                std::memcpy(d, kb, 3);
                continue;
            }
            // An index past the palette becomes black. Black can't be mistaken for the key, since
            // every key tried has red at 255.
            const TColor c = s[x] < pal.size() ? pal[s[x]] : clBlack;
            d[0] = uint8_t(GetBValue(c)), d[1] = uint8_t(GetGValue(c)), d[2] = uint8_t(GetRValue(c));
        }
    }
    keyed.SetTransparentColor(key);
    keyed.SetTransparent(true);
    canvas.StretchDraw(dest, keyed);
}

}  // namespace NVGif

// ---------------------------------------------------------------- picture

void TNVGifImage::reapPainters() {
    // A finished painter with a handler still running is kept, because that handler returns into
    // the painter's own code. It goes at a later call, once busy_ is back to zero.
    std::erase_if(painters_, [](const std::unique_ptr<TGIFPainter>& p) { return p->Finished() && !p->Busy(); });
}

void TNVGifImage::PaintCached(const TRect& r, TCanvas& canvas) const {
    if (!bitmap_) return;
    if (!(PaintOptions & goTile)) {
        canvas.StretchDraw(r, *bitmap_);
        return;
    }
    const int w = Width(), h = Height();
    // The same loop danger as with tiled frames: a zero width or height would never advance.
    if (w <= 0 || h <= 0) return;
    for (int x = r.Left; x < r.Right; x += w)
        for (int y = r.Top; y < r.Bottom; y += h) canvas.StretchDraw(Bounds(x, y, w, h), *bitmap_);
}

void TNVGifImage::Draw(TCanvas& canvas, const TRect& r) {
    // Painting can run handlers that ask for the picture to be drawn again. The flag turns such a
    // nested call away, so that it can't start a second painter inside the first.
    if (drawing_ || images_->Count() == 0) return;
    drawing_ = true;
    // The destructor resets the flag on every way out, exceptions included; otherwise one failed
    // draw would block all later ones.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{drawing_};
    reapPainters();
    // A still picture needs no painter and no picture bitmap: the first frame goes straight onto
    // the canvas.
    if (images_->Count() == 1 || !(PaintOptions & goAnimate)) {
        images_->SubImage(0)->Draw(canvas, r, (PaintOptions & goTile) != 0, (PaintOptions & goTransparent) != 0);
        return;
    }
    const bool unbuffered = (PaintOptions & goUnbuffered) != 0;
    // With a bitmap in place a buffered draw only copies it. A running painter keeps that bitmap
    // current, so a repaint does not start the animation over.
    if (bitmap_ && !unbuffered) {
        PaintCached(r, canvas);
        return;
    }
    // A repaint of the same canvas and place leaves the running painter alone; starting anew would
    // throw the animation back to its first frame. Canvas() gives nullptr once the old canvas is
    // gone, so a new canvas at the same address is not taken for it.
    if (drawPainter_ && drawPainter_->Canvas() == &canvas && drawPainter_->Rect() == r) return;
    // The old painter stops before the bitmap is freed, as a buffered painter writes into that
    // bitmap.
    StopDrawing();
    FreeBitmap();
    TCanvas* target = &canvas;
    TRect area = r;
    if (!unbuffered) {
        // The painter paints into the picture bitmap, which starts as what
        // the canvas shows (where the canvas can be read).
        bitmap_ = std::make_unique<TBitmap>(Width(), Height(), TPixelFormat::pf24bit);
        const TColor bg = Backdrop != clNone                ? Backdrop
                          : header_->ColorMap().Count() == 0 ? clWindow
                                                             : header_->BackgroundColor();
        bitmap_->Fill(ColorToRGB(bg));
        if (TBitmap::HasCanvasFactory()) bitmap_->Canvas().CopyRect(TRect{0, 0, Width(), Height()}, canvas, r);
        // A null canvas sends the painter to the picture bitmap. The area then starts at 0, 0 with
        // the picture's size, which lets the painter take the prepared bitmap as its starting
        // ground.
        target = nullptr;
        area = TRect{0, 0, Width(), Height()};
    }
    StartPainter(&drawPainter_, target, PaintOptions, area);
    // A threaded painter has composed its first frame by now, another its whole run. The bitmap is
    // tested again because handlers of the run may have freed it.
    if (!unbuffered && bitmap_) PaintCached(r, canvas);
}

TGIFPainter* TNVGifImage::StartPainter(TGIFPainter** reference, TCanvas* canvas, uint16_t options, const TRect& r) {
    reapPainters();
    if (reference) *reference = nullptr;
    if (Empty() || r.IsEmpty()) return nullptr;
    // One frame has nothing to follow it, so both the timer and the animation are switched off and
    // the run ends inside Execute.
    if (images_->Count() == 1) options &= uint16_t(~(goThreaded | goAnimate));
    auto owned = std::make_unique<TGIFPainter>(this, canvas, r, options, reference);
    TGIFPainter* p = owned.get();
    // The reference is set before Execute, so handlers raised during the first frame can already
    // reach the painter through it. The painter clears it again when it finishes.
    if (reference) *reference = p;
    p->OnPaintStart = OnPaintStart;
    p->OnFramePaint = OnFramePaint;
    p->OnFramePainted = OnFramePainted;
    p->OnLoopStart = OnLoopStart;
    p->OnPaintEnd = OnPaintEnd;
    painters_.push_back(std::move(owned));
    // Handlers called by Execute may stop the painter and have it reaped. The watch tells this
    // without touching p, so it must be tested before p->Finished().
    const std::weak_ptr<const void> alive = p->life_.Watch();
    p->Execute();
    if (alive.expired() || p->Finished()) return nullptr;
    return p;
}

void TNVGifImage::StopDrawing() {
    // Only the painter started by Draw is stopped; those started by other callers of StartPainter
    // go on.
    if (drawPainter_) drawPainter_->Stop();
    drawPainter_ = nullptr;
    reapPainters();
}

void TNVGifImage::StopPainters() {
    // Stop ends a painter quietly and raises no event, so no handler can change painters_ while
    // this loop walks it. Removal waits for reapPainters below.
    for (auto& p : painters_) p->Stop();
    drawPainter_ = nullptr;
    reapPainters();
}

// ---------------------------------------------------------------- painter

TGIFPainter::TGIFPainter(TNVGifImage* picture, TCanvas* canvas, const TRect& r, uint16_t options,
                         TGIFPainter** reference)
    : picture_(picture),
      canvas_(canvas),
      rect_(r),
      options_(options),
      speed_(picture ? picture->SpeedPercent : 100),
      reference_(reference) {
    if (canvas_) canvasWatch_ = canvas_->Life.Watch();
    if (picture_) {
        const TGIFHeader& h = picture_->Header();
        TColor bg = picture_->Backdrop;
        if (bg == clNone) bg = h.ColorMap().Count() == 0 ? clWindow : h.BackgroundColor();
        background_ = ColorToRGB(bg);
    }
    // The buffers start as what the target shows, where it can be read.
    const int w = std::max(r.Width(), 0), h = std::max(r.Height(), 0);
    base_ = TBitmap(w, h, TPixelFormat::pf24bit);
    base_.Fill(background_);
    if (!canvas_) {
        const TBitmap* pb = picture_ ? picture_->bitmap_.get() : nullptr;
        // The bitmap is taken over only when size and format match, since all buffers must share
        // one row layout. Otherwise the plain background stays.
        if (pb && pb->Width() == w && pb->Height() == h && pb->PixelFormat() == TPixelFormat::pf24bit) base_ = *pb;
    } else if (TBitmap::HasCanvasFactory() && w > 0 && h > 0) {
        base_.Canvas().CopyRect(TRect{0, 0, w, h}, *canvas_, r);
    }
    // The backup is not painted on afterwards. It is what clearArea restores from in a transparent
    // run, however many frames have been composed in between.
    backup_ = base_;
    shown_ = base_;
    if (Threaded()) {
        // Without an installed scheduler timer_ stays null. The first frame is still painted then,
        // and the run ends where it would have to wait.
        if (IScheduler* s = Scheduler()) timer_ = s->MakeTimer([this] { timerFired(); });
    }
}

TGIFPainter::~TGIFPainter() {
    // The caller's variable may point to a newer painter by now, so it is cleared only if it still
    // names this one.
    if (reference_ && *reference_ == this) *reference_ = nullptr;
}

void TGIFPainter::Detach() {
    Stop();
    picture_ = nullptr;
}

void TGIFPainter::Stop() {
    // The flag goes up first, so any step of the run still on the stack sees it and paints no
    // more.
    terminated_ = true;
    if (timer_) timer_->Stop();
    if (!finished_) finish(true);
}

// Ends the run once; later calls return at the top. A quiet end skips OnPaintEnd and serves stops
// and a picture that has gone, while a run that played out reports its end first.
void TGIFPainter::finish(bool quietly) {
    if (finished_) return;
    ActiveFrame = -1;
    if (!quietly && !terminated_) {
        const std::weak_ptr<const void> alive = life_.Watch();
        ++busy_;
        if (OnPaintEnd) OnPaintEnd(this);
        // The handler may have destroyed the painter, and then not even busy_ may be touched.
        if (alive.expired()) return;
        --busy_;
    }
    finished_ = true;
    if (timer_) timer_->Stop();
    if (reference_ && *reference_ == this) *reference_ = nullptr;
    reference_ = nullptr;
}

bool TGIFPainter::raise(const TGIFPainterEvent& ev) {
    if (terminated_ || !picture_) return false;
    // A missing handler counts as success, so callers can treat false as the sign to leave.
    if (!ev) return true;
    const std::weak_ptr<const void> alive = life_.Watch();
    ++busy_;
    ev(this);
    if (alive.expired()) return false;
    --busy_;
    return !terminated_ && picture_ != nullptr;
}

void TGIFPainter::Execute() {
    if (terminated_ || !picture_) {
        finish(true);
        return;
    }
    ActiveFrame = 0;
    if (!raise(OnPaintStart)) return;
    painted_ = false;
    loopSeen_ = false;
    // One pass is the rule until a loop extension read from a frame sets another count.
    loopCount_ = 1;
    startFrame_ = 0;
    // The delay is the one of the frame shown last. A threaded run starts with 0 and so paints its
    // first frame without a wait.
    delay_ = Threaded() ? 0 : 1;
    previousDisposal_ = 1;
    overrun_ = 0;
    phase_ = Phase::PassStart;
    run();
}

int TGIFPainter::frameWait() const {
    // At speed 0 a threaded run waits until it is stopped. Inside the caller the wait has to end,
    // so it takes a fixed 12 seconds.
    if (speed_ < 1) return Threaded() ? -1 : 12000;
    // Half of the last lateness is taken off, so that the run catches up gently. A delay of 10
    // units at speed 200 after 20 ms of lateness gives (100 - 10) * 100 / 200 = 45 ms. The clamp
    // below keeps a large lateness from giving a negative wait, which would mean endless.
    const int64_t ms = (int64_t(delay_) * NVGif::MsPerDelayUnit - overrun_ / 2) * 100 / speed_;
    return int(std::clamp<int64_t>(ms, Threaded() ? 0 : 1, 1 << 30));
}

void TGIFPainter::timerFired() {
    if (finished_ || terminated_) return;
    IScheduler* s = Scheduler();
    const int64_t now = s ? s->NowMs() : SteadyNowMs();
    // A wait of 100 ms begun at 1000 whose timer fires at 1130 leaves an overrun of 30; an early
    // timer counts as 0.
    overrun_ = std::max<int64_t>(0, now - (waitStarted_ + waitLength_));
    run();
}

void TGIFPainter::run() {
    const std::weak_ptr<const void> alive = life_.Watch();
    for (;;) {
        // Each turn starts here after a handler may have run, so the watch is tested before any
        // member. The continue statements after a failed raise rely on this check.
        if (alive.expired() || finished_) return;
        if (terminated_ || !picture_) {
            finish(true);
            return;
        }
        const TNVGifImageList& frames = picture_->Images();
        switch (phase_) {
        case Phase::PassStart:
            // A count of 2 plays two passes: PassEnd takes it to 1 and then to 0, and this test
            // ends the run. A count of -1 is not lowered and does not stop it.
            if (loopCount_ == 0 && !(options_ & goLoopForever)) {
                finish(false);
                return;
            }
            ActiveFrame = startFrame_;
            if (painted_ && !raise(OnLoopStart)) continue;
            phase_ = Phase::FrameStart;
            break;
        case Phase::FrameStart: {
            // Running past the last frame is the normal end of a pass. An empty frame ends it too.
            if (ActiveFrame < 0 || ActiveFrame >= frames.Count() || frames.SubImage(ActiveFrame)->Empty()) {
                phase_ = Phase::PassEnd;
                break;
            }
            // The phase is set before the wait, so that the timer's next call to run goes straight
            // to painting.
            phase_ = Phase::FramePaint;
            if (delay_ < 1) break;
            // The next frame is rendered before the wait begins, so this work does not come on top
            // of the delay.
            frames.SubImage(ActiveFrame)->FrameBitmap();
            const int wait = frameWait();
            IScheduler* s = Scheduler();
            if (Threaded()) {
                lastInterval_ = wait;
                if (wait < 0) return;  // speed 0: only Stop ends the wait
                if (!timer_) {
                    // Nothing can time the frames here: the run ends.
                    finish(false);
                    return;
                }
                waitStarted_ = s ? s->NowMs() : SteadyNowMs();
                waitLength_ = wait;
                timer_->Start(wait);
                return;
            }
            // Inside the caller: wait while events go on.
            lastInterval_ = wait;
            const int64_t started = s ? s->NowMs() : SteadyNowMs();
            bool quitting = false;
            if (s)
                quitting = !s->Wait(wait);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            // Events handled during the wait may have destroyed the painter.
            if (alive.expired()) return;
            const int64_t now = s ? s->NowMs() : SteadyNowMs();
            overrun_ = std::max<int64_t>(0, now - started - wait);
            if (quitting) terminated_ = true;
            break;
        }
        case Phase::FramePaint: {
            if (!raise(OnFramePaint)) continue;
            // The handler may have changed ActiveFrame, so the range is tested again before the
            // frame is fetched.
            if (ActiveFrame < 0 || ActiveFrame >= frames.Count()) {
                phase_ = Phase::PassEnd;
                break;
            }
            const TGIFSubImage& frame = *frames.SubImage(ActiveFrame);
            int disposal = 1;
            const TGIFGraphicControlExtension* gce = nullptr;
            for (int i = 0; i < frame.Extensions().Count(); ++i) {
                const TGIFExtension* ext = frame.Extensions().Extension(i);
                if (const auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(ext)) {
                    // Only the first loop extension of a run counts. Reading it again in each pass
                    // would reset the count, and a limited loop would not end.
                    if (loopSeen_) continue;
                    loopSeen_ = true;
                    // Zero loops mean endless only for a threaded run. Without a timer the count
                    // stays 0, and the run ends after this pass unless goLoopForever is set, so
                    // the caller is not held forever.
                    loopCount_ = (loop->Loops() == 0 || (options_ & goLoopForever)) && Threaded() ? -1 : loop->Loops();
                    startFrame_ = ActiveFrame;
                } else if (const auto* g = dynamic_cast<const TGIFGraphicControlExtension*>(ext)) {
                    gce = g;
                    disposal = g->Disposal();
                }
            }
            paintFrame(frame, disposal);
            if (alive.expired()) return;
            previousDisposal_ = disposal;
            disposal_ = disposal;
            if (gce && gce->Delay() != 0) {
                // A delay of 1 unit is raised to 3, or 30 ms. In an unthreaded run a delay of 5000
                // is cut to 1000, or 10 seconds.
                delay_ = std::max(gce->Delay(), NVGif::MinimumDelay);
                if (!Threaded()) delay_ = std::min(delay_, NVGif::MaximumDelay);
            } else {
                delay_ = NVGif::DefaultDelay;
            }
            const int shownFrame = ActiveFrame;
            if (!raise(OnFramePainted)) continue;
            // If the handler chose another frame, that choice stands; only an unchanged number
            // moves on.
            if (ActiveFrame == shownFrame) ++ActiveFrame;
            phase_ = (options_ & goAnimate) ? Phase::FrameStart : Phase::PassEnd;
            break;
        }
        case Phase::PassEnd:
            if (loopCount_ > 0) --loopCount_;
            if (!((options_ & goAnimate) && (options_ & goLoop))) {
                finish(false);
                return;
            }
            phase_ = Phase::PassStart;
            break;
        }
    }
}

void TGIFPainter::clearArea(const TGIFSubImage& frame) {
    const int pw = picture_->Width(), ph = picture_->Height();
    const TRect whole{0, 0, base_.Width(), base_.Height()};
    auto clear = [&](const TRect& a) {
        const TRect c = IntersectRect(a, whole);
        if (c.IsEmpty()) return;
        for (int y = c.Top; y < c.Bottom; ++y) {
            uint8_t* d = base_.ScanLine(y) + 3 * c.Left;
            // A transparent run gets back what lay under the picture, another the plain background
            // colour.
            if (options_ & goTransparent) {
                std::memcpy(d, backup_.ScanLine(y) + 3 * c.Left, size_t(c.Width()) * 3);
                continue;
            }
            for (int x = c.Left; x < c.Right; ++x, d += 3) {
                d[0] = uint8_t(GetBValue(background_)), d[1] = uint8_t(GetGValue(background_));
                d[2] = uint8_t(GetRValue(background_));
            }
        }
    };
    if ((options_ & goTile) && frame.Width() < pw && frame.Height() < ph)
        forEachTile(frame, whole, pw, ph, clear);
    else
        clear((options_ & goTile) ? Bounds(frame.Left(), frame.Top(), frame.Width(), frame.Height())
                                  : frame.ScaleRect(whole));
}

void TGIFPainter::paintFrame(const TGIFSubImage& frame, int disposal) {
    if (canvas_ && !canvasAlive()) {
        // The canvas went: nothing is left to paint on.
        terminated_ = true;
        return;
    }
    const TRect whole{0, 0, base_.Width(), base_.Height()};
    const bool tile = (options_ & goTile) != 0, transparent = (options_ & goTransparent) != 0;
    if ((options_ & goClearEachLoop) && ActiveFrame == 0) clearArea(frame);
    if (disposal == 3) {
        // Shown with the frame; the next frame builds on what was there.
        shown_ = base_;
        NVGif::DrawFrameOnto(shown_, frame, whole, tile, transparent);
        show();
    } else {
        NVGif::DrawFrameOnto(base_, frame, whole, tile, transparent);
        shown_ = base_;
        show();
        // The area is cleared in the base only after showing. The frame stays visible during its
        // delay, and the gap appears together with the next frame.
        if (disposal == 2) clearArea(frame);
    }
    painted_ = true;
}

void TGIFPainter::show() {
    if (canvas_) {
        if (canvasAlive()) canvas_->Draw(rect_.Left, rect_.Top, shown_);
        return;
    }
    if (!picture_) return;
    std::unique_ptr<TBitmap>& pb = picture_->bitmap_;
    // With equal size and format the rows have equal length, so one block copy fills the bitmap in
    // place and the object itself stays. Otherwise a new bitmap takes its place.
    if (pb && pb->Width() == shown_.Width() && pb->Height() == shown_.Height() &&
        pb->PixelFormat() == TPixelFormat::pf24bit)
        std::memcpy(pb->Bits(), shown_.Bits(), size_t(shown_.RowBytes()) * size_t(shown_.Height()));
    else
        pb = std::make_unique<TBitmap>(shown_);
    pb->Changed();
    picture_->NotifyChange();
}

}  // namespace orv
