#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayItemSupport.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

/// A controller that holds a small JPEG and logs its thumbnail commands.
class JpegPicture : public orvtest::FakePicture {
public:
    using FakePicture::FakePicture;
    std::vector<int> thumbs;
    TJPEGImage jpeg;
    void OnThumb(int command) override { thumbs.push_back(command); }
    TJPEGImage* GetJPEG() override { return &jpeg; }
};

}  // namespace

// A gallery extract of a picture: the thumbnail and the full picture are
// written by the controller into the working folder's sub-folders as real
// JPEG files; the names and keywords go to the lists; the background
// colour the gallery asked for is put back.
TEST(ItemCommandsExtract, GalleryFilesAndLists) {
    orvtest::TempDir t;
    orvtest::ItemWorld w;
    JpegPicture* made = nullptr;
    RegisterPictureClass("jpeg", [&](tNVEnvironment* e, const std::string& name) {
        auto* p = new JpegPicture(e, name, &w.log);
        TBitmap bmp(8, 6);
        p->jpeg.AssignBitmap(bmp);
        made = p;
        w.shown.emplace_back(p);
        return p;
    });
    orvtest::WriteFile(t.file("sea.jpg"), "not needed: the fake controller renders");
    tNVPlayItem* item = w.Make("jpeg", t.file("sea.jpg"), "Sea: dawn");
    ASSERT_NE(item, nullptr);
    item->Keywords.Add("sea");
    item->Keywords.Add("dawn");
    w.env.initialdir = t.file("out");
    w.env.foldername = "html";
    w.env.thumbdir = "tn";
    w.env.imagedir = "img";
    w.env.bgr = 1;
    w.env.bgg = 2;
    w.env.bgb = 3;
    w.env.htmlcolors.Clear();
    for (const char* c : {"0", "0", "0", "0", "16711935"}) w.env.htmlcolors.Add(c);
    TStringList files, thumbs, keywords;
    item->Extract(false, true, true, &files, &thumbs, &keywords, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->thumbs, (std::vector<int>{3, 4}));
    const std::string tn = t.file("out/html/tn/tn_Sea  dawn.jpg"), full = t.file("out/html/img/Sea  dawn.jpg");
    ASSERT_EQ(thumbs.Count(), 1);
    EXPECT_EQ(thumbs[0], tn);
    ASSERT_EQ(files.Count(), 1);
    EXPECT_EQ(files[0], full);
    ASSERT_EQ(keywords.Count(), 1);
    EXPECT_EQ(keywords[0], "dawn,sea");
    EXPECT_EQ(keywords.Objects(0), item);
    EXPECT_EQ(w.env.bgr, 1);
    EXPECT_EQ(w.env.bgb, 3);
    for (const std::string& f : {tn, full}) {
        ASSERT_TRUE(FileExists(f)) << f;
        if (orvtest::HaveTool("identify")) {
            const std::string cmd = "identify -format '%m %wx%h' '" + f + "' > '" + f + ".txt' 2>/dev/null";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
            EXPECT_EQ(orvtest::ReadFile(f + ".txt"), "JPEG 8x6");
        }
    }
    EXPECT_EQ(orvtest::ReadFile(t.file("sea.jpg")), "not needed: the fake controller renders");
}
