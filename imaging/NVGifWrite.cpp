// Writing the object model as a GIF file, with the LZW and run encoders.
#include <algorithm>
#include <cstring>

#include "imaging/NVGif.h"
#include "imaging/NVGifReduce.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

namespace orv {

namespace NVGif {

void WriteByte(TStream& s, uint8_t b) { s.WriteBuffer(&b, 1); }

// A string longer than 255 bytes is cut into sub-blocks, each led by its length byte: 600 bytes
// become 255, 255 and 90. An empty string writes nothing, because a zero length would end the
// chain early. Nothing marks where one string stops and the next begins.
void WriteStrings(TStream& s, const TStringList& strings) {
    for (int i = 0; i < strings.Count(); ++i) {
        const std::string& t = strings[i];
        for (size_t at = 0; at < t.size(); at += 255) {
            const size_t n = std::min<size_t>(255, t.size() - at);
            WriteByte(s, uint8_t(n));
            s.WriteBuffer(t.data() + at, int64_t(n));
        }
    }
    WriteByte(s, 0);
}

// Newton's iteration from a power of two above the root. For 10 it goes 4, 3 and stops at 3. The
// test for r + 1 is needed where the steps would swing between two values, as for 8: 4, 3, 2, then
// 3 again, so 2 is returned.
int IntSqrt(int x) {
    if (x < 2) return x;
    int shifts = 0;
    for (int v = x; v != 0; v >>= 2) ++shifts;
    int r = 1 << shifts;
    for (;;) {
        const int next = (x / r + r) / 2;
        if (next == r || next == r + 1) return r;
        r = next;
    }
}

}  // namespace NVGif

using NVGif::WriteByte;

static void put16(TStream& s, int v) {
    const uint8_t b[2] = {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)};
    s.WriteBuffer(b, 2);
}

/// The map's entries, then zero entries up to 2^(entry bits).
static void writeTable(TStream& s, const TGIFColorMap& m) {
    // The size field can only express powers of two, so a map of 5 entries with 3 entry bits is
    // written as 24 bytes, the last 9 of them zero.
    const int n = 1 << m.EntryBits();
    std::vector<uint8_t> t(size_t(n) * 3, 0);
    std::memcpy(t.data(), m.Data(), size_t(m.Count()) * 3);
    s.WriteBuffer(t.data(), int64_t(t.size()));
}

// ---------------------------------------------------------------- items

void TGIFItem::SaveToStream(TStream&) const {}

void TGIFTrailer::SaveToStream(TStream& s) const { WriteByte(s, ';'); }

// The flags come from the maps as they are now. A sorted global map of 8 entry bits gives 0x80 +
// 0x08 + 7 + 0x70 = 0xFF. The resolution bits cover the local maps too, and without a global map
// the size bits carry the largest local one.
uint8_t TGIFHeader::SavedPackedFields() const {
    const TGIFColorMap& g = *colorMap_;
    int resolution = g.EntryBits() - 1, largest = g.EntryBits();
    if (image_)
        for (int i = 0; i < image_->Images().Count(); ++i) {
            const int bits = image_->Images().SubImage(i)->ColorMap().EntryBits();
            resolution = std::max(resolution, bits - 1);
            largest = std::max(largest, bits);
        }
    uint8_t p = 0;
    if (g.Count() > 0) {
        p |= 0x80;
        if (g.Sorted()) p |= 0x08;
        p |= uint8_t((g.EntryBits() - 1) & 7);
    } else {
        p |= uint8_t((largest - 1) & 7);
    }
    p |= uint8_t((std::max(resolution, 0) & 7) << 4);
    return p;
}

void TGIFHeader::SaveToStream(TStream& s) const {
    // The highest version that a sub-image asks for decides the signature. 0 is refused before the
    // first byte goes out, which includes an image without sub-images.
    int version = 0;
    if (image_)
        for (int i = 0; i < image_->Images().Count() && version < 2; ++i)
            version = std::max(version, image_->Images().SubImage(i)->FormatVersion());
    if (version == 0) NVGif::RaiseError("Unsupported GIF version");
    s.WriteString(version == 2 ? "GIF89a" : "GIF87a");
    put16(s, width_);
    put16(s, height_);
    const uint8_t packed = SavedPackedFields();
    const uint8_t rest[3] = {packed, background_, aspect_};
    s.WriteBuffer(rest, 3);
    if (packed & 0x80) writeTable(s, *colorMap_);
}

// 0x58 keeps the interlace bit and the two reserved bits. The table flag, the sort flag and the
// size are worked out again from the map, so they agree with the table that SaveToStream writes.
uint8_t TGIFSubImage::SavedPackedFields() const {
    const TGIFColorMap& m = *colorMap_;
    if (m.Count() == 0) return uint8_t(packed_ & 0x58);
    uint8_t p = uint8_t((packed_ & 0x58) | 0x80 | ((m.EntryBits() - 1) & 7));
    if (m.Sorted()) p |= 0x20;
    return p;
}

void TGIFSubImage::SaveToStream(TStream& s) const {
    // Extensions go out first and even when there are no pixels, so a sub-image that only carries
    // extensions keeps them.
    extensions_->SaveToStream(s);
    if (pixels_.empty() || Empty()) return;
    WriteByte(s, 0x2C);  // whatever byte the reader found there
    put16(s, left_);
    put16(s, top_);
    put16(s, width_);
    put16(s, height_);
    WriteByte(s, SavedPackedFields());
    if (colorMap_->Count() > 0) writeTable(s, *colorMap_);
    EncodePixels(s);
}

void TGIFSubImage::EncodePixels(TStream& s) const {
    int bits, colors;
    if (colorMap_->Count() > 0) {
        colors = colorMap_->Count();
        bits = colorMap_->EntryBits();
    } else {
        // Without a local map the indices refer to the image's table. The colour count is then the
        // full power of two, and CurrentPixel checks every index against it.
        bits = image_ ? image_->TableBits() : 0;
        colors = 1 << bits;
    }
    std::unique_ptr<TGIFEncoder> enc;
    if (image_ && image_->Encoding == 1)
        enc = std::make_unique<TRLEEncoder>();
    else
        enc = std::make_unique<TLZWEncoder>();
    enc->Encode(s, bits, colors, pixels_.data(), Interlaced(), height_, width_);
}

void TGIFGraphicControlExtension::SaveToStream(TStream& s) const {
    WriteIntroducer(s);
    const uint8_t d[6] = {blockSize_, packed_, uint8_t(delay_ & 0xFF), uint8_t(delay_ >> 8), transparentIndex_,
                          terminator_};
    s.WriteBuffer(d, 6);
}

void TGIFTextExtension::SaveToStream(TStream& s) const {
    WriteIntroducer(s);
    s.WriteBuffer(Header, 13);
    NVGif::WriteStrings(s, text_);
}

void TGIFCommentExtension::SaveToStream(TStream& s) const {
    WriteIntroducer(s);
    NVGif::WriteStrings(s, text_);
}

void TGIFApplicationExtension::SaveToStream(TStream& s) const {
    WriteIntroducer(s);
    WriteByte(s, 11);
    s.WriteBuffer(Identifier, 11);
    SaveData(s);
}

// The caller adds no terminator, so each override has to write the closing 0 itself.
void TGIFApplicationExtension::SaveData(TStream& s) const { WriteByte(s, 0); }

// Each block's size must fit its length byte, and a size of 0 would read as the end of the chain.
void TGIFUnknownAppExtension::SaveData(TStream& s) const {
    for (const TGIFBlock& b : blocks_) {
        WriteByte(s, uint8_t(b.Size()));
        s.WriteBuffer(b.Data.data(), b.Size());
    }
    WriteByte(s, 0);
}

// Sub-block 1 holds the loop count, low byte first: 1000 loops give 3, 1, 0xE8, 0x03. Sub-block 2,
// the buffer size, is left out when it is 0.
void TGIFAppExtNSLoop::SaveData(TStream& s) const {
    const uint8_t loop[4] = {3, 1, uint8_t(loops_ & 0xFF), uint8_t(loops_ >> 8)};
    s.WriteBuffer(loop, 4);
    if (bufferSize_ != 0) {
        const uint8_t buf[6] = {5, 2, uint8_t(bufferSize_), uint8_t(bufferSize_ >> 8), uint8_t(bufferSize_ >> 16),
                                uint8_t(bufferSize_ >> 24)};
        s.WriteBuffer(buf, 6);
    }
    WriteByte(s, 0);
}

void TGIFExtension::WriteIntroducer(TStream& s) const {
    const uint8_t b[2] = {'!', Label()};
    s.WriteBuffer(b, 2);
}

void TNVGifImage::SaveToStream(TStream& s) const {
    NVGif::TProgressSpan progress(this, this, "Saving...");
    header_->SaveToStream(s);
    images_->SaveToStream(s);
    TGIFTrailer(const_cast<TNVGifImage*>(this)).SaveToStream(s);
    progress.Done();
}

// ---------------------------------------------------------------- streams

int64_t TGIFStream::Read(void*, int64_t) { throw Exception("Invalid stream operation"); }
int64_t TGIFStream::Write(const void*, int64_t) { throw Exception("Invalid stream operation"); }
int64_t TGIFStream::Seek(int64_t, TSeekOrigin) { throw Exception("Invalid stream operation"); }
void TGIFStream::SetSize(int64_t) { throw Exception("Invalid stream operation"); }

// An exception leaving a destructor would end the program, so a failing last write is swallowed
// here. Encode calls Finish itself before it destroys the writer.
TGIFWriter::~TGIFWriter() {
    try {
        FlushBlock();
    } catch (...) {
    }
}

// The first byte of the buffer is kept for the length, so len_ is 1 when there is no data.
// Returning then avoids a zero-length block, which a decoder takes as the end of the pixels.
void TGIFWriter::FlushBlock() {
    if (len_ <= 1) return;
    buf_[0] = uint8_t(len_ - 1);
    target_.WriteBuffer(buf_, len_);
    len_ = 1;
}

// ---------------------------------------------------------------- encoders

void TGIFEncoder::Encode(TStream& s, int bitsPerPixel, int colorCount, const uint8_t* pixels, bool interlaced,
                         int height, int width) {
    colorCount_ = colorCount;
    // GIF allows no code size below 2 here, so a two-colour picture is coded as if it had four:
    // clear 4, end 5, first free code 6, codes of 3 bits at first.
    bitsPerPixel_ = std::max(bitsPerPixel, 2);
    pixels_ = pixels;
    interlaced_ = interlaced;
    height_ = height;
    width_ = width;
    initCodeSize_ = bitsPerPixel_ + 1;
    WriteByte(s, uint8_t(bitsPerPixel_));
    codeSize_ = initCodeSize_;
    largest_ = (1 << codeSize_) - 1;
    clear_ = 1 << bitsPerPixel_;
    end_ = clear_ + 1;
    firstFree_ = clear_ + 2;
    bucket_ = 0;
    bucketCount_ = 0;
    // Interlaced pictures count down one row at a time, since AdvancePixel must jump between rows;
    // others are one unbroken stretch.
    left_ = interlaced ? width : int64_t(width) * height;
    row_ = 0;
    pass_ = 0;
    current_ = pixels;
    writer_ = std::make_unique<TGIFWriter>(s);
    if (pixels && height >= 1 && width >= 1) Compress();
    Output(end_);
    writer_->Finish();
    writer_.reset();
    WriteByte(s, 0);
}

// Codes are packed from the low bit up. With 3-bit codes, 4, 1 and 5 (end) fill the bucket to
// 0x14C: 0x4C goes out at once, and the end code then forces out the remaining bit as 0x01.
void TGIFEncoder::Output(int code) {
    bucket_ = bucketCount_ > 0 ? (uint32_t(code) << bucketCount_) | (bucket_ & ((1u << bucketCount_) - 1))
                               : uint32_t(code);
    bucketCount_ += codeSize_;
    while (bucketCount_ >= 8) {
        writer_->WriteByte(uint8_t(bucket_));
        bucket_ >>= 8;
        bucketCount_ -= 8;
    }
    if (code == end_)
        while (bucketCount_ > 0) {
            writer_->WriteByte(uint8_t(bucket_));
            bucket_ >>= 8;
            bucketCount_ -= 8;
        }
}

void TGIFEncoder::EmitClear() {
    // Set before Output, because the LZW override reads it there to reset the code width once the
    // clear code has gone out at the old width. The run encoder leaves it set until its next
    // literal, as a sign that the decoder's table is empty.
    clearPending_ = true;
    Output(clear_);
}

int TGIFEncoder::CurrentPixel() const {
    const int c = *current_;
    if (c >= colorCount_) NVGif::RaiseError("Color not in color table");
    return c;
}

// Interlaced rows come in four passes; a height of 5 gives rows 0, 4, 2, 1, 3. The loop also skips
// passes that start below the picture. After false, the current pixel must not be read.
bool TGIFEncoder::AdvancePixel() {
    ++current_;
    if (--left_ > 0) return true;
    if (!interlaced_) return false;
    left_ = width_;
    static const int step[4] = {8, 8, 4, 2}, start[4] = {0, 4, 2, 1};
    row_ += step[pass_];
    while (row_ >= height_) {
        if (++pass_ > 3) return false;
        row_ = start[pass_];
    }
    current_ = pixels_ + size_t(row_) * size_t(width_);
    return true;
}

// LZW

void THashTable::Insert(uint32_t key, int code) {
    // Linear probing without a check for duplicates: Compress inserts only after Lookup has
    // missed. A slot holds the 20-bit key above the 12-bit code. Probing needs at least one free
    // slot to stop.
    uint32_t slot = (key ^ (key >> 4)) % kSize;
    while (slots_[slot] != 0xFFFFFFFFu) slot = slot + 1 == kSize ? 0 : slot + 1;
    slots_[slot] = (key << 12) | uint32_t(code);
}

int THashTable::Lookup(uint32_t key) const {
    uint32_t slot = (key ^ (key >> 4)) % kSize;
    for (;;) {
        const uint32_t v = slots_[slot];
        if (v == 0xFFFFFFFFu) return -1;
        if ((v >> 12) == key) return int(v & 0xFFF);
        slot = slot + 1 == kSize ? 0 : slot + 1;
    }
}

void TLZWEncoder::Output(int code) {
    TGIFEncoder::Output(code);
    // The width grows only after the code has gone out, in step with the decoder, which is one
    // entry behind. At 12 bits the limit becomes 4096, which nextFree_ never passes, so codes
    // never reach 13 bits.
    if (nextFree_ > largest_ || clearPending_) {
        if (clearPending_) {
            codeSize_ = initCodeSize_;
            largest_ = (1 << codeSize_) - 1;
            clearPending_ = false;
        } else {
            ++codeSize_;
            largest_ = codeSize_ >= 12 ? 4096 : (1 << codeSize_) - 1;
        }
    }
}

void TLZWEncoder::EmitClear() {
    TGIFEncoder::EmitClear();
    table_->Clear();
    nextFree_ = clear_ + 2;
}

// Greedy matching: prefix is the code of the longest known string so far. Four pixels of value 1
// with 2-bit colours give 4 (clear), 1, 6, 1, and Encode adds 5 (end).
void TLZWEncoder::Compress() {
    table_ = std::make_unique<THashTable>();
    EmitClear();
    int prefix = CurrentPixel();
    bool more = AdvancePixel();
    while (more) {
        const int c = CurrentPixel();
        more = AdvancePixel();
        const uint32_t key = uint32_t(prefix) * 256 + uint32_t(c);
        const int found = table_->Lookup(key);
        if (found >= 0) {
            prefix = found;
            continue;
        }
        Output(prefix);
        prefix = c;
        // The table is cleared rather than filled further. The pixel just read survives as the new
        // prefix, as it has not been written yet.
        if (nextFree_ >= 4095) {
            EmitClear();
        } else {
            table_->Insert(key, nextFree_);
            ++nextFree_;
        }
    }
    Output(prefix);
    table_.reset();
}

// Runs

void TRLEEncoder::EmitClear() {
    nextStep_ = stepStart_;
    clearLimit_ = clearStart_;
    codesSinceClear_ = 0;
    tableRunLength_ = 0;
    TGIFEncoder::EmitClear();
    codeSize_ = initCodeSize_;
}

void TRLEEncoder::EmitLiteral(int code) {
    clearPending_ = false;
    Output(code);
    ++codesSinceClear_;
    // Without a real table, the count of codes tells when the decoder widens. With 2-bit colours
    // this is after 3 codes, when its next entry is 8, and again after 11, when it is 16.
    if (codesSinceClear_ == nextStep_) {
        ++codeSize_;
        nextStep_ += 1 << (codeSize_ - 1);
    }
    if (codesSinceClear_ >= clearLimit_) EmitClear();
}

// Number of codes for count pixels when runs grow 1, 2, 3 up to n and then start over. Ten pixels
// take 4 codes (1 + 2 + 3 + 4). n must be at least 1, or the first loop would not end.
int TRLEEncoder::TriangleCodes(int count, int n) const {
    const int per = n * (n + 1) / 2;
    int cost = 0;
    while (count >= per) {
        cost += n;
        count -= per;
    }
    if (count > 0) {
        int k = NVGif::IntSqrt(count);
        while (k > 0 && k * (k + 1) >= 2 * count) --k;
        while (k * (k + 1) < 2 * count) ++k;
        cost += k;
    }
    return cost;
}

void TRLEEncoder::RestoreClearLimit() {
    clearLimit_ = clearStart_;
    if (codesSinceClear_ >= clearLimit_) EmitClear();
}

// Each code stands for a run one pixel longer than the last, using the entry the decoder is just
// about to create. Five pixels go out as runs of 1, 2 and 2. tableRunLength_ is set before each
// EmitLiteral because a clear inside it sets it back to 0.
void TRLEEncoder::RunFromClear(int count) {
    RaiseClearLimit();
    tablePixel_ = runPixel_;
    if (count < 1) {
        RestoreClearLimit();
        return;
    }
    int n = 1;
    for (;;) {
        if (n == 1) {
            tableRunLength_ = 1;
            EmitLiteral(runPixel_);
            count -= 1;
        } else if (n > count) {
            tableRunLength_ += 1;
            EmitLiteral(count == 1 ? runPixel_ : firstFree_ + count - 2);
            break;
        } else {
            tableRunLength_ = n;
            EmitLiteral(firstFree_ + n - 2);
            count -= n;
        }
        // A clear during the last literal emptied the table, so the run lengths begin again at 1.
        n = codesSinceClear_ == 0 ? 1 : n + 1;
        if (count < 1) break;
    }
    RestoreClearLimit();
}

void TRLEEncoder::RunByClearOrRepeat(int count) {
    // The 1 is the clear code itself. Five pixels cost 1 + 3 codes after a clear against 5
    // literals, so they clear; four cost the same either way and stay literals.
    if (count > 1 + TriangleCodes(count, runCodeLimit_)) {
        EmitClear();
        RunFromClear(count);
    } else {
        for (int i = 0; i < count; ++i) EmitLiteral(runPixel_);
    }
}

// Repeats the longest run in the table and finishes with a shorter one. For 10 pixels and a table
// run of 4 that is 4, 4, 2: three codes against five by clearing first.
void TRLEEncoder::RunByTable(int count) {
    int repeats = count / tableRunLength_;
    int rest = count % tableRunLength_;
    int extra = rest > 0 ? 1 : 0;
    if (codesSinceClear_ + repeats + extra > runCodeLimit_) {
        repeats = runCodeLimit_ - codesSinceClear_;
        rest = count - repeats * tableRunLength_;
        extra = 1 + TriangleCodes(rest, runCodeLimit_);
    }
    if (1 + TriangleCodes(count, runCodeLimit_) >= repeats + extra) {
        RaiseClearLimit();
        const int code = firstFree_ + tableRunLength_ - 2;
        for (int i = 0; i < repeats; ++i) EmitLiteral(code);
        if (rest > 0) {
            // The repeats may have triggered a clear, after which the shorter run's code no longer
            // exists.
            if (clearPending_)
                RunFromClear(rest);
            else
                EmitLiteral(rest == 1 ? runPixel_ : firstFree_ + rest - 2);
        }
        RestoreClearLimit();
    } else {
        EmitClear();
        RunFromClear(count);
    }
}

// Picks the cheapest known way for a finished run; the table only helps if it was built from this
// same pixel value.
void TRLEEncoder::RunFlush(int count) {
    if (count == 1)
        EmitLiteral(runPixel_);
    else if (clearPending_)
        RunFromClear(count);
    else if (tableRunLength_ < 2 || tablePixel_ != runPixel_)
        RunByClearOrRepeat(count);
    else
        RunByTable(count);
}

void TRLEEncoder::Compress() {
    runCodeLimit_ = 4095 - firstFree_;
    stepStart_ = clear_ - 1;
    // From 4 bits up the ordinary limit lies one code before the first widening, so plain literals
    // keep their initial width. Smaller sizes would clear too often that way and use 9.
    clearStart_ = bitsPerPixel_ <= 3 ? 9 : clear_ - 2;
    EmitClear();
    runPixel_ = -1;
    int run = 0;
    bool more = true;
    while (more) {
        const int c = CurrentPixel();
        more = AdvancePixel();
        if (run > 0 && c != runPixel_) {
            RunFlush(run);
            run = 0;
        }
        if (c != runPixel_) {
            runPixel_ = c;
            run = 1;
        } else {
            ++run;
        }
    }
    // The last run has no following pixel to trigger it. Encode calls this only for a non-empty
    // picture, so run is at least 1.
    RunFlush(run);
}

}  // namespace orv
