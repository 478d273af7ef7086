// The EXIF, TIFF and GPS tag tables, the code-list look-up and the value
// decoders of the EXIF reader.

#include <cmath>
#include <cstdlib>

#include "imaging/NVExif.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

// Builds the tag tables the EXIF reader works from and supplies the functions that turn tag values
// into readable text. Number and name rows are expanded once, on first use, into full entries, and
// every later call gets the same constant table. An entry may carry a code list, a format text or
// a decoder function, and a description that is derived from the name when none was set. The
// decoders share one lenient set of number and fraction parsers, so malformed input gives zero or
// an empty part instead of an exception. The sizes below are indexed by format number, so an index
// must be checked against 0 to 12 first.
const int BytesPerFormat[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Puts a blank before a capital only when the character before it is not a capital, so runs of
// capitals stay together. Digits and signs count as non-capitals: "T4Options" becomes "T4
// Options", but "YCbCrPositioning" becomes "YCb Cr Positioning". A name for which this reads badly
// needs its own Desc in decorate.
std::string SplitTagName(const std::string& name) {
    if (name.size() < 2) return name;
    std::string out(1, name[0]);
    for (size_t i = 1; i < name.size(); ++i) {
        char c = name[i];
        char prev = name[i - 1];
        bool upper = c >= 'A' && c <= 'Z';
        bool prevUpper = prev >= 'A' && prev <= 'Z';
        if (upper && !prevUpper) out += ' ';
        out += c;
    }
    return out;
}

// With the list "1:None Specified,2:Inch,3:Centimeter" and the value " 2 ", the key is ",2:" and
// the result "Inch". A label cannot itself contain a comma, because the text is cut at the next
// one.
std::string DecodeCode(const std::string& codeList, const std::string& value) {
    // The added commas make the first and last items look like the others. The leading one also
    // forces a match on the whole code, so "0" does not match inside "10:Flash".
    std::string list = "," + codeList + ",";
    std::string key = "," + Trim(value) + ":";
    size_t p = list.find(key);
    if (p == std::string::npos) return std::string();
    size_t start = p + key.size();
    // The closing comma added to the list means this search succeeds for the last item too, so end
    // is a real position whenever the key was found.
    size_t end = list.find(',', start);
    return list.substr(start, end - start);
}

namespace {

// Accepts an optional sign and then decimal digits only; empty text, a lone sign or any other
// character fails. On failure out keeps its old value, which lets callers set a default first and
// ignore the result.
bool parseInt(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        // Tested before the multiplication, so v is at most 2^50 there and v * 10 + 9 stays far
        // below the 64-bit limit. Longer digit strings are refused, not wrapped.
        if (v > (int64_t(1) << 50)) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = neg ? -v : v;
    return true;
}

}  // namespace

// Works on whole numbers only, so "1.5" gives 0 while "3/2" and "1 1/2" both give 1.5. Since 0 is
// also a valid result, a caller cannot tell a malformed text from a true zero.
double ParseFraction(const std::string& text) {
    std::string t = Trim(text);
    int64_t whole = 0;
    size_t blank = t.find(' ');
    std::string frac = t;
    if (blank != std::string::npos) {
        // Whatever stands before the first blank must be a whole number. A text such as "1/ 2"
        // therefore ends here with 0, because "1/" does not parse.
        if (!parseInt(t.substr(0, blank), whole)) return 0;
        frac = Trim(t.substr(blank + 1));
    }
    size_t slash = frac.find('/');
    if (slash == std::string::npos) {
        int64_t v = 0;
        // A plain integer such as "5" is accepted, but only without a blank: "2 5" has a whole
        // part and no fraction, and gives 0.
        if (blank == std::string::npos && parseInt(frac, v)) return double(v);
        return 0;
    }
    int64_t a = 0, b = 0;
    if (!parseInt(Trim(frac.substr(0, slash)), a) || !parseInt(Trim(frac.substr(slash + 1)), b) || b == 0) return 0;
    // Computed in doubles, so the product of two large parsed integers cannot overflow. For "1
    // 1/2" this is (1 * 2 + 1) / 2 = 1.5.
    return (double(whole) * double(b) + double(a)) / double(b);
}

namespace {

// "a, b, c" -> parts
std::vector<std::string> splitComma(const std::string& s) {
    // The separator is a comma followed by a blank, so "1,2" stays one part. There is at least one
    // part even for an empty text, which decodeTwoByteText relies on when it subtracts 1 from the
    // count.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(", ", start);
        if (p == std::string::npos) {
            parts.push_back(s.substr(start));
            break;
        }
        parts.push_back(s.substr(start, p - start));
        start = p + 2;
    }
    return parts;
}

// Parts that are missing or malformed become 0 and parts after the third are ignored, so all three
// outputs are set for any input.
void threeParts(const std::string& s, double& a, double& b, double& c) {
    std::vector<std::string> p = splitComma(s);
    a = p.size() > 0 ? ParseFraction(p[0]) : 0;
    b = p.size() > 1 ? ParseFraction(p[1]) : 0;
    c = p.size() > 2 ? ParseFraction(p[2]) : 0;
}

// Expects three fractions: degrees, minutes and seconds. "51/1, 3075/100, 0/1" gives "51 Degrees
// 30 Minutes 45 Seconds".
std::string decodeLatLong(const std::string& s) {
    double deg, min, sec;
    threeParts(s, deg, min, sec);
    // Zero seconds may mean that they are stored as a fraction of the minutes. 30.75 minutes are
    // split into 30 and 0.75 * 60 = 45; whole minutes pass through unchanged with 0 seconds.
    if (sec == 0) {
        double whole = std::trunc(min);
        sec = (min - whole) * 60;
        min = whole;
    }
    return Format("%0.0f Degrees %0.0f Minutes %0.0f Seconds", {deg, min, sec});
}

// The numbers are rounded to whole ones and not padded, so "9/1, 5/1, 3/1" shows as "9:5:3".
std::string decodeTimeStamp(const std::string& s) {
    double h, m, sec;
    threeParts(s, h, m, sec);
    return Format("%0.0f:%0.0f:%0.0f", {h, m, sec});
}

// Reads the codes at positions 1 to 4 and skips position 0. The codes 1, 2, 3, 0 there give
// "YCbCr"; a code outside 1 to 6 adds nothing, and a shorter text simply ends the loop early.
std::string decodeComponents(const std::string& s) {
    static const char* names[] = {"", "Y", "Cb", "Cr", "R", "G", "B"};
    std::string out;
    for (size_t i = 1; i < 5 && i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 1 && c <= 6) out += names[c];
    }
    return out;
}

// The value is a base-2 logarithm of the speed, so the time is 2 to the power of -v. For "7/1" the
// time is 1/128 and the text "0.0078 sec (1/128)"; for "-1/1" it is "2.0000 sec" with no fraction,
// as that is added only up to half a second. A malformed value counts as 0 and shows one second.
std::string decodeShutter(const std::string& s) {
    double v = ParseFraction(s);
    double t = 1.0 / std::pow(2.0, v);
    std::string out = Format("%4.4f sec", {t});
    double inv = 1.0 / t;
    // A crafted value can make 1/t overflow; the fraction is then left out.
    if (t <= 0.5 && std::isfinite(inv) && inv < 2147483647.0) out += Format(" (1/%d)", {Round(inv)});
    return out;
}

// The value is a set of bit fields, each adding its own phrase. 89 is 64 + 16 + 8 + 1 and gives
// "On, auto mode, red-eye reduction". Text that is not a number leaves n at 0 and so reads as
// "Off".
std::string decodeFlash(const std::string& s) {
    int64_t n = 0;
    parseInt(Trim(s), n);
    std::string out = (n & 1) ? "On" : "Off";
    // Bits 1 and 2 form one two-bit field and are compared together; the value 0 has no case and
    // adds no text. The same holds for bits 3 and 4 below.
    switch (n & 6) {
        case 2: out += ", UNKNOWN"; break;
        case 4: out += ", no strobe return"; break;
        case 6: out += ", strobe return"; break;
    }
    switch (n & 24) {
        case 8: out += ", forced"; break;
        case 16: out += ", surpressed"; break;
        case 24: out += ", auto mode"; break;
    }
    if (n & 32) out += ", no flash function";
    if (n & 64) out += ", red-eye reduction";
    return out;
}

// The EXIF standard starts this value with an 8-byte character code, which is dropped here. A
// value of 8 bytes or fewer has no text and gives an empty string.
std::string decodeUserComment(const std::string& s) { return s.size() > 8 ? s.substr(8) : std::string(); }

// Takes a list of byte numbers, two for each character with the low byte first, and keeps the low
// bytes. "72, 0, 105, 0" gives "Hi". High bytes are ignored, so characters above 255 are not
// represented.
std::string decodeTwoByteText(const std::string& s) {
    std::vector<std::string> fields = splitComma(s);
    size_t commas = fields.size() - 1;
    std::string out;
    // f counts from 1 and steps over pairs, so fields[f - 1] is a low byte. Bounding it by the
    // number of commas means a last low byte without a partner is left out, and a list of one
    // field gives an empty text.
    for (size_t f = 1; f <= commas; f += 2) {
        int64_t v = 0;
        // Zero bytes are skipped, so the terminator does not end up in the result.
        if (parseInt(Trim(fields[f - 1]), v) && v != 0) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

// The compact form of a table row. Everything else an entry needs is added when the table is
// built.
struct NumName {
    uint16_t tag;
    const char* name;
};

// Rows ascend by tag number and no number occurs twice, but names do: "FlashEnergy" stands at both
// 0x920B and 0xA20B, so a name alone does not identify a row. The spelling matters beyond display,
// since the description is derived from it unless decorate sets one. Adding a row changes the
// table size given in the header.
const NumName tagRows[] = {
    {0x0001, "InteroperabilityIndex"},
    {0x0002, "InteroperabilityVersion"},
    {0x000B, "ACDComment"},
    {0x00FE, "NewSubfileType"},
    {0x00FF, "SubfileType"},
    {0x0100, "ImageWidth"},
    {0x0101, "ImageLength"},
    {0x0102, "BitsPerSample"},
    {0x0103, "Compression"},
    {0x0106, "PhotometricInterpretation"},
    {0x010A, "FillOrder"},
    {0x010D, "DocumentName"},
    {0x010E, "ImageDescription"},
    {0x010F, "Make"},
    {0x0110, "Model"},
    {0x0111, "StripOffsets"},
    {0x0112, "Orientation"},
    {0x0115, "SamplesPerPixel"},
    {0x0116, "RowsPerStrip"},
    {0x0117, "StripByteCounts"},
    {0x0118, "MinSampleValue"},
    {0x0119, "MaxSampleValue"},
    {0x011A, "XResolution"},
    {0x011B, "YResolution"},
    {0x011C, "PlanarConfiguration"},
    {0x011D, "PageName"},
    {0x011E, "XPosition"},
    {0x011F, "YPosition"},
    {0x0120, "FreeOffsets"},
    {0x0121, "FreeByteCounts"},
    {0x0122, "GrayReponseUnit"},
    {0x0123, "GrayReponseCurve"},
    {0x0124, "T4Options"},
    {0x0125, "T6Options"},
    {0x0128, "ResolutionUnit"},
    {0x0129, "PageNumber"},
    {0x012D, "TransferFunction"},
    {0x0131, "Software"},
    {0x0132, "DateTime"},
    {0x013B, "Artist"},
    {0x013C, "HostComputer"},
    {0x013D, "Predictor"},
    {0x013E, "WhitePoint"},
    {0x013F, "PrimaryChromaticities"},
    {0x0140, "ColorMap"},
    {0x0141, "HalfToneHints"},
    {0x0142, "TileWidth"},
    {0x0143, "TileLength"},
    {0x0144, "TileOffsets"},
    {0x0145, "TileByteCounts"},
    {0x014A, "SubIFDs"},
    {0x014C, "InkSet"},
    {0x014D, "InkNames"},
    {0x014E, "NumberOfInks"},
    {0x0150, "DotRange"},
    {0x0151, "TargetPrinter"},
    {0x0152, "ExtraSample"},
    {0x0153, "SampleFormat"},
    {0x0154, "SMinSampleValue"},
    {0x0155, "SMaxSampleValue"},
    {0x0156, "TransferRange"},
    {0x0157, "ClipPath"},
    {0x0158, "XClipPathUnits"},
    {0x0159, "YClipPathUnits"},
    {0x015A, "Indexed"},
    {0x015B, "JPEGTables"},
    {0x015F, "OPIProxy"},
    {0x0200, "JPEGProc"},
    {0x0201, "JPEGInterchangeFormat"},
    {0x0202, "JPEGInterchangeFormatLength"},
    {0x0203, "JPEGRestartInterval"},
    {0x0205, "JPEGLosslessPredictors"},
    {0x0206, "JPEGPointTransforms"},
    {0x0207, "JPEGQTables"},
    {0x0208, "JPEGDCTables"},
    {0x0209, "JPEGACTables"},
    {0x0211, "YCbCrCoefficients"},
    {0x0212, "YCbCrSubSampling"},
    {0x0213, "YCbCrPositioning"},
    {0x0214, "ReferenceBlackWhite"},
    {0x02BC, "ExtensibleMetadataPlatform"},
    {0x0301, "Gamma"},
    {0x0302, "ICCProfileDescriptor"},
    {0x0303, "SRGBRenderingIntent"},
    {0x0304, "ImageTitle"},
    {0x1000, "RelatedImageFileFormat"},
    {0x1001, "RelatedImageWidth"},
    {0x1002, "RelatedImageHeight"},
    {0x5001, "ResolutionXUnit"},
    {0x5002, "ResolutionYUnit"},
    {0x5003, "ResolutionXLengthUnit"},
    {0x5004, "ResolutionYLengthUnit"},
    {0x5005, "PrintFlags"},
    {0x5006, "PrintFlagsVersion"},
    {0x5007, "PrintFlagsCrop"},
    {0x5008, "PrintFlagsBleedWidth"},
    {0x5009, "PrintFlagsBleedWidthScale"},
    {0x500A, "HalftoneLPI"},
    {0x500B, "HalftoneLPIUnit"},
    {0x500C, "HalftoneDegree"},
    {0x500D, "HalftoneShape"},
    {0x500E, "HalftoneMisc"},
    {0x500F, "HalftoneScreen"},
    {0x5010, "JPEGQuality"},
    {0x5011, "GridSize"},
    {0x5012, "ThumbnailFormat"},
    {0x5013, "ThumbnailWidth"},
    {0x5014, "ThumbnailHeight"},
    {0x5015, "ThumbnailColorDepth"},
    {0x5016, "ThumbnailPlanes"},
    {0x5017, "ThumbnailRawBytes"},
    {0x5018, "ThumbnailSize"},
    {0x5019, "ThumbnailCompressedSize"},
    {0x501A, "ColorTransferFunction"},
    {0x501B, "ThumbnailData"},
    {0x5020, "ThumbnailImageWidth"},
    {0x5021, "ThumbnailImageHeight"},
    {0x5022, "ThumbnailBitsPerSample"},
    {0x5023, "ThumbnailCompression"},
    {0x5024, "ThumbnailPhotometricInterp"},
    {0x5025, "ThumbnailImageDescription"},
    {0x5026, "ThumbnailEquipMake"},
    {0x5027, "ThumbnailEquipModel"},
    {0x5028, "ThumbnailStripOffsets"},
    {0x5029, "ThumbnailOrientation"},
    {0x502A, "ThumbnailSamplesPerPixel"},
    {0x502B, "ThumbnailRowsPerStrip"},
    {0x502C, "ThumbnailStripBytesCount"},
    {0x502D, "ThumbnailResolutionX"},
    {0x502E, "ThumbnailResolutionY"},
    {0x502F, "ThumbnailPlanarConfig"},
    {0x5030, "ThumbnailResolutionUnit"},
    {0x5031, "ThumbnailTransferFunction"},
    {0x5032, "ThumbnailSoftwareUsed"},
    {0x5033, "ThumbnailDateTime"},
    {0x5034, "ThumbnailArtist"},
    {0x5035, "ThumbnailWhitePoint"},
    {0x5036, "ThumbnailPrimaryChromaticities"},
    {0x5037, "ThumbnailYCbCrCoefficients"},
    {0x5038, "ThumbnailYCbCrSubsampling"},
    {0x5039, "ThumbnailYCbCrPositioning"},
    {0x503A, "ThumbnailRefBlackWhite"},
    {0x503B, "ThumbnailCopyRight"},
    {0x5090, "LuminanceTable"},
    {0x5091, "ChrominanceTable"},
    {0x5100, "FrameDelay"},
    {0x5101, "LoopCount"},
    {0x5110, "PixelUnit"},
    {0x5111, "PixelPerUnitX"},
    {0x5112, "PixelPerUnitY"},
    {0x5113, "PaletteHistogram"},
    {0x800D, "ImageID"},
    {0x80E3, "Matteing"},
    {0x80E4, "DataType"},
    {0x80E5, "ImageDepth"},
    {0x80E6, "TileDepth"},
    {0x828D, "CFARepeatPatternDim"},
    {0x828E, "CFAPattern"},
    {0x828F, "BatteryLevel"},
    {0x8298, "Copyright"},
    {0x829A, "ExposureTime"},
    {0x829D, "FNumber"},
    {0x83BB, "IPTC/NAA"},
    {0x84E3, "IT8RasterPadding"},
    {0x84E5, "IT8ColorTable"},
    {0x8649, "ImageResourceInformation"},
    {0x8769, "ExifOffset"},
    {0x8773, "InterColorProfile"},
    {0x8822, "ExposureProgram"},
    {0x8824, "SpectralSensitivity"},
    {0x8825, "GPSInfo"},
    {0x8827, "ISOSpeedRatings"},
    {0x8828, "OECF"},
    {0x8829, "Interlace"},
    {0x882A, "TimeZoneOffset"},
    {0x882B, "SelfTimerMode"},
    {0x9000, "ExifVersion"},
    {0x9003, "DateTimeOriginal"},
    {0x9004, "DateTimeDigitized"},
    {0x9101, "ComponentsConfiguration"},
    {0x9102, "CompressedBitsPerPixel"},
    {0x9201, "ShutterSpeedValue"},
    {0x9202, "ApertureValue"},
    {0x9203, "BrightnessValue"},
    {0x9204, "ExposureBiasValue"},
    {0x9205, "MaxApertureValue"},
    {0x9206, "SubjectDistance"},
    {0x9207, "MeteringMode"},
    {0x9208, "LightSource"},
    {0x9209, "Flash"},
    {0x920A, "FocalLength"},
    {0x920B, "FlashEnergy"},
    {0x920C, "SpatialFrequencyResponse"},
    {0x920D, "Noise"},
    {0x920E, "FocalPlaneXResolution"},
    {0x920F, "FocalPlaneYResolution"},
    {0x9210, "FocalPlaneResolutionUnit"},
    {0x9211, "ImageNumber"},
    {0x9212, "SecurityClassification"},
    {0x9213, "ImageHistory"},
    {0x9214, "SubjectLocation"},
    {0x9215, "ExposureIndex"},
    {0x9216, "TIFF/EPStandardID"},
    {0x9217, "SensingMethod"},
    {0x923F, "StoNits"},
    {0x927C, "MakerNote"},
    {0x9286, "UserComment"},
    {0x9290, "SubSecTime"},
    {0x9291, "SubSecTimeOriginal"},
    {0x9292, "SubSecTimeDigitized"},
    {0x953C, "ImageSourceData"},
    {0x9C9B, "Title"},
    {0x9C9C, "Comments"},
    {0x9C9D, "Author"},
    {0x9C9E, "Keywords"},
    {0x9C9F, "Subject"},
    {0xA000, "FlashPixVersion"},
    {0xA001, "ColorSpace"},
    {0xA002, "ExifImageWidth"},
    {0xA003, "ExifImageLength"},
    {0xA004, "RelatedSoundFile"},
    {0xA005, "InteroperabilityOffset"},
    {0xA20B, "FlashEnergy"},
    {0xA20C, "SpatialFrequencyResponse"},
    {0xA20E, "FocalPlaneXResolution"},
    {0xA20F, "FocalPlaneYResolution"},
    {0xA210, "FocalPlaneResolutionUnit"},
    {0xA211, "ImageNumber"},
    {0xA212, "SecurityClassification"},
    {0xA213, "ImageHistory"},
    {0xA214, "SubjectLocation"},
    {0xA215, "ExposureIndex"},
    {0xA216, "TIFF/EPStandardID"},
    {0xA217, "SensingMethod"},
    {0xA300, "FileSource"},
    {0xA301, "SceneType"},
    {0xA302, "CFAPattern"},
    {0xA401, "CustomRendered"},
    {0xA402, "ExposureMode"},
    {0xA403, "WhiteBalance"},
    {0xA404, "DigitalZoomRatio"},
    {0xA405, "FocalLengthin35mmFilm"},
    {0xA406, "SceneCaptureType"},
    {0xA407, "GainControl"},
    {0xA408, "Contrast"},
    {0xA409, "Saturation"},
    {0xA40A, "Sharpness"},
    {0xA40B, "DeviceSettingDescription"},
    {0xA40C, "SubjectDistanceRange"},
    {0xA420, "ImageUniqueID"},
};

// Kept apart from the rows above because the numbers overlap: 1 is "GPSLatitudeRef" here and
// "InteroperabilityIndex" there. Each row's number equals its index.
const NumName gpsRows[] = {
    {0, "GPSVersionID"},       {1, "GPSLatitudeRef"},     {2, "GPSLatitude"},        {3, "GPSLongitudeRef"},
    {4, "GPSLongitude"},       {5, "GPSAltitudeRef"},     {6, "GPSAltitude"},        {7, "GPSTimeStamp"},
    {8, "GPSSatellites"},      {9, "GPSStatus"},          {10, "GPSMeasureMode"},    {11, "GPSDOP"},
    {12, "GPSSpeedRef"},       {13, "GPSSpeed"},          {14, "GPSTrackRef"},       {15, "GPSTrack"},
    {16, "GPSImageDirectionRef"}, {17, "GPSImageDirection"}, {18, "GPSMapDatum"},   {19, "GPSDestLatitudeRef"},
    {20, "GPSDestLatitude"},   {21, "GPSDestLongitudeRef"}, {22, "GPSDestLongitude"}, {23, "GPSDestBearingkRef"},
    {24, "GPSDestBearing"},    {25, "GPSDestDistanceRef"}, {26, "GPSDestDistance"},  {27, "GPSProcessingMode"},
    {28, "GPSAreaInformation"}, {29, "GPSDateStamp"},     {30, "GPSDifferential"},
};

// Shared by the three resolution unit tags 0x0128, 0x9210 and 0xA210, so a change here shows in
// all of them.
const char* resolutionUnits = "1:None Specified,2:Inch,3:Centimeter";

// Adds display rules by tag number, and the tags without a case keep empty defaults. Code lists
// must follow the form DecodeCode searches for: code, colon, label, with no blank after the
// commas. This has to run before fillDescriptions, which respects a Desc set here.
void decorate(TTagEntry& e) {
    switch (e.Tag) {
        case 0x0103: e.CodeList = "6:Jpeg,3:Uncompressed,1:TIFF"; break;
        // The list as written elsewhere had blanks after its commas, so no
        // value but the first could ever match.
        case 0x0106: e.CodeList = "1:Monochrome,2:RGB,6:YCbCr"; break;
        // The two escapes are the UTF-8 bytes of the degree sign. A hex escape swallows any hex
        // digits that follow it, so the next character must not be one; here it is a comma or the
        // closing quote.
        case 0x0112: e.CodeList = "1:Normal,3:Rotated 180\xC2\xB0,6:CounterClockwise 90\xC2\xB0,8:Clockwise 90\xC2\xB0"; break;
        case 0x011A:
        case 0x011B: e.FormatText = "%5.2f"; break;
        case 0x0128: e.CodeList = resolutionUnits; break;
        case 0x0213: e.CodeList = "1:Centered,2:Co-sited"; break;
        case 0x829A: e.FormatText = "%s sec"; break;
        case 0x829D: e.FormatText = "F%0.1f"; break;
        // Set by hand because SplitTagName would put a blank after the slash and give "IPTC/ NAA".
        case 0x83BB: e.Desc = "IPTC/NAA"; break;
        case 0x8822:
            // The comma at the end of the first literal matters, as the two are joined into one
            // string. Without it code 5 would not be found and the label of code 4 would run on
            // into it.
            e.CodeList = "0:Unidentified,1:Manual,2:Normal,3:Aperture priority,4:Shutter priority,"
                         "5:Creative(slow),6:Action(high-speed),7:Portrait mode,8:Landscape mode";
            break;
        case 0x9101: e.Decoder = decodeComponents; break;
        case 0x9201: e.Decoder = decodeShutter; break;
        case 0x9202:
        case 0x9205: e.FormatText = "F%0.1f"; break;
        case 0x9207: e.CodeList = "0:Unknown,1:Average,2:Center,3:Spot,4:MultiSpot,5:MultiSegment,6:Partial"; break;
        case 0x9208:
            e.CodeList = "0:Unidentified,1:Daylight,2:Fluorescent,3:Tungsten,10:Flash,17:Std A,18:Std B,19:Std C";
            break;
        case 0x9209: e.Decoder = decodeFlash; break;
        case 0x920A: e.FormatText = "%5.2f mm"; break;
        case 0x9210:
        case 0xA210: e.CodeList = resolutionUnits; break;
        case 0x9286: e.Decoder = decodeUserComment; break;
        case 0x9C9B:
        case 0x9C9C:
        case 0x9C9D:
        case 0x9C9E:
        // All five tags hold text as two-byte characters, so they share one decoder.
        case 0x9C9F: e.Decoder = decodeTwoByteText; break;
        // 65535 is the value the standard gives uncalibrated pictures.
        case 0xA001: e.CodeList = "0:sBW,1:sRGB,65535:Uncalibrated"; break;
        // As with IPTC/NAA, the derived form would be "TIFF/ EPStandard ID".
        case 0xA216: e.Desc = "TIFF/EPStandardID"; break;
        case 0xA217:
            e.CodeList = "0:Unknown,1:MonochromeArea,2:OneChipColorArea,3:TwoChipColorArea,4:ThreeChipColorArea,"
                         "5:ColorSequentialArea,6:MonochromeLinear,7:TriLinear,8:ColorSequentialLinear";
            break;
        case 0xA300: e.CodeList = "1:Unknown,3:Digital Still Camera"; break;
        case 0xA301: e.CodeList = "0:Unknown,1:Directly Photographed"; break;
        case 0xA401: e.CodeList = "0:Normal process,1:Custom process"; break;
        case 0xA402: e.CodeList = "0:Auto,1:Manual,2:Auto bracket"; break;
        case 0xA403: e.CodeList = "0:Auto,1:Manual"; break;
        case 0xA405:
            // The name has a lower-case "in" and digits, which SplitTagName does not separate; it
            // would give "Focal Lengthin35mm Film".
            e.Desc = "Focal Length in 35mm Film";
            e.FormatText = "%5.2f mm";
            break;
        case 0xA406: e.CodeList = "0:Standard,1:Landscape,2:Portrait,3:Night scene"; break;
        case 0xA407: e.CodeList = "0:None,1:Low gain up,2:High gain up,3:Low gain down,4:High gain down"; break;
        case 0xA408:
        case 0xA40A: e.CodeList = "0:Normal,1:Soft,2:Hard"; break;
        case 0xA409: e.CodeList = "0:Normal,1:Low,2:High"; break;
        case 0xA40C: e.CodeList = "0:Unknown,1:Macro,2:Close view,3:Distant view"; break;
        case 0xA420: e.CodeList = "0:Close view,1:Distant view"; break;
        default: break;
    }
}

// Fills only the empty descriptions, so it must come after all other changes to the entries.
void fillDescriptions(std::vector<TTagEntry>& t) {
    for (TTagEntry& e : t)
        if (e.Desc.empty()) e.Desc = SplitTagName(e.Name);
}

}  // namespace

const std::vector<TTagEntry>& ExifTagTable() {
    // The lambda runs once, on the first call, and C++ makes that initialisation safe against
    // concurrent first calls. The returned reference stays valid until the program's static
    // objects are destroyed.
    static const std::vector<TTagEntry> table = [] {
        std::vector<TTagEntry> t;
        for (const NumName& r : tagRows) {
            TTagEntry e;
            e.Tag = r.tag;
            e.Name = r.name;
            decorate(e);
            t.push_back(e);
        }
        // The default entry keeps tag 0, a number none of the rows above uses. It goes in last,
        // and before the descriptions are filled so that it gets one too.
        TTagEntry unknown;
        unknown.Name = "Unknown";
        t.push_back(unknown);
        fillDescriptions(t);
        return t;
    }();
    return table;
}

// Built like the EXIF table but without an "Unknown" row at the end, so code that takes the last
// entry as the default must not do so here. decorate is not used either; the few display rules are
// set in the loop.
const std::vector<TTagEntry>& GpsTagTable() {
    static const std::vector<TTagEntry> table = [] {
        std::vector<TTagEntry> t;
        for (const NumName& r : gpsRows) {
            TTagEntry e;
            e.Tag = r.tag;
            e.Name = r.name;
            // The four coordinates, those of the position and of the destination, have the same
            // layout of three fractions.
            if (r.tag == 2 || r.tag == 4 || r.tag == 20 || r.tag == 22) e.Decoder = decodeLatLong;
            if (r.tag == 5) e.CodeList = "0:Sealevel";
            if (r.tag == 7) e.Decoder = decodeTimeStamp;
            t.push_back(e);
        }
        fillDescriptions(t);
        return t;
    }();
    return table;
}

}  // namespace orv
