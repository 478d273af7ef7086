/*
 * Loads, decodes, encodes and saves JPEG pictures through libjpeg. A TJPEGImage holds the picture
 * in up to two forms: compressed bytes in image_, which several images can share after Assign, and
 * a decoded bitmap_ of its own. Loading stores the bytes and reads just the header; GetBitmap
 * decodes on first use and caches the result, and JPEGNeeded compresses an assigned bitmap when
 * the bytes are first wanted. Changing a decode setting drops a bitmap that can be made again from
 * the bytes. Progress events reach the user's handler both from inside the library and around each
 * run.
 */
#include "imaging/jpegex.h"

#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

#include "platform/base/Canvas.h"
#include "platform/base/Format.h"
#include "platform/base/Memory.h"

// libjpeg reports errors through its error manager's error_exit, which must
// not return. Ours jumps back with longjmp to the library call that was
// running. All of that stays in this file: each "run" function below sets its
// own jump point, holds only plain data (no object with a destructor) and
// calls the library; the C++ code around it owns the contexts and turns a
// jump into EJPEG.

namespace orv {

namespace {

// ---- defaults -------------------------------------------------------------

struct JpegDefaults {
    uint8_t quality = 90;
    bool grayscale = false;
    TJPEGPerformance performance = TJPEGPerformance::jpBestQuality;
    TJPEGPixelFormat pixelFormat = TJPEGPixelFormat::jf24Bit;
    bool progressiveDisplay = false;
    bool progressiveEncoding = false;
    TJPEGScale scale = TJPEGScale::jsFullSize;
    bool smoothing = true;
};

// A static inside the function is built on first use, so images constructed during static
// initialisation find it ready too.
JpegDefaults& defaults() {
    static JpegDefaults d;
    return d;
}

/// A progressive file with more scans than this is refused: each scan runs
/// over the whole picture, so a crafted file of thousands of tiny scans would
/// take minutes.
constexpr int MaxScans = 1000;

// The steady clock does not jump when the system time is set, so the intervals measured with it
// stay right.
int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// ---- error and progress managers ------------------------------------------

enum JumpReason : int { jrNone = 0, jrError = 1, jrAbort = 2 };

// pub has to stay the first member: the library knows only a pointer to it, and errorExit casts
// that pointer back to the whole ErrorMgr.
struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code = 0;
};

void errorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<ErrorMgr*>(c->err);
    // Kept in a field of our own, because resetErrorMgr clears the library's msg_code.
    e->code = c->err->msg_code;
    std::longjmp(e->jump, jrError);
}
// The standard version counts and prints warnings. With this empty one, damage the library can
// step over, such as data that ends early, does not fail the decode.
void emitMessage(j_common_ptr, int) {}
void outputMessage(j_common_ptr) {}
void formatMessage(j_common_ptr, char* buffer) { buffer[0] = 0; }
void resetErrorMgr(j_common_ptr c) {
    c->err->msg_code = 0;
    c->err->num_warnings = 0;
}

void installErrorMgr(ErrorMgr& e) {
    // Fills in every standard callback, so the replacements must be set after it.
    jpeg_std_error(&e.pub);
    e.pub.error_exit = errorExit;
    e.pub.emit_message = emitMessage;
    e.pub.output_message = outputMessage;
    e.pub.format_message = formatMessage;
    e.pub.reset_error_mgr = resetErrorMgr;
}

// As with ErrorMgr, pub must come first for the cast in progressMonitor.
struct ProgressMgr {
    jpeg_progress_mgr pub;
    const TJPEGProgressEvent* handler = nullptr;
    ErrorMgr* err = nullptr;
    bool decoding = false;
    int lastPercent = -1;
    int64_t lastTime = 0;
    int lastRow = 0;
    bool abortRequested = false;
    std::exception_ptr failure;  // an exception other than EAbort from the handler
};

// Calls the user's handler; never lets an exception into the library.
// Returns true when the operation must stop.
bool callHandler(ProgressMgr* p, int percent, bool redraw, const TRect& r) noexcept {
    try {
        (*p->handler)(TProgressStage::psRunning, percent, redraw, r, std::string());
    } catch (const EAbort&) {
        p->abortRequested = true;
        return true;
    } catch (...) {
        p->failure = std::current_exception();
        return true;
    }
    return false;
}

void progressMonitor(j_common_ptr c) {
    auto* p = reinterpret_cast<ProgressMgr*>(c->progress);
    if (p->decoding) {
        auto* d = reinterpret_cast<j_decompress_ptr>(c);
        // Tested ahead of the handler and the clock, so the scan limit also holds when nobody
        // listens for progress.
        if (d->input_scan_number > MaxScans) {
            p->err->code = JERR_BAD_PROGRESSION;
            std::longjmp(p->err->jump, jrError);
        }
    }
    if (!p->handler || !*p->handler) return;
    int64_t now = nowMs();
    // Reports are at least 500 ms apart. The first call finds lastTime 0, just starts the clock
    // and returns, so a quick decode or encode sends no running event.
    if (p->lastTime != 0 && now - p->lastTime < 500) return;
    int64_t prev = p->lastTime;
    p->lastTime = now;
    if (prev == 0) return;
    TRect r;
    int row = 0;
    if (p->decoding) {
        auto* d = reinterpret_cast<j_decompress_ptr>(c);
        row = static_cast<int>(d->output_scanline);
        r = TRect{0, p->lastRow, static_cast<int>(d->output_width), row};
        // The output row is behind the last report when a new output pass has begun at the top;
        // the strip then covers the rest of the previous pass. With lastRow 300, row 40 and height
        // 480 it runs from 300 to 480.
        if (row < p->lastRow) r.Bottom = static_cast<int>(d->output_height);
    }
    int total = c->progress->total_passes > 0 ? c->progress->total_passes : 1;
    double limit = c->progress->pass_limit > 0 ? double(c->progress->pass_limit) : 1.0;
    // Example: 2 passes in all, 1 completed, counter 50 of 200 gives 100 * (1 + 0.25) / 2 = 62.5,
    // reported as 62.
    int percent = static_cast<int>(
        100.0 * (c->progress->completed_passes + c->progress->pass_counter / limit) / total);
    // lastRow is left alone here, so the next report with a new percentage also covers the rows of
    // this one.
    if (percent == p->lastPercent) return;
    p->lastPercent = percent;
    if (p->decoding) p->lastRow = row;
    // The jump is made only after callHandler has returned. By then a caught exception is finished
    // and no object with a destructor is skipped.
    if (callHandler(p, percent, r.Height() >= 4, r)) std::longjmp(p->err->jump, jrAbort);
}

void installProgress(ProgressMgr& p, ErrorMgr& e, const TJPEGProgressEvent* h, bool decoding) {
    // Only the library's part is cleared. The clock, percentage and abort state rely on the
    // initial values of a new ProgressMgr, so one manager serves one run.
    std::memset(&p.pub, 0, sizeof(p.pub));
    p.pub.progress_monitor = progressMonitor;
    p.handler = h;
    p.err = &e;
    p.decoding = decoding;
}

// ---- decoding --------------------------------------------------------------

struct DecodeSettings {
    // Borrowed, not copied: the library reads straight from this memory, so it must stay in place
    // until the decode is over.
    const uint8_t* data = nullptr;
    unsigned long size = 0;
    unsigned scaleDenom = 1;
    bool smoothing = true;
    bool grayscale = false;
    bool quantize = false;  // 8-bit output
    bool fast = false;
    bool progressiveDisplay = false;
    bool cmyk = false;
    const uint8_t* palBGR = nullptr;  // caller's palette as BGR triples
    int palCount = 0;
    long maxMemory = 0;
};

// Filled through a pointer by runSetup and runDecode. Since it lives outside their frames, what
// was written before a longjmp is still valid afterwards.
struct DecodeResult {
    unsigned width = 0, height = 0;
    int components = 0;
    bool grey = false;
    bool multiScan = false;
    bool known = false;  // BGR, grey or CMYK output
    bool buffered = false;
    bool finalTwoPass = false;
    J_DCT_METHOD finalDct = JDCT_ISLOW;
    J_DITHER_MODE finalDither = JDITHER_FS;
    int colors = 0;  // entries of the colour map at the end
    uint8_t cmap[256][3] = {};
    bool allRows = false;  // some output pass wrote every row
};

struct DecodeCtx {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    ProgressMgr prog;
    // Set once the library has built its object, so the destructor does not destroy a structure
    // whose creation failed.
    bool created = false;
    DecodeCtx() { std::memset(&cinfo, 0, sizeof(cinfo)); }
    ~DecodeCtx() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
    DecodeCtx(const DecodeCtx&) = delete;
    DecodeCtx& operator=(const DecodeCtx&) = delete;
};

// Steps of the decoder set-up: header, scale, colour space, quantising,
// speed, progressive display; then the output size.
int runSetup(DecodeCtx* c, const DecodeSettings* s, DecodeResult* r) {
    // A jump buffer is dead once the function that filled it has returned, so runDecode sets it
    // again before it makes further library calls.
    if (setjmp(c->err.jump)) return jrError;
    jpeg_create_decompress(&c->cinfo);
    c->created = true;
    // Creating the decompressor clears the structure except for the error manager and client data.
    // That is why err is set by the caller beforehand and progress only here.
    c->cinfo.progress = &c->prog.pub;
    if (s->maxMemory > 0) c->cinfo.mem->max_memory_to_use = s->maxMemory;
    jpeg_mem_src(&c->cinfo, s->data, s->size);
    jpeg_read_header(&c->cinfo, TRUE);
    jpeg_decompress_struct& ci = c->cinfo;
    ci.scale_num = 1;
    ci.scale_denom = s->scaleDenom;
    ci.do_block_smoothing = s->smoothing ? TRUE : FALSE;
    if (s->grayscale) {
        ci.out_color_space = JCS_GRAYSCALE;
    } else if (ci.out_color_space == JCS_RGB) {
        // BGR is the byte order of the bitmap's 24-bit rows, so the library can write straight
        // into them.
        ci.out_color_space = JCS_EXT_BGR;
    }
    // Only BGR and grey output is quantised; CMYK rows are converted to BGR
    // ourselves afterwards.
    bool quantisable = ci.out_color_space == JCS_EXT_BGR || ci.out_color_space == JCS_GRAYSCALE;
    // Grey output is always quantised, even when 8-bit colour was not asked for; that gives it a
    // colour map, from which GetBitmap makes the palette. At most 236 entries are requested.
    if (quantisable && (s->quantize || ci.out_color_space == JCS_GRAYSCALE)) {
        ci.quantize_colors = TRUE;
        ci.desired_number_of_colors = 236;
    }
    if (s->fast) {
        ci.dct_method = JDCT_IFAST;
        ci.do_fancy_upsampling = FALSE;
        ci.two_pass_quantize = FALSE;
        ci.dither_mode = JDITHER_ORDERED;
    }
    // The wanted quality is noted after the speed settings and before progressive display lowers
    // it; runDecode restores these values for the last pass.
    r->finalDct = ci.dct_method;
    r->finalTwoPass = ci.two_pass_quantize != FALSE;
    r->finalDither = ci.dither_mode;
    r->multiScan = jpeg_has_multiple_scans(&ci) != FALSE;
    if (s->progressiveDisplay && r->multiScan) {
        // In buffered mode the library has to know before the start that the two-pass quantiser
        // may be switched on later.
        ci.enable_2pass_quant = ci.two_pass_quantize;
        ci.dct_method = JDCT_IFAST;
        ci.two_pass_quantize = FALSE;
        ci.dither_mode = JDITHER_ORDERED;
        ci.buffered_image = TRUE;
        r->buffered = true;
    }
    // With a colour map already present the library maps to it instead of choosing its own. The
    // map comes from the library's image pool and is released with it; row 0 is blue because the
    // output is BGR.
    if (ci.quantize_colors && s->palCount > 0 && ci.out_color_space != JCS_GRAYSCALE) {
        int n = s->palCount > 256 ? 256 : s->palCount;
        JSAMPARRAY map = (*ci.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&ci), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(n), 3);
        for (int i = 0; i < n; ++i) {
            map[0][i] = s->palBGR[3 * i];
            map[1][i] = s->palBGR[3 * i + 1];
            map[2][i] = s->palBGR[3 * i + 2];
        }
        ci.colormap = map;
        ci.actual_number_of_colors = n;
    }
    // Gives the scaled size before decoding starts, so GetBitmap can refuse a huge picture and
    // allocate the rows first.
    jpeg_calc_output_dimensions(&ci);
    r->width = ci.output_width;
    r->height = ci.output_height;
    r->components = ci.out_color_components;
    r->grey = ci.out_color_space == JCS_GRAYSCALE;
    r->known = quantisable || (ci.out_color_space == JCS_CMYK && ci.out_color_components == 4);
    return jrNone;
}

// Reads rows into `rows` until the last output row; converts CMYK rows.
void readRows(j_decompress_ptr ci, uint8_t** rows, bool cmyk, bool inverted) {
    while (ci->output_scanline < ci->output_height) {
        JDIMENSION first = ci->output_scanline;
        JDIMENSION got = jpeg_read_scanlines(ci, reinterpret_cast<JSAMPARRAY>(rows + first),
                                             ci->output_height - first);
        // No progress would repeat forever, so it ends the loop.
        if (got == 0) break;
        // Every output pass writes the rows anew as CMYK, so each pass converts them once,
        // directly after they arrive.
        if (cmyk) ConvertCMYKRows(rows + first, static_cast<int>(got), static_cast<int>(ci->output_width), inverted);
    }
}

// Must run before jpeg_finish_decompress, which releases the library's map. Grey output has a
// single map row, which is copied into all three channels.
void keepColormap(j_decompress_ptr ci, DecodeResult* r) {
    if (!ci->quantize_colors || !ci->colormap) return;
    int n = ci->actual_number_of_colors;
    if (n > 256) n = 256;
    r->colors = n;
    bool grey = ci->out_color_components == 1;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) r->cmap[i][k] = grey ? ci->colormap[0][i] : ci->colormap[k][i];
    }
}

int runDecode(DecodeCtx* c, uint8_t** rows, bool cmyk, bool inverted, DecodeResult* r) {
    // A jump from an error or an abort lands here with its reason. The rows already written stay
    // in the caller's bitmap.
    int jr = setjmp(c->err.jump);
    if (jr) return jr;
    j_decompress_ptr ci = &c->cinfo;
    jpeg_start_decompress(ci);
    if (r->buffered) {
        // While scans are still arriving, each turn shows the picture as far as it is known, with
        // the fast settings. The pass after the loop uses the complete data.
        while (!jpeg_input_complete(ci)) {
            jpeg_start_output(ci, ci->input_scan_number);
            readRows(ci, rows, cmyk, inverted);
            if (ci->output_scanline >= ci->output_height) r->allRows = true;
            jpeg_finish_output(ci);
        }
        ci->dct_method = r->finalDct;
        ci->dither_mode = r->finalDither;
        // Clearing the map makes the two-pass quantiser build a new one from the complete picture
        // for the final pass.
        if (r->finalTwoPass) {
            ci->two_pass_quantize = TRUE;
            ci->colormap = nullptr;
        }
        jpeg_start_output(ci, ci->input_scan_number);
        readRows(ci, rows, cmyk, inverted);
        keepColormap(ci, r);
        jpeg_finish_output(ci);
    } else {
        readRows(ci, rows, cmyk, inverted);
        keepColormap(ci, r);
    }
    jpeg_finish_decompress(ci);
    return jrNone;
}

struct HeaderInfo {
    int width = 0, height = 0;
    bool grey = false, multiScan = false, cmyk = false;
};

int runHeader(DecodeCtx* c, const uint8_t* data, unsigned long size, HeaderInfo* h) {
    if (setjmp(c->err.jump)) return jrError;
    jpeg_create_decompress(&c->cinfo);
    c->created = true;
    jpeg_mem_src(&c->cinfo, data, size);
    jpeg_read_header(&c->cinfo, TRUE);
    h->width = static_cast<int>(c->cinfo.image_width);
    h->height = static_cast<int>(c->cinfo.image_height);
    // Judged by the colour space stored in the file, not by the output space, which the grayscale
    // setting can change.
    h->grey = c->cinfo.jpeg_color_space == JCS_GRAYSCALE;
    h->multiScan = jpeg_has_multiple_scans(&c->cinfo) != FALSE;
    h->cmyk = c->cinfo.out_color_space == JCS_CMYK && c->cinfo.num_components == 4;
    return jrNone;
}

// ---- encoding --------------------------------------------------------------

struct EncodeCtx {
    jpeg_compress_struct cinfo;
    ErrorMgr err;
    ProgressMgr prog;
    bool created = false;
    // Allocated with malloc by jpeg_mem_dest and left to the caller, hence the std::free in the
    // destructor.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    EncodeCtx() { std::memset(&cinfo, 0, sizeof(cinfo)); }
    ~EncodeCtx() {
        if (created) jpeg_destroy_compress(&cinfo);
        std::free(out);
    }
    EncodeCtx(const EncodeCtx&) = delete;
    EncodeCtx& operator=(const EncodeCtx&) = delete;
};

struct EncodeSettings {
    int width = 0, height = 0;
    int quality = 90;
    bool grayscale = false;
    bool progressive = false;
};

int runEncode(EncodeCtx* c, uint8_t** rows, const EncodeSettings* s) {
    int jr = setjmp(c->err.jump);
    if (jr) return jr;
    jpeg_create_compress(&c->cinfo);
    c->created = true;
    c->cinfo.progress = &c->prog.pub;
    jpeg_mem_dest(&c->cinfo, &c->out, &c->outSize);
    jpeg_compress_struct& ci = c->cinfo;
    ci.image_width = static_cast<JDIMENSION>(s->width);
    ci.image_height = static_cast<JDIMENSION>(s->height);
    ci.input_components = 3;
    ci.in_color_space = JCS_EXT_BGR;
    // Chooses its defaults from in_color_space, so the input format must be set before it.
    // Quality, grey output and progression come after it because it would reset them.
    jpeg_set_defaults(&ci);
    jpeg_set_quality(&ci, s->quality, TRUE);
    if (s->grayscale) jpeg_set_colorspace(&ci, JCS_GRAYSCALE);
    // The scan script depends on the number of components, so this has to follow the choice of
    // grey output.
    if (s->progressive) jpeg_simple_progression(&ci);
    jpeg_start_compress(&ci, TRUE);
    while (ci.next_scanline < ci.image_height) {
        JDIMENSION done = jpeg_write_scanlines(&ci, reinterpret_cast<JSAMPARRAY>(rows + ci.next_scanline),
                                               ci.image_height - ci.next_scanline);
        if (done == 0) break;
    }
    jpeg_finish_compress(&ci);
    return jrNone;
}

// Only the library's message number is shown, for example "JPEG error #53".
std::string errorText(int code) { return Format("JPEG error #%d", {code}); }

// Runs outside the library, so an exception from the handler may travel to the caller normally;
// callHandler has to catch it.
void reportStage(const TJPEGProgressEvent& h, TProgressStage st, int percent, bool redraw) {
    if (h) h(st, percent, redraw, TRect{}, std::string());
}

}  // namespace

// ---- CMYK -----------------------------------------------------------------

void ConvertCMYKRows(uint8_t* const* rows, int rowCount, int width, bool inverted) {
    for (int y = 0; y < rowCount; ++y) {
        // Works in place on 4-byte pixels: all four inks are read before B, G and R overwrite the
        // first three, and the fourth byte keeps its K value.
        uint8_t* p = rows[y];
        if (inverted) {
            for (int x = 0; x < width; ++x, p += 4) {
                int c = p[0], m = p[1], ye = p[2], k = p[3];
                // Inverted inks store 255 for no ink. C 200 with K 255 gives red 200, C 200 with K
                // 100 gives 45, and C 100 with K 100 gives -55, which becomes 0. The sum cannot
                // pass 255, so only the lower end needs a limit.
                int r = c + k - 255, g = m + k - 255, b = ye + k - 255;
                p[0] = static_cast<uint8_t>(b < 0 ? 0 : b);
                p[1] = static_cast<uint8_t>(g < 0 ? 0 : g);
                p[2] = static_cast<uint8_t>(r < 0 ? 0 : r);
            }
        } else {
            for (int x = 0; x < width; ++x, p += 4) {
                int c = p[0], m = p[1], ye = p[2], k = p[3];
                // Here 0 means no ink: C 55 with K 0 gives red 200, and C 200 with K 100 gives
                // -45, which becomes 0.
                int r = 255 - (c + k), g = 255 - (m + k), b = 255 - (ye + k);
                p[0] = static_cast<uint8_t>(b < 0 ? 0 : b);
                p[1] = static_cast<uint8_t>(g < 0 ? 0 : g);
                p[2] = static_cast<uint8_t>(r < 0 ? 0 : r);
            }
        }
    }
}

// Affects only images made afterwards, since the constructor copies the defaults. A 16-bit screen
// selects 24-bit decoding, an 8-bit screen selects 8-bit.
void InitJpegDefaults(int screenBitsPerPixel) {
    defaults() = JpegDefaults{};
    defaults().pixelFormat = screenBitsPerPixel > 8 ? TJPEGPixelFormat::jf24Bit : TJPEGPixelFormat::jf8Bit;
}

void RegisterJpegFormats() {
    // Sets all defaults anew, so values from an earlier InitJpegDefaults call do not survive
    // registration.
    InitJpegDefaults();
    auto make = [] { return std::unique_ptr<TGraphic>(std::make_unique<TJPEGImage>()); };
    RegisterFileFormat("jpeg", "JPEG Image File", make);
    RegisterFileFormat("jpg", "JPEG Image File", make);
}

// ---- TJPEGImage ----------------------------------------------------------

TJPEGImage::TJPEGImage() : image_(std::make_shared<TJPEGData>()) {
    const JpegDefaults& d = defaults();
    CompressionQuality = d.quality;
    grayscale_ = d.grayscale;
    performance_ = d.performance;
    pixelFormat_ = d.pixelFormat;
    ProgressiveDisplay = d.progressiveDisplay;
    ProgressiveEncoding = d.progressiveEncoding;
    scale_ = d.scale;
    Smoothing = d.smoothing;
    CMYKInverted = true;
}

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::changed() {
    if (OnChange) OnChange();
}

// Replaces the shared data instead of clearing it, because other images may hold the same object
// after Assign.
void TJPEGImage::freshData() { image_ = std::make_shared<TJPEGData>(); }

// Drops a bitmap that can be decoded again. A bitmap assigned by the caller
// and not yet compressed is the only copy of the picture and is kept; the
// new setting applies to the next compress or decode.
void TJPEGImage::dropDecoded() {
    if (image_->Data && image_->Data->Size() > 0) freeBitmap();
    failed_.clear();
}

void TJPEGImage::freeBitmap() {
    // A large decoded picture's memory is kept for the next decode.
    if (bitmap_ && !bitmap_->Empty() && size_t(bitmap_->RowBytes()) * size_t(bitmap_->Height()) >= LargePixelBuffer)
        spare_ = std::move(bitmap_);
    bitmap_.reset();
    // Clearing the remembered failure lets GetBitmap try again with the new data or settings.
    failed_.clear();
}

int TJPEGImage::scaledSize(int full) const {
    // The library's output size: the quotient rounded up.
    int denom = 1 << static_cast<int>(scale_);
    // With a divisor of 8, a width of 1001 gives (1001 + 7) / 8 = 126. The 64-bit sum cannot
    // overflow near the largest int.
    return static_cast<int>((int64_t(full) + denom - 1) / denom);
}

// A decoded bitmap gives its real size; without one the size is worked out from the header, so
// asking for it does not start a decode.
int TJPEGImage::Width() const {
    if (bitmap_) return bitmap_->Width();
    if (scale_ == TJPEGScale::jsFullSize && !sizeFlag_) return image_->Width;
    return scaledSize(image_->Width);
}

int TJPEGImage::Height() const {
    if (bitmap_) return bitmap_->Height();
    if (scale_ == TJPEGScale::jsFullSize && !sizeFlag_) return image_->Height;
    return scaledSize(image_->Height);
}

bool TJPEGImage::Empty() const {
    if (image_->Data && image_->Data->Size() > 0) return false;
    if (!bitmap_) return true;
    return bitmap_->Empty();
}

void TJPEGImage::loadJPEGBytes(TStream& s, int64_t n) {
    freshData();
    freeBitmap();
    auto data = std::make_unique<TMemoryStream>();
    if (n > 0) {
        data->SetSize(n);
        s.ReadBuffer(data->Memory(), n);
    }
    // Attached only after the read has succeeded; if the read throws, the image is left without
    // data. With n of 0 the stream exists but is empty, which counts as an empty picture.
    image_->Data = std::move(data);
    if (n > 0) {
        auto ctx = std::make_unique<DecodeCtx>();
        installErrorMgr(ctx->err);
        ctx->cinfo.err = &ctx->err.pub;
        HeaderInfo h;
        // Reading the header now makes a file that is no JPEG fail on loading and not at the first
        // drawing.
        int jr = runHeader(ctx.get(), image_->Data->Memory(), static_cast<unsigned long>(n), &h);
        if (jr != jrNone) {
            // The code lives inside ctx, so it is copied before ctx goes.
            int code = ctx->err.code;
            ctx.reset();
            freshData();
            paletteModified_ = true;
            changed();
            throw EJPEG(errorText(code));
        }
        image_->Width = h.width;
        image_->Height = h.height;
        image_->Grayscale = h.grey;
        image_->CMYK = h.cmyk;
        // A picture that came in several scans is also compressed progressively if it is encoded
        // again.
        ProgressiveEncoding = h.multiScan;
    }
    paletteModified_ = true;
    changed();
}

// Takes everything from the current position to the end of the stream. ReadData is the form for a
// JPEG embedded among other data.
void TJPEGImage::LoadFromStream(TStream& s) {
    int64_t pos = s.Position();
    int64_t n = s.Size() - pos;
    if (n < 0) n = 0;
    loadJPEGBytes(s, n);
}

void TJPEGImage::SaveToStream(TStream& s) const {
    // Compresses only if there are no bytes yet, so a loaded JPEG is written back unchanged,
    // without a second loss of quality. The cast is needed because the new bytes are kept in the
    // image.
    const_cast<TJPEGImage*>(this)->JPEGNeeded();
    if (image_->Data && image_->Data->Size() > 0) s.WriteBuffer(image_->Data->Memory(), image_->Data->Size());
}

std::unique_ptr<TBitmap> TJPEGImage::ToBitmap() const {
    return std::make_unique<TBitmap>(const_cast<TJPEGImage*>(this)->GetBitmap());
}

void TJPEGImage::AssignBitmap(const TBitmap& bmp) {
    // Leaves image_->Data null, the mark by which JPEGNeeded knows that the bitmap still has to be
    // compressed.
    freshData();
    freeBitmap();
    bitmap_ = std::make_unique<TBitmap>(bmp);
    changed();
}

void TJPEGImage::Assign(const TJPEGImage& src) {
    if (&src == this) return;
    // The compressed bytes are shared while the bitmap is copied. Scale, grayscale and the other
    // settings of the target stay as they are.
    image_ = src.image_;
    freeBitmap();
    if (src.bitmap_) bitmap_ = std::make_unique<TBitmap>(*src.bitmap_);
    // Copied after freeBitmap, which clears failed_.
    failed_ = src.failed_;
    changed();
}

void TJPEGImage::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }
void TJPEGImage::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of a JPEG image"); }

// Compares compressed bytes, not pixels: the same picture encoded at two qualities is unequal. An
// image not yet compressed equals only one that shares its data.
bool TJPEGImage::Equals(const TJPEGImage& other) const {
    if (image_ == other.image_) return true;
    const auto* a = image_->Data.get();
    const auto* b = other.image_->Data.get();
    if (!a || !b) return false;
    return a->Size() == b->Size() && std::memcmp(a->Memory(), b->Memory(), static_cast<size_t>(a->Size())) == 0;
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& r) { canvas.StretchDraw(r, GetBitmap()); }

void TJPEGImage::ReadData(TStream& s) {
    uint8_t len[4];
    s.ReadBuffer(len, 4);
    // A little-endian length put together byte by byte, independent of the machine: 10 27 00 00 in
    // hex is 10000.
    int64_t n = int64_t(len[0]) | int64_t(len[1]) << 8 | int64_t(len[2]) << 16 | int64_t(len[3]) << 24;
    // Checked before loadJPEGBytes allocates n bytes, so a wrong length cannot demand a huge
    // buffer, and the present picture is still untouched.
    if (n > s.Size() - s.Position()) throw EReadError("Stream read error");
    loadJPEGBytes(s, n);
}

void TJPEGImage::WriteData(TStream& s) const {
    int64_t n = image_->Data ? image_->Data->Size() : 0;
    uint8_t len[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    s.WriteBuffer(len, 4);
    if (n > 0) s.WriteBuffer(image_->Data->Memory(), n);
}

void TJPEGImage::SetGrayscale(bool v) {
    if (grayscale_ == v) return;
    // Comes before the new value is stored; the next GetBitmap then decodes with it. An equal
    // value returns above, so it costs no decode.
    dropDecoded();
    grayscale_ = v;
    paletteModified_ = true;
    changed();
}

void TJPEGImage::SetPerformance(TJPEGPerformance v) {
    if (performance_ == v) return;
    dropDecoded();
    performance_ = v;
    paletteModified_ = true;
    changed();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat v) {
    if (pixelFormat_ == v) return;
    dropDecoded();
    pixelFormat_ = v;
    paletteModified_ = true;
    changed();
}

void TJPEGImage::SetScale(TJPEGScale v) {
    if (scale_ == v) return;
    dropDecoded();
    scale_ = v;
    sizeFlag_ = true;
    changed();
}

std::vector<TColor> TJPEGImage::GetPalette() const {
    if (bitmap_) return bitmap_->Palette();
    return tempPal_;
}

// The palette is a wish for the next 8-bit decode. An existing bitmap is dropped only when its own
// palette differs.
void TJPEGImage::SetPalette(const std::vector<TColor>& pal) {
    if (pal == tempPal_) return;
    bool dropped = false;
    if (bitmap_ && bitmap_->Palette() != pal) {
        freeBitmap();
        dropped = true;
    }
    tempPal_ = pal;
    if (dropped) {
        paletteModified_ = true;
        changed();
    }
}

// The reference belongs to the image and is valid until the bitmap is dropped, for instance by a
// load or a changed setting.
TBitmap& TJPEGImage::GetBitmap() {
    if (bitmap_) return *bitmap_;
    // A failed decode is remembered, so repeated painting of a damaged picture raises the same
    // error without decoding again.
    if (!failed_.empty()) throw EJPEG(failed_);
    if (!image_->Data || image_->Data->Size() == 0) {
        bitmap_ = std::make_unique<TBitmap>();
        return *bitmap_;
    }

    DecodeSettings s;
    s.data = image_->Data->Memory();
    s.size = static_cast<unsigned long>(image_->Data->Size());
    s.scaleDenom = 1u << static_cast<unsigned>(scale_);
    s.smoothing = Smoothing;
    s.grayscale = grayscale_;
    s.quantize = pixelFormat_ == TJPEGPixelFormat::jf8Bit;
    s.fast = performance_ == TJPEGPerformance::jpBestSpeed;
    s.progressiveDisplay = ProgressiveDisplay;
    s.cmyk = image_->CMYK;
    // s.palBGR points into this vector, so it must live until runSetup has copied the colours into
    // the library's map.
    std::vector<uint8_t> palBGR;
    bool allowPalette = true;
    if (!tempPal_.empty()) {
        if (pixelFormat_ == TJPEGPixelFormat::jf8Bit) {
            for (TColor c : tempPal_) {
                palBGR.push_back(static_cast<uint8_t>(GetBValue(c)));
                palBGR.push_back(static_cast<uint8_t>(GetGValue(c)));
                palBGR.push_back(static_cast<uint8_t>(GetRValue(c)));
            }
            s.palBGR = palBGR.data();
            s.palCount = static_cast<int>(tempPal_.size());
            allowPalette = false;
        } else {
            // Outside 8-bit mode a requested palette has no use and is forgotten.
            tempPal_.clear();
        }
    }
    // Memory the library may take for whole-picture buffers (progressive
    // coefficients, the two-pass quantiser): bounded by the pixel cap.
    int64_t mem = MaxPixels * 8 + (int64_t(64) << 20);
    s.maxMemory = mem > int64_t(0x7FFFFFFF) * 4 ? long(int64_t(0x7FFFFFFF) * 4) : static_cast<long>(mem);

    auto ctx = std::make_unique<DecodeCtx>();
    installErrorMgr(ctx->err);
    ctx->cinfo.err = &ctx->err.pub;
    installProgress(ctx->prog, ctx->err, &OnProgress, true);
    auto result = std::make_unique<DecodeResult>();

    // Frees the decoder, so callers build their text from ctx beforehand. It also sends the ending
    // event that matches the starting one.
    auto fail = [&](const std::string& text) {
        ctx.reset();
        bitmap_.reset();
        failed_ = text;
        reportStage(OnProgress, TProgressStage::psEnding, 0, paletteModified_);
        if (paletteModified_) changed();
    };

    reportStage(OnProgress, TProgressStage::psStarting, 0, false);
    if (runSetup(ctx.get(), &s, result.get()) != jrNone) {
        std::string text = errorText(ctx->err.code);
        fail(text);
        throw EJPEG(text);
    }
    // The product is formed in 64 bits and tested before any pixel memory is taken.
    if (int64_t(result->width) * result->height > MaxPixels) {
        fail("Out of system resources");
        throw EOutOfResources("Out of system resources");
    }
    bool cmykRows = result->components == 4;
    TPixelFormat pf = (ctx->cinfo.quantize_colors || result->grey) ? TPixelFormat::pf8bit
                      : cmykRows                                    ? TPixelFormat::pf32bit
                                                                    : TPixelFormat::pf24bit;
    if (!result->known) {
        std::string text = errorText(JERR_CONVERSION_NOTIMPL);
        fail(text);
        throw EJPEG(text);
    }
    // The memory of the last picture decoded here is used again when this
    // one has the same size and format (no fresh pages to fault in).
    std::unique_ptr<TBitmap> spare = std::move(spare_);
    const bool reuse = spare && spare->PixelFormat() == pf && spare->Width() == int(result->width) &&
                       spare->Height() == int(result->height);
    if (!reuse) spare.reset();
    auto bmp = std::make_unique<TBitmap>(0, 0, pf);
    if (reuse)
        bmp->SetSizeReusing(static_cast<int>(result->width), static_cast<int>(result->height), *spare);
    else
        bmp->SetSize(static_cast<int>(result->width), static_cast<int>(result->height));
    spare.reset();
    if (pf == TPixelFormat::pf8bit && !allowPalette) bmp->SetPalette(tempPal_);
    // One entry more than needed, so the table is never empty.
    std::vector<uint8_t*> rows(result->height + 1u, nullptr);
    for (unsigned y = 0; y < result->height; ++y) rows[y] = bmp->ScanLine(static_cast<int>(y));

    int jr = runDecode(ctx.get(), rows.data(), cmykRows, CMYKInverted, result.get());
    // A handler exception other than EAbort arrives as jrAbort with failure set, so both have to
    // be tested. The pointer is copied because fail destroys ctx.
    if (jr == jrError || ctx->prog.failure) {
        std::exception_ptr other = ctx->prog.failure;
        std::string text = errorText(ctx->err.code);
        fail(text);
        if (other) {
            // The handler's own exception says nothing about the picture, so it is not remembered
            // and the next call decodes again.
            failed_.clear();
            std::rethrow_exception(other);
        }
        throw EJPEG(text);
    }
    // Rows an aborted decode did not reach are black, as in new memory.
    if (reuse && jr == jrAbort && !result->allRows)
        for (int y = static_cast<int>(ctx->cinfo.output_scanline); y < bmp->Height(); ++y)
            std::memset(bmp->ScanLine(y), 0, static_cast<size_t>(bmp->RowBytes()));
    // The library's own colours become the palette. cmap holds blue first, so index 2 is red.
    if (pf == TPixelFormat::pf8bit && allowPalette && result->colors > 0) {
        std::vector<TColor> pal(static_cast<size_t>(result->colors));
        for (int i = 0; i < result->colors; ++i)
            pal[static_cast<size_t>(i)] = RGB(result->cmap[i][2], result->cmap[i][1], result->cmap[i][0]);
        bmp->SetPalette(pal);
        paletteModified_ = true;
    }
    bmp->Changed();
    // Stored only now, so an exception during decoding leaves no half-made bitmap, and a handler
    // for the ending event already sees the new one.
    bitmap_ = std::move(bmp);
    // An abort from the progress handler ends the decode quietly, keeping the
    // rows decoded so far.
    ctx.reset();
    reportStage(OnProgress, TProgressStage::psEnding, jr == jrAbort ? 0 : 100, paletteModified_);
    if (paletteModified_) changed();
    return *bitmap_;
}

namespace {
// The held bitmap as 24-bit BGR rows, converted once per format.
std::unique_ptr<TBitmap> to24(const TBitmap& src) {
    if (src.PixelFormat() == TPixelFormat::pf24bit) return std::make_unique<TBitmap>(src);
    auto out = std::make_unique<TBitmap>(src.Width(), src.Height(), TPixelFormat::pf24bit);
    int w = src.Width();
    if (src.PixelFormat() == TPixelFormat::pf32bit || src.PixelFormat() == TPixelFormat::pfDevice) {
        for (int y = 0; y < src.Height(); ++y) {
            const uint8_t* s = src.ScanLine(y);
            uint8_t* d = out->ScanLine(y);
            for (int x = 0; x < w; ++x) {
                // The first three bytes are already B, G and R; the fourth is dropped.
                d[3 * x] = s[4 * x];
                d[3 * x + 1] = s[4 * x + 1];
                d[3 * x + 2] = s[4 * x + 2];
            }
        }
    } else if (src.PixelFormat() == TPixelFormat::pf8bit) {
        const auto& pal = src.Palette();
        for (int y = 0; y < src.Height(); ++y) {
            const uint8_t* s = src.ScanLine(y);
            uint8_t* d = out->ScanLine(y);
            for (int x = 0; x < w; ++x) {
                // An index beyond the palette becomes black instead of reading past its end.
                TColor c = s[x] < pal.size() ? pal[s[x]] : clBlack;
                d[3 * x] = static_cast<uint8_t>(GetBValue(c));
                d[3 * x + 1] = static_cast<uint8_t>(GetGValue(c));
                d[3 * x + 2] = static_cast<uint8_t>(GetRValue(c));
            }
        }
    } else {
        // Any other format is left to the bitmap's own conversion, on the copy.
        out->Assign(src);
        out->SetPixelFormat(TPixelFormat::pf24bit);
    }
    return out;
}
}  // namespace

void TJPEGImage::Compress() {
    auto ctx = std::make_unique<EncodeCtx>();
    installErrorMgr(ctx->err);
    ctx->cinfo.err = &ctx->err.pub;
    installProgress(ctx->prog, ctx->err, &OnProgress, false);
    // Existing bytes may be shared with other images, which keep theirs when this image moves to a
    // new object.
    if (image_->Data) freshData();
    image_->Data = std::make_unique<TMemoryStream>();
    // An empty picture ends with data that exists but has no bytes, and sends no progress events.
    if (!bitmap_ || bitmap_->Width() == 0 || bitmap_->Height() == 0) return;
    image_->Width = bitmap_->Width();
    image_->Height = bitmap_->Height();
    // Must stay alive until runEncode returns, since the row table points into it.
    std::unique_ptr<TBitmap> tmp = to24(*bitmap_);
    std::vector<uint8_t*> rows(static_cast<size_t>(tmp->Height()) + 1u, nullptr);
    for (int y = 0; y < tmp->Height(); ++y) rows[static_cast<size_t>(y)] = tmp->ScanLine(y);
    EncodeSettings s;
    s.width = tmp->Width();
    s.height = tmp->Height();
    s.quality = CompressionQuality;
    s.grayscale = grayscale_;
    s.progressive = ProgressiveEncoding;
    if (grayscale_) image_->Grayscale = true;

    reportStage(OnProgress, TProgressStage::psStarting, 0, false);
    int jr = runEncode(ctx.get(), rows.data(), &s);
    if (jr != jrNone || ctx->prog.failure) {
        // Nothing half-written is kept: the data stays empty.
        std::exception_ptr other = ctx->prog.failure;
        int code = ctx->err.code;
        ctx.reset();
        image_->Data = std::make_unique<TMemoryStream>();
        reportStage(OnProgress, TProgressStage::psEnding, 0, false);
        if (other) std::rethrow_exception(other);
        // Unlike an aborted decode, which keeps its rows, an aborted compress is raised to the
        // caller, because part of a JPEG is of no use.
        if (jr == jrAbort) throw EAbort();
        throw EJPEG(errorText(code));
    }
    // Copies the finished bytes out of the library's buffer, which ctx frees.
    image_->Data->WriteBuffer(ctx->out, static_cast<int64_t>(ctx->outSize));
    image_->Data->SetPosition(0);
    reportStage(OnProgress, TProgressStage::psEnding, 100, false);
}

void TJPEGImage::JPEGNeeded() {
    // Only a null Data triggers the work; data that exists, even with no bytes, is left alone.
    if (!image_->Data) Compress();
}

}  // namespace orv
