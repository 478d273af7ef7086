/*
 * Registers the imaging formats in an emptied shared list, looks extensions up with or without a
 * dot and in either case, makes graphics from them, then empties the list again.
 */
#include <gtest/gtest.h>

#include "imaging/NVFormats.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"

using namespace orv;

TEST(Formats, StartUpRegistersEveryWrittenExtension) {
    ClearFileFormats();
    RegisterImagingFormats();
    for (const char* ext : {"jpg", ".JPEG", "tif", "tiff", "png", "bmp"}) {
        const TFileFormat* f = FindFileFormat(ext);
        ASSERT_NE(f, nullptr) << ext;
        EXPECT_NE(f->Make(), nullptr) << ext;
    }
    EXPECT_NE(MakeGraphicForFile("/a/b/Picture.PNG"), nullptr);
    EXPECT_THROW(MakeGraphicForFile("/a/b/notes.xyz"), EInvalidGraphic);
    ClearFileFormats();
}
