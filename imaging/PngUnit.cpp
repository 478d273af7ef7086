/*
 * Moves PNG pictures between streams, the row table of a TPngImage and a TBitmap, with libpng
 * doing the coding. A read checks the chunk lengths, reads the header, weighs the size against the
 * pixel limit and the stream's length, sets the transformations, and only then allocates rows and
 * decodes; each step relies on the ones before it. The decoded rows hold inverted alpha, which the
 * drawing kernels expect, while a saved bitmap gets alpha in the file's own sense. A TPngIo
 * carries the stream into the call-backs and the first error text back out, where it becomes an
 * exception. File saves go through a TAtomicFileStream that is committed only after the writer
 * reports success.
 */
#include "imaging/PngUnit.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <new>

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

namespace orv {

// ---------------------------------------------------------------------------
// The library boundary. Everything that can make libpng jump (png_error from
// the library or from our I/O call-backs) runs inside the small functions
// below that own a setjmp; they hold no object with a destructor, and the
// C++ objects of a read or write live in their callers, outside the jump.
// Call-backs catch our exceptions before handing control back to the
// library, so no exception ever crosses libpng's C frames.
// ---------------------------------------------------------------------------

namespace {

// Handed to libpng twice, as the error pointer and as the I/O pointer, so both kinds of call-back
// reach the same object. It must outlive the library's structures.
struct TPngIo {
    TStream* Stream;
    // An empty string means no error noted yet; noteMessage relies on the zero first byte its
    // creators set.
    char Message[160];
};

// Keeps the first message only, since later ones tend to be consequences of it. Text beyond 159
// characters is cut, and the last byte is set by hand because strncpy does not terminate a string
// that fills its space.
void noteMessage(TPngIo* io, const char* msg) {
    if (!io || io->Message[0]) return;
    std::strncpy(io->Message, msg ? msg : "unknown error", sizeof io->Message - 1);
    io->Message[sizeof io->Message - 1] = '\0';
}

// The jump carries nothing but the value 1, so the text has to be stored before it. libpng
// requires that this function never returns.
void onError(png_structp png, png_const_charp msg) {
    noteMessage(static_cast<TPngIo*>(png_get_error_ptr(png)), msg);
    png_longjmp(png, 1);
}

// With no warning call-back libpng would print to stderr; this one drops the text and lets
// decoding go on.
void onWarning(png_structp, png_const_charp) {}

void readData(png_structp png, png_bytep data, size_t length) {
    auto* io = static_cast<TPngIo*>(png_get_io_ptr(png));
    // Starts as a failure, so only a Read that returns the full length passes the test below.
    int64_t got = -1;
    try {
        got = io->Stream->Read(data, static_cast<int64_t>(length));
    } catch (...) {
        got = -1;
    }
    // Raised after the catch block has ended: png_error jumps, and leaving a handler by longjmp
    // would skip the exception's clean-up. A short count and a thrown exception end the same way.
    if (got != static_cast<int64_t>(length)) png_error(png, "the file is truncated");
}

void writeData(png_structp png, png_bytep data, size_t length) {
    auto* io = static_cast<TPngIo*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        io->Stream->WriteBuffer(data, static_cast<int64_t>(length));
    } catch (...) {
        ok = false;
    }
    // As in readData, the jump waits until the handler is finished.
    if (!ok) png_error(png, "the file cannot be written");
}

// Does nothing but must exist: given a null flush function, libpng falls back on its own, which
// treats the I/O pointer as a FILE.
void flushData(png_structp) {}

// What the header step learns.
struct TPngHeader {
    // The File fields and Interlace describe the data as stored and feed the size estimate; Depth,
    // ColorType and RowBytes describe the rows after the transformations and are filled by
    // readTransforms.
    png_uint_32 Width, Height;
    int FileDepth, FileColorType, Interlace;
    int Depth, ColorType;
    size_t RowBytes;
};

// Reads the chunks up to the image data and the header's fields. False
// when the library failed.
bool readInfo(png_structp png, png_infop info, TPngIo* io, png_uint_32 limit, TPngHeader* h) {
    // Each step sets its own jump target, because a jump to one whose function has already
    // returned is undefined.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, io, readData);
    // The limits must be in place before png_read_info, which parses the header and applies them
    // to width and height separately; the caller checks the product.
    png_set_user_limits(png, limit, limit);
    // Caps the memory for one chunk at 8 MiB (8 * 1048576 bytes).
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    png_uint_32 w = 0, ht = 0;
    int depth = 0, ctype = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &ht, &depth, &ctype, &interlace, nullptr, nullptr);
    h->Width = w;
    h->Height = ht;
    h->FileDepth = depth;
    h->FileColorType = ctype;
    h->Interlace = interlace;
    return true;
}

// Asks for the transformations and reports the picture's shape after them.
bool readTransforms(png_structp png, png_infop info, TPngHeader* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int depth = h->FileDepth, ctype = h->FileColorType;
    // An alpha of 0 becomes opaque, 255 fully transparent.
    png_set_invert_alpha(png);
    // Palette indexes become RGB, so no palette picture should reach the kernels. A 4-bit palette
    // picture with a tRNS chunk ends up as 8-bit RGBA, 4 bytes per pixel.
    if (ctype == PNG_COLOR_TYPE_PALETTE && depth <= 8) png_set_expand(png);
    if (ctype == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
    // Turns transparency given by a tRNS chunk into a real alpha channel, so grey becomes grey
    // with alpha and RGB becomes RGBA.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
    if (depth < 8) png_set_packing(png);
    // PNG stores 16-bit samples high byte first; to8 reads them low byte first.
    if (depth == 16) png_set_swap(png);
    png_set_interlace_handling(png);
    // Every png_set call has to come before this one, which fixes the row layout; the queries
    // below then return the transformed values instead of the stored ones.
    png_read_update_info(png, info);
    png_uint_32 w = 0, ht = 0;
    int newDepth = 0, newType = 0;
    png_get_IHDR(png, info, &w, &ht, &newDepth, &newType, nullptr, nullptr, nullptr);
    h->Depth = newDepth;
    h->ColorType = newType;
    h->RowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readImage(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Runs all passes of an interlaced picture over the same rows, so the whole row table must
    // exist beforehand. The closing chunks are not read, so the stream is not left at the end of
    // the PNG.
    png_read_image(png, rows);
    return true;
}

// Plain pointers borrowed from WritePNGStream, which keeps the rows and the text alive for the
// whole call, so a jump out of writeImage has nothing to release.
struct TPngWriteJob {
    png_uint_32 Width, Height;
    int Depth, ColorType;
    png_bytepp Rows;
    png_charp Software;
};

bool writeImage(png_structp png, png_infop info, TPngIo* io, const TPngWriteJob* job) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, io, writeData, flushData);
    png_set_IHDR(png, info, job->Width, job->Height, job->Depth, job->ColorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_text text;
    // Fields not set below must be zero or null, not stack garbage.
    std::memset(&text, 0, sizeof text);
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<png_charp>("Software");
    text.text = job->Software;
    text.text_length = std::strlen(job->Software);
    // The text has to be attached before png_write_info for the chunk to be written ahead of the
    // picture data.
    png_set_text(png, info, &text, 1);
    png_write_info(png, info);
    if (job->Rows) {
        // The rows hold 16-bit samples low byte first, as the reader leaves them; PNG wants the
        // high byte first.
        if (job->Depth == 16) png_set_swap(png);
        png_write_image(png, job->Rows);
        png_write_end(png, info);
        png_write_flush(png);
    }
    return true;
}

// Frees the library's structures whichever way a read or write ends.
struct TReadStructs {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~TReadStructs() {
        // Info may still be null when its creation failed after Png was made. A copy of this
        // struct would free the same pointers a second time.
        if (Png) png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
    }
};

struct TWriteStructs {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    ~TWriteStructs() {
        if (Png) png_destroy_write_struct(&Png, Info ? &Info : nullptr);
    }
};

std::string readError(const std::string& name, const char* detail) {
    return "Error Reading File " + name + "! (" + (detail && *detail ? detail : "damaged data") + ")";
}

// The chunks before the image data, walked from the stream's position: true
// when each of them lies wholly inside the stream. libpng allocates a
// chunk's declared length before reading it, so a length the file cannot
// hold is refused here. The stream is put back where it was.
bool chunksBeforeDataFit(TStream& s) {
    const int64_t start = s.Position();
    const int64_t size = s.Size();
    // Skips the 8-byte signature, which is not examined here; libpng checks it.
    int64_t at = start + 8;
    bool fit = true;
    for (;;) {
        uint8_t head[8];
        s.SetPosition(at);
        if (s.Read(head, 8) != 8) break;  // libpng reports the short file
        // The length is big-endian: bytes 00 00 01 00 give 256.
        const uint32_t len = (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) | (uint32_t(head[2]) << 8) | head[3];
        if (std::memcmp(head + 4, "IDAT", 4) == 0) break;
        // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each. With size
        // 100 and a chunk at 33, a length of 50 needs 62 of the 67 bytes left and passes, while 56
        // needs 68 and fails. Widening to 64 bits keeps the sum from wrapping.
        if (len > 0x7FFFFFFFu || int64_t(len) + 12 > size - at) {
            fit = false;
            break;
        }
        // Moves on by at least 12, so the loop ends at IDAT, at a bad length or at the end of the
        // stream.
        at += 12 + int64_t(len);
    }
    s.SetPosition(start);
    return fit;
}

// Samples per pixel of a colour type.
int channels(int colorType) {
    // Serves both the stored type and the transformed one, so the palette case counts here for the
    // size estimate made before expansion.
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // palette index
    }
}

}  // namespace

// ---- image state ----

void TPngImage::Clear() {
    Width = Height = BitDepth = ColorType = BytesPerPixel = 0;
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
    Buffer.clear();
    Buffer.shrink_to_fit();
    Rows.clear();
    Rows.shrink_to_fit();
}

void AllocRows(TPngImage& img) {
    img.Buffer.clear();
    img.Rows.clear();
    // A size that is not positive leaves the row table empty, which is what Empty() tests.
    if (img.Width <= 0 || img.Height <= 0 || img.BytesPerPixel <= 0) return;
    // Checked before the byte counts are formed; the product of two ints fits in 64 bits.
    if (int64_t(img.Width) * img.Height > MaxPicturePixels) throw EOutOfResources("Out of system resources");
    const size_t row = size_t(img.Width) * size_t(img.BytesPerPixel);
    try {
        img.Buffer.assign(row * size_t(img.Height), 0);
        img.Rows.resize(size_t(img.Height));
    } catch (const std::bad_alloc&) {
        img.Buffer.clear();
        img.Rows.clear();
        throw EOutOfResources("Out of system resources");
    }
    // The pointers go into Buffer, so they hold only while it is not resized; a change of size or
    // layout needs another AllocRows.
    for (size_t i = 0; i < img.Rows.size(); ++i) img.Rows[i] = img.Buffer.data() + i * row;
}

// ---- reading ----

void ReadPNGStream(TStream& s, const std::string& name, TPngImage& img, int64_t maxPixels) {
    img.Clear();
    // Declared before the structures so that it is destroyed after them.
    TPngIo io{&s, {0}};
    TReadStructs st;
    st.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
    if (!st.Png) return;
    st.Info = png_create_info_struct(st.Png);
    if (!st.Info) return;

    if (!chunksBeforeDataFit(s)) throw EInvalidGraphic(readError(name, "the file is truncated"));
    TPngHeader h{};
    // A side longer than maxPixels cannot pass the product check either, so the same number limits
    // each side, kept between 1 and PNG's largest size of 2^31 - 1.
    const png_uint_32 limit = static_cast<png_uint_32>(std::clamp<int64_t>(maxPixels, 1, 0x7FFFFFFF));
    if (!readInfo(st.Png, st.Info, &io, limit, &h)) throw EInvalidGraphic(readError(name, io.Message));

    // Both checks come before the library sizes its row buffers.
    if (h.Width == 0 || h.Height == 0 || int64_t(h.Width) * int64_t(h.Height) > maxPixels)
        throw EInvalidGraphic(readError(name, "the picture is too large"));
    // Deflate packs at most 1032 bytes into one: rows that need more than
    // that of the file's size cannot be in it, whatever the header says.
    const uint64_t fileRow = (uint64_t(h.Width) * uint64_t(channels(h.FileColorType)) * uint64_t(h.FileDepth) + 7) / 8;
    // Each row carries one extra filter byte: 10 pixels of 1 bit take 2 bytes plus 1, so 3.
    // Interlaced data is allowed double, as its passes add filter bytes and padding.
    const uint64_t raw = (fileRow + 1) * uint64_t(h.Height) * (h.Interlace ? 2 : 1);
    // The 65536 is slack for small files. A stream of 1000 bytes may claim up to 1000 * 1032 +
    // 65536 = 1097536 bytes of rows.
    if (raw > uint64_t(std::max<int64_t>(s.Size(), 0)) * 1032 + 65536)
        throw EInvalidGraphic(readError(name, "the file is truncated"));

    if (!readTransforms(st.Png, st.Info, &h)) throw EInvalidGraphic(readError(name, io.Message));
    const int bpp = static_cast<int>(h.RowBytes / h.Width);
    // Computed from type and depth and compared with what the library reports: 16-bit RGBA must
    // give 4 * 2 = 8 bytes per pixel. The kernels step by this figure, so a disagreement is
    // refused before anything is allocated.
    const int expect = channels(h.ColorType) * (h.Depth == 16 ? 2 : 1);
    if (h.Depth < 8 || h.ColorType == PNG_COLOR_TYPE_PALETTE || bpp != expect ||
        h.RowBytes != size_t(h.Width) * size_t(bpp))
        throw EInvalidGraphic(readError(name, "unsupported pixel layout"));

    img.Width = static_cast<int>(h.Width);
    img.Height = static_cast<int>(h.Height);
    img.BitDepth = h.Depth;
    img.ColorType = h.ColorType;
    img.BytesPerPixel = bpp;
    try {
        AllocRows(img);
    } catch (...) {
        img.Clear();
        throw;
    }
    if (!readImage(st.Png, img.Rows.data())) {
        // The rows may be partly filled by now, so they are dropped before the error goes out.
        img.Clear();
        throw EInvalidGraphic(readError(name, io.Message));
    }
}

void ReadPNG(const std::string& fileName, TPngImage& img) {
    img.Clear();
    std::unique_ptr<TFileStream> f;
    // Covers the opening only; errors raised while reading keep their own type.
    try {
        f = std::make_unique<TFileStream>(fileName, TFileMode::fmOpenRead);
    } catch (const EStreamError&) {
        throw EFOpenError("Error Opening File " + fileName + "!");
    }
    ReadPNGStream(*f, fileName, img);
}

// ---- compositing ----

namespace {

inline uint8_t to8(const uint8_t* le16) {
    // Nearest 8-bit value of a little-endian 16-bit sample.
    unsigned v = unsigned(le16[0]) | (unsigned(le16[1]) << 8);
    // Rounds v / 257 without dividing: 128 gives (256 - 1) >> 8 = 0, 129 gives (257 - 1) >> 8 = 1,
    // and 65535 gives (65663 - 256) >> 8 = 255.
    return static_cast<uint8_t>((v + 128 - ((v + 128) >> 8)) >> 8);
}

inline void put(uint8_t* dst, unsigned r, unsigned g, unsigned b, unsigned a) {
    // Here a is the share of the background. At 255 neither branch runs and the pixel stays. With
    // background 100, colour 200 and a = 51 the result is (5100 + 40800) / 255 = 180.
    if (a == 0) {
        dst[0] = uint8_t(b);
        dst[1] = uint8_t(g);
        dst[2] = uint8_t(r);
    } else if (a < 255) {
        dst[0] = uint8_t((dst[0] * a + (255 - a) * b) / 255);
        dst[1] = uint8_t((dst[1] * a + (255 - a) * g) / 255);
        dst[2] = uint8_t((dst[2] * a + (255 - a) * r) / 255);
    }
}

// One row of `n` pixels of `Ch` samples (1 grey, 2 grey+alpha, 3 RGB,
// 4 RGBA) of 8 or 16 bits onto 24-bit blue-green-red.
template <int Ch, bool Wide>
void drawRow(const uint8_t* src, uint8_t* dst, int n) {
    // Channel count and width are template arguments, so the choices below are settled at compile
    // time, not for each pixel.
    constexpr int step = Ch * (Wide ? 2 : 1);
    for (int x = 0; x < n; ++x, src += step, dst += 3) {
        auto sample = [src](int i) -> unsigned { return Wide ? to8(src + 2 * i) : src[i]; };
        // Without an alpha sample a stays 0, which means opaque in the inverted sense.
        unsigned r, g, b, a = 0;
        if constexpr (Ch <= 2) {
            r = g = b = sample(0);
            if constexpr (Ch == 2) a = sample(1);
        } else {
            r = sample(0);
            g = sample(1);
            b = sample(2);
            if constexpr (Ch == 4) a = sample(3);
        }
        put(dst, r, g, b, a);
    }
}

using RowKernel = void (*)(const uint8_t*, uint8_t*, int);

RowKernel kernelFor(int colorType, int depth) {
    const bool wide = depth == 16;
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY: return wide ? drawRow<1, true> : drawRow<1, false>;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return wide ? drawRow<2, true> : drawRow<2, false>;
        case PNG_COLOR_TYPE_RGB: return wide ? drawRow<3, true> : drawRow<3, false>;
        case PNG_COLOR_TYPE_RGB_ALPHA: return wide ? drawRow<4, true> : drawRow<4, false>;
        default: return nullptr;
    }
}

}  // namespace

void DrawRows(const TPngImage& img, TBitmap& target, TPoint at) {
    if (img.Empty()) return;
    RowKernel kernel = kernelFor(img.ColorType, img.BitDepth);
    // A kernel advances by its own step, so an image whose BytesPerPixel differs would be read out
    // of place; nothing is drawn then.
    if (!kernel || img.BytesPerPixel != channels(img.ColorType) * (img.BitDepth == 16 ? 2 : 1)) return;
    // Must precede ScanLine, since the kernels write 3 bytes per pixel.
    if (target.PixelFormat() != TPixelFormat::pf24bit) target.SetPixelFormat(TPixelFormat::pf24bit);
    const TRect area = IntersectRect(Bounds(at.x, at.y, img.Width, img.Height),
                                     Rect(0, 0, target.Width(), target.Height()));
    if (area.IsEmpty()) return;
    for (int y = area.Top; y < area.Bottom; ++y) {
        // Moves from target to image coordinates. An image 10 wide at x = -3 on a target 5 wide
        // covers columns 0 to 4 and starts at its own pixel 3.
        const uint8_t* src = img.Rows[size_t(y - at.y)] + size_t(area.Left - at.x) * size_t(img.BytesPerPixel);
        kernel(src, target.ScanLine(y) + size_t(area.Left) * 3, area.Width());
    }
    target.Changed();
}

void LoadPNGStream(TStream& s, TBitmap& bmp, int64_t maxPixels) {
    TPngImage img;
    // Comes before any change to bmp, so a failed read throws with the bitmap untouched.
    ReadPNGStream(s, "", img, maxPixels);
    if (bmp.PixelFormat() != TPixelFormat::pf24bit) bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(img.Width, img.Height);
    DrawRows(img, bmp, Point(0, 0));
}

void LoadPNGFile(const std::string& fileName, TBitmap& bmp) {
    TPngImage img;
    ReadPNG(fileName, img);
    if (bmp.PixelFormat() != TPixelFormat::pf24bit) bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(img.Width, img.Height);
    DrawRows(img, bmp, Point(0, 0));
}

// ---- writing ----

bool WritePNGStream(TStream& s, const std::string& name, const TPngImage& img, const std::string& softwareText) {
    TPngIo io{&s, {0}};
    TWriteStructs st;
    st.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
    if (!st.Png) return false;
    st.Info = png_create_info_struct(st.Png);
    if (!st.Info) return false;
    // png_text takes a non-const pointer, hence this copy. writeImage measures it with strlen, so
    // the closing zero is needed and a zero inside the text would end it early.
    std::vector<char> software(softwareText.begin(), softwareText.end());
    software.push_back('\0');
    // A negative size becomes 0 instead of a huge unsigned value; libpng refuses 0 as a dimension,
    // which surfaces as EWriteError.
    TPngWriteJob job{static_cast<png_uint_32>(std::max(img.Width, 0)),
                     static_cast<png_uint_32>(std::max(img.Height, 0)),
                     img.BitDepth,
                     img.ColorType,
                     img.Empty() ? nullptr : const_cast<png_bytepp>(img.Rows.data()),
                     software.data()};
    if (!writeImage(st.Png, st.Info, &io, &job))
        throw EWriteError("Error Writing File " + name + "! (" + (io.Message[0] ? io.Message : "write failed") + ")");
    return true;
}

void WritePNG(const std::string& fileName, const TPngImage& img, const std::string& softwareText) {
    std::unique_ptr<TAtomicFileStream> f;
    try {
        f = std::make_unique<TAtomicFileStream>(fileName);
    } catch (const EStreamError&) {
        throw EFCreateError("Error Opening File " + fileName + "!");
    }
    // Without Commit, after an exception or a false result, the temporary file does not replace
    // the target.
    if (WritePNGStream(*f, fileName, img, softwareText)) f->Commit();
}

void BitmapToDIB(const TBitmap& bmp, TMemoryStream& dib) {
    const int w = bmp.Width(), h = bmp.Height();
    // Rows are rounded up to 4 bytes: 5 pixels take 15 bytes and are stored as 16.
    const int stride = TBitmap::RowBytesFor(w, 24);
    // Writes byte by byte, so the block is little-endian on any machine.
    auto put32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        dib.WriteBuffer(b, 4);
    };
    auto put16 = [&](uint32_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        dib.WriteBuffer(b, 2);
    };
    dib.Clear();
    // Nine 4-byte and two 2-byte fields make up these 40 bytes, and savePng skips exactly that
    // many to reach the rows.
    put32(40);
    put32(uint32_t(w));
    put32(uint32_t(h));  // positive: bottom-up rows
    put16(1);
    put16(24);
    put32(0);  // no compression
    put32(0);
    put32(1);  // resolutions
    put32(1);
    put32(0);
    put32(0);
    const TBitmap* src = &bmp;
    TBitmap converted;
    if (bmp.PixelFormat() != TPixelFormat::pf24bit && bmp.PixelFormat() != TPixelFormat::pfCustom) {
        // Converts a copy, so the caller's bitmap keeps its format.
        converted = bmp;
        converted.SetPixelFormat(TPixelFormat::pf24bit);
        src = &converted;
    }
    // Zeroed once; the copies below touch only the first 3 * w bytes, so the padding stays 0 in
    // every row.
    std::vector<uint8_t> row(size_t(stride), 0);
    for (int y = h - 1; y >= 0; --y) {
        std::memcpy(row.data(), src->ScanLine(y), size_t(w) * 3);
        dib.WriteBuffer(row.data(), stride);
    }
}

namespace {
bool savePng(const TBitmap& bmp, TStream& s, const std::string& name, TColor transparentColor,
             const std::string& softwareText) {
    TMemoryStream dib;
    // Going through the block gives one known layout, 24-bit blue-green-red rows, whatever indexed
    // or other format the bitmap has.
    BitmapToDIB(bmp, dib);
    TPngImage img;
    img.Width = bmp.Width();
    img.Height = bmp.Height();
    img.BitDepth = 8;
    // Tested before the masking below: clNone masked to 24 bits is 0xFFFFFF, the same as white.
    const bool alpha = transparentColor != clNone;
    img.ColorType = alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    img.BytesPerPixel = alpha ? 4 : 3;
    AllocRows(img);
    const TColor key = transparentColor & 0xFFFFFF;
    const int stride = TBitmap::RowBytesFor(img.Width, 24);
    const uint8_t* bits = dib.Memory() + 40;
    for (int r = 0; r < img.Height; ++r) {
        const uint8_t* src = bits + size_t(r) * size_t(stride);
        // The block runs bottom-up and the image top-down: with height 3, block row 0 goes to
        // image row 2.
        uint8_t* dst = img.Rows[size_t(img.Height - 1 - r)];
        for (int x = 0; x < img.Width; ++x, src += 3) {
            *dst++ = src[2];
            *dst++ = src[1];
            *dst++ = src[0];
            // Alpha as the file stores it, 0 transparent and 255 opaque, because writeImage asks
            // for no inversion.
            if (alpha) *dst++ = RGB(src[2], src[1], src[0]) == key ? 0 : 255;
        }
    }
    return WritePNGStream(s, name, img, softwareText);
}
}  // namespace

bool SavePNGStream(const TBitmap& bmp, TStream& s, TColor transparentColor, const std::string& softwareText) {
    return savePng(bmp, s, "", transparentColor, softwareText);
}

void SavePNGFile(const TBitmap& bmp, const std::string& fileName, TColor transparentColor,
                 const std::string& softwareText) {
    std::unique_ptr<TAtomicFileStream> f;
    try {
        f = std::make_unique<TAtomicFileStream>(fileName);
    } catch (const EStreamError&) {
        throw EFCreateError("Error Opening File " + fileName + "!");
    }
    // A false result means nothing was encoded, so an existing file must not be replaced.
    if (savePng(bmp, *f, fileName, transparentColor, softwareText)) f->Commit();
}

// ---- TPngGraphic ----

void TPngGraphic::LoadFromStream(TStream& s) {
    // A new bitmap, so that transparent parts do not show the picture loaded before.
    TBitmap bmp;
    try {
        LoadPNGStream(s, bmp);
    } catch (...) {
        // A failed load leaves an empty picture, not the previous one.
        bitmap_ = TBitmap();
        throw;
    }
    bitmap_ = bmp;
}

// Uses the default of no transparent colour, so the result is plain RGB.
void TPngGraphic::SaveToStream(TStream& s) const { SavePNGStream(bitmap_, s); }

void RegisterPngFormats() {
    RegisterFileFormat("png", "Portable Network Graphics", [] { return std::make_unique<TPngGraphic>(); });
}

}  // namespace orv
