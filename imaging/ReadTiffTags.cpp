/*
 * Turns the header and directory chain of a TIFF into objects whose entries and strip tables can
 * be looked up. LoadFromStream settles the file size and byte order first, because ReadAt, Get16
 * and Get32 depend on them, and then follows the chain through addIFD. ReadIFD parses one
 * directory, lets readStrips pair the strip offsets with their byte counts, and leaves the link
 * that LoadFromStream follows next. Each directory points back to its TFileTiff for these helpers,
 * so it must not outlive it.
 */
#include "imaging/ReadTiffTags.h"

#include <set>

#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"

namespace orv {

// The 0 for an unknown type makes Inline() false for such an entry, so ReadIFD keeps its value
// field as a plain 32-bit number.
int TiffTypeSize(uint16_t type) {
    switch (type) {
        case tiffBYTE:
        case tiffASCII:
        case tiffSBYTE:
        case tiffUNDEFINED: return 1;
        case tiffSHORT:
        case tiffSSHORT: return 2;
        case tiffLONG:
        case tiffSLONG:
        case tiffFLOAT: return 4;
        case tiffRATIONAL:
        case tiffSRATIONAL:
        case tiffDOUBLE: return 8;
        default: return 0;
    }
}

uint32_t SwapLong(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

uint16_t SwapShort(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

bool TTiffEntry::Inline() const {
    int size = TiffTypeSize(Type);
    // The product is formed in 64 bits so that a huge Count cannot wrap round: 0x40000001 LONGs
    // would come to 4 bytes in 32-bit arithmetic and pass as inline.
    return size > 0 && uint64_t(Count) * uint64_t(size) <= 4;
}

namespace {
bool isUnsignedInt(uint16_t type) { return type == tiffBYTE || type == tiffSHORT || type == tiffLONG; }
}  // namespace

// ---- TGraphicTiff ----

TGraphicTiff::TGraphicTiff(TFileTiff* owner) : owner_(owner) {}

void TGraphicTiff::ReadIFD(TStream& s) {
    const int64_t start = s.Position();
    uint8_t two[2];
    if (!owner_->ReadAt(s, uint64_t(start), two, 2)) {
        error_ = true;
        return;
    }
    uint16_t declared = owner_->Get16(two);
    // Only the entries that lie inside the file are taken.
    uint64_t room = uint64_t(owner_->FileSize()) - uint64_t(start) - 2;
    // An entry takes 12 bytes. With a file of 100 bytes and a directory at 80, 18 bytes remain
    // after the count, so one entry fits; if three are declared, one is read and the error flag is
    // set.
    uint64_t fit = room / 12;
    uint16_t n = declared;
    if (fit < n) {
        n = static_cast<uint16_t>(fit);
        error_ = true;
    }
    // The link to the next directory follows the declared entries. It can be located only when all
    // of them were read, so a shortened directory ends the chain.
    bool whole = n == declared;
    std::vector<uint8_t> raw(size_t(n) * 12);
    if (n > 0 && !owner_->ReadAt(s, uint64_t(start) + 2, raw.data(), raw.size())) {
        error_ = true;
        whole = false;
        n = 0;
    }
    entries_.reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        const uint8_t* p = raw.data() + size_t(i) * 12;
        TTiffEntry e;
        e.Tag = owner_->Get16(p);
        e.Type = owner_->Get16(p + 2);
        e.Count = owner_->Get32(p + 4);
        for (int k = 0; k < 4; ++k) e.Raw[k] = p[8 + k];
        // Inline values sit at the start of the field in file order. A big-endian SHORT 8 is
        // stored as 00 08 00 00; Get16 gives 8, while Get32 would give 524288.
        if (e.Inline() && e.Count > 0) {
            switch (TiffTypeSize(e.Type)) {
                case 1: e.Value = e.Raw[0]; break;
                case 2: e.Value = owner_->Get16(e.Raw); break;
                default: e.Value = owner_->Get32(e.Raw); break;
            }
        } else {
            e.Value = owner_->Get32(e.Raw);
        }
        entries_.push_back(e);
    }
    entryCount_ = n;
    position_ = static_cast<uint32_t>(uint64_t(start) + 2 + uint64_t(n) * 12);

    // Needs entries_ filled. It may move the stream, which is why the link below is read at the
    // absolute position_.
    readStrips(s);

    uint8_t four[4];
    if (whole && owner_->ReadAt(s, position_, four, 4))
        next_ = owner_->Get32(four);
    else
        next_ = 0;
}

void TGraphicTiff::readStrips(TStream& s) {
    const TTiffEntry* offs = FindTag(tiffStripOffsets);
    const TTiffEntry* counts = FindTag(tiffStripByteCounts);
    // Missing or unequal tables leave the directory without strips but do not set the error flag;
    // only values that cannot be read do.
    if (!offs || !counts || offs->Count != counts->Count || counts->Count == 0) return;
    std::vector<uint32_t> o, c;
    if (!GetValues(s, *offs, o) || !GetValues(s, *counts, c)) {
        error_ = true;
        return;
    }
    strips_.resize(o.size());
    for (size_t i = 0; i < o.size(); ++i) strips_[i] = TTiffStrip{o[i], c[i]};
}

const TTiffEntry* TGraphicTiff::FindTag(uint16_t tag) const {
    // Searching backwards makes the last of several entries with the same tag win.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->Tag == tag) return &*it;
    return nullptr;
}

const TTiffStrip* TGraphicTiff::GetStrip(uint32_t index) const {
    if (index >= strips_.size()) return nullptr;
    return &strips_[index];
}

bool TGraphicTiff::GetValues(TStream& s, const TTiffEntry& e, std::vector<uint32_t>& out) const {
    out.clear();
    if (!isUnsignedInt(e.Type)) return false;
    const int size = TiffTypeSize(e.Type);
    const uint64_t bytes = uint64_t(e.Count) * uint64_t(size);
    std::vector<uint8_t> buf;
    const uint8_t* src = e.Raw;
    if (!e.Inline()) {
        // Checked against the file before anything is allocated.
        if (bytes > uint64_t(owner_->FileSize())) return false;
        buf.resize(static_cast<size_t>(bytes));
        if (!owner_->ReadAt(s, e.Value, buf.data(), bytes)) return false;
        src = buf.data();
    }
    // Count is bounded by now: at most 4 values when inline, otherwise no more values than the
    // file has bytes.
    out.resize(e.Count);
    for (uint32_t i = 0; i < e.Count; ++i) {
        const uint8_t* p = src + size_t(i) * size_t(size);
        out[i] = size == 1 ? p[0] : size == 2 ? owner_->Get16(p) : owner_->Get32(p);
    }
    return true;
}

uint32_t TGraphicTiff::TagValue(uint16_t tag, uint32_t def) const {
    const TTiffEntry* e = FindTag(tag);
    // An entry with Count 0 passes Inline(), but its Value is just the raw field, so it has to be
    // ruled out separately.
    if (!e || e->Count == 0 || !isUnsignedInt(e->Type) || !e->Inline()) return def;
    return e->Value;
}

// ---- TFileTiff ----

TFileTiff::TFileTiff() = default;
TFileTiff::~TFileTiff() = default;

uint16_t TFileTiff::Get16(const uint8_t* p) const {
    return littleEndian_ ? static_cast<uint16_t>(p[0] | (p[1] << 8)) : static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t TFileTiff::Get32(const uint8_t* p) const {
    uint32_t le = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return littleEndian_ ? le : SwapLong(le);
}

bool TFileTiff::ReadAt(TStream& s, uint64_t offset, void* buf, uint64_t n) const {
    const uint64_t size = uint64_t(fileSize_);
    // Comparing n with the bytes left, instead of adding offset and n, avoids an overflow with
    // large values.
    if (offset > size || n > size - offset) return false;
    if (n == 0) return true;
    s.Seek(static_cast<int64_t>(offset), TSeekOrigin::soBeginning);
    return s.Read(buf, static_cast<int64_t>(n)) == static_cast<int64_t>(n);
}

// The directory stays owned by this object; the pointer is dead after the next load or clear.
TGraphicTiff* TFileTiff::GetIFD(int index) const {
    if (index < 0 || index >= IFDCount()) return nullptr;
    return ifds_[static_cast<size_t>(index)].get();
}

void TFileTiff::clear() {
    ifds_.clear();
    valid_ = false;
    fileSize_ = 0;
}

void TFileTiff::SetFileName(const std::string& path) {
    if (path.empty()) {
        clear();
        fileName_.clear();
        return;
    }
    if (path == fileName_) return;
    clear();
    fileName_.clear();
    // A missing file is simply not a TIFF: reading never creates one.
    if (!FileExists(path)) return;
    if (orv::FileSize(path) < 8) return;
    TFileStream s(path, TFileMode::fmOpenRead);
    LoadFromStream(s);
    // Set only after the load has returned, so an exception leaves the name empty and the same
    // path can be tried again.
    fileName_ = path;
}

bool TFileTiff::LoadFromStream(TStream& s) {
    clear();
    fileSize_ = s.Size();
    if (fileSize_ < 8) {
        fileSize_ = 0;
        return false;
    }
    uint8_t h[8];
    if (!ReadAt(s, 0, h, 8)) return false;
    if (h[0] == 'I' && h[1] == 'I')
        littleEndian_ = true;
    else if (h[0] == 'M' && h[1] == 'M')
        littleEndian_ = false;
    else
        return false;
    if (Get16(h + 2) != 42) return false;
    valid_ = true;

    // The chain ends at an offset below 8, one outside the file, one seen
    // before (a loop), or after MaxDirectories directories.
    std::set<uint32_t> seen;
    uint32_t offset = Get32(h + 4);
    // The order of the tests matters: insert runs last, so only offsets that are really visited
    // are recorded, and its false result for a known offset stops a loop.
    while (offset >= 8 && uint64_t(offset) + 2 <= uint64_t(fileSize_) && IFDCount() < MaxDirectories &&
           seen.insert(offset).second) {
        addIFD(s, offset);
        offset = ifds_.back()->NextOffset();
    }
    return true;
}

void TFileTiff::addIFD(TStream& s, uint32_t offset) {
    auto ifd = std::make_unique<TGraphicTiff>(this);
    // ReadIFD takes the directory's start from the stream position. The directory is stored even
    // when damaged, so ifds_.back() in the caller is the one just read.
    s.Seek(offset, TSeekOrigin::soBeginning);
    ifd->ReadIFD(s);
    ifds_.push_back(std::move(ifd));
}

}  // namespace orv
