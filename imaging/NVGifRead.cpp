// Reading a GIF file into the object model, with the LZW decoder.
//
// Hardening beyond the plain reading order: a frame's width times height is
// taken in 64 bits and refused above the picture cap or above what the
// rest of the file can encode, before anything is allocated; code sizes
// outside 1..11 are refused; prefix chains that loop or outgrow the output
// stack are refused as "Circular decoder table entry"; unknown extensions
// and application blocks are skipped by their sub-blocks; after a frame's
// pixels the data is always skipped to its terminator, so a frame whose
// codes run past its last pixel does not lose the frames after it.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "imaging/NVGif.h"
#include "platform/base/Streams.h"

namespace orv {

namespace NVGif {

void ReadChecked(TStream& s, void* buf, int64_t n) {
    if (n <= 0) return;
    if (s.Read(buf, n) != n) RaiseError("Premature end of data");
}

uint8_t ReadByte(TStream& s) {
    uint8_t b = 0;
    if (s.Read(&b, 1) != 1) return 0;
    return b;
}

void ReadStrings(TStream& s, TStringList& strings) {
    strings.Clear();
    uint8_t n;
    char buf[256];
    while (s.Read(&n, 1) == 1 && n != 0) {
        ReadChecked(s, buf, n);
        strings.Add(std::string(buf, strnlen(buf, n)));
    }
}

void SkipBlocks(TStream& s) {
    const int64_t size = s.Size();
    uint8_t n;
    while (s.Read(&n, 1) == 1 && n != 0) {
        const int64_t pos = s.Position();
        if (pos + n >= size) {
            s.SetPosition(size);
            return;
        }
        s.SetPosition(pos + n);
    }
}

}  // namespace NVGif

using NVGif::RaiseError;
using NVGif::ReadByte;
using NVGif::ReadChecked;

static void stepBack(TStream& s) { s.Seek(-1, TSeekOrigin::soCurrent); }

/// Reads one byte into b; false when none arrives.
static bool readOne(TStream& s, uint8_t& b) { return s.Read(&b, 1) == 1; }

static uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// ---------------------------------------------------------------- header

void TGIFHeader::LoadFromStream(TStream& s) {
    const int64_t start = s.Position();
    uint8_t sig[6];
    ReadChecked(s, sig, 6);
    auto isGif = [&] {
        return std::toupper(sig[0]) == 'G' && std::toupper(sig[1]) == 'I' && std::toupper(sig[2]) == 'F';
    };
    if (!isGif()) {
        s.SetPosition(start + 4);
        ReadChecked(s, sig, 6);
        if (!isGif()) RaiseError("Invalid GIF signature");
    }
    uint8_t d[7];
    ReadChecked(s, d, 7);
    width_ = le16(d);
    height_ = le16(d + 2);
    packed_ = uint8_t(d[4] & ~0x08);  // the sort bit is not kept
    background_ = d[5];
    aspect_ = d[6];
    if (d[4] & 0x80)
        colorMap_->ReadEntries(s, 2 << (d[4] & 7));
    else
        colorMap_->Clear();
}

// ---------------------------------------------------------------- frame list

void TNVGifImageList::LoadFromStream(TStream& s, TNVGifImage* parent) {
    uint8_t b = 0;
    auto nextNonZero = [&] {
        while (readOne(s, b))
            if (b != 0) return true;
        return false;
    };
    if (!nextNonZero()) return;
    while (b != ';') {
        stepBack(s);
        if (b == '!' || b == ',') {
            auto frame = std::make_unique<TGIFSubImage>(parent);
            frame->LoadFromStream(s);  // a raise frees the frame
            Add(std::move(frame));
        } else {
            Warn(1, "Unknown GIF block type");
            break;
        }
        if (!nextNonZero()) return;
    }
    stepBack(s);
}

// ---------------------------------------------------------------- frame

void TGIFSubImage::LoadFromStream(TStream& s) {
    Clear();
    extensions_->LoadFromStream(s, this);
    uint8_t b;
    if (!readOne(s, b)) return;
    stepBack(s);
    if (b == ';' || b == 0) return;
    uint8_t d[10];
    ReadChecked(s, d, 10);
    left_ = le16(d + 1);
    top_ = le16(d + 3);
    width_ = le16(d + 5);
    height_ = le16(d + 7);
    packed_ = d[9];
    if (width_ == 0 || height_ == 0) {
        if (image_) {
            width_ = static_cast<uint16_t>(image_->Width());
            height_ = static_cast<uint16_t>(image_->Height());
        }
        Warn(1, "Image exceeds Logical Screen size");
    }
    if (packed_ & 0x80) colorMap_->ReadEntries(s, 2 << (packed_ & 7));
    DecodePixels(s);
}

// ---------------------------------------------------------------- extensions

void TGIFExtensionList::LoadFromStream(TStream& s, TGIFSubImage* parent) {
    uint8_t b;
    if (!readOne(s, b)) return;
    while (b != ',' && b != ';') {
        if (b != '!') {
            Warn(1, "Invalid extension introducer");
            break;
        }
        const int64_t at = s.Position();
        const TGIFExtensionClass* cls = TGIFExtension::ClassForStream(s);
        if (!cls) {
            uint8_t label;
            // A label nobody registered is an extension the reader does not
            // know: its sub-blocks are skipped. A cut-short block is an error.
            if (!readOne(s, label) || NVGif::ExtensionRegistry().FindClass(label))
                RaiseError("Unknown extension type");
            Warn(1, "Unknown extension type");
            NVGif::SkipBlocks(s);
        } else {
            s.SetPosition(at - 1);
            std::unique_ptr<TGIFExtension> ext = cls->Create(parent);
            try {
                ext->LoadFromStream(s);
            } catch (...) {
                if (parent) parent->ExtensionLeaving(ext.get());
                throw;
            }
            Add(std::move(ext));
        }
        if (!readOne(s, b)) return;
    }
    stepBack(s);
}

const TGIFExtensionClass* TGIFExtension::ClassForStream(TStream& s) {
    const int64_t at = s.Position();
    uint8_t label;
    const TGIFExtensionClass* cls = nullptr;
    if (readOne(s, label)) {
        cls = NVGif::ExtensionRegistry().FindClass(label);
        while (cls && cls->SubClassFor) {
            const TGIFExtensionClass* sub = cls->SubClassFor(s);
            if (sub == cls) break;
            cls = sub;
        }
    }
    s.SetPosition(at);
    return cls;
}

void TGIFExtension::ReadIntroducer(TStream& s) const {
    uint8_t b[2];
    ReadChecked(s, b, 2);
    if (b[0] != '!') RaiseError("Invalid extension introducer");
    if (b[1] != Label()) RaiseError("Internal error: Extension Instance does not match Extension Label");
}

void TGIFGraphicControlExtension::LoadFromStream(TStream& s) {
    ReadIntroducer(s);
    uint8_t d[6] = {4, 0, 0, 0, 0, 0};
    const bool whole = s.Read(d, 6) == 6;
    if (!whole) Warn(1, "Premature end of data");
    blockSize_ = d[0];
    packed_ = d[1];
    delay_ = le16(d + 2);
    transparentIndex_ = d[4];
    terminator_ = d[5];
    if (whole && (packed_ & 1) && frame_) frame_->SetTransparentFlag(true);
}

void TGIFTextExtension::LoadFromStream(TStream& s) {
    ReadIntroducer(s);
    ReadChecked(s, Header, 13);
    NVGif::ReadStrings(s, text_);
}

void TGIFCommentExtension::LoadFromStream(TStream& s) {
    ReadIntroducer(s);
    NVGif::ReadStrings(s, text_);
}

void TGIFApplicationExtension::LoadFromStream(TStream& s) {
    ReadIntroducer(s);
    const uint8_t n = ReadByte(s);
    if (n == 10) std::memset(Identifier, 0, sizeof Identifier);
    if (n < 10) RaiseError("Unsupported Application Extension block size");
    ReadChecked(s, Identifier, 11);
    s.Seek(int64_t(n) - 11, TSeekOrigin::soCurrent);
    LoadData(s);
}

void TGIFApplicationExtension::LoadData(TStream& s) { NVGif::SkipBlocks(s); }

void TGIFUnknownAppExtension::LoadData(TStream& s) {
    blocks_.clear();
    uint8_t n;
    while (readOne(s, n) && n != 0) {
        TGIFBlock blk(n);
        ReadChecked(s, blk.Data.data(), n);
        blocks_.push_back(std::move(blk));
    }
}

void TGIFAppExtNSLoop::LoadData(TStream& s) {
    uint8_t n;
    while (readOne(s, n) && n != 0) {
        const int64_t end = s.Position() + n;
        const uint8_t id = ReadByte(s);
        const int left = n - 1;
        if ((id & 7) == 1) {
            if (left < 2) RaiseError("Invalid GIF data");
            uint8_t v[2];
            ReadChecked(s, v, 2);
            loops_ = le16(v);
        } else if ((id & 7) == 2) {
            if (left < 4) RaiseError("Invalid GIF data");
            uint8_t v[4];
            ReadChecked(s, v, 4);
            bufferSize_ = uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
        }
        s.SetPosition(std::min(end, s.Size()));
    }
}

// ---------------------------------------------------------------- trailer

void TGIFTrailer::LoadFromStream(TStream& s) {
    uint8_t b;
    if (readOne(s, b) && b != ';') Warn(1, "Invalid Image trailer");
}

// ---------------------------------------------------------------- LZW decoder

namespace {

constexpr int kTableSize = 4096;
constexpr int kStackSize = 8192;

/// The decoder's state for one frame's image data: the bit accumulator and
/// the current data sub-block, the code table and the output stack.
class LZWDecoder {
public:
    LZWDecoder(TStream& s, const TGIFSubImage& frame, int codeSize)
        : s_(s), frame_(frame), size_(codeSize), C_(1 << codeSize), E_(C_ + 1), b_(codeSize + 1), M_(2 * C_),
          F_(C_ + 2), streamSize_(s.Size()) {}

    /// The next pixel value; negative at the end of the data.
    int NextPixel() { return sp_ > 0 ? stack_[--sp_] : NextLZWCode(); }
    bool Terminated() const { return terminator_; }

    /// Decodes n values straight into `out`; answers how many were written.
    int64_t Run(uint8_t* out, int64_t n) {
        int64_t i = 0;
        while (i < n) {
            while (sp_ > 0 && i < n) out[i++] = static_cast<uint8_t>(stack_[--sp_]);
            if (i == n) break;
            const int v = NextLZWCode();
            if (v < 0) return i;
            out[i++] = static_cast<uint8_t>(v);
        }
        return n;
    }

private:
    // Codes are taken least significant bit first from a bit accumulator
    // fed byte by byte from the current data sub-block; a code may span
    // any number of sub-blocks. After the terminator, bits short of a whole
    // code end the data.
    int ReadCode() {
        if (firstCall_) {
            firstCall_ = false;
            return C_;
        }
        while (nbits_ < b_) {
            if (pos_ >= len_) {
                if (lastBlock_) {
                    if (nbits_ == 0) frame_.Warn(1, "Decoder bit buffer under-run");
                    return -1;
                }
                uint8_t n;
                if (s_.Read(&n, 1) != 1) return -1;
                if (n == 0) {
                    terminator_ = lastBlock_ = true;
                    continue;
                }
                const int64_t rest = streamSize_ - s_.Position();
                if (rest < n) {
                    frame_.Warn(1, "Premature end of data");
                    n = static_cast<uint8_t>(std::max<int64_t>(rest, 0));
                }
                ReadChecked(s_, buf_, n);
                pos_ = 0;
                len_ = n;
                continue;
            }
            acc_ |= uint32_t(buf_[pos_++]) << nbits_;
            nbits_ += 8;
        }
        const int code = int(acc_ & ((1u << b_) - 1));
        acc_ >>= b_;
        nbits_ -= b_;
        return code;
    }

    void push(int v) {
        if (sp_ >= kStackSize) RaiseError("Circular decoder table entry");
        stack_[sp_++] = static_cast<uint16_t>(v);
    }

    int NextLZWCode() {
        int code = ReadCode();
        if (code < 0) return code;
        if (code != C_) {
            if (code == E_) {
                if (!terminator_) {
                    NVGif::SkipBlocks(s_);
                    terminator_ = true;
                }
                return -2;
            }
            const int incode = code;
            if (code >= F_) {
                push(firstCode_);
                code = oldCode_;
            }
            while (code >= C_) {
                push(suffix_[code]);
                if (prefix_[code] == code) RaiseError("Circular decoder table entry");
                code = prefix_[code];
            }
            firstCode_ = suffix_[code];
            push(firstCode_);
            if (F_ < kTableSize) {
                prefix_[F_] = static_cast<uint16_t>(oldCode_);
                suffix_[F_] = static_cast<uint16_t>(firstCode_);
                ++F_;
                if (F_ >= M_ && M_ < kTableSize) {
                    M_ *= 2;
                    ++b_;
                }
            }
            oldCode_ = incode;
            return stack_[--sp_];
        }
        for (int i = 0; i < C_; ++i) {
            prefix_[i] = 0;
            suffix_[i] = static_cast<uint16_t>(i);
        }
        std::memset(prefix_ + C_, 0, sizeof(uint16_t) * size_t(kTableSize - C_));
        std::memset(suffix_ + C_, 0, sizeof(uint16_t) * size_t(kTableSize - C_));
        b_ = size_ + 1;
        M_ = 2 * C_;
        F_ = C_ + 2;
        sp_ = 0;
        do code = ReadCode();
        while (code == C_);
        firstCode_ = oldCode_ = code;
        return code;
    }

    TStream& s_;
    const TGIFSubImage& frame_;
    const int size_, C_, E_;
    int b_, M_, F_;
    const int64_t streamSize_;
    int firstCode_ = 0, oldCode_ = 0;
    uint32_t acc_ = 0;
    int nbits_ = 0, pos_ = 0, len_ = 0;
    bool lastBlock_ = false, terminator_ = false, firstCall_ = true;
    int sp_ = 0;
    uint8_t buf_[255] = {};
    uint16_t prefix_[kTableSize] = {};
    uint16_t suffix_[kTableSize] = {};
    uint16_t stack_[kStackSize] = {};
};

}  // namespace

void TGIFSubImage::DecodePixels(TStream& s) {
    const int64_t n = int64_t(width_) * int64_t(height_);
    const int64_t cap = image_ ? image_->MaxPixels : MaxPicturePixels;
    if (n > cap) RaiseError("Image exceeds the largest picture size");
    // One byte of image data encodes at most 4 codes of 2 bits, each at most
    // 4096 values: a frame larger than that is refused before allocating.
    const int64_t rest = std::max<int64_t>(s.Size() - s.Position(), 0);
    if (n > (rest + 1) * 4 * kTableSize) RaiseError("Premature end of data");
    const int fill = transparent_ && graphicControl_ ? graphicControl_->TransparentIndex() : 0;
    pixels_.assign(static_cast<size_t>(n), static_cast<uint8_t>(fill));

    uint8_t codeSize;
    if (!readOne(s, codeSize)) return;
    if (codeSize < 1 || codeSize > 11) RaiseError("Invalid GIF data");

    auto dec = std::make_unique<LZWDecoder>(s, *this, codeSize);
    std::exception_ptr failed;
    bool whole = true;
    try {
        if (!Interlaced()) {
            whole = dec->Run(pixels_.data(), n) == n;
        } else {
            static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && whole; ++pass)
                for (int y = start[pass]; y < height_ && whole; y += step[pass])
                    whole = dec->Run(pixels_.data() + size_t(y) * width_, width_) == width_;
        }
    } catch (...) {
        failed = std::current_exception();
        whole = false;
    }
    // After the frame's last pixel one more value meets the end code when
    // the data holds exactly the frame's pixels; whatever follows is then
    // skipped to the terminator.
    if (whole) {
        try {
            dec->NextPixel();
        } catch (const GIFException&) {
        }
    }
    if (!dec->Terminated()) NVGif::SkipBlocks(s);
    if (failed) std::rethrow_exception(failed);
}

// ---------------------------------------------------------------- picture

void TNVGifImage::LoadFromStream(TStream& s) {
    const int64_t start = s.Position();
    NVGif::TProgressSpan progress(this, this, "Loading...", true);
    Clear();
    auto read = [this](TStream& in) {
        header_->LoadFromStream(in);
        images_->LoadFromStream(in, this);
        TGIFTrailer trailer(this);
        trailer.LoadFromStream(in);
    };
    try {
        if (dynamic_cast<TMemoryStream*>(&s)) {
            read(s);
            progress.Done();
            Changed();
            return;
        }
        // The reader takes the file a byte or a sub-block at a time: a file
        // is read into memory once (it is no larger than the file itself),
        // and the stream is left where the reader stopped.
        const int64_t n = std::max<int64_t>(s.Size() - start, 0);
        TMemoryStream m;
        m.SetSize(n);
        m.SetSize(s.Read(m.Memory(), n));
        read(m);
        s.SetPosition(start + m.Position());
        progress.Done();
        Changed();
    } catch (...) {
        s.SetPosition(start);
        throw;
    }
}

}  // namespace orv
