/*
 * Reads the maker note of a photo's EXIF data, the block whose layout differs by camera make.
 * ReadMakerNote has ChooseMakerNoteLayout pick a tag table, a byte order and offset rules, then
 * lets TImageInfo walk the note's directory with them. Some table rows carry a decoder that takes
 * the entry's value as text and returns readable text; the Canon ones split a list of numbers into
 * many named fields. Those fields reach the picture through a thread-local receiver, which must be
 * set before the walk and is put back after it. InstallMakerNoteDecoder hooks all this into
 * TImageInfo and has to run before notes can be decoded here.
 */
#include "imaging/msData.h"

#include <cstring>

#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// The picture that gets the fields found by the decoders, which are plain functions with no
// parameter for it. It is null outside the life of a TMakerEntryReceiver; the decoders then still
// return their text but store nothing. Being per thread, it lets two threads read pictures without
// mixing their entries.
thread_local TImageInfo* receiver = nullptr;

// Builds one table entry. A null description falls back to the name, so nullptr is what to pass
// when only the later arguments matter.
TTagEntry row(uint16_t tag, const char* name, const char* desc = nullptr, const char* codes = "",
              TTagDecoder decoder = nullptr) {
    TTagEntry e;
    e.Tag = tag;
    e.Name = name;
    e.Desc = desc ? desc : name;
    e.CodeList = codes;
    e.Decoder = decoder;
    return e;
}

// A row whose values are numbers with fixed meanings, listed as "number:text" pairs. A comma ends
// a pair, so a text in the list cannot hold one.
TTagEntry coded(uint16_t tag, const char* name, const char* codes) { return row(tag, name, nullptr, codes); }

// Serves two layouts: newer notes with a TIFF header of their own, and notes that start directly
// with the directory. Names are not unique (ColorMode stands at 0x0003 and 0x008D, DigitalZoom at
// 0x000F and 0x0086), so only the tag identifies a row.
std::vector<TTagEntry> nikonTable() {
    return {row(0x0001, "FamilyID", "Family ID"),
            row(0x0002, "ISOSpeed", "ISO Speed"),
            row(0x0003, "ColorMode", "Color Mode"),
            row(0x0004, "Quality"),
            row(0x0005, "WhiteBalance", "White Balance"),
            row(0x0006, "ImageSharpening", "Image Sharpening"),
            row(0x0007, "FocusMode", "Focus Mode"),
            row(0x0008, "FlashSetting", "Flash Setting"),
            row(0x0009, "AutoFlashMode", "Auto Flash Mode"),
            row(0x000A, "Skip"),
            row(0x000B, "WhiteBiasValue", "White Bias Value"),
            row(0x000F, "DigitalZoom", "Digital Zoom"),
            row(0x0010, "Skip"),
            row(0x0011, "Skip"),
            row(0x0080, "ImageAdjustment", "Image Adjustment"),
            row(0x0081, "ImageAdjustment"),
            row(0x0082, "Adapter"),
            row(0x0084, "LensInformation", "Lens information", "", DecodeNikonLens),
            row(0x0085, "ManualFocusDistance", "Manual Focus Distance"),
            row(0x0086, "DigitalZoom"),
            row(0x0088, "FocusArea", "Focus Area"),
            row(0x0089, "Mode"),
            row(0x008D, "ColorMode", nullptr, "", DecodeNikonColorMode),
            row(0x008F, "SceneMode", "Scene Mode"),
            row(0x0092, "HueAdjustment", "Hue Adjustment"),
            row(0x0094, "Saturation"),
            row(0x0095, "NoiseReduction", "Noise Reduction"),
            row(0x0F00, "Skip")};
}

// The same tag numbers mean other things here than in nikonTable: 0x0003 is the quality, not the
// colour mode, and 0x0006 the ISO speed, not the sharpening. Picking the wrong one of the two
// tables therefore gives believable but false values rather than an error.
std::vector<TTagEntry> nikonEarlyTable() {
    return {row(0x0002, "FamilyID"),
            // 6 and 10 are separate sizes.
            coded(0x0003, "Quality",
                  "1:Vga Basic,2:Vga Normal,3:Vga Fine,4:SXGA Basic,5:SXGA Normal,6:SXGA Fine,10:2 Mpixel Basic,"
                  "11:2 Mpixel Normal,12:2 Mpixel Fine"),
            coded(0x0004, "ColorMode", "1:Color,2:Monochrome"),
            coded(0x0005, "ImageAdjustment", "0:Normal,1:Bright+,2:Bright-,3:Contrast+,4:Contrast-"),
            coded(0x0006, "ISOSpeed", "0:ISO80,2:ISO160,4:ISO320,5:ISO100"),
            coded(0x0007, "WhiteBalance",
                  "0:Auto,1:Preset,2:Daylight,3:Incandescense,4:Fluorescence,5:Cloudy,6:SpeedLight"),
            row(0x0008, "Focus"),
            row(0x0009, "Skip"),
            row(0x000A, "DigitalZoom"),
            coded(0x000B, "Converter", "0:Not used,1:Used"),
            row(0x0F00, "Skip")};
}

// Tags 0x0200 to 0x0204 overlap with the Seiko and Sanyo tables, but only this one gives texts for
// the quality and macro codes.
std::vector<TTagEntry> olympusTable() {
    return {row(0x0200, "SpecialMode"),
            coded(0x0201, "JpegQual", "1:SQ,2:HQ,3:SHQ,4:Raw"),
            coded(0x0202, "Macro", "0:Normal,1:Macro"),
            row(0x0203, "Skip"),
            row(0x0204, "DigiZoom", "Digital Zoom Ratio"),
            row(0x0205, "Skip"),
            row(0x0206, "Skip"),
            row(0x0207, "Firmware"),
            row(0x0208, "PictInfo", "Picture Info"),
            row(0x0209, "CameraID", "Camera ID"),
            row(0x0F00, "Skip"),
            row(0x1004, "FlashMode", "Flash Mode"),
            row(0x1006, "Bracket"),
            row(0x100B, "FocusMode", "Focus Mode"),
            row(0x100C, "FocusDistance", "Focus Distance"),
            row(0x100D, "Zoom"),
            row(0x100E, "MacroFocus", "Macro Focus"),
            row(0x100F, "Sharpness"),
            row(0x1011, "ColorMatrix", "Color Matrix"),
            row(0x1012, "BlackLevel", "Black Level"),
            row(0x1015, "WhiteBalance", "White Balance"),
            row(0x1017, "RedBias", "Red Bias"),
            row(0x1018, "BlueBias", "Blue Bias"),
            row(0x101A, "SerialNumber"),
            row(0x1023, "FlashBias", "Flash Bias"),
            row(0x1029, "Contrast"),
            row(0x102A, "SharpnessFactor", "Sharpness Factor"),
            row(0x102B, "ColorControl", "Color Control"),
            row(0x102C, "ValidBits", "Valid Bits"),
            row(0x102D, "Coring", "Coring Filter"),
            row(0x102E, "FinalWidth", "Final Width"),
            row(0x102F, "FinalHeight", "Final Height"),
            row(0x1034, "CompressionRatio", "Compression Ratio")};
}

// Values are looked up as whole numbers, so the digital zoom codes need more than 16 bits: 65536
// is 0x10000 and 65537 is 0x10001.
std::vector<TTagEntry> casioTable() {
    std::vector<TTagEntry> t = {
        coded(0x0001, "RecordingMode", "1:Single Shutter,2:Panorama,3:Night Scene,4:Portrait,5:Landscape"),
        coded(0x0002, "Quality", "1:Economy,2:Normal,3:Fine"),
        coded(0x0003, "FocusingMode", "2:Macro,3:Auto Focus,4:Manual Focus,5:Infinity"),
        coded(0x0004, "FlashMode", "1:Auto,2:On,3:Off,4:Red Eye Reduction"),
        coded(0x0005, "FlashIntensity", "11:Weak,13:Normal,15:Strong"),
        row(0x0006, "ObjectDistance"),
        coded(0x0007, "WhiteBalance", "1:Auto,2:Tungsten,3:Daylight,4:Fluorescent,5:Shade,129:Manual"),
        row(0x0008, "Skip"),
        row(0x0009, "Skip"),
        coded(0x000A, "DigitalZoom", "65536:Off,65537:2X Digital Zoom"),
        coded(0x000B, "Sharpness", "0:Normal,1:Soft,2:Hard"),
        coded(0x000C, "Contrast", "0:Normal,1:Low,2:High"),
        coded(0x000D, "Saturation", "0:Normal,1:Low,2:High")};
    // With this loop and the one below, the table has a row for each tag from 0x0001 to 0x001A
    // without a gap.
    for (uint16_t tag = 0x000E; tag <= 0x0013; ++tag) t.push_back(row(tag, "Skip"));
    t.push_back(coded(0x0014, "CCDSensitivity", "64:Normal,125:+1.0,250:+2.0,244:+3.0,80:Normal,100:High"));
    for (uint16_t tag = 0x0015; tag <= 0x001A; ++tag) t.push_back(row(tag, "Skip"));
    return t;
}

// For notes that begin with "QVC". In lists such as "0:-1,1:Normal,2:+1" the part before the colon
// is the stored number and the rest is the text shown, so a stored 0 shows as "-1".
std::vector<TTagEntry> casioSecondTable() {
    std::vector<TTagEntry> t = {
        row(0x0002, "ThumbnailDimensions", "Thumbnail Dimensions"),
        row(0x0003, "ThumbnailSize", "Thumbnail Size"),
        row(0x0004, "ThumbnailOffset", "Thumbnail OffSet"),
        coded(0x0008, "Quality", "1:Fine,2:Super Fine"),
        coded(0x0009, "ImageSize",
              "0:640 x 480,4:1600 x 1200,5:2048 x 1536,20:2288 x 1712,21:2592 x 1944,22:2304 x 1728,36:3008 x 2008"),
        coded(0x000D, "FocusMode", "0:Normal,1:Macro"),
        coded(0x0014, "IsoSensitivity", "3:50,4:64,6:100,9:200"),
        coded(0x0019, "WhiteBalance", "0:Auto,1:Daylight,2:Shade,3:Tungsten,4:Fluorescent,5:Manual"),
        row(0x001D, "FocalLength", "Focal Length (.1 mm)"),
        coded(0x001F, "Saturation", "0:-1,1:Normal,2:+1"),
        coded(0x0020, "Contrast", "0:-1,1:Normal,2:+1"),
        coded(0x0021, "Sharpness", "0:-1,1:Normal,2:+1"),
        row(0x0E00, "PIM", "\tPrint Image Matching Info")};
    for (uint16_t tag = 0x2000; tag <= 0x2003; ++tag) t.push_back(row(tag, "Skip"));
    t.push_back(row(0x2011, "WhiteBalanceBias", "White Balance Bias"));
    t.push_back(row(0x2013, "Skip"));
    // This row comes after 0x2013, so the table is not in ascending tag order and a binary search
    // over it would miss entries. Codes 4 and 12 both show as Flash.
    t.push_back(row(0x2012, "WhiteBalance", "White Balance", "0:Manual,1:Auto,4:Flash,12:Flash"));
    t.push_back(row(0x2021, "Skip"));
    t.push_back(row(0x2022, "ObjectDistance", "Object Distance (mm)"));
    // These tags are not consecutive, so they are listed one by one instead of counted through.
    for (uint16_t tag : {0x2023, 0x2031, 0x2032, 0x2033}) t.push_back(row(tag, "Skip"));
    t.push_back(row(0x2034, "FlashDistance", "Flash Distance"));
    t.push_back(row(0x3000, "RecordMode", "Record Mode", "2:Normal"));
    t.push_back(row(0x3001, "SelfTimer", "Self Timer", "0:Off,1:On"));
    t.push_back(coded(0x3002, "Quality", "1:Economy,2:Normal,3:Fine"));
    t.push_back(row(0x3003, "FocusMode", "Focus Mode", "1:Fixed,3:Auto Focus,6:Multi-Area Auto Focus"));
    t.push_back(row(0x3005, "Skip"));
    t.push_back(row(0x3006, "TimeZone", "Time Zone"));
    t.push_back(row(0x3007, "BestshotMode", "Bestshot Mode", "0:Off,1:On"));
    for (uint16_t tag = 0x3011; tag <= 0x3013; ++tag) t.push_back(row(tag, "Skip"));
    t.push_back(row(0x3014, "CCDSensitivity", "CCD Sensitivity"));
    t.push_back(row(0x3015, "ColorMode", "Color Mode", "0:Off,1:On"));
    t.push_back(coded(0x3016, "Enhancement", "0:Off,1:On"));
    t.push_back(coded(0x3017, "Filter", "0:Off,1:On"));
    for (uint16_t tag = 0x3018; tag <= 0x301B; ++tag) t.push_back(row(tag, "Skip"));
    return t;
}

// Several codes may share a text: sharpness 1 and 2 are both Soft, 4 and 5 both Hard. The text
// therefore cannot be turned back into the stored number.
std::vector<TTagEntry> fujifilmTable() {
    return {row(0x0000, "Version"),
            row(0x1000, "Quality"),
            coded(0x1001, "Sharpness", "1:Soft,2:Soft,3:Normal,4:Hard,5:Hard"),
            coded(0x1002, "WhiteBalance",
                  "0:Auto,256:Daylight,512:Cloudy,768:DaylightColor-fluorescence,769:DaywhiteColor-fluorescence,"
                  "770:White-fluorescence,1024:Incandenscense,3840:Custom white balance."),
            coded(0x1003, "Color", "0:Normal,256:High,512:Low"),
            coded(0x1004, "Tone", "0:Normal,256:High,512:Low"),
            coded(0x1010, "FlashMode", "0:Auto,1:On,2:Off,3:Red-eye reduction"),
            row(0x1011, "FlashStrength"),
            coded(0x1020, "Macro", "0:Off,1:On"),
            coded(0x1021, "Focusmode", "0:Auto Focus,1:Manual Focus"),
            coded(0x1030, "SlowSync", "0:Off,1:On"),
            coded(0x1031, "PictureMode",
                  "0:Auto,1:Portrait scene,2:Landscape scene,4:Sports scene,5:Night scene,6:Program AE,"
                  "256:Aperture prior AE,512:Shutter prior AE,768:Manual exposure"),
            row(0x1032, "Skip"),
            coded(0x1100, "ContTake/Bracket", "0:Off,1:On"),
            row(0x1200, "Skip"),
            coded(0x1300, "BlurWarning", "0:No blur warning,1:Blur warning"),
            coded(0x1301, "FocusWarning", "0:Auto Focus good,1:Out of focus"),
            coded(0x1302, "AEWarning", "0:AE good,1:Over exposure")};
}

// Tags 0x0001, 0x0004 and 0x000F each hold a whole record of numbers, not one value. Their
// decoders split the record into fields with names of their own.
std::vector<TTagEntry> canonTable() {
    return {row(0x0000, "Skip"),
            row(0x0001, "ExposureInfo1", nullptr, "", DecodeCanonSettings1),
            row(0x0002, "Skip"),
            row(0x0003, "Skip"),
            row(0x0004, "ExposureInfo2", nullptr, "", DecodeCanonSettings2),
            row(0x0006, "ImageType"),
            row(0x0007, "FirmwareVersion"),
            row(0x0008, "ImageNumber"),
            row(0x0009, "OwnerName"),
            row(0x000A, "Skip"),
            row(0x000B, "Skip"),
            row(0x000C, "CameraSerialNumber"),
            row(0x000D, "Skip"),
            row(0x000E, "Skip"),
            row(0x000F, "CustomFunctions", nullptr, "", DecodeCanonCustomFunctions),
            row(0x0010, "Skip")};
}

// Has no code lists, so these rows supply names only; the note is laid out like Sanyo's, with the
// directory at offset 8.
std::vector<TTagEntry> seikoTable() {
    return {row(0x0200, "Special Mode"), row(0x0201, "JpegQuality"), row(0x0202, "Macro"),
            row(0x0203, "Skip"),         row(0x0204, "DigiZoom"),    row(0x0209, "CameraID"),
            row(0x020A, "Comments"),     row(0x020B, "Width"),       row(0x020C, "Height"),
            row(0x020D, "SoftRelease"),  row(0x0300, "??"),          row(0x0F00, "skip")};
}

std::vector<TTagEntry> sanyoTable() {
    return {row(0x0200, "Special Mode"), row(0x0201, "JpegQuality"), row(0x0202, "Macro"),
            row(0x0203, "Skip"),         row(0x0204, "DigiZoom"),    row(0x0F00, "DataDump")};
}

std::vector<TTagEntry> minoltaTable() { return {row(0x0000, "ModelID"), row(0x0E00, "PIMdata")}; }

// ---- named fields of the decoders -------------------------------------------

std::string addField(const std::string& name, const std::string& text) {
    // A blank text drops the field completely, with neither an entry nor a line. This is how short
    // records are handled: NthField gives an empty string past the last element, and the fields
    // missing there simply do not appear. Only the test trims; the text is stored with its blanks.
    if (Trim(text).empty()) return std::string();
    if (receiver) receiver->AddMakerEntry(name, text, 2);
    return name + " = " + text + "\r\n";
}

/// Element `index` (from 0) decoded by the code list.
std::string codedField(const std::string& display, const std::string& name, int index, const char* codes) {
    // NthField counts from 1, hence the + 1: index 1 in "92,2,0" picks "2", which
    // "1:Macro,2:Normal" turns into Normal.
    return addField(name, DecodeCode(codes, NthField(display, ',', index + 1)));
}

/// Element `index` (from 0) as its number.
std::string numberField(const std::string& display, const std::string& name, int index) {
    return addField(name, Trim(NthField(display, ',', index + 1)));
}

/// Field `index` (from 1, so element index - 1).
std::string plainField(const std::string& display, const std::string& name, int index) {
    return addField(name, Trim(NthField(display, ',', index)));
}

// Called before any field is read, so the flag is set even when all fields turn out blank. The
// Nikon decoders do not call it: they return one text for their tag and add no entries.
void markDecoded() {
    if (receiver) receiver->MakerEntryDecoded = true;
}

struct TCode {
    int value;
    const char* text;
};

struct TCustomFunction {
    const char* name;
    std::vector<TCode> codes;
};

// The settings of the custom functions 1 to 15; some texts hold commas, so
// they are kept as pairs rather than as a code list.
const std::vector<TCustomFunction>& customFunctions() {
    // The position is the function number minus one, so the order matters, and the limit of 15 in
    // DecodeCanonCustomFunctions must change with the length of this list. A few texts start with
    // a blank, which is kept in the result.
    static const std::vector<TCustomFunction> f = {
        {"Noise Reduction", {{0, " Off"}, {1, " On"}}},
        {"Shutter AE Lock Button", {{0, "AF/AE lock"}, {1, "AE lock/AF"}, {2, "AF/AF lock"}, {3, "AE+release/AE+AF"}}},
        {"Mirror Lockup", {{0, "Disable"}, {1, "Enable"}}},
        {"Exposure Level", {{0, "1/2 stop"}, {1, "1/3 stop"}}},
        {"AF Assist", {{0, "On (auto)"}, {1, "Off"}}},
        {"AV Shutter Speed", {{0, "Automatic"}, {1, " 1/200 (fixed)"}}},
        {"AEB Sequence",
         {{0, "0, -, + / Enabled"}, {1, " 0, -, + / Disabled"}, {2, " -, 0, + / Enabled"}, {3, " -, 0, + / Disabled"}}},
        {"Shutter Sync", {{0, "1st-curtain sync"}, {1, " 2nd-curtain sync"}}},
        {"Lens AF Button", {{0, "AF stop"}, {1, "Operate AF"}, {2, "Lock AE and start timer"}}},
        {"Fill Flash Reduction", {{0, "Enable"}, {1, "Disable"}}},
        {"Menu Return", {{0, "Top"}, {1, "Previous (volatile)"}, {2, "Previous"}}},
        {"Set Button", {{0, "Not assigned"}, {1, "Change quality"}, {2, "Change ISO speed"}, {3, "Select parameters"}}},
        {"Sensor Cleaning", {{0, "Disable"}, {1, "Enable"}}},
        {"Superimposed Display", {{0, " On"}, {1, " Off"}}},
        {"Shutter Release w/o CF Card", {{0, "Enable"}, {1, "Disable"}}}};
    return f;
}

// Searching backwards from position 0 can only match at the very start, so the rest of the string
// is not scanned. A string shorter than the prefix gives false.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// All tables are built at the first call and live until the program ends, so the returned
// reference stays valid.
const std::vector<TTagEntry>& MakerTagTable(TMakerTable which) {
    // Indexed by the enumerator's value without a range check: the order here must be that of
    // TMakerTable, and a new enumerator needs its table at the matching place.
    static const std::vector<TTagEntry> tables[] = {nikonTable(),   nikonEarlyTable(),  olympusTable(),
                                                    casioTable(),   casioSecondTable(), fujifilmTable(),
                                                    canonTable(),   seikoTable(),       sanyoTable(),
                                                    minoltaTable()};
    return tables[static_cast<int>(which)];
}

// Returns field n, counted from 1, or an empty string when n is below 1 or there are fewer fields.
// An empty field looks the same as a missing one: in "a,,c" both field 2 and field 4 come back
// empty, and field 3 is "c".
std::string NthField(const std::string& text, char sep, int n) {
    if (n < 1) return std::string();
    size_t start = 0;
    for (int i = 1; i < n; ++i) {
        size_t p = text.find(sep, start);
        if (p == std::string::npos) return std::string();
        start = p + 1;
    }
    // After a trailing separator, start equals the length of the text, which substr accepts and
    // answers with an empty string.
    size_t end = text.find(sep, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Remembers the receiver that was set before, so these objects can be nested as long as they are
// destroyed in reverse order, as local variables are. The picture must outlive the object.
TMakerEntryReceiver::TMakerEntryReceiver(TImageInfo& info) : previous_(receiver) { receiver = &info; }
TMakerEntryReceiver::~TMakerEntryReceiver() { receiver = previous_; }

// Takes the record as comma-separated numbers and returns one "name = value" line per field that
// is present, storing each as an entry as well when a receiver is set.
std::string DecodeCanonSettings1(const std::string& d) {
    markDecoded();
    std::string r;
    r += codedField(d, "Macro mode", 1, "1:Macro,2:Normal");
    r += plainField(d, "Self Timer", 2);
    r += codedField(d, "Compression Rate", 3, "0:SuperFine,1:Fine,2:Normal,3:Basic,5:SuperFine");
    r += codedField(d, "Flash Mode", 4,
                    "0:Not fired,1:Auto,2:On,3:Red-eye,4:Slow sync,5:Auto+red-eye,6:On+red eye,16:External flash");
    r += codedField(d, "Drive Mode", 5, "0:Single,1:Continuous");
    r += codedField(d, "Focus Mode", 7, "0:One-Shot,1:AI Servo,2:AI Focus,3:MF,4:Single,5:Continuous,6:MF");
    r += codedField(d, "Image Size", 10, "0:Large,1:Medium,2:Small,4:5MPixel,5:2 MPixel,6:1.5 MPixel");
    r += codedField(d, "Easy Shoot", 11,
                    "0:Full Auto,1:Manual,2:Landscape,3:Fast Shutter,4:Slow Shutter,5:Night,6:B&W,7:Sepia,"
                    "8:Portrait,9:Sports,10:Macro/Close-Up,11:Pan Focus");
    // The numbers are unsigned 16-bit values, so a stored -1 arrives as 65535 and has to be listed
    // that way.
    r += codedField(d, "Contrast", 13, "65535:Low,0:Normal,1:High");
    r += codedField(d, "Saturation", 14, "65535:Low,0:Normal,1:High");
    r += codedField(d, "Sharpness", 15, "65535:Low,0:Normal,1:High");
    r += codedField(d, "CCD ISO", 16, "0:Not used,15:auto,16:50,17:100,18:200,19:400");
    // These have codes of their own, not the contrast list: they show their
    // number.
    r += numberField(d, "Metering Mode", 17);
    r += numberField(d, "AF Point", 19);
    r += numberField(d, "Exposure Mode", 20);
    r += plainField(d, "Long focal", 24);
    r += plainField(d, "Short focal", 25);
    r += plainField(d, "Focal Units", 26);
    r += plainField(d, "Flash Details", 29);
    // Appears under the same name as element 7, but as a bare number instead of a text.
    r += numberField(d, "Focus Mode", 32);
    return r;
}

// Works like DecodeCanonSettings1, on the second record of settings.
std::string DecodeCanonSettings2(const std::string& d) {
    markDecoded();
    std::string r;
    r += codedField(d, "White balance", 7, "0:Auto,1:Sunny,2:Cloudy,3:Tungsten,4:Flourescent,5:Flash,6:Custom");
    r += plainField(d, "Sequence Number", 9);
    r += plainField(d, "OpticalZoom Step", 11);
    r += plainField(d, "AF point", 14);
    // The codes are signed 16-bit counts of 1/32 EV seen as unsigned: 65472 is 65536 - 64, and
    // -64/32 gives -2 EV, while 16 gives 0.50 EV. Thirds do not divide evenly, so 12 and 20 stand
    // for 0.33 and 0.67.
    r += codedField(d, "Flash bias", 15,
                    "65472:-2 EV,65484:-1.67 EV,65488:-1.50 EV,65492:-1.33 EV,65504:-1 EV,65516:-0.67 EV,"
                    "65520:-0.50 EV,65524:-0.33 EV,0:0 EV,12:0.33 EV,16:0.50 EV,20:0.67 EV,32:1 EV,44:1.33 EV,"
                    "48:1.50 EV,52:1.67 EV,64:2 EV");
    r += plainField(d, "Distance", 19);
    return r;
}

// Each number in the list packs a function and its setting: 515 is 2 * 256 + 3, function 2 with
// setting 3, and gives "Shutter AE Lock Button = AE+release/AE+AF".
std::string DecodeCanonCustomFunctions(const std::string& d) {
    markDecoded();
    std::string r;
    const auto& functions = customFunctions();
    size_t start = 0;
    // The loop really ends at the break after the last element. With <=, an empty list or a
    // trailing comma gives one pass over an empty element, at a position substr still accepts.
    while (start <= d.size()) {
        size_t end = d.find(',', start);
        std::string element = Trim(d.substr(start, end == std::string::npos ? std::string::npos : end - start));
        int32_t v;
        // Elements that are not numbers are passed over, and the rest of the list is still read.
        if (TryStrToInt(element, v)) {
            int fn = v / 256, setting = v % 256;
            // Keeps the table index in range. It also drops values below 256, which name function
            // 0, and negative ones, whose quotient is 0 or less.
            if (fn >= 1 && fn <= 15) {
                std::string text;
                // A setting that is not listed leaves the text empty, and addField then drops the
                // function.
                for (const TCode& c : functions[size_t(fn - 1)].codes)
                    if (c.value == setting) text = c.text;
                r += addField(functions[size_t(fn - 1)].name, text);
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return r;
}

// Expects up to four fractions separated by a comma and a blank, not by a bare comma as in the
// Canon records. "28/1, 70/1, 35/10, 45/10" becomes "28.0-70.0(mm)  F3.5-F4.5".
std::string DecodeNikonLens(const std::string& d) {
    double part[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (double& p : part) {
        if (start > d.size()) break;
        size_t end = d.find(", ", start);
        p = ParseFraction(d.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // After the last part, start goes one past the length so that the check above ends the
        // loop; the length itself would still count as a valid start. Parts not reached stay 0, so
        // "50/1" alone gives "50.0-0.0(mm)  F0.0-F0.0".
        start = end == std::string::npos ? d.size() + 1 : end + 2;
    }
    return Format("%0.1f-%0.1f(mm)  F%0.1f-F%0.1f", {part[0], part[1], part[2], part[3]});
}

std::string DecodeNikonColorMode(const std::string& d) {
    // The first character is skipped and the next five are compared, so anything after them is
    // ignored. The length check is needed because substr throws when it starts past the end of an
    // empty string. A mode not listed below is returned as those five characters.
    std::string mode = d.size() > 1 ? d.substr(1, 5) : std::string();
    if (mode == "MODE1") return "Mode1 (sRGB)";
    if (mode == "MODE2") return "Mode 2 (Adobe RGB)";
    if (mode == "MODE3") return "Mode 3 (sRGB): higher saturation";
    return mode;
}

// Fills `out` and returns true for a known make. For others it returns false with only the byte
// order set from the picture, so the result must be checked before the layout is used.
bool ChooseMakerNoteLayout(const TImageInfo& info, bool fromTiff, TMakerNoteLayout& out) {
    // Five letters are enough to tell the makes apart and absorb longer forms: "NIKON CORPORATION"
    // and "Nikon" both give "NIKON". A shorter make is taken as it is.
    std::string key = UpperCase(info.Make.substr(0, 5));
    const std::string& note = info.MakerNoteBytes;
    const int64_t at = info.MakerNoteAt;
    out = TMakerNoteLayout{};
    out.BigEndian = info.BigEndian;
    // Returns true so that each make can set its layout and leave in one statement. The shift is
    // built from `at` where it depends on the note's place in the data, and is a fixed number for
    // newer Nikon and Fujifilm notes.
    auto set = [&](TMakerTable t, int64_t d, int64_t m, int64_t s) {
        out.Table = t;
        out.DirStart = d;
        out.Shift = m;
        out.OutsideBase = s;
        return true;
    };
    if (key == "NIKON") {
        int version = info.TagIndexOf("ExifVersion");
        bool newer = false;
        if (version >= 0) {
            // Compared as text, which orders four-digit versions like numbers: "0220" counts as
            // newer, "0210" does not.
            newer = info.Tags[size_t(version)].RawValue > "0210";
        } else if (fromTiff) {
            // Without a version tag, a TIFF-based file is judged by its model: the first letter
            // after the first blank, or of the whole name if it has none, must be D. "NIKON D70"
            // passes, "NIKON E995" does not.
            const std::string& model = info.Model;
            size_t blank = model.find(' ');
            size_t c = blank == std::string::npos ? 0 : blank + 1;
            newer = c < model.size() && model[c] == 'D';
        }
        if (newer) {
            // The note carries a TIFF header of its own at offset 10; its
            // values are in that header's order.
            if (note.size() >= 12 && note.compare(10, 2, "MM") == 0) out.BigEndian = true;
            if (note.size() >= 12 && note.compare(10, 2, "II") == 0) out.BigEndian = false;
            // The directory follows the note's own 8-byte TIFF header: 10 + 8 = 18.
            return set(TMakerTable::Nikon, 18, 9, 0);
        }
        // Must come after the newer test, since notes of both kinds can start with this word while
        // their directories lie at different offsets.
        if (startsWith(note, "Nikon")) return set(TMakerTable::NikonEarly, 8, at, 0);
        return set(TMakerTable::Nikon, 0, at - 8, 0);
    }
    if (key == "OLYMP") return set(TMakerTable::Olympus, 8, at, 9);
    if (key == "CASIO") {
        // The two Casio kinds number their tags differently, so this prefix decides the table as
        // well as the offsets.
        if (startsWith(note, "QVC")) return set(TMakerTable::CasioSecond, 6, at - 2, 0);
        return set(TMakerTable::Casio, 0, at - 8, 0);
    }
    if (key == "FUJIF") {
        // Fujifilm notes are read as little-endian whatever the order of the file around them.
        out.BigEndian = false;
        return set(TMakerTable::Fujifilm, 12, 13, 0);
    }
    if (key == "CANON") return set(TMakerTable::Canon, 0, at - 8, 0);
    if (key == "SEIKO") return set(TMakerTable::Seiko, 8, at, 0);
    if (key == "SANYO") return set(TMakerTable::Sanyo, 8, at, 0);
    if (key == "MINOL") return set(TMakerTable::Minolta, 0, at - 8, 0);
    return false;
}

// The picture may be null; the offset base is then 0.
TmsInfo::TmsInfo(bool fromTiff, TImageInfo* info)
    : FromTiff(fromTiff), Info(info), OffsetBase(info ? info->MakerNoteAt + (fromTiff ? 16 : 0) : 0) {}

// Returns false only for an unknown make, before anything in the picture is changed. A walk that
// breaks off still returns true, with the entries read up to that point.
bool TmsInfo::ReadMakerNote(TImageInfo& info) {
    TMakerNoteLayout layout;
    if (!ChooseMakerNoteLayout(info, FromTiff, layout)) return false;
    Maker = info.Make;
    // Has to stand before the walk, because the decoders called during it find the picture only
    // through the receiver. Its destructor puts back the previous one on leaving.
    TMakerEntryReceiver to(info);
    // The walk is given no byte order of its own, so the note's order is set on the picture for
    // its duration.
    bool order = info.BigEndian;
    info.BigEndian = layout.BigEndian;
    try {
        info.WalkMakerNoteDir(info.MakerNoteBytes, MakerTagTable(layout.Table), layout.DirStart, layout.Shift,
                              layout.OutsideBase);
    } catch (const std::exception&) {
        // A directory running past the note's end: what was read before it
        // stays, and the rest of the EXIF section is read as usual.
    }
    // Reached after a failed walk too, because the exception ends in the catch above. Without it,
    // the rest of a big-endian file would be read in the wrong order after a little-endian
    // Fujifilm note.
    info.BigEndian = order;
    return true;
}

void InstallMakerNoteDecoder() {
    // A new TmsInfo is made for each picture, so no state passes from one note to the next.
    TImageInfo::SetMakerNoteDecoder([](TImageInfo& info) {
        TmsInfo ms(info.FromTiff, &info);
        return ms.ReadMakerNote(info);
    });
}

}  // namespace orv
