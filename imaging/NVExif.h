#pragma once
// The metadata of one picture file: the marker sections of a JPEG file (the
// EXIF, IPTC, comment and JFIF sections are kept), the EXIF and GPS tags of
// the EXIF section or of a TIFF file's first directory, two summary texts, a
// tag iterator and the JPEG save that writes the kept sections back.
//
// Nothing here raises to the caller: a failed read ends in a false result and
// an error text kept in the reader. Every read of outside bytes is bounded by
// the bytes really there.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/StringList.h"

namespace orv {

class TJPEGImage;
class TStream;
class TImageInfo;
class TNVImageData;
class TIPTCdata;

/// Element sizes of the TIFF formats 0 to 12.
extern const int BytesPerFormat[13];

/// Turns a display value into readable text.
using TTagDecoder = std::string (*)(const std::string&);

/// One tag: a row of the tag tables, and an entry of the found-tag list.
struct TTagEntry {
    int32_t Group = 0;       ///< 0 EXIF, TIFF and GPS tags; 1 maker-note entries
    uint16_t ValueType = 0;  ///< element format as found
    uint16_t Spare = 0;      ///< IPTC: the record number
    uint16_t Tag = 0;        ///< 0 with the name "Unknown": the default entry
    std::string Name;
    std::string Desc;
    std::string CodeList;  ///< "1:None Specified,2:Inch,3:Centimeter"
    std::string Display;
    std::string RawValue;
    int32_t RawAt = 0;  ///< position of the raw value in the section data (1 = first byte)
    std::string FormatText;
    int32_t RawSize = 0;
    TTagDecoder Decoder = nullptr;
};

/// The tables, prepared once (descriptions filled from the names).
const std::vector<TTagEntry>& ExifTagTable();  ///< 251 rows, the last "Unknown"
const std::vector<TTagEntry>& GpsTagTable();   ///< 31 rows, GPS tags 0 to 30

/// Splits a name into words for a missing description: "ImageWidth" ->
/// "Image Width", "GPSLatitudeRef" -> "GPSLatitude Ref".
std::string SplitTagName(const std::string& name);
/// The text after "," + trim(value) + ":" in the code list, up to the next
/// ","; empty when the value is not in the list.
std::string DecodeCode(const std::string& codeList, const std::string& value);
/// "a/b" or "w a/b" -> (w*b + a)/b; 0 for a malformed text or b = 0.
double ParseFraction(const std::string& text);

/// Byte-order aware reading of a byte string (positions count from 1).
/// Reads outside the bytes raise EReadError; the readers catch it.
class tEndInd {
public:
    bool BigEndian = false;
    uint16_t GetWord(int64_t pos) const;
    uint32_t GetLong(int64_t pos) const;
    /// Writes 4 bytes of `value` at `pos` of `text` in this order.
    void PutLong(std::string& text, uint32_t value, int64_t pos) const;
    /// Writes 2 bytes.
    void PutWord(std::string& text, uint16_t value, int64_t pos) const;
    const std::string& Buffer() const { return *buffer_; }
    void SetBuffer(const std::string* b) { buffer_ = b ? b : &empty_; }
    /// `count` bytes from `pos`; raises when they are not all there.
    std::string Bytes(int64_t pos, int64_t count) const;
    uint8_t Byte(int64_t pos) const;

private:
    static const std::string empty_;
    const std::string* buffer_ = &empty_;
};

/// One marker section of a JPEG file: the two length bytes and the payload
/// (without the marker), its marker type and the value of its length bytes.
struct TSection {
    std::string Data;
    uint8_t Type = 0;
    int32_t Length = 0;
};

/// Build flags of the readers.
enum : uint32_t { bfDisplay = 2, bfTagList = 4, bfAll = 255 };

/// The EXIF tag store of one file.
class TImageInfo : public tEndInd {
public:
    TImageInfo(TNVImageData* owner, uint32_t flags);
    virtual ~TImageInfo();

    std::vector<TTagEntry> Tags;
    int TagCount() const { return static_cast<int>(Tags.size()); }
    TNVImageData* Owner = nullptr;
    std::string Make;       ///< at most 32 characters
    std::string Model;      ///< at most 40
    std::string PhotoDate;  ///< at most 20
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t HeightAt = 0;  ///< value field of the last height tag met (position from 1)
    int32_t WidthAt = 0;
    uint16_t HeightType = 0;  ///< element format of that tag
    uint16_t WidthType = 0;
    int32_t FlashValue = 0;
    uint32_t BuildFlags = bfAll;
    std::string MakerNoteBytes;
    int32_t MakerNoteAt = 0;
    bool FromTiff = false;
    std::string UserCommentText;
    /// Set when the maker-note decoder recognised the note.
    uint8_t MakerNoteKnown = 0;
    int32_t IteratorPos = 0;

    /// Index of the first found tag of that name (any case), or -1.
    virtual int TagIndexOf(const std::string& name) const;
    /// Its display value, or "".
    virtual std::string TagValueText(const std::string& name) const;
    /// A copy of the found tag, or an empty entry.
    TTagEntry TagByName(const std::string& name) const;
    /// The numeric value of the found tag's raw bytes; 0 when missing.
    double TagNumericValue(const std::string& name) const;
    int64_t TagIntValue(const std::string& name) const;

    void ResetTagIterator() { IteratorPos = 0; }
    /// The next found tag of the group; false at the end.
    bool NextTagInGroup(int group, TTagEntry& out);

    /// Multi-line summary (CR LF between lines); "" without an EXIF section;
    /// the error form when the read failed.
    std::string LongInfoText() const;
    /// One-block summary of date, camera, size and exposure.
    std::string ShortInfoText() const;

    /// Overwrites the stored value of the named tag in the EXIF section with
    /// `text`, cut to the stored length - 1 and zero-filled, ending in a zero
    /// byte. False (nothing changed) when there is no such tag.
    bool WriteThruString(const std::string& name, const std::string& text);
    /// Sets the last width and height tags met while reading to a new size.
    void PatchPictureSize(int newHeight, int newWidth);

    // ---- for the maker-note decoder ----
    /// Walks a maker-note directory at note offset `dirStart` (from 0) with
    /// the table, adding group-1 entries; `shift` and `outsideBase` place
    /// values outside the directory. A value that does not lie inside the
    /// note is read from the EXIF section, when it lies inside that, and its
    /// display is marked " [outside the note]"; one inside neither is passed
    /// over. Raises EReadError when the directory runs past the note's end
    /// (the entries before it stay in the list).
    void WalkMakerNoteDir(const std::string& note, const std::vector<TTagEntry>& table, int64_t dirStart,
                          int64_t shift, int64_t outsideBase);
    /// Set by a decoder that has added entries of its own for the entry being
    /// walked; the walk clears it before each entry and then leaves out that
    /// entry's own line.
    bool MakerEntryDecoded = false;
    /// Adds a derived group-1 entry.
    void AddMakerEntry(const std::string& name, const std::string& value, uint16_t type);

    /// The maker-note decoder: called with the store after MakerNoteBytes is
    /// set; returns whether the note was recognised. None is installed by
    /// default, so MakerNoteKnown stays 0.
    using MakerNoteHook = std::function<bool(TImageInfo&)>;
    static void SetMakerNoteDecoder(MakerNoteHook hook);

    // ---- used by the reader ----
    void ProcessExifDir(int64_t dirPos, int64_t base, const std::vector<TTagEntry>& table, int64_t dataLen,
                        int depth);
    void Add35mmFocalLength();
    /// The element text of a value (the formatting rules of the tables).
    std::string FormatTagValue(const std::string& raw, int format, const std::string& codeList,
                               const std::string& formatText) const;
    double NumericValue(const std::string& raw, int format) const;

private:
    std::string exposureText() const;
    std::vector<int64_t> visited_;
};

/// The metadata of one JPEG or TIFF file.
class TNVImageData : public tEndInd {
public:
    explicit TNVImageData(uint32_t flags = bfAll);
    virtual ~TNVImageData();
    TNVImageData(const TNVImageData&) = delete;
    TNVImageData& operator=(const TNVImageData&) = delete;

    static constexpr int MaxSections = 20;
    std::vector<TSection> Sections;  ///< the held sections, in file order
    int SectionCount() const { return static_cast<int>(Sections.size()); }
    int ExifIndex = -1, IptcIndex = -1, CommentIndex = -1, JfifIndex = -1;
    const TSection* ExifSection() const { return ExifIndex >= 0 ? &Sections[size_t(ExifIndex)] : nullptr; }
    TSection* ExifSection() { return ExifIndex >= 0 ? &Sections[size_t(ExifIndex)] : nullptr; }
    const TSection* IptcSection() const { return IptcIndex >= 0 ? &Sections[size_t(IptcIndex)] : nullptr; }
    const TSection* CommentSection() const {
        return CommentIndex >= 0 ? &Sections[size_t(CommentIndex)] : nullptr;
    }
    const TSection* JfifSection() const { return JfifIndex >= 0 ? &Sections[size_t(JfifIndex)] : nullptr; }
    bool FromTiff = false;
    uint32_t BuildFlags = bfAll;
    std::string FileName;
    std::time_t FileDate = 0;
    int64_t FileSize = 0;
    std::string ErrorText;
    std::unique_ptr<TImageInfo> Exif;
    std::unique_ptr<TIPTCdata> Iptc;

    /// Reads the file's metadata by its extension (.jpg .jpeg .jpe as JPEG,
    /// .tif .tiff .nef as TIFF); true when metadata was found. ErrorText is
    /// "<none>" after success.
    bool ProcessFile(const std::string& fileName);
    /// As ProcessFile on bytes already in memory (no file name or date).
    bool ProcessBytes(const std::string& bytes, bool tiff);
    bool HasMetaData() const { return ExifIndex >= 0 || IptcIndex >= 0 || CommentIndex >= 0; }
    bool HasEXIF() const { return ExifIndex >= 0; }
    /// The comment section's text: its payload, (length - 2) bytes, bounded
    /// by the bytes held, without trailing zero bytes.
    std::string GetCommentText() const;
    /// The IPTC section's bytes (the two length bytes and the payload).
    std::string IptcBytes() const { return IptcIndex >= 0 ? Sections[size_t(IptcIndex)].Data : std::string(); }

    /// Writes FF D8 and the kept sections (EXIF, else JFIF, else a standard
    /// 300 dpi JFIF header; then IPTC; then the comment); returns the bytes
    /// written.
    int64_t WriteKeptSections(TStream& out) const;
    /// Saves the picture as JPEG with the kept sections in front of the
    /// encoder's own output. With `patchSize` and an EXIF store, the stored
    /// picture size is first set to the image's. The picture is encoded in
    /// memory and the file written beside the target and renamed over it, so
    /// a failure leaves an existing file whole; raises the encoder's or the
    /// file system's exception.
    void WriteEXIFJpeg(TJPEGImage& image, const std::string& fileName, bool patchSize);
    /// The same, into a byte string.
    std::string BuildEXIFJpeg(TJPEGImage& image, bool patchSize);

    // ---- used by the readers ----
    void Clear();
    bool ReadJpegSections(TStream& s);
    bool ReadTiffHeader(TStream& s);
    void ProcessEXIF();
};

}  // namespace orv
