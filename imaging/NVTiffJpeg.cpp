// JPEG-compressed TIFF strips on libjpeg.
//
// libjpeg reports a fatal error through error_exit, which must not return:
// ours jumps back with longjmp to the run function that called the library.
// All of that stays in this file: each run function sets its own jump
// point, holds only plain data and calls the library; the decoder around it
// turns a jump into ENVFormatCodecs with the library's message.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "imaging/NVFormatGraphic.h"
#include "imaging/NVTiffCodecs.h"

namespace orv {

using namespace NVTiffCodecs;

namespace {

// How a run function ended. The run functions return these instead of throwing, and StartDecoding
// and Decode turn them into exceptions once the library call is over.
enum Outcome : int {
    rOk = 0,
    rLibraryError,
    rBogusTables,
    rNoImage,
    rStripSize,
    rComponents,
    rPrecision,
    rSampling,
    rFractional,
};

// pub must stay the first member: the library only knows the jpeg_error_mgr, and the callbacks
// cast its address back to ErrorMgr.
struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Warnings noted while the library runs, passed on after it returns.
    int warnings;
    char lastWarning[JMSG_LENGTH_MAX];
    bool endOfInput;
};

// As with ErrorMgr, pub comes first so that initSource can cast d->src back and reach data and
// size.
struct SourceMgr {
    jpeg_source_mgr pub;
    const JOCTET* data;
    size_t size;
};

// Lives at file scope because the library goes on reading these bytes after fillInput has
// returned.
const JOCTET endOfImage[2] = {0xFF, 0xD9};

void errorExit(j_common_ptr c) {
    auto* e = reinterpret_cast<ErrorMgr*>(c->err);
    c->err->format_message(c, e->message);
    // The message is formatted into the ErrorMgr before the jump, so it is still there when the
    // decoder builds its exception from it.
    std::longjmp(e->jump, rLibraryError);
}

// Negative levels are warnings about damaged data. Each one is counted, but only the text of the
// latest is kept.
void emitMessage(j_common_ptr c, int level) {
    if (level >= 0) return;  // trace messages
    auto* e = reinterpret_cast<ErrorMgr*>(c->err);
    ++e->warnings;
    c->err->format_message(c, e->lastWarning);
}

void initSource(j_decompress_ptr d) {
    auto* s = reinterpret_cast<SourceMgr*>(d->src);
    s->pub.next_input_byte = s->data;
    s->pub.bytes_in_buffer = s->size;
}

// Asked for more data than there is: an end-of-image marker ends it.
boolean fillInput(j_decompress_ptr d) {
    auto* e = reinterpret_cast<ErrorMgr*>(d->err);
    e->endOfInput = true;
    d->src->next_input_byte = endOfImage;
    d->src->bytes_in_buffer = 2;
    return TRUE;
}

// A skip past the end counts as running out of input. Skipping exactly the bytes left just empties
// the buffer, and the next read then calls fillInput.
void skipInput(j_decompress_ptr d, long n) {
    if (n <= 0) return;
    if (size_t(n) > d->src->bytes_in_buffer) {
        fillInput(d);
        return;
    }
    d->src->next_input_byte += n;
    d->src->bytes_in_buffer -= size_t(n);
}

void termSource(j_decompress_ptr) {}

}  // namespace

// cinfo holds pointers to err and src in the same object, so a TState must stay at one address
// while the library uses it.
struct TTIFFJPEGDecoder::TState {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    SourceMgr src;
    // Set once jpeg_create_decompress has returned, so that runDestroy doesn't destroy an object
    // that was never set up.
    bool created = false;
};

namespace {

// What the strip must be.
struct StripWant {
    unsigned width, height, components, precision, hSampling, vSampling;
    bool together;  // samples stored together
    J_COLOR_SPACE in, out;
    // lines is the number of rows that dest has room for, which may differ from the height
    // expected in the JPEG header.
    size_t rowBytes, lines;
    unsigned char* dest;
};

void setSource(TTIFFJPEGDecoder::TState* s, const uint8_t* data, size_t size) {
    s->src.data = data;
    s->src.size = size;
    s->src.pub.init_source = initSource;
    s->src.pub.fill_input_buffer = fillInput;
    s->src.pub.skip_input_data = skipInput;
    s->src.pub.resync_to_restart = jpeg_resync_to_restart;
    s->src.pub.term_source = termSource;
    // The buffer starts empty here; initSource fills in the real pointer and size when
    // jpeg_read_header begins.
    s->src.pub.bytes_in_buffer = 0;
    s->src.pub.next_input_byte = nullptr;
    s->cinfo.src = &s->src.pub;
}

int runCreate(TTIFFJPEGDecoder::TState* s, const uint8_t* tables, size_t tablesSize) {
    if (setjmp(s->err.jump)) return rLibraryError;
    jpeg_create_decompress(&s->cinfo);
    s->created = true;
    if (tablesSize > 0) {
        setSource(s, tables, tablesSize);
        // FALSE allows a stream without an image. Tables read here stay in cinfo and serve the
        // strips decoded later, which may leave out their own.
        if (jpeg_read_header(&s->cinfo, FALSE) != JPEG_HEADER_TABLES_ONLY) return rBogusTables;
    }
    return rOk;
}

int runStrip(TTIFFJPEGDecoder::TState* s, const uint8_t* data, size_t size, const StripWant* w, size_t* linesDone) {
    j_decompress_ptr c = &s->cinfo;
    // After a jump only c and s are used, both unchanged since setjmp; other locals could hold
    // indeterminate values. linesDone isn't written on this path and keeps the caller's 0.
    if (setjmp(s->err.jump)) {
        jpeg_abort_decompress(c);
        return rLibraryError;
    }
    // Returns the object to its start state, which jpeg_read_header needs, while keeping the
    // tables already loaded.
    jpeg_abort_decompress(c);
    setSource(s, data, size);
    if (jpeg_read_header(c, TRUE) != JPEG_HEADER_OK) return rNoImage;
    int bad = rOk;
    if (c->image_width != w->width || c->image_height != w->height)
        bad = rStripSize;
    else if (unsigned(c->num_components) != w->components)
        bad = rComponents;
    else if (unsigned(c->data_precision) != w->precision)
        bad = rPrecision;
    else {
        const jpeg_component_info* ci = c->comp_info;
        if (w->together) {
            if (unsigned(ci[0].h_samp_factor) != w->hSampling || unsigned(ci[0].v_samp_factor) != w->vSampling)
                bad = rSampling;
            // Only the first component may be subsampled relative to the others: with
            // YCbCrSubSampling 2,2 the factors must be 2x2, 1x1, 1x1.
            for (int i = 1; i < c->num_components; ++i)
                if (ci[i].h_samp_factor != 1 || ci[i].v_samp_factor != 1) bad = rSampling;
        } else if (ci[0].h_samp_factor != 1 || ci[0].v_samp_factor != 1) {
            bad = rSampling;
        }
    }
    if (bad != rOk) {
        jpeg_abort_decompress(c);
        return bad;
    }
    // Replaces the library's own guess at the colour space. It must happen after the header is
    // read and before jpeg_start_decompress, which sets up the conversion.
    c->jpeg_color_space = w->in;
    c->out_color_space = w->out;
    jpeg_start_decompress(c);
    // The output size is settled only after the start. This check keeps a scanline from running
    // past its row: 100 pixels of 3 components need rowBytes of at least 300.
    if (size_t(c->output_width) * size_t(c->output_components) > w->rowBytes) {
        jpeg_abort_decompress(c);
        return rStripSize;
    }
    size_t done = 0;
    const size_t lines = std::min<size_t>(w->lines, c->output_height);
    while (done < lines) {
        JSAMPROW row = w->dest + done * w->rowBytes;
        if (jpeg_read_scanlines(c, &row, 1) != 1) break;
        ++done;
    }
    *linesDone = done;
    // jpeg_finish_decompress raises an error while scanlines are still unread, so a strip stopped
    // early is aborted instead.
    if (c->output_scanline < c->output_height)
        jpeg_abort_decompress(c);
    else
        jpeg_finish_decompress(c);
    return rOk;
}

void runDestroy(TTIFFJPEGDecoder::TState* s) {
    if (s->created) jpeg_destroy_decompress(&s->cinfo);
    s->created = false;
}

}  // namespace

TTIFFJPEGDecoder::TTIFFJPEGDecoder(const TImageProperties& properties) : props_(properties) {}

TTIFFJPEGDecoder::~TTIFFJPEGDecoder() {
    if (state_) runDestroy(state_.get());
}

// Any earlier state is destroyed first, so a restart also drops tables loaded before.
void TTIFFJPEGDecoder::StartDecoding() {
    if (state_) runDestroy(state_.get());
    state_ = std::make_unique<TState>();
    TState* s = state_.get();
    std::memset(&s->err, 0, sizeof s->err);
    // The error manager must be in place before runCreate, because creating the object can already
    // fail through it. jpeg_std_error fills in the defaults, and the two callbacks then replace
    // theirs.
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = errorExit;
    s->err.pub.emit_message = emitMessage;
    const int r = runCreate(s, props_.JPEGTables.data(), props_.JPEGTables.size());
    if (r == rLibraryError) throw ENVFormatCodecs(s->err.message);
    if (r == rBogusTables) throw ENVFormatCodecs(JPEGBogusTables);
}

void TTIFFJPEGDecoder::FinishDecoding() {
    if (state_) runDestroy(state_.get());
    state_.reset();
}

// Decodes one strip and returns the bytes written as whole rows. Neither source nor dest is
// advanced.
size_t TTIFFJPEGDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    if (!state_) StartDecoding();
    TState* s = state_.get();
    const size_t rowBytes = props_.RowBytes;
    const size_t out = unpackedSize > 0 ? size_t(unpackedSize) : 0;
    // With rowBytes 300, an unpackedSize of 900 gives 3 lines, while 1000 is refused.
    if (rowBytes == 0 || out % rowBytes != 0) throw ENVFormatCodecs(JPEGFractionalLine);

    const bool together = props_.PlanarConfiguration != 2;
    const uint32_t rowsLeft = props_.Height > props_.RowsDone ? props_.Height - props_.RowsDone : 0;
    uint32_t perStrip = rowsLeft;
    // Strips beyond the end of the list use its last entry, so a single value serves them all.
    if (!props_.RowsPerStrip.empty())
        perStrip = props_.RowsPerStrip[std::min<size_t>(props_.StripIndex, props_.RowsPerStrip.size() - 1)];
    StripWant w{};
    w.width = props_.Width;
    // The last strip may be shorter: with Height 100, RowsPerStrip 32 and RowsDone 96, the JPEG
    // must be 4 rows high.
    w.height = std::min(rowsLeft, perStrip);
    w.components = together ? props_.SamplesPerPixel : 1;
    w.precision = props_.BitsPerSample;
    w.hSampling = props_.YCbCrSubSampling.size() >= 2 ? props_.YCbCrSubSampling[0] : 1;
    w.vSampling = props_.YCbCrSubSampling.size() >= 2 ? props_.YCbCrSubSampling[1] : 1;
    w.together = together;
    switch (w.components) {
    case 1: w.in = w.out = JCS_GRAYSCALE; break;
    case 3:
        w.in = props_.ColorLayout == TColorLayout::csYCbCr ? JCS_YCbCr : JCS_RGB;
        // Three-component pixels are written in blue, green, red order, whether the strip holds
        // YCbCr or RGB.
        w.out = JCS_EXT_BGR;
        break;
    case 4: w.in = w.out = JCS_CMYK; break;
    default: w.in = w.out = JCS_UNKNOWN; break;
    }
    w.rowBytes = rowBytes;
    w.lines = out / rowBytes;
    w.dest = dest;

    s->err.warnings = 0;
    s->err.endOfInput = false;
    size_t lines = 0;
    const int r = runStrip(s, source, packedSize > 0 ? size_t(packedSize) : 0, &w, &lines);
    // Warnings are reported before the outcome is examined, so they are heard even when the strip
    // then fails.
    if (s->err.endOfInput && OnWarning) OnWarning(JPEGUnexpectedEnd);
    if (s->err.warnings > 0 && OnWarning) OnWarning(s->err.lastWarning);
    switch (r) {
    case rOk: break;
    case rLibraryError: throw ENVFormatCodecs(s->err.message);
    case rStripSize: throw ENVFormatCodecs(JPEGStripSize);
    case rComponents: throw ENVFormatCodecs(JPEGComponentCount);
    case rPrecision: throw ENVFormatCodecs(JPEGPrecision);
    case rSampling: throw ENVFormatCodecs(JPEGSampling);
    default: throw ENVFormatCodecs(JPEGStripSize);
    }
    return lines * rowBytes;
}

}  // namespace orv
