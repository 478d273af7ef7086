// layer: orvinel_imaging
// The metadata reader over outside bytes: the JPEG-section and EXIF reader,
// the TIFF directory reader, the camera maker notes, the summaries, the IPTC
// datasets and the in-place patches of the save.

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/NVExif.h"
#include "imaging/NVIptc.h"
#include "imaging/msData.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (orv::InstallMakerNoteDecoder(), true);
    (void)installed;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (bool tiff : {false, true}) {
        orv::TNVImageData d;
        d.ProcessBytes(bytes, tiff);
        (void)d.GetCommentText();
        if (d.Exif) {
            orv::TImageInfo& x = *d.Exif;
            (void)x.LongInfoText();
            (void)x.ShortInfoText();
            x.ResetTagIterator();
            orv::TTagEntry e;
            while (x.NextTagInGroup(0, e)) (void)x.TagNumericValue(e.Name);
            x.ResetTagIterator();
            while (x.NextTagInGroup(1, e)) (void)x.TagNumericValue(e.Name);
            x.WriteThruString("Software", "Orvinel-v5.9d");
            x.WriteThruString("FocalLengthIn35mmFilm", "x");
            x.PatchPictureSize(7, 9);
        }
        if (d.IptcSection()) (void)orv::TIPTCdata::ParseToStrings(d.IptcBytes());
        orv::TMemoryStream out;
        d.WriteKeptSections(out);
    }
    (void)orv::TIPTCdata::ParseToStrings(bytes);
    orv::TIPTCdata list(nullptr);
    list.ReadIPTCStrings(bytes);
    return 0;
}
