#pragma once
// The TIFF container: TFileTiff reads a file's header and its chain of image
// directories; each directory is a TGraphicTiff holding its entries and its
// strip table. Nothing here decodes pixels.
//
// Every offset and count read from the file is checked against the file's
// real size before it is used, the directory chain is bounded (256
// directories, no directory visited twice), and reading never creates or
// changes a file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

class TStream;
class TFileTiff;

/// Tags the readers use.
enum : uint16_t {
    tiffNewSubfileType = 254,
    tiffImageWidth = 256,
    tiffImageLength = 257,
    tiffBitsPerSample = 258,
    tiffCompression = 259,
    tiffPhotometric = 262,
    tiffStripOffsets = 273,
    tiffSamplesPerPixel = 277,
    tiffRowsPerStrip = 278,
    tiffStripByteCounts = 279,
    tiffXResolution = 282,
    tiffYResolution = 283,
    tiffPlanarConfiguration = 284,
    tiffResolutionUnit = 296,
    tiffSoftware = 305,
    tiffColorMap = 320,
};

/// Field types of a directory entry.
enum : uint16_t {
    tiffBYTE = 1, tiffASCII = 2, tiffSHORT = 3, tiffLONG = 4, tiffRATIONAL = 5, tiffSBYTE = 6,
    tiffUNDEFINED = 7, tiffSSHORT = 8, tiffSLONG = 9, tiffSRATIONAL = 10, tiffFLOAT = 11, tiffDOUBLE = 12,
};

/// Bytes of one value of a field type (0 for unknown types).
int TiffTypeSize(uint16_t type);

/// Reverses the four bytes of a 32-bit value.
uint32_t SwapLong(uint32_t v);
/// Exchanges the two bytes of a 16-bit value.
uint16_t SwapShort(uint16_t v);

/// One 12-byte directory entry in the machine's byte order. When the values
/// fit into the 4-byte value field (a SHORT in its first two bytes, a LONG
/// filling it), `Value` is the first of them; otherwise it is the offset of
/// the values. `Raw` keeps the value field's four bytes as stored.
struct TTiffEntry {
    uint16_t Tag = 0;
    uint16_t Type = 0;
    uint32_t Count = 0;
    uint32_t Value = 0;
    uint8_t Raw[4] = {0, 0, 0, 0};
    /// True when all Count values lie inside the value field.
    bool Inline() const;
};

/// One strip: where its bytes start and how many there are.
struct TTiffStrip {
    uint32_t Offset = 0;
    uint32_t ByteCount = 0;
};

/// One image directory of a TIFF file.
class TGraphicTiff : public TObject {
public:
    explicit TGraphicTiff(TFileTiff* owner);

    /// Reads the directory at the stream's position. Never raises for bad
    /// data: a directory that cannot be read whole sets ErrorFlag and keeps
    /// what was read.
    void ReadIFD(TStream& s);

    /// The last entry with the tag, or nullptr.
    const TTiffEntry* FindTag(uint16_t tag) const;
    /// The strip pair, or nullptr for an index at or beyond the strip count.
    const TTiffStrip* GetStrip(uint32_t index) const;
    uint32_t StripCount() const { return static_cast<uint32_t>(strips_.size()); }

    /// All values of an entry of type BYTE, SHORT or LONG (inline or read
    /// from its offset through `s`), in the machine's byte order. False, with
    /// `out` empty, for another type or values that lie outside the file.
    bool GetValues(TStream& s, const TTiffEntry& e, std::vector<uint32_t>& out) const;
    /// The first value of the tag's entry when its values are inline and of
    /// type BYTE, SHORT or LONG; `def` when the tag is absent or not so.
    uint32_t TagValue(uint16_t tag, uint32_t def) const;

    uint16_t EntryCount() const { return entryCount_; }
    const std::vector<TTiffEntry>& Entries() const { return entries_; }
    bool ErrorFlag() const { return error_; }
    uint32_t Position() const { return position_; }
    uint32_t NextOffset() const { return next_; }
    TFileTiff* Owner() const { return owner_; }

private:
    void readStrips(TStream& s);

    uint16_t entryCount_ = 0;
    bool error_ = false;
    TFileTiff* owner_;
    uint32_t position_ = 0;
    std::vector<TTiffEntry> entries_;
    uint32_t next_ = 0;
    std::vector<TTiffStrip> strips_;
};

/// A TIFF file's header and directory chain.
class TFileTiff : public TObject {
public:
    /// At most this many directories are read from one file.
    static constexpr int MaxDirectories = 256;

    TFileTiff();
    ~TFileTiff() override;
    TFileTiff(const TFileTiff&) = delete;
    TFileTiff& operator=(const TFileTiff&) = delete;

    const std::string& FileName() const { return fileName_; }
    /// Reads the file's header and directories. An empty path clears the
    /// object; the current path does nothing more; a missing or unreadable
    /// file, or one shorter than 8 bytes, leaves the object cleared (Valid
    /// false). Never creates or changes a file and never raises for bad
    /// data.
    void SetFileName(const std::string& path);
    /// Reads a TIFF held by a stream that starts the file at position 0
    /// (the stream stays the caller's). Returns Valid().
    bool LoadFromStream(TStream& s);

    int IFDCount() const { return static_cast<int>(ifds_.size()); }
    /// The directory, or nullptr for an index outside 0..IFDCount()-1.
    TGraphicTiff* GetIFD(int index) const;

    bool LittleEndian() const { return littleEndian_; }
    bool Valid() const { return valid_; }
    int64_t FileSize() const { return fileSize_; }

    /// Byte-order helpers for values read from the file.
    uint16_t Get16(const uint8_t* p) const;
    uint32_t Get32(const uint8_t* p) const;
    /// Reads `n` bytes at `offset`; false when they are not all in the file.
    bool ReadAt(TStream& s, uint64_t offset, void* buf, uint64_t n) const;

private:
    void clear();
    void addIFD(TStream& s, uint32_t offset);

    std::string fileName_;
    int64_t fileSize_ = 0;
    std::vector<std::unique_ptr<TGraphicTiff>> ifds_;
    bool littleEndian_ = true;
    bool valid_ = false;
};

}  // namespace orv
