#pragma once
// TmsInfo: the camera maker notes of the EXIF MakerNote tag. The maker is
// recognised from the first five letters of the upper-cased Make text; its
// tag table and the three numbers that place its directory and values are
// handed to the EXIF store's maker-note walk. The packed values of Canon
// (camera settings, custom functions) and Nikon (lens, colour mode) are
// decoded into named entries of their own.
//
// The decoders add their entries to the store whose note is being read (one
// per thread at a time); nothing here raises to the EXIF reader.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/NVExif.h"

namespace orv {

/// The maker tables, each in its row order.
enum class TMakerTable { Nikon, NikonEarly, Olympus, Casio, CasioSecond, Fujifilm, Canon, Seiko, Sanyo, Minolta };
const std::vector<TTagEntry>& MakerTagTable(TMakerTable which);

/// Where a maker's directory lies in the note and how its values are placed:
/// the walk's directory start D, shift M and outside base S, and the byte
/// order the walk runs in.
struct TMakerNoteLayout {
    TMakerTable Table = TMakerTable::Nikon;
    int64_t DirStart = 0;
    int64_t Shift = 0;
    int64_t OutsideBase = 0;
    bool BigEndian = false;
};

/// The layout for the store's Make, EXIF version, Model and note; false for a
/// maker that is not recognised.
bool ChooseMakerNoteLayout(const TImageInfo& info, bool fromTiff, TMakerNoteLayout& out);

class TmsInfo {
public:
    /// Keeps the flag and the store; the offset base is the note's position
    /// (16 further on for a TIFF file).
    TmsInfo(bool fromTiff, TImageInfo* info);

    bool FromTiff = false;
    TImageInfo* Info = nullptr;
    int64_t OffsetBase = 0;
    /// The recognised maker's Make text; empty until a note is recognised.
    std::string Maker;

    /// Recognises the maker and walks the note into the store's tag list
    /// (group 1); true when the maker was recognised. A note whose directory
    /// runs past its end keeps the entries read before that point.
    bool ReadMakerNote(TImageInfo& info);
};

/// Installs the decoder as the EXIF reader's maker-note hook.
void InstallMakerNoteDecoder();

/// Names the store that the decoders below add their entries to, for as long
/// as it lives (ReadMakerNote makes one); the previous receiver comes back
/// after it.
class TMakerEntryReceiver {
public:
    explicit TMakerEntryReceiver(TImageInfo& info);
    ~TMakerEntryReceiver();
    TMakerEntryReceiver(const TMakerEntryReceiver&) = delete;
    TMakerEntryReceiver& operator=(const TMakerEntryReceiver&) = delete;

private:
    TImageInfo* previous_;
};

// The packed-value decoders (display text in, display text out). They add
// their named entries to the current receiver (none: nothing is added); the
// Canon ones also set its decoded-entry flag, so the walk leaves out the raw
// line of that entry.
std::string DecodeCanonSettings1(const std::string& display);
std::string DecodeCanonSettings2(const std::string& display);
std::string DecodeCanonCustomFunctions(const std::string& display);
std::string DecodeNikonLens(const std::string& display);
std::string DecodeNikonColorMode(const std::string& display);

/// Field n (from 1) of `text` split at `sep`; empty past the last field.
std::string NthField(const std::string& text, char sep, int n);

}  // namespace orv
