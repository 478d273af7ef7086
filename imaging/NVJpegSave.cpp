// The JPEG save that keeps the metadata: the EXIF text and size patches made
// in the held EXIF section, and the file made of the kept sections followed
// by the encoder's output.

#include <cstring>

#include "imaging/NVExif.h"
#include "imaging/jpegex.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"

namespace orv {

namespace {

const uint8_t StandardJfif[18] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00,
                                  0x01, 0x02, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};

int64_t writeSection(TStream& out, const TSection& s) {
    uint8_t head[2] = {0xFF, s.Type};
    out.WriteBuffer(head, 2);
    out.WriteBuffer(s.Data.data(), static_cast<int64_t>(s.Data.size()));
    return 2 + static_cast<int64_t>(s.Data.size());
}

}  // namespace

bool TImageInfo::WriteThruString(const std::string& name, const std::string& text) {
    int i = TagIndexOf(name);
    if (i < 0) return false;
    const TTagEntry& t = Tags[size_t(i)];
    if (t.Tag == 0 && t.Name == "Unknown") return false;
    TSection* sec = Owner ? Owner->ExifSection() : nullptr;
    int64_t p = t.RawAt, n = t.RawSize;
    // A value without stored bytes in the section (a derived entry, a
    // maker-note entry) has nothing to overwrite.
    if (!sec || t.Group != 0 || n < 1 || p < 1 || p - 1 + n > static_cast<int64_t>(sec->Data.size())) return false;
    for (int64_t k = 0; k + 1 < n; ++k)
        sec->Data[size_t(p - 1 + k)] = k < static_cast<int64_t>(text.size()) ? text[size_t(k)] : '\0';
    sec->Data[size_t(p - 1 + n - 1)] = '\0';
    return true;
}

void TImageInfo::PatchPictureSize(int newHeight, int newWidth) {
    if (Height < 1 || Width < 1) return;
    if (Height == newHeight && Width == newWidth) return;
    TSection* sec = Owner ? Owner->ExifSection() : nullptr;
    if (!sec) return;
    auto patch = [&](int32_t at, uint16_t type, int value) {
        if (type == 3) {
            PutWord(sec->Data, static_cast<uint16_t>(value), at);
            PutWord(sec->Data, 0, at + 2);
        } else if (type == 4) {
            PutLong(sec->Data, static_cast<uint32_t>(value), at);
        }
    };
    patch(HeightAt, HeightType, newHeight);
    patch(WidthAt, WidthType, newWidth);
}

int64_t TNVImageData::WriteKeptSections(TStream& out) const {
    const uint8_t soi[2] = {0xFF, 0xD8};
    out.WriteBuffer(soi, 2);
    int64_t n = 2;
    // A TIFF file's directory window is no JPEG section.
    const TSection* exif = FromTiff ? nullptr : ExifSection();
    if (exif)
        n += writeSection(out, *exif);
    else if (JfifSection())
        n += writeSection(out, *JfifSection());
    else {
        out.WriteBuffer(StandardJfif, sizeof StandardJfif);
        n += sizeof StandardJfif;
    }
    if (IptcSection()) n += writeSection(out, *IptcSection());
    if (CommentSection()) n += writeSection(out, *CommentSection());
    return n;
}

std::string TNVImageData::BuildEXIFJpeg(TJPEGImage& image, bool patchSize) {
    if (patchSize && Exif) Exif->PatchPictureSize(image.Height(), image.Width());
    TMemoryStream enc;
    image.SaveToStream(enc);
    const uint8_t* e = enc.Memory();
    int64_t size = enc.Size();
    if (size < 4 || e[0] != 0xFF || e[1] != 0xD8) throw EJPEG("Cannot save an empty JPEG image");
    // Skip the encoder's own header sections: APP0, APP1, APP13, COM, each
    // at most once and in that order.
    int64_t off = 2;
    for (uint8_t type : {uint8_t(0xE0), uint8_t(0xE1), uint8_t(0xED), uint8_t(0xFE)}) {
        if (off + 4 > size || e[off] != 0xFF || e[off + 1] != type) continue;
        int64_t len = int64_t(e[off + 2]) << 8 | e[off + 3];
        off = std::min(size, off + 2 + len);
    }
    TMemoryStream out;
    WriteKeptSections(out);
    out.WriteBuffer(e + off, size - off);
    return out.AsString();
}

void TNVImageData::WriteEXIFJpeg(TJPEGImage& image, const std::string& fileName, bool patchSize) {
    // Encoded in memory first, then written beside the target and renamed
    // over it: a failed save leaves the old picture whole.
    std::string bytes = BuildEXIFJpeg(image, patchSize);
    AtomicWriteFile(fileName, bytes);
}

}  // namespace orv
