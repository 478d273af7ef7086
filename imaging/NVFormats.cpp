/*
 * Ties file extensions to picture classes in the list that FileFormatList() hands out. A constant
 * table pairs extensions with functions that yield a class record, and RegisterFurtherFormats
 * walks it row by row into the list. RegisterImagingFormats runs the separate format registrations
 * first, the table after them and the maker-note decoder last, while UnregisterFurtherFormats
 * takes classes out again and then clears the list. Both directions reach a class through the same
 * function, so they pass the same record.
 */
#include "imaging/NVFormats.h"

#include "imaging/NVAutodesk.h"
#include "imaging/NVCut.h"
#include "imaging/NVFormatGraphic.h"
#include "imaging/NVGif.h"
#include "imaging/NVPcx.h"
#include "imaging/NVPhotoCD.h"
#include "imaging/NVPngFormat.h"
#include "imaging/NVPortableMap.h"
#include "imaging/NVPsd.h"
#include "imaging/NVPsp.h"
#include "imaging/NVRla.h"
#include "imaging/NVSgi.h"
#include "imaging/NVTarga.h"
#include "imaging/NVTiffFormat.h"
#include "imaging/PngUnit.h"
#include "imaging/ReadTiff.h"
#include "imaging/msData.h"
#include "imaging/jpegex.h"
#include "platform/base/BmpCodec.h"

namespace orv {

namespace {

// The record is a function-local static: the first call builds it and later calls return that one
// object, so references to it stay good. The lambda makes a new graphic per call.
const TGraphicClass& bitmapClass() {
    static const TGraphicClass c{"TBitmap", nullptr, [] { return std::make_unique<TBmpGraphic>(); }};
    return c;
}
// One record serves the jfif, jpg, jpe and jpeg rows, which differ only in their texts.
const TGraphicClass& jpegClass() {
    static const TGraphicClass c{"TJPEGImage", nullptr, [] { return std::make_unique<TJPEGImage>(); }};
    return c;
}

// Holds only literals and function pointers, so the table needs no run-time initialisation and
// does not depend on the order in which static objects are built.
struct Row {
    const char* Extension;
    // A function rather than the record itself: binding a reference here would call ClassRef
    // during static initialisation.
    const TGraphicClass& (*Class)();
    const char* Common;
    const char* Individual;
};

// The further formats' extensions in registration order. Icons and
// metafiles have no reader here and are not registered.
const Row rows[] = {
    {"bmp", bitmapClass, "Windows bitmaps", ""},
    {"jfif", jpegClass, "JPG images", "JFIF images"},
    {"jpg", jpegClass, "", "JPG images"},
    {"jpe", jpegClass, "", "JPE images"},
    {"jpeg", jpegClass, "", "JPEG images"},
    {"rle", bitmapClass, "Windows bitmaps", "Run length encoded Windows bitmaps"},
    {"dib", bitmapClass, "", "Device independant Windows bitmaps"},
    {"win", TTargaGraphic::ClassRef, "Truevision images", ""},
    {"vst", TTargaGraphic::ClassRef, "", ""},
    {"vda", TTargaGraphic::ClassRef, "", ""},
    {"tga", TTargaGraphic::ClassRef, "", ""},
    {"icb", TTargaGraphic::ClassRef, "", ""},
    {"tiff", TTIFFGraphic::ClassRef, "Tagged image file format images", "Macintosh TIFF images"},
    {"tif", TTIFFGraphic::ClassRef, "", "PC TIF images"},
    {"fax", TTIFFGraphic::ClassRef, "", "GFI fax images"},
    {"eps", TEPSGraphic::ClassRef, "Encapsulated Postscript images", ""},
    {"pcx", TPCXGraphic::ClassRef, "ZSoft Paintbrush images", ""},
    {"pcc", TPCXGraphic::ClassRef, "", ""},
    {"scr", TPCXGraphic::ClassRef, "", "Word 5.x screen capture images"},
    {"rpf", TRLAGraphic::ClassRef, "Alias/Wavefront images", ""},
    {"rla", TRLAGraphic::ClassRef, "", ""},
    {"sgi", TSGIGraphic::ClassRef, "SGI images", "SGI true color images"},
    {"rgba", TSGIGraphic::ClassRef, "", "SGI true color images with alpha"},
    {"rgb", TSGIGraphic::ClassRef, "", "SGI true color images"},
    {"bw", TSGIGraphic::ClassRef, "", "SGI black/white images"},
    {"psd", TPSDGraphic::ClassRef, "Photoshop images", ""},
    {"pdd", TPSDGraphic::ClassRef, "", ""},
    {"ppm", TPPMGraphic::ClassRef, "Portable map images", "Portable pixel map images"},
    {"pgm", TPPMGraphic::ClassRef, "", "Portable gray map images"},
    {"pbm", TPPMGraphic::ClassRef, "", "Portable bitmap images"},
    {"cel", TAutodeskGraphic::ClassRef, "Autodesk images", ""},
    {"pic", TAutodeskGraphic::ClassRef, "Autodesk images", ""},
    {"pcd", TPCDGraphic::ClassRef, "Kodak Photo-CD images", ""},
    {"cut", TCUTGraphic::ClassRef, "Dr. Halo images", ""},
    {"psp", TPSPGraphic::ClassRef, "Paintshop Pro images", ""},
    {"png", TPNGGraphic::ClassRef, "Portable network graphic images", ""},
    // Picture items are made for ".ping" files too: they read as PNG.
    {"ping", TPNGGraphic::ClassRef, "", ""},
};

}  // namespace

void RegisterFurtherFormats() {
    TFileFormatList& list = FileFormatList();
    list.Clear();
    // The class functions are called here, at registration. No extension occurs twice in the
    // table, so the rows never compete with each other.
    for (const Row& r : rows) list.RegisterFileFormat(r.Extension, r.Common, r.Individual, false, r.Class());
}

void UnregisterFurtherFormats() {
    TFileFormatList& list = FileFormatList();
    // Pointers, because a braced list cannot hold references.
    for (const TGraphicClass* c :
         {&TPSPGraphic::ClassRef(), &TPSDGraphic::ClassRef(), &TTargaGraphic::ClassRef(), &TTIFFGraphic::ClassRef(),
          &TSGIGraphic::ClassRef(), &TPCXGraphic::ClassRef(), &TAutodeskGraphic::ClassRef(), &TPCDGraphic::ClassRef(),
          &TPPMGraphic::ClassRef(), &TCUTGraphic::ClassRef(), &TRLAGraphic::ClassRef()})
        list.RemoveFileFormat("", *c);
    // Removed by extension, since the same bitmap class also serves bmp.
    list.RemoveFileFormat("rle", bitmapClass());
    list.RemoveFileFormat("dib", bitmapClass());
    list.RemoveFileFormat("", TPNGGraphic::ClassRef());
    list.Clear();
}

void RegisterImagingFormats() {
    RegisterBmpFormat();  // the platform's bitmap first, then JPEG, TIFF, PNG, GIF and the further formats
    RegisterJpegFormats();
    RegisterTiffFormats();
    RegisterPngFormats();
    RegisterGifFormat();
    // Runs after the other registrations because the class registered last for an extension
    // answers: the table's rows for bmp, jpg, tif or png decide over earlier entries.
    RegisterFurtherFormats();
    // Metadata read anywhere from here on decodes the camera maker notes.
    InstallMakerNoteDecoder();
}

}  // namespace orv
