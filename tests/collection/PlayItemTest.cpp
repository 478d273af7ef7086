/*
 * Checks play items: how they are built from a file or a record, what they answer about icons,
 * text and media kind, and what a play, rename or delete does to them and their controller. Tests
 * build an ItemWorld, usually let its Make turn a record into an item, and then call Play. The
 * item gets a FakePicture from the registered class makers, and requests, controller calls and
 * progress land in one CallLog, so order can be compared as well as content. The world keeps
 * ownerless items in items and pictures in shown; clearing one of these lets a test decide which
 * side dies first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVMetaData.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/NVSizes.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "tests/collection/PlayItemSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using orvtest::ItemWorld;

TEST(PlayItem, MadeWithFileNameExtensionAndCount) {
    ItemWorld w;
    tNVPlayList list(&w.env, nullptr, "list");
    // Later counts are compared with this starting value, so the test does not depend on where the
    // environment's counter begins.
    int before = w.env.picount;
    auto* a = new tNVPlayItem(&w.env, "/pics/Beach.JPG", &list, "General", "Beach");
    auto* b = new tNVPlayItem(&w.env, "/pics/README", &list, "General", "readme");
    // The extension is stored in lower case with its dot, while FirstFileName keeps the path
    // exactly as given.
    EXPECT_EQ(a->Extension, ".jpg");
    EXPECT_EQ(b->Extension, "");
    EXPECT_EQ(a->StoreName, "General");
    EXPECT_EQ(a->LoadedStoreName, "General");
    EXPECT_EQ(a->FirstFileName, "/pics/Beach.JPG");
    EXPECT_EQ(a->IconIndex, 1);
    EXPECT_TRUE(a->Selectable);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(b->IndexInOwner(), 1);
    EXPECT_EQ(w.env.picount, before + 2);
    delete a;  // takes itself out of its list
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(w.env.picount, before + 1);
    // Nobody deletes b by hand: clearing the list frees it, which is why the counter returns to
    // its starting value.
    list.Clear();
    EXPECT_EQ(w.env.picount, before);
}

// The folder item's list supplies the directory for a bare name, so sea.jpg becomes
// /home/u/pics/sea.jpg. A playlist entry in the same list keeps its own path.
TEST(PlayItem, FolderListCompletesBareNamesButNotPlaylists) {
    ItemWorld w;
    tNVMetaData folderMeta(&w.env);
    folderMeta.TypeTag = "pl";
    folderMeta.Extension = ".zelpd";
    folderMeta.FileName = "/data/dir of pics.zelpd";
    folderMeta.Folder = "/home/u/pics";
    tNVPlayItem* folder = folderMeta.MetaToItem(nullptr);
    ASSERT_NE(folder, nullptr);
    // The item has no owner list and did not come from ItemWorld::Make, so the test must own it.
    // Being declared after the world, it is freed while the environment still exists.
    std::unique_ptr<tNVPlayItem> keep(folder);
    ASSERT_TRUE(folder->SubList && folder->SubList->IsFolderList());
    tNVPlayItem* pic = w.Make("jpeg", "sea.jpg", "sea", folder->SubList.get());
    tNVPlayItem* pl = w.Make("pl", "/lists/other.zelpl", "other", folder->SubList.get());
    EXPECT_EQ(pic->GetFileName(), "/home/u/pics/sea.jpg");
    EXPECT_EQ(pl->GetFileName(), "/lists/other.zelpl");
}

// Both answers need the right type as well as the right extension: sound is an mpeg item with
// .wmv, music an rm item whose extension is in BGList.
TEST(PlayItem, MusicAndSoundMediaByExtension) {
    ItemWorld w;
    // The list holds whole patterns. The .mp case checks that a mere prefix of .mp3 does not count
    // as a match, and the noext cases that an empty extension matches nothing.
    w.env.BGList = "*.mp3;*.wma";
    struct Case {
        const char* type;
        const char* file;
        bool sound, music;
    } cases[] = {
        {"mpeg", "/m/a.wmv", true, false}, {"mpeg", "/m/a.avi", false, false}, {"mpeg", "/m/a.MPG", false, false},
        {"jpeg", "/m/a.wmv", false, false}, {"rm", "/m/a.mp3", false, true},   {"rm", "/m/a.mp", false, false},
        {"rm", "/m/noext", false, false},   {"mpeg", "/m/noext", false, false},
    };
    for (const Case& c : cases) {
        tNVPlayItem* item = w.Make(c.type, c.file, "x");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->IsSoundMedia(), c.sound) << c.type << " " << c.file;
        EXPECT_EQ(item->IsMusicExt(), c.music) << c.type << " " << c.file;
    }
}

// Each line is a label, a bar and the value, chosen by index; an index past the last line gives an
// empty string.
TEST(PlayItem, GetTextShowsKeywordsWithCommaBlank) {
    ItemWorld w;
    tNVPlayItem* item = w.Make("jpeg", "/p/a.jpg", "a");
    item->KeywordText = "sun,beach";
    // KeywordText is only the raw text. The rebuild fills the keyword list that gettext reads, and
    // the list comes out sorted: sun,beach is shown as beach, sun.
    item->RebuildKeywords();
    item->Description = "d";
    item->Caption = "c";
    EXPECT_EQ(item->gettext(0), "Name|a");
    EXPECT_EQ(item->gettext(1), "Description|d");
    EXPECT_EQ(item->gettext(2), "Keywords|beach, sun");
    EXPECT_EQ(item->gettext(3), "Caption|c");
    EXPECT_EQ(item->gettext(4), "");
}

// Walks through the precedence of the icon rules by changing one property at a time on the same
// item, so the order of these steps matters.
TEST(PlayItem, IconRules) {
    ItemWorld w;
    // Starts from the current services and replaces two of them. The setting is global, but
    // ItemWorld puts empty services back when it is destroyed.
    tNVPlayItemServices s = PlayItemServices();
    // With 20 icons the valid indexes are 0 to 19, which makes 17 usable below and 40 out of
    // range.
    s.IconCount = [](bool) { return 20; };
    s.IconForExtension = [](const std::string& ext) { return ext == ".mid" ? 17 : -1; };
    SetPlayItemServices(s);
    tNVPlayItem* pic = w.Make("jpeg", "/p/a.jpg", "a");
    EXPECT_EQ(pic->IconIndexFor(false), 1);
    pic->Wallpaper = true;
    EXPECT_EQ(pic->IconIndexFor(false), 15);
    bool large = false;
    pic->IconIndexFor(true, &large);
    EXPECT_TRUE(large);
    // A missing file outranks the wallpaper mark still set on the item: the index goes from 15 to
    // 11, and the large flag is switched off again although a large icon was asked for.
    pic->FileMissing = true;
    EXPECT_EQ(pic->IconIndexFor(true, &large), 11);
    EXPECT_FALSE(large);
    tNVPlayItem* music = w.Make("rm", "/m/a.mid", "m");
    EXPECT_EQ(music->IconIndexFor(false), 17);
    tNVPlayItem* list = w.Make("pl", "/l/a.zelpl", "l");
    EXPECT_EQ(list->IconIndexFor(false), 2);
    list->SubList->Open = true;
    EXPECT_EQ(list->IconIndexFor(false), 3);
    // The list is still open here, so 9 shows that the type tag is looked at before the open
    // state, which would have given 3.
    list->TypeTag = "sr";
    EXPECT_EQ(list->IconIndexFor(false), 9);
    tNVPlayItem* odd = w.Make("jpeg", "/p/b.jpg", "b");
    // The index 40 lies outside the 20 icons, so the answer falls back to 0 instead of being
    // passed on.
    odd->IconIndex = 40;  // beyond the list
    EXPECT_EQ(odd->IconIndexFor(false), 0);
}

// ---------------------------------------------------------------- Play

class PlayTest : public ::testing::Test {
protected:
    // The file has to exist, because Play looks for it before a controller is made. Its content is
    // free, since FakePicture reports a fixed 640 x 480 without reading it.
    void SetUp() override {
        file = dir.file("holiday.jpg");
        orvtest::WriteFile(file, "not decoded by the fake controller");
    }
    // GoogleTest builds a new fixture object for each test, so files written here are not shared
    // between tests.
    orvtest::TempDir dir;
    std::string file;
};

// Pins the order of requests around a play. Request 6 must come before the controller plays,
// because a listener may still react to it then, even by freeing the controller.
TEST_F(PlayTest, PictureAsNewRaisesSixBeforePlayThenFourteenTwelveFourteen) {
    ItemWorld w;
    tNVPlayItem* item = w.Make("jpeg", file, "holiday");
    item->Play(item, true, false, true, false, false);
    EXPECT_EQ(w.log.requests, (std::vector<int>{6, 14, 12, 14}));
    std::string calls = w.log.joined();
    // The log is searched as text, and find gives the first hit, so this compares the first of the
    // two 14s with the play call.
    EXPECT_LT(calls.find("req6"), calls.find("play"));
    EXPECT_LT(calls.find("play"), calls.find("req14"));
    EXPECT_EQ(item->PlayCount, 1);
    EXPECT_FALSE(item->Playing);
    ASSERT_NE(w.Last(), nullptr);
    EXPECT_EQ(w.Last()->PlayItem(), item);
    EXPECT_EQ(w.Last()->FilePath, file);
    EXPECT_EQ(item->LocalFile, file);
    EXPECT_FALSE(item->SizesText.empty());
    EXPECT_EQ(w.log.progress.front(), 100);

    ItemWorld w2;
    tNVPlayItem* quiet = w2.Make("jpeg", file, "holiday");
    // Building w2 has replaced the global picture makers with ones bound to its own log, so w must
    // not be played from here on. The fourth flag is the only change from the first play: the 14
    // before 12 disappears, and the controller is sent to the back directly after playing.
    quiet->Play(quiet, true, false, true, true, false);
    EXPECT_EQ(w2.log.requests, (std::vector<int>{6, 12, 14}));
    EXPECT_NE(w2.log.joined().find("play back"), std::string::npos);
}

// The number of items in a group picks a grid, and the picture gets one cell of the page. Seven
// items give 4 columns by 2 rows, so 1000 x 600 becomes 250 x 300; nine give 3 by 3, or 333 x 200
// after integer division.
TEST_F(PlayTest, GroupGridDecidesTheArea) {
    struct Case {
        int group, w, h;
    } cases[] = {{7, 1000 / 4, 600 / 2}, {10, 1000, 600}, {9, 1000 / 3, 600 / 3}, {5, 1000 / 3, 600 / 2},
                 {1, 800, 500}};
    for (const Case& c : cases) {
        ItemWorld w;
        w.env.thumbpagex = 1000;
        w.env.thumbpagey = 600;
        // Used for a group of one, which takes the parent's size rather than the thumbnail page;
        // 800 x 500 differs from the page so that the two sources cannot be confused.
        w.env.AParentSize = [] { return TPoint{800, 500}; };
        w.env.numberingroup = c.group;
        tNVPlayItem* item = w.Make("jpeg", file, "holiday");
        item->Play(item, true, false, true, false, false);
        ASSERT_NE(w.Last(), nullptr);
        EXPECT_EQ(w.Last()->adjustW, c.w) << c.group;
        EXPECT_EQ(w.Last()->adjustH, c.h) << c.group;
        // The group size holds for one play only: it is back at 1 afterwards, so the next item is
        // not laid out in a stale grid.
        EXPECT_EQ(w.env.numberingroup, 1);
    }
}

TEST_F(PlayTest, NotPlayableAndInUseAndNoController) {
    ItemWorld w;
    // The xxx tag is also what the record factory falls back to for an unknown type. Playing such
    // an item raises request 10 and nothing else.
    tNVPlayItem* plain = w.Make("xxx", file, "plain");
    plain->Play(plain, true, false, true, false, false);
    EXPECT_EQ(w.log.requests, (std::vector<int>{10}));

    // A movie whose file another shown item holds: request 3 first.
    orvtest::WriteFile(dir.file("clip.mpg"), "clip");
    // Marks the file as held in the environment before the movie is played, which is what brings
    // out request 3.
    w.env.Addfile(dir.file("clip.mpg"), 4);
    tNVPlayItem* movie = w.Make("mpeg", dir.file("clip.mpg"), "clip");
    // The log still contains the request of the plain item, so the new ones are counted from here.
    size_t n = w.log.requests.size();
    movie->Play(movie, false, false, true, false, false);
    ASSERT_GT(w.log.requests.size(), n);
    EXPECT_EQ(w.log.requests[n], 3);
    EXPECT_EQ(movie->FileSize, 4);

    // A kind whose controller class is not registered: no crash, no controller.
    ClearPictureClasses();
    // The item can still be made, since item makers and picture classes are separate registries;
    // only the controller is lacking.
    tNVPlayItem* pic = w.Make("jpeg", file, "p");
    pic->Play(pic, true, false, true, false, false);
    EXPECT_EQ(pic->Controller(), nullptr);
    // Progress still reaches 100 without a controller, so automatic play is told that this item is
    // finished.
    EXPECT_EQ(w.log.progress.back(), 100);
}

// The user is first asked where the file is, and only after cancelling gets the message. For the
// General store the message names just the path; for another store it names the item, the record
// and the store.
TEST_F(PlayTest, MissingFileIsReportedAndPlayEnds) {
    struct Case {
        const char* store;
        std::string message;
    } cases[] = {
        {"General", "Can't access file " + dir.file("gone.jpg")},
        {"Old Cards", "Can't find gone,\n which is record " + dir.file("gone.jpg") + "\n of Old Cards"},
    };
    for (const Case& c : cases) {
        ItemWorld w;
        TScriptedDialogs dialogs;
        // Answers are planned in the order the dialogs appear: the open dialog, then the OK of the
        // message.
        dialogs.PlanOpen("", 1, false);  // asked where the file is: cancelled
        dialogs.Plan(mrOk);
        tNVPlayItem* item = w.Make("jpeg", dir.file("gone.jpg"), "gone", nullptr, c.store);
        ASSERT_NE(item, nullptr);
        // Old layout and effects texts are set so that the test can see them being cleared when
        // the file is not found.
        item->SizesText = "1,2,3";
        item->EffectsText = "4";
        item->Play(item, true, false, true, false, false);
        ASSERT_EQ(dialogs.Log().size(), 2u);
        EXPECT_EQ(dialogs.Log()[0].kind, "open");
        EXPECT_EQ(dialogs.Log()[1].text, c.message);
        EXPECT_TRUE(item->FileMissing);
        EXPECT_EQ(item->SizesText, "");
        EXPECT_EQ(item->EffectsText, "");
        EXPECT_EQ(item->Controller(), nullptr);
        // Exactly one report of 100 and no requests: the play ends before a controller exists, yet
        // automatic play still hears that it is over.
        EXPECT_EQ(w.log.progress, (std::vector<int>{100}));
        EXPECT_TRUE(w.log.requests.empty());
        EXPECT_EQ(item->IconIndexFor(false), 11);
    }
    // Under automatic play nothing is asked: the list moves on.
    ItemWorld w;
    // No answers are planned, and the empty log afterwards shows that neither the search nor the
    // message came up.
    TScriptedDialogs none;
    w.env.Autorun = true;
    tNVPlayItem* item = w.Make("jpeg", dir.file("gone.jpg"), "gone");
    item->Play(item, true, false, true, false, false);
    EXPECT_TRUE(none.Log().empty());
}

// An exception from LoadFile must stay inside Play: it turns into one message carrying the error
// text, the play is not counted, and the item holds no controller.
TEST_F(PlayTest, UnreadablePictureGivesMessageNotCrash) {
    ItemWorld w;
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    // Takes the place of the world's jpeg maker. Unlike that one it does not add the picture to
    // shown, because two owners would free it twice.
    orv::RegisterPictureClass("jpeg", [&w](tNVEnvironment* e, const std::string& name) {
        // Nothing shows a picture that failed to load: the item frees it.
        auto* p = new orvtest::FakePicture(e, name, &w.log);
        p->throwOnLoad = true;
        return p;
    });
    tNVPlayItem* item = w.Make("jpeg", file, "holiday");
    item->Play(item, true, false, true, false, false);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_NE(dialogs.Log()[0].text.find("JPEG error #53"), std::string::npos);
    EXPECT_FALSE(item->Playing);
    EXPECT_EQ(item->PlayCount, 0);
    EXPECT_EQ(item->Controller(), nullptr);
}

// Item and controller point at each other without owning each other, so whichever dies first has
// to clear the other's pointer. Both orders are tried.
TEST_F(PlayTest, ControllerAndItemForgetEachOther) {
    ItemWorld w;
    tNVPlayItem* item = w.Make("jpeg", file, "holiday");
    item->Play(item, true, false, true, false, false);
    // A second play makes a new controller. The first stays in shown, but the item now refers to
    // the newer one.
    item->Play(item, true, false, true, false, false);
    ASSERT_EQ(w.shown.size(), 2u);
    EXPECT_EQ(item->Controller(), w.shown[1].get());
    w.shown.clear();  // the list manager frees the shown pictures
    EXPECT_EQ(item->Controller(), nullptr);
    item->Position(1, 2);  // nothing to move, no crash

    item->Play(item, true, false, true, false, false);
    tNVPicture* c = w.Last();
    // The pictures are left alive in shown, so c is still valid and can be asked for its item.
    // Deleting the item raises request 8 last, where a finished play would have ended with 14.
    w.items.clear();  // the item goes first; the controller is told
    EXPECT_EQ(c->PlayItem(), nullptr);
    EXPECT_EQ(w.log.requests.back(), 8);
}

// A listener may free the controller in the middle of a play. The item must notice this after
// request 6 and stop, so the usual 14, 12, 14 never follow.
TEST_F(PlayTest, RequestThatFreesTheControllerEndsPlay) {
    ItemWorld w;
    w.onRequest = [&w](TObject*, int code) {
        // The world logs a request before calling this hook, so the 6 is recorded even though the
        // picture is gone afterwards.
        if (code == 6) w.shown.clear();
    };
    tNVPlayItem* item = w.Make("jpeg", file, "holiday");
    item->Play(item, true, false, true, false, false);
    EXPECT_EQ(w.log.requests, (std::vector<int>{6}));
    EXPECT_FALSE(item->Playing);
    EXPECT_EQ(item->Controller(), nullptr);
}

// In thumbnail mode request 12 comes before 6, the reverse of a normal play, and no 14 is raised.
// The play is still counted.
TEST_F(PlayTest, ThumbnailModeUsesTheCellLayout) {
    ItemWorld w;
    // The grid's cell is 120 x 90, the same 4:3 shape as the 640 x 480 picture, so the scaled
    // picture must stay within both limits.
    w.env.sz->Reset(120, 90);
    tNVPlayItem* item = w.Make("jpeg", file, "holiday");
    item->ThumbnailMode = true;
    item->Play(item, true, false, true, false, false);
    EXPECT_EQ(w.log.requests, (std::vector<int>{12, 6}));
    EXPECT_EQ(item->PlayCount, 1);
    ASSERT_NE(w.Last(), nullptr);
    EXPECT_TRUE(w.Last()->thumbDrawing);
    EXPECT_FALSE(item->AltSizesText.empty());
    tNVSizes alt(nullptr);
    alt.FromString(item->AltSizesText);
    EXPECT_LE(alt.Display->width(), 120);
    EXPECT_LE(alt.Display->height(), 90);
}

TEST_F(PlayTest, MetadataIsReadOnceForDisplay) {
    // The test needs a real JPEG with real tags, which the two command line tools make; without
    // them it is skipped rather than failed.
    if (!orvtest::HaveTool("convert") || !orvtest::HaveTool("exiv2")) GTEST_SKIP() << "convert or exiv2 missing";
    std::string jpg = dir.file("cam.jpg");
    // The EXIF tags and the IPTC caption go in by separate exiv2 runs. The file names are in
    // single quotes because the whole string passes through a shell.
    std::string cmd = "convert -size 32x24 xc:red '" + jpg + "' && exiv2 -M'set Exif.Image.Make Canon' -M'set "
                      "Exif.Image.Model PowerShot' -M'set Exif.Image.Software Paint 1.0' '" + jpg + "' && "
                      "exiv2 -M'set Iptc.Application2.Caption Harbour at dusk' '" + jpg + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ItemWorld w;
    tNVPlayItem* item = w.Make("jpeg", jpg, "cam");
    item->Play(item, true, false, true, false, false);
    EXPECT_TRUE(item->HasMetaData);
    ASSERT_NE(item->MetaData, nullptr);
    EXPECT_NE(item->MetaDataText.find("Canon"), std::string::npos) << item->MetaDataText;
    EXPECT_NE(item->MetaDataText.find("IPTC Segment Available!"), std::string::npos) << item->MetaDataText;
    EXPECT_NE(item->MetaDataText.find("Harbour at dusk"), std::string::npos) << item->MetaDataText;
    EXPECT_NE(item->EXIFSummary.find("Canon"), std::string::npos) << item->EXIFSummary;

    // A picture without EXIF: one line says so and no object is kept.
    std::string bare = dir.file("bare.jpg");
    // The -strip option removes profiles and tags, which gives a valid picture with nothing to
    // read.
    ASSERT_EQ(std::system(("convert -size 8x8 xc:blue -strip '" + bare + "'").c_str()), 0);
    tNVPlayItem* plain = w.Make("jpeg", bare, "bare");
    plain->Play(plain, true, false, true, false, false);
    EXPECT_EQ(plain->MetaData, nullptr);
    EXPECT_EQ(plain->MetaDataText, "no exif data present\n");
}

// ---------------------------------------------------------------- records and copies

TEST(PlayItem, RecordRoundTripAndLockedKeywords) {
    ItemWorld w;
    tNVPlayItem* item = w.Make("jpeg", "/p/Sea View.jpg", "Sea View");
    item->KeywordText = "sea,view";
    item->RebuildKeywords();
    // The line break in the caption has to survive copying without being cut or turned into
    // another form.
    item->Caption = "two\r\nlines";
    item->CaptionColour = 255;
    item->Description = "desc";
    item->SizesText = "1,2,3";
    item->Wallpaper = true;

    // The clone belongs to no list, so the caller owns it and must free it.
    std::unique_ptr<tNVPlayItem> copy(item->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->TypeTag, "jpeg");
    EXPECT_EQ(copy->FileName, "/p/Sea View.jpg");
    EXPECT_EQ(copy->Name, "Sea View");
    EXPECT_EQ(copy->Caption, "two\r\nlines");
    EXPECT_EQ(copy->CaptionColour, 255);
    EXPECT_EQ(copy->Description, "desc");
    EXPECT_EQ(copy->SizesText, "1,2,3");
    EXPECT_TRUE(copy->Wallpaper);
    EXPECT_EQ(copy->Keywords.CommaText(), "sea,view");
    EXPECT_EQ(copy->OwnerList, nullptr);

    // A locked item keeps its scrambled keyword text through a record.
    tNVPlayItem* locked = w.Make("jpeg", "/p/b.jpg", "b");
    // The keywords are deliberately not rebuilt here: the text of a locked item is not readable
    // words, and must pass from item to record to another item unchanged, together with the locked
    // state.
    locked->Locked = true;
    locked->KeyNumber = 7;
    locked->KeywordText = "xQz,pRt";
    tNVMetaData m(&w.env);
    m.ItemToMeta(*locked);
    EXPECT_EQ(m.Keywords, "xQz,pRt");
    EXPECT_TRUE(m.IsScrambled());
    tNVPlayItem* target = w.Make("jpeg", "/p/c.jpg", "c");
    m.CopyTheMeta(*target);
    EXPECT_TRUE(target->Locked);
    EXPECT_EQ(target->KeywordText, "xQz,pRt");
}

// Only the item's own extension is taken off the name. With no extension my.holiday stays whole;
// cutting at the last dot would have left just my.
TEST(PlayItem, NameLosesPictureExtensionButEmptyExtensionKeepsName) {
    ItemWorld w;
    tNVPlayItem* a = w.Make("jpeg", "/p/a.jpg", "my.holiday.jpg");
    EXPECT_EQ(a->Name, "my.holiday");
    tNVMetaData m(&w.env);
    m.TypeTag = "txt";
    m.Name = "my.holiday";
    m.FileName = "/p/notes";
    std::unique_ptr<tNVPlayItem> b(m.MetaToItem(nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Extension, "");
    EXPECT_EQ(b->Name, "my.holiday");
}

// Several tags lead to one type, such as gif to jpeg. The extension can overrule the tag, as jpeg
// with .rtf becomes rtf, and an unknown pair ends as xxx.
TEST(PlayItem, FactoryTypeAliases) {
    ItemWorld w;
    struct Case {
        const char* tag;
        const char* ext;
        const char* want;
    } cases[] = {{"gif", ".gif", "jpeg"}, {"avi", ".avi", "mpeg"}, {"music", ".mp3", "rm"}, {"jpeg", ".rtf", "rtf"},
                 {"zzz", ".q", "xxx"}};
    for (const Case& c : cases) {
        tNVMetaData m(&w.env);
        m.TypeTag = c.tag;
        m.Extension = c.ext;
        m.FileName = std::string("/f/x") + c.ext;
        std::unique_ptr<tNVPlayItem> item(m.MetaToItem(nullptr));
        ASSERT_NE(item, nullptr) << c.tag;
        EXPECT_EQ(item->TypeTag, c.want) << c.tag;
    }
}

// ---------------------------------------------------------------- commands

namespace {
// Stands in for a real list and only notes the anchor it was handed, so the test sees which list
// was chosen and where the items would go.
struct RecordingList : tNVPlayList {
    using tNVPlayList::tNVPlayList;
    // A non-null marker that is never dereferenced. It lets a takeover with a null anchor be told
    // apart from no takeover at all.
    tNVPlayItem* anchor = reinterpret_cast<tNVPlayItem*>(1);
    bool Takeover(TObject*, const std::vector<tNVPlayItem*>&, tNVPlayItem* a, bool, bool) override {
        anchor = a;
        return true;
    }
};
}  // namespace

// A picture passes the takeover to its owner list with itself as anchor. An item with a list of
// its own may take the items into that list instead, depending on the first flag and on whether
// the list is open.
TEST(PlayItem, TakeoverChoosesListAndAnchor) {
    ItemWorld w;
    RecordingList owner(&w.env, nullptr, "owner");
    auto* pic = new tNVPlayItem(&w.env, "/p/a.jpg", &owner, "General", "a");
    auto* pl = new tNVPlayItem(&w.env, "/p/l.zelpl", &owner, "General", "l");
    auto* sub = new RecordingList(&w.env, pl, "sub");
    // The item owns its sub list through this pointer, so sub must not be deleted by the test.
    pl->SubList.reset(sub);
    pl->OwnsList = true;
    std::vector<tNVPlayItem*> sel;

    EXPECT_TRUE(pic->Takeover(nullptr, sel, false, false, false));
    EXPECT_EQ(owner.anchor, pic);
    // With the first flag set the items go into the sub list even though it is closed, and the
    // null anchor means no particular neighbour.
    EXPECT_TRUE(pl->Takeover(nullptr, sel, true, false, false));
    EXPECT_EQ(sub->anchor, nullptr);
    // Clears the picture left by the first call, so that the next check sees a fresh value.
    owner.anchor = nullptr;
    EXPECT_TRUE(pl->Takeover(pic, sel, false, false, false));  // closed: beside it
    EXPECT_EQ(owner.anchor, pl);
    sub->Open = true;
    EXPECT_TRUE(pl->Takeover(pic, sel, false, false, false));  // open: at the sender
    EXPECT_EQ(sub->anchor, pic);
}

// A rename onto an existing file is refused with a message, and neither file nor item changes. A
// successful one keeps the old file name in the description, in front of earlier text and parted
// from it by a tilde.
TEST(PlayItem, RenameFileMovesOnlyWhenFree) {
    ItemWorld w;
    orvtest::TempDir d;
    orvtest::WriteFile(d.file("old name.jpg"), "a");
    orvtest::WriteFile(d.file("taken.jpg"), "b");
    tNVPlayItem* item = w.Make("jpeg", d.file("old name.jpg"), "x");
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    EXPECT_FALSE(item->pirenamefile(d.file("taken.jpg"), true));
    EXPECT_EQ(item->Description, "");  // unchanged after a failed move
    EXPECT_EQ(item->FileName, d.file("old name.jpg"));
    EXPECT_EQ(orvtest::ReadFile(d.file("taken.jpg")), "b");
    EXPECT_EQ(dialogs.Log().size(), 1u);

    EXPECT_TRUE(item->pirenamefile(d.file("new name.jpg"), true));
    EXPECT_EQ(item->Description, "old name.jpg");
    EXPECT_EQ(item->FileName, d.file("new name.jpg"));
    item->Description = "kept";
    EXPECT_TRUE(item->pirenamefile(d.file("third.jpg"), true));
    EXPECT_EQ(item->Description, "new name.jpg~kept");
    // The letter a was written to the first file, so finding it here shows that the content
    // travelled through both moves.
    EXPECT_EQ(orvtest::ReadFile(d.file("third.jpg")), "a");
}

// Fires the controller's events by hand and checks the item's answer: clearing takes back the play
// count and raises 4, deleting removes the file and raises 9.
TEST(PlayItem, ClearAndDeleteEvents) {
    ItemWorld w;
    orvtest::TempDir d;
    orvtest::WriteFile(d.file("a.jpg"), "a");
    tNVPlayItem* item = w.Make("jpeg", d.file("a.jpg"), "a");
    item->Play(item, true, false, true, false, false);
    ASSERT_NE(w.Last(), nullptr);
    // Drops the requests of the play itself, so the next comparison sees only what clearing
    // raises.
    w.log.requests.clear();
    w.Last()->OnCleared(w.Last());
    EXPECT_EQ(w.log.requests, (std::vector<int>{4}));
    EXPECT_EQ(item->PlayCount, 0);

    w.Last()->OnDeleted(w.Last(), true);
    EXPECT_FALSE(FileExists(d.file("a.jpg")));
    EXPECT_EQ(w.log.requests.back(), 9);

    // A file that cannot be deleted is told.
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    // The file went with the first call, so deleting it again must fail. The picture is still in
    // shown and can send the event once more.
    w.Last()->OnDeleted(w.Last(), true);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "Removing playlist entry, but cannot delete file.");
}

// Quotes, brackets, wildcards and non-ASCII letters are legal in file names here, and the path
// must reach the controller unchanged, neither expanded nor escaped.
TEST(PlayItem, UnusualCharactersInPaths) {
    ItemWorld w;
    orvtest::TempDir d;
    std::string odd = d.file("Ünïcødé 'quote' \"dq\" [1] *?.jpg");
    orvtest::WriteFile(odd, "x");
    tNVPlayItem* item = w.Make("jpeg", odd, "odd");
    ASSERT_TRUE(item->GetTheFile());
    EXPECT_EQ(item->LocalFile, odd);
    EXPECT_EQ(item->FileSize, 1);
    item->Play(item, true, false, true, false, false);
    EXPECT_EQ(w.Last()->FilePath, odd);
    EXPECT_EQ(item->PlayCount, 1);
}

// The cell layout of an item that is not a picture is the grid's cell
// itself, with the grid's bevel and the environment's border on both sides;
// a picture is scaled down into the cell instead.
TEST_F(PlayTest, AlternateLayoutOfANonPictureIsTheCell) {
    ItemWorld w;
    w.env.sz->Reset(100, 100);
    // Bevel, border and cell get different numbers, so a value copied from the wrong place would
    // show.
    w.env.sz->Bevel->SetValues(10, 2);
    w.env.border = 7;
    const std::string txt = dir.file("notes.txt");
    orvtest::WriteFile(txt, "a text");
    tNVPlayItem* text = w.Make("txt", txt, "notes");
    // Neither thumbnail mode nor the last flag is set, yet the play still fills in the cell
    // layout.
    text->Play(text, true, false, true, false, false);
    tNVSizes alt(nullptr);
    alt.FromString(text->AltSizesText);
    EXPECT_EQ(alt.Display->width(), 100);
    EXPECT_EQ(alt.Display->height(), 100);
    EXPECT_EQ(alt.Border->width(), 7);
    EXPECT_EQ(alt.Border->height(), 7);
    EXPECT_EQ(alt.Bevel->height(), 2);
    EXPECT_EQ(text->ThumbWidth, 100);
    EXPECT_EQ(text->ThumbHeight, 100);

    tNVPlayItem* picture = w.Make("jpeg", file, "holiday");  // 640 x 480
    picture->Play(picture, true, false, true, false, false);
    alt.FromString(picture->AltSizesText);
    // The 4:3 shape must survive scaling: at the full width of 100 the height would be 75, so it
    // has to stay below the cell's 100.
    EXPECT_GT(alt.Display->width(), alt.Display->height());
    EXPECT_LT(alt.Display->height(), 100);
    EXPECT_EQ(picture->ThumbWidth, alt.Display->width());
    EXPECT_EQ(picture->ThumbHeight, alt.Display->height());
}

// Coming back from the alternate layout the item's own layout is rescaled
// to its base sizes (magnification 2 back to 1); otherwise it stays.
TEST_F(PlayTest, RescaleOnlyWhenLeavingTheAlternateLayout) {
    tNVSizes zoomed(nullptr);
    // The image is 1280 x 960 over a base of 640 x 480, which is the magnification of 2 that the
    // first case must undo.
    zoomed.SetAll(1280, 960, 1280, 960, 0, 0, 640, 480, 0, 0, 0, 0, 1280, 960, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        bool altBefore, alternate;
        int imageWidth;
        bool altAfter;
    } cases[] = {
        {true, false, 640, false},
        {false, false, 1280, false},
        {true, true, 1280, true},
    };
    for (const Case& c : cases) {
        // Names the failing case by its two flags, for example 10 for leaving the alternate
        // layout.
        SCOPED_TRACE(std::to_string(c.altBefore) + std::to_string(c.alternate));
        ItemWorld w;
        tNVPlayItem* item = w.Make("jpeg", file, "holiday");
        item->SizesText = zoomed.AsString();
        // Set by hand in place of an earlier play, so that Play believes the item was last shown
        // in that layout.
        item->AltSizesFlag = c.altBefore;
        item->Play(item, true, false, true, false, c.alternate);
        tNVSizes after(nullptr);
        after.FromString(item->SizesText);
        EXPECT_EQ(after.Image->width(), c.imageWidth);
        EXPECT_EQ(item->AltSizesFlag, c.altAfter);
    }
}
