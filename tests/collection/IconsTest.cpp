// The environment's item icons: the standard pictures, both icon forms, and
// the icons of file types registered on first sight.
#include <gtest/gtest.h>

#include <string>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "tests/support/TestEnv.h"

using namespace orv;

TEST(Icons, StandardIconsAreSmallTransparentPicturesKeyedByTheirBottomLeftPixel) {
    std::vector<TBitmap> icons = StandardItemIcons();
    ASSERT_EQ(icons.size(), static_cast<size_t>(icoStandardCount));
    const TColor key = icons[0].GetPixel(0, kIconHeight - 1);
    for (size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(icons[i].Width(), kIconWidth);
        EXPECT_EQ(icons[i].Height(), kIconHeight);
        EXPECT_TRUE(icons[i].Transparent());
        EXPECT_EQ(icons[i].TransparentColor(), key);
    }
    // The roll-up pictures point up and down: the arrow's wide end is at
    // the bottom of one and the top of the other.
    EXPECT_NE(icons[icoRollUp].GetPixel(3, 6), key);
    EXPECT_EQ(icons[icoRollUp].GetPixel(3, 2), key);
    EXPECT_NE(icons[icoRollDown].GetPixel(3, 2), key);
    EXPECT_EQ(icons[icoRollDown].GetPixel(3, 6), key);
}

TEST(Icons, LoadingRegistersEveryPictureAndMakesTheBadgedSecondForm) {
    tNVEnvironment env(nullptr);
    std::vector<TBitmap> icons = StandardItemIcons();
    env.loadimages(icons);
    ASSERT_EQ(env.AIcons.size(), icons.size());
    ASSERT_EQ(env.AIcons2.size(), icons.size());
    ASSERT_EQ(env.iconexts.Count(), static_cast<int>(icons.size()));
    ASSERT_TRUE(env.LinkPic);
    EXPECT_EQ(env.iconexts[5], "");
    // The first form is a copy.
    EXPECT_EQ(env.IconAt(icoFolderOpen)->GetPixel(4, 5), icons[icoFolderOpen].GetPixel(4, 5));
    EXPECT_EQ(env.IconAt(-1), nullptr);
    EXPECT_EQ(env.IconAt(icoStandardCount), nullptr);
    // The second form: the badge (the first picture) at (1, 1) over the
    // picture shrunk into (0, 2)-(10, 9); below row 9 and right of column 10
    // only the transparent colour remains.
    const TBitmap& second = *env.AIcons2[icoFolderClosed];
    const TColor key = icons[0].GetPixel(0, kIconHeight - 1);
    EXPECT_EQ(second.GetPixel(1, 1), icons[0].GetPixel(0, 0));       // badge corner
    EXPECT_EQ(second.GetPixel(12, 5), key);
    EXPECT_EQ(second.GetPixel(5, 9), key);
    EXPECT_EQ(second.GetPixel(9, 8), icons[icoFolderClosed].GetPixel(14, 8));  // shrunk frame
    EXPECT_TRUE(second.Transparent());
}

TEST(Icons, GetIconNumRegistersAFileTypeOnceWhenItsFileExists) {
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("a.JPG"), "x");
    orvtest::WriteFile(dir.file(".png"), "x");
    tNVEnvironment env(nullptr);
    env.loadimages(StandardItemIcons());
    int asked = 0;
    env.OnAssociatedIcon = [&](const std::string&, TBitmap& pic) {
        ++asked;
        EXPECT_EQ(pic.Width(), 40);
        EXPECT_EQ(pic.Height(), 40);
        pic.Fill(RGB(1, 2, 3));
        return true;
    };
    EXPECT_EQ(env.GetIconNum(dir.file("noext")), 0);
    EXPECT_EQ(env.GetIconNum(dir.file("missing.gif")), 0);  // not there: nothing asked
    EXPECT_EQ(env.GetIconNum(dir.file(".png")), 0);         // the name is only its extension
    EXPECT_EQ(asked, 0);
    const int n = env.GetIconNum(dir.file("a.JPG"));
    EXPECT_EQ(n, icoStandardCount);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(env.iconexts[n], ".jpg");
    EXPECT_EQ(env.IconAt(n)->Width(), 20);
    EXPECT_EQ(env.IconAt(n)->Height(), 20);
    EXPECT_EQ(env.IconAt(n)->GetPixel(10, 10), RGB(1, 2, 3));
    // Known now, also for files that are not there.
    EXPECT_EQ(env.GetIconNum("/nowhere/b.jpg"), n);
    EXPECT_EQ(asked, 1);
    // Without a desktop icon the type stays unknown.
    // Without a desktop icon the type stays unknown, and is asked about once.
    int refused = 0;
    env.OnAssociatedIcon = [&](const std::string&, TBitmap&) {
        ++refused;
        return false;
    };
    orvtest::WriteFile(dir.file("c.tif"), "x");
    orvtest::WriteFile(dir.file("d.tif"), "x");
    EXPECT_EQ(env.GetIconNum(dir.file("c.tif")), 0);
    EXPECT_EQ(env.GetIconNum(dir.file("d.tif")), 0);
    EXPECT_EQ(refused, 1);
}

TEST(Icons, ItemsDrawTheirEnvironmentsIcons) {
    tNVEnvironment env(nullptr);
    env.loadimages(StandardItemIcons());
    tNVPlayList list(&env, nullptr, "list");
    auto* pic = new tNVPlayItemJPEG(&env, "/p/a.jpg", &list, "General", "a");
    auto* folder = new tNVPlayItemPL(&env, "", &list, "General", "f");
    EXPECT_EQ(pic->geticon(false), env.AIcons[icoPicture].get());
    EXPECT_EQ(pic->geticon(true), env.AIcons2[icoPicture].get());
    EXPECT_EQ(folder->geticon(false), env.AIcons[icoFolderClosed].get());
    folder->SubList->Open = true;
    EXPECT_EQ(folder->geticon(false), env.AIcons[icoFolderOpen].get());
    // An item whose icon goes by its file type takes the type's entry once
    // the type is known.
    TBitmap own(20, 20);
    const int n = env.RegisterIcon(own, ".mid");
    auto* music = new tNVPlayItemRM(&env, "/m/a.mid", &list, "General", "m");
    EXPECT_EQ(music->IconIndexFor(false), n);
    EXPECT_EQ(music->geticon(false), env.AIcons[static_cast<size_t>(n)].get());
}
