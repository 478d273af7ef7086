/*
 * Runs the settings environment against throwaway hives and checks what ends up in its fields. A
 * test either seeds a hive through the fixture's hive() helper or lets one environment save, then
 * has a separate environment read, so only the stored hive can carry a value across. In the seeded
 * hives key162 acts as the gate: without a non-zero value there, the rest of that hive is ignored.
 * A window placement has to be attached before the save or read that is meant to use it. Tests
 * that move the home elsewhere point it back at the fixture's own folder before they end.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>

#include "collection/NVEnvironment.h"
#include "collection/NVSettings.h"
#include "collection/NVSizes.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Shared by the seeding helper and the direct file access below, so seeded values land exactly
// where the environment looks for them.
const char* kKey = tNVEnvironment::RegistryKey;

// Stands in for the main window and only remembers what it was told. It starts maximised at -1,
// -1, so a test can tell a position that was left alone from one that was set to 0, 0.
class FakePlacement : public tNVWindowPlacement {
public:
    bool maximised = true;
    int left = -1, top = -1, width = 800, height = 600;
    bool IsMaximized() const override { return maximised; }
    // Placing the window also ends the maximised state. No other method here clears that flag, so
    // a false flag after a read shows that the read placed the window.
    void SetNormalAt(int l, int t) override {
        maximised = false;
        left = l;
        top = t;
    }
    void SetWidth(int w) override { width = w; }
    void SetHeight(int h) override { height = h; }
    int Left() const override { return left; }
    int Top() const override { return top; }
    int Width() const override { return width; }
    int Height() const override { return height; }
};

// Gives each test a fresh home folder, reached as dir, and one registry object for the
// environments it creates.
class SettingsTest : public orvtest::FreshHomeTest {
protected:
    /// Writes values straight into one hive.
    void hive(HKEY root, const std::map<std::string, int>& ints,
              const std::map<std::string, std::string>& strs = {}) {
        // A registry object of its own, so changing the root key here cannot disturb the one the
        // environments hold.
        TRegistry r;
        r.SetRootKey(root);
        // A failed ASSERT leaves only this helper, not the calling test, which would carry on with
        // an unseeded hive.
        ASSERT_TRUE(r.OpenKey(kKey, true));
        // Values are added or replaced one by one and nothing is deleted. A second call on the
        // same hive keeps what the first one wrote, which the gallery style test depends on.
        for (auto& [k, v] : ints) r.WriteInteger(k, v);
        for (auto& [k, v] : strs) r.WriteString(k, v);
        r.CloseKey();
    }

    // Environments keep a pointer to this. As a fixture member it outlives every environment
    // created in a test body.
    TRegistry reg;
};

}  // namespace

// No ReadSettings call here, so every value checked comes from construction alone.
TEST_F(SettingsTest, DefaultsOfAFreshEnvironment) {
    tNVEnvironment env(&reg);
    EXPECT_TRUE(env.autothumbs);
    EXPECT_FALSE(env.showhints);
    EXPECT_EQ(env.defcapsize, 26);
    EXPECT_EQ(env.compressionquality, 85);
    EXPECT_EQ(env.replayspeed, 4);
    EXPECT_EQ(env.Displaycol, 0x82DCFA);
    EXPECT_EQ(env.BorderCol, 0x7286A4);
    EXPECT_EQ(env.blackcolor, 0x323C46);
    EXPECT_EQ(env.greencolor, 0xDCFF);
    EXPECT_EQ(env.BGList, "*.mp3;*.wma");
    EXPECT_EQ(env.titleflags1, "ynnnn");
    EXPECT_EQ(env.defcapflags, "ynnnnnnn00");
    // The font depends on the machine, so it is compared with the environment's own main font and
    // not with a fixed name.
    EXPECT_EQ(env.titlefont1, env.mainfontname);
    EXPECT_EQ(env.diagword, "qiwk");
    EXPECT_EQ(env.htmlcolors.Count(), 22);
    EXPECT_EQ(env.directories.Count(), 10);
    EXPECT_EQ(env.lastpl.Count(), 10);
    // Each comparison that holds takes one column away: a width of 1001 gives 5, 1000 gives 4 and
    // 750 gives 3. Working from the environment's own width lets the test pass on any screen.
    EXPECT_EQ(env.thumbsx, 5 - (env.screenwidth < 1001) - (env.screenwidth < 751));
    EXPECT_EQ(env.thumbsy, env.thumbsx);
    // The button-face colour of the classic scheme.
    EXPECT_EQ(std::vector<int>({env.bgr, env.bgg, env.bgb}), std::vector<int>({212, 208, 200}));
    // The starting folder differs between machines, so only its existence and its agreement with
    // initialdir are checked.
    EXPECT_TRUE(DirectoryExists(env.lastfolder));
    EXPECT_EQ(env.lastfolder, env.initialdir);
    EXPECT_EQ(env.pversion, "\"Orvinel\" - v6.0a");
    EXPECT_EQ(env.Appno, 1);
}

TEST_F(SettingsTest, ThumbnailColumnsFollowTheScreenWidth) {
    struct Case { int width, cols; };
    // Widths on both sides of the two limits, 1001 and 751, plus one well below them.
    for (auto c : {Case{1001, 5}, {1000, 4}, {751, 4}, {750, 3}, {640, 3}}) {
        tNVEnvironment env(&reg);
        // Cleared first, so a correct count can only come from the SetDefaults call and not from
        // construction.
        env.thumbsx = 0;
        env.screenwidth = c.width;
        env.SetDefaults();
        EXPECT_EQ(env.thumbsx, c.cols) << c.width;
        EXPECT_EQ(env.thumbsy, c.cols);
    }
}

// The first environment is destroyed before the second is built, so a value can only come back
// through the hives. The values are chosen to differ from the defaults; otherwise a setting that
// was not stored would go unnoticed.
TEST_F(SettingsTest, EveryValueSurvivesSaveAndRead) {
    FakePlacement place;
    // The normal state is saved because the reading side starts maximised and must be seen to
    // change.
    place.maximised = false;
    place.left = 33;
    place.top = 44;
    place.width = 1200;
    place.height = 700;
    {
        tNVEnvironment env(&reg);
        // Attached before SaveSettings, which takes the window's geometry from it.
        env.placement = &place;
        // Change every plain setting away from its default.
        env.autothumbs = false; env.showhints = true; env.AutoClassify = true; env.autoscroll = false;
        env.AutoOrganise = true; env.cust1 = "*.abc;*.d e f"; env.Shrinkit = false; env.Stretchit = true;
        env.centrepic = false; env.autoshowsizers = false; env.FullScreen = false; env.statson = true;
        env.DontQueue = false; env.SkipIfBusy = true; env.QueueBg = true; env.allowphantomselect = false;
        env.cust2 = "c2"; env.BGList = "*.ogg"; env.thumbpagex = 701; env.thumbpagey = 502; env.thumbsx = 7;
        env.thumbsy = 6; env.ListWidth = 222; env.DefSize1 = 11; env.DefSize2 = 12; env.DefSize3 = 13;
        env.DefSize4 = 14; env.minspace = 3; env.bevel = 2; env.Displaycol = 0x123456; env.ControlCol = 0x111111;
        env.BorderCol = 0x222222; env.FontCol = 0x333333; env.bgr = 1; env.bgg = 2; env.bgb = 3;
        env.fontdelta = 9; env.class1 = 1; env.class2 = 2; env.class3 = 3; env.class4 = 4;
        env.AskAboutOrphans = false; env.alwayscheckfororphans = false; env.cust3 = "c3"; env.cust4 = "c4";
        env.userecyclebin = false; env.showclutz = false; env.treesplit = 8; env.exctemp = false;
        env.key71flag = false; env.key98number = 98; env.splitpanel = false; env.effect = 3;
        env.showmenus = true; env.showbutgroup = true; env.imagedir = "imgs"; env.imagename = "Pics";
        // The hive puts strings between double quotes, so the quotes inside this text, and its
        // non-ASCII character, test the escaping.
        env.thumbdir = "thumbs"; env.watermark = "© me \"quoted\""; env.htmlfontname = "DejaVu Sans";
        env.htmlshadow = false; env.htmlusewatermark = false; env.htmlfontsize = 14; env.waterpos = 8;
        // The hive holds one value per line, so a line break inside a value must be encoded or it
        // would split the entry.
        env.htmltitle = "Title\r\nTwo lines"; env.htmldesc = "desc"; env.htmlkeys = "k1,k2";
        env.htmlpic = "/tmp/logo.png"; env.htmlpikwd = 2; env.htmlpicalign = 5; env.htmladdpic = true;
        env.htmlpicxpar = false; env.htmlmargin1 = 6; env.htmlmargin2 = 7; env.showtips = false;
        env.compressionquality = 70; env.dontnag = true; env.killblacklist = "kb"; env.textspeed = 9;
        env.wallindex = 3; env.startnum = "007"; env.picname = "Scan"; env.autoconvertbitmaps = true;
        env.printdesc = false; env.skin = 1; env.showinfo = false; env.showbasebar = false;
        env.lastplaylist = "/x/y.zelpl"; env.marginx = 3; env.marginy = 4; env.marginl = 5; env.marginr = 6;
        env.margint = 7; env.marginb = 8; env.marginh = 9; env.marginv = 10 + 1; env.marginz = 1; env.units = 2;
        env.printtexta = true; env.printtextb = true; env.printtextc = true; env.printtextd = true;
        env.titlefont1 = "Liberation Serif"; env.titlesize1 = 20; env.titlecolor1 = 255; env.titleflags1 = "nyyyy";
        env.titlefont2 = "Liberation Mono"; env.titlesize2 = 10; env.titlecolor2 = 65280; env.titleflags2 = "yyyyy";
        env.fillit = true; env.defcapflags = "nnnnnnnn11"; env.defcapsize = 30; env.defcapfont = "Comic Sans MS";
        env.defcapcol = 0xFF; env.blackcolor = 0x010203; env.greencolor = 0x040506; env.template_ = "/t.htm";
        env.tipindex = 4; env.cgvisible = false; env.datbase = true; env.largefont = true; env.replayspeed = 2;
        env.lastresizedx = 640; env.lastresizedy = 480; env.diagword = "another word";
        env.lastfolder = "/home/someone/Pictures/trip 2026";
        for (int i = 0; i < 10; ++i) {
            // The 13th number is the frame width, 310 to 319 over the loop, so a preset read into
            // the wrong slot shows up. It stays above the display width of 300 because a frame
            // narrower than its display would be widened on reading.
            env.presets[static_cast<size_t>(i)]->FromString("300,200,300,200,0,0,640,480,0,0,0,0," +
                                                            std::to_string(310 + i) + ",210");
            env.directories.Put(i, "/dir/" + std::to_string(i));
            env.lastpl.Put(i, "/pl/" + std::to_string(i) + ".zelpl");
        }
        // 22 different numbers, so a lost, added or swapped entry changes the text compared later.
        env.htmlcolors.SetCommaText("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22");
        // A folder that really exists is needed: reading moves an absent one to folderlistmissing,
        // and the comparison below would fail.
        env.folderlist.Add(dir.path());
        env.volumelabels.Add("1234-ABCD=Holiday disk");
        env.SaveSettings();
    }
    // A new placement with its starting values, all five of which differ from the saved ones.
    FakePlacement place2;
    tNVEnvironment env(&reg);
    env.placement = &place2;
    env.ReadSettings();
    // Values that are written but never read come back as their defaults.
    EXPECT_FALSE(env.showhints);
    EXPECT_FALSE(env.AutoClassify);
    EXPECT_FALSE(env.AutoOrganise);
    EXPECT_TRUE(env.autoshowsizers);
    EXPECT_TRUE(env.allowphantomselect);
    EXPECT_EQ(env.BGList, "*.mp3;*.wma");
    // Everything else comes back.
    EXPECT_FALSE(env.autothumbs); EXPECT_FALSE(env.autoscroll); EXPECT_EQ(env.cust1, "*.abc;*.d e f");
    EXPECT_FALSE(env.Shrinkit); EXPECT_TRUE(env.Stretchit); EXPECT_FALSE(env.centrepic); EXPECT_FALSE(env.FullScreen);
    EXPECT_TRUE(env.statson); EXPECT_FALSE(env.DontQueue); EXPECT_TRUE(env.SkipIfBusy); EXPECT_TRUE(env.QueueBg);
    EXPECT_EQ(env.cust2, "c2"); EXPECT_EQ(env.thumbpagex, 701); EXPECT_EQ(env.thumbpagey, 502);
    EXPECT_EQ(env.thumbsx, 7); EXPECT_EQ(env.thumbsy, 6); EXPECT_EQ(env.ListWidth, 222);
    EXPECT_EQ(env.DefSize1, 11); EXPECT_EQ(env.DefSize2, 12); EXPECT_EQ(env.DefSize3, 13); EXPECT_EQ(env.DefSize4, 14);
    EXPECT_EQ(env.minspace, 3); EXPECT_EQ(env.bevel, 2); EXPECT_EQ(env.Displaycol, 0x123456);
    EXPECT_EQ(env.ControlCol, 0x111111); EXPECT_EQ(env.BorderCol, 0x222222); EXPECT_EQ(env.FontCol, 0x333333);
    EXPECT_EQ(std::vector<int>({env.bgr, env.bgg, env.bgb}), std::vector<int>({1, 2, 3}));
    // Packs four values into one check: 1 + 2*10 + 3*100 + 4*1000 = 4321, so two swapped classes
    // give another number.
    EXPECT_EQ(env.fontdelta, 9); EXPECT_EQ(env.class1 + env.class2 * 10 + env.class3 * 100 + env.class4 * 1000, 4321);
    EXPECT_FALSE(env.AskAboutOrphans); EXPECT_FALSE(env.alwayscheckfororphans); EXPECT_EQ(env.cust3, "c3");
    EXPECT_EQ(env.cust4, "c4"); EXPECT_FALSE(env.userecyclebin); EXPECT_FALSE(env.showclutz); EXPECT_EQ(env.treesplit, 8);
    EXPECT_FALSE(env.exctemp); EXPECT_FALSE(env.key71flag); EXPECT_EQ(env.key98number, 98); EXPECT_FALSE(env.splitpanel);
    EXPECT_EQ(env.effect, 3); EXPECT_TRUE(env.showmenus); EXPECT_TRUE(env.showbutgroup); EXPECT_EQ(env.imagedir, "imgs");
    EXPECT_EQ(env.imagename, "Pics"); EXPECT_EQ(env.thumbdir, "thumbs"); EXPECT_EQ(env.watermark, "© me \"quoted\"");
    EXPECT_EQ(env.htmlfontname, "DejaVu Sans"); EXPECT_FALSE(env.htmlshadow); EXPECT_FALSE(env.htmlusewatermark);
    EXPECT_EQ(env.htmlfontsize, 14); EXPECT_EQ(env.waterpos, 8); EXPECT_EQ(env.htmltitle, "Title\r\nTwo lines");
    EXPECT_EQ(env.htmldesc, "desc"); EXPECT_EQ(env.htmlkeys, "k1,k2"); EXPECT_EQ(env.htmlpic, "/tmp/logo.png");
    EXPECT_EQ(env.htmlpikwd, 2); EXPECT_EQ(env.htmlpicalign, 5); EXPECT_TRUE(env.htmladdpic); EXPECT_FALSE(env.htmlpicxpar);
    EXPECT_EQ(env.htmlmargin1, 6); EXPECT_EQ(env.htmlmargin2, 7); EXPECT_FALSE(env.showtips);
    EXPECT_EQ(env.compressionquality, 70); EXPECT_TRUE(env.dontnag); EXPECT_EQ(env.killblacklist, "kb");
    EXPECT_EQ(env.textspeed, 9); EXPECT_EQ(env.wallindex, 3); EXPECT_EQ(env.startnum, "007"); EXPECT_EQ(env.picname, "Scan");
    EXPECT_TRUE(env.autoconvertbitmaps); EXPECT_FALSE(env.printdesc); EXPECT_EQ(env.skin, 1); EXPECT_FALSE(env.showinfo);
    EXPECT_FALSE(env.showbasebar); EXPECT_EQ(env.lastplaylist, "/x/y.zelpl");
    EXPECT_EQ(std::vector<int>({env.marginx, env.marginy, env.marginl, env.marginr, env.margint, env.marginb,
                                env.marginh, env.marginv, env.marginz, env.units}),
              std::vector<int>({3, 4, 5, 6, 7, 8, 9, 11, 1, 2}));
    EXPECT_TRUE(env.printtexta && env.printtextb && env.printtextc && env.printtextd);
    EXPECT_EQ(env.titlefont1, "Liberation Serif"); EXPECT_EQ(env.titlesize1, 20); EXPECT_EQ(env.titlecolor1, 255);
    EXPECT_EQ(env.titleflags1, "nyyyy"); EXPECT_EQ(env.titlefont2, "Liberation Mono"); EXPECT_EQ(env.titlesize2, 10);
    EXPECT_EQ(env.titlecolor2, 65280); EXPECT_EQ(env.titleflags2, "yyyyy"); EXPECT_TRUE(env.fillit);
    EXPECT_EQ(env.defcapflags, "nnnnnnnn11"); EXPECT_EQ(env.defcapsize, 30); EXPECT_EQ(env.defcapfont, "Comic Sans MS");
    EXPECT_EQ(env.defcapcol, 0xFF); EXPECT_EQ(env.blackcolor, 0x010203); EXPECT_EQ(env.greencolor, 0x040506);
    EXPECT_EQ(env.template_, "/t.htm"); EXPECT_EQ(env.tipindex, 4); EXPECT_FALSE(env.cgvisible); EXPECT_TRUE(env.datbase);
    EXPECT_TRUE(env.largefont); EXPECT_EQ(env.replayspeed, 2); EXPECT_EQ(env.lastresizedx, 640);
    EXPECT_EQ(env.lastresizedy, 480); EXPECT_EQ(env.diagword, "another word");
    EXPECT_EQ(env.lastfolder, "/home/someone/Pictures/trip 2026");
    // This test does not assign initialdir, so the match shows that reading brings it into line
    // with lastfolder.
    EXPECT_EQ(env.initialdir, "/home/someone/Pictures/trip 2026");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(env.presets[static_cast<size_t>(i)]->Frame->width(), 310 + i);
        EXPECT_EQ(env.presets[static_cast<size_t>(i)]->Display->width(), 300);
        EXPECT_EQ(env.directories[i], "/dir/" + std::to_string(i));
        EXPECT_EQ(env.lastpl[i], "/pl/" + std::to_string(i) + ".zelpl");
    }
    EXPECT_EQ(env.htmlcolors.CommaText(), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22");
    EXPECT_EQ(env.folderlist.ToVector(), std::vector<std::string>{dir.path()});
    EXPECT_EQ(env.volumelabels.Values("1234-ABCD"), "Holiday disk");
    EXPECT_FALSE(place2.maximised);
    EXPECT_EQ(std::vector<int>({place2.left, place2.top, place2.width, place2.height}),
              std::vector<int>({33, 44, 1200, 700}));
}

// Checks the table of settings names against the groups that move them: 1 to 3 read, 11 and 12
// write. A setting added to the table but left out of a group fails here by name.
TEST_F(SettingsTest, EveryTableValueIsWrittenAndReadByAGroup) {
    auto in = [](const std::vector<std::string>& g, const std::string& n) {
        return std::find(g.begin(), g.end(), n) != g.end();
    };
    auto r1 = SettingsGroupNames(1), r2 = SettingsGroupNames(2), r3 = SettingsGroupNames(3);
    auto w1 = SettingsGroupNames(11), w2 = SettingsGroupNames(12);
    // Keys that are written but not read back. There are six, as many as the fields that return to
    // their defaults in the round trip test above.
    std::vector<std::string> notRead = {"key02", "key03", "key05", "key11", "key19", "key27"};
    for (const auto& n : SettingsTableNames()) {
        // Comparing two booleans with != works as an exclusive or, so a name in both groups fails
        // just like a name in neither.
        EXPECT_TRUE(in(w1, n) != in(w2, n)) << n << " must be written by exactly one group";
        // The gate counts as read whether or not a group lists it, because it is consulted to
        // decide if a hive is used at all.
        bool read = in(r1, n) || in(r2, n) || in(r3, n) || n == "key162";  // the gate
        // The equality works in both directions: a listed key that some group reads fails, and so
        // does an unlisted key that no group reads.
        EXPECT_EQ(read, !in(notRead, n)) << n;
    }
}

TEST_F(SettingsTest, UserHiveOverridesMachineHive) {
    // The two hives share key31 but only this one has key32, so a single read shows both the
    // override and the fallback.
    hive(HKEY::HKEY_LOCAL_MACHINE, {{"key162", 26}, {"key31", 8}, {"key32", 300}});
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}, {"key31", 2}});
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.thumbsx, 2);     // both hives: the user's
    EXPECT_EQ(env.ListWidth, 300); // machine hive only: the machine's
}

TEST_F(SettingsTest, AHiveWithoutTheGateContributesNothing) {
    for (int gate : {0, -1}) {
        orvtest::TempDir fresh;
        // Each round needs its own home. Seeding deletes nothing, so in a shared one the second
        // round would still find the key162 stored by the first.
        orvtest::PointHomeAt(fresh.path());
        // Each value differs from the default of its field, so any that slipped past the gate
        // would show.
        std::map<std::string, int> values = {{"key31", 9}, {"key01", 0}, {"key07", 0}, {"key165", 5}};
        if (gate == 0) values["key162"] = 0;  // gate stored as 0; -1: gate missing
        hive(HKEY::HKEY_CURRENT_USER, values, {{"key77", "elsewhere"}});
        tNVEnvironment env(&reg);
        // Taken from the environment because the default depends on the screen width.
        int before = env.thumbsx;
        env.ReadSettings();
        EXPECT_EQ(env.thumbsx, before) << gate;
        EXPECT_TRUE(env.autothumbs);
        EXPECT_TRUE(env.Shrinkit);
        // The default 0x323C46 in decimal: 50*65536 + 60*256 + 70.
        EXPECT_EQ(env.blackcolor, 3292230);
        EXPECT_EQ(env.imagedir, "images");
        EXPECT_EQ(env.defcapsize, 26);
        // Pointed back before fresh goes out of scope at the end of the round, so the home does
        // not stay on its folder.
        orvtest::PointHomeAt(dir.path());
    }
}

TEST_F(SettingsTest, MissingMalformedOrWronglyTypedValuesKeepTheirDefaults) {
    // Asking the registry for the path puts the handmade text in the very file that the read will
    // open.
    std::string file = TRegistry::HiveFile(HKEY::HKEY_CURRENT_USER, kKey);
    // The fresh home has no folder for the hive yet, and writing the file directly does not go
    // through the registry that would create it.
    ForceDirectories(ExtractFileDir(file));
    // Written as raw text because WriteInteger cannot produce a malformed number. The gate itself
    // is valid, so each value below is judged on its own.
    orvtest::WriteFile(file,
                       "[Software\\Harrowmere\\ZEL]\n"
                       "\"key162\"=dword:26\n"
                       "\"key31\"=sz:\"seven\"\n"        // integer stored as text
                       "\"key01\"=sz:\"0\"\n"            // Boolean stored as text
                       "\"key77\"=dword:3\n"             // text stored as integer
                       "\"key32\"=dword:notanumber\n"    // malformed
                       "\"key143\"=dword:0\n"            // non-zero rule
                       "\"key165\"=dword:0\n");          // any rule: 0 is taken
    tNVEnvironment env(&reg);
    int thumbs = env.thumbsx;
    env.ReadSettings();
    EXPECT_EQ(env.thumbsx, thumbs);
    EXPECT_TRUE(env.autothumbs);
    EXPECT_EQ(env.imagedir, "images");
    EXPECT_EQ(env.ListWidth, 160);
    // key143 follows the non-zero rule, so its stored 0 is refused and the default 18 stays.
    EXPECT_EQ(env.titlesize1, 18);
    // key165 accepts any number, so the same 0 replaces the default here.
    EXPECT_EQ(env.blackcolor, 0);
    // 56575 is the default 0xDCFF. Only one of the two list colours is zero, so the replacement
    // checked in the next test does not apply.
    EXPECT_EQ(env.greencolor, 56575);
}

TEST_F(SettingsTest, BothListColoursZeroGiveGreenText) {
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}, {"key165", 0}, {"key166", 0}});
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.blackcolor, 0);
    // 65280 is 0xFF00. It replaces the second colour only when both are read as 0; with just the
    // first at 0 the default 0xDCFF stays, as the test above shows.
    EXPECT_EQ(env.greencolor, 65280);
}

TEST_F(SettingsTest, AStringReadAsAnyIsEmptiedByAUserHiveWithoutIt) {
    // A quirk kept on purpose: key82 exists only in the machine hive, the
    // user hive is gated in but lacks it, so the watermark ends up empty.
    hive(HKEY::HKEY_LOCAL_MACHINE, {{"key162", 26}}, {{"key82", "machine stamp"}, {"key77", "mimages"}});
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}});
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.watermark, "");
    // key77 is absent from the user hive just like key82, but an empty result does not overwrite
    // under this rule, so the machine's value remains.
    EXPECT_EQ(env.imagedir, "mimages");  // non-empty rule: kept
}

TEST_F(SettingsTest, MonitoredFoldersEndAtAShortValueAndSurviveAnUnpluggedOne) {
    orvtest::TempDir a, b;
    // The two-character keyf1 ends the list, so keyf2 is not reached although its folder exists.
    hive(HKEY::HKEY_LOCAL_MACHINE, {{"key162", 26}},
         {{"keyf0", a.path()}, {"keyf1", "xy"}, {"keyf2", b.path()}});
    {
        tNVEnvironment env(&reg);
        env.ReadSettings();
        EXPECT_EQ(env.folderlist.ToVector(), std::vector<std::string>{a.path()});
    }
    // A folder that is away (an unplugged disk) does not cut the list, and
    // it is written back.
    orvtest::TempDir fresh;
    // A second home keeps the hives of the first part out of this one.
    orvtest::PointHomeAt(fresh.path());
    // Only a path is formed; nothing is created there, which is what makes the folder count as
    // away.
    std::string away = fresh.file("away/disk");
    // The absent folder comes first, so a reader that stopped at it would return an empty list.
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}}, {{"keyf0", away}, {"keyf1", a.path()}, {"keyf2", ""}});
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.folderlist.ToVector(), std::vector<std::string>{a.path()});
    // This save happens while the folder is away. If only folderlist were written, the absent
    // folder would be forgotten for good.
    env.SaveSettings();
    tNVEnvironment again(&reg);
    again.ReadSettings();
    EXPECT_EQ(again.folderlist.ToVector(), std::vector<std::string>{a.path()});
    // The path can only be here because the save above also wrote the folders that were away.
    EXPECT_EQ(again.folderlistmissing.ToVector(), std::vector<std::string>{away});
    orvtest::PointHomeAt(dir.path());
}

TEST_F(SettingsTest, MonitoredFoldersOfTheUserHiveAreReadBack) {
    orvtest::TempDir a;
    {
        tNVEnvironment env(&reg);
        env.folderlist.Add(a.path());
        // Nothing is seeded by hand here, so the read below also depends on the save storing the
        // gate along with the folders.
        env.SaveSettings();
    }
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.folderlist.ToVector(), std::vector<std::string>{a.path()});
}

TEST_F(SettingsTest, AMachineHiveThatCannotBeWrittenDoesNotStopTheUserHive) {
    // A plain file used as a parent folder makes creating anything below it fail, whatever rights
    // the user has.
    orvtest::WriteFile(dir.file("plain"), "x");
    ::setenv("XDG_CONFIG_DIRS", dir.file("plain/etc").c_str(), 1);
    {
        tNVEnvironment env(&reg);
        env.thumbpagey = 333;  // written by the machine group W1 to both hives
        env.ListWidth = 250;
        env.imagedir = "u-images";
        // The machine hive fails during this call, and the rest of the save must still go through.
        env.SaveSettings();
    }
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.thumbpagey, 333);
    EXPECT_EQ(env.ListWidth, 250);
    EXPECT_EQ(env.imagedir, "u-images");
}

TEST_F(SettingsTest, GalleryStyleListNeedsEighteenEntriesAndIsCompleted) {
    // Three entries are too few, so the whole list is refused and the first entry keeps its
    // default.
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}}, {{"key76", "1,2,3"}});
    {
        tNVEnvironment env(&reg);
        env.ReadSettings();
        EXPECT_EQ(env.htmlcolors[0], "16750849");
    }
    // Only the list is replaced; the gate from the first seeding is still in the hive and is
    // needed for this read.
    hive(HKEY::HKEY_CURRENT_USER, {}, {{"key76", "9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9"}});
    tNVEnvironment env(&reg);
    env.ReadSettings();
    ASSERT_EQ(env.htmlcolors.Count(), 22);
    // The last of the 18 stored entries. The four after it, 18 to 21, are filled with 1 to reach
    // the full 22.
    EXPECT_EQ(env.htmlcolors[17], "9");
    EXPECT_EQ(env.htmlcolors[18], "1");
    EXPECT_EQ(env.htmlcolors[21], "1");
}

TEST_F(SettingsTest, WindowPlacementRules) {
    struct Case {
        std::map<std::string, int> values;
        bool maximised;
        int left, top, width, height;
    };
    for (const auto& c : std::vector<Case>{
             {{}, true, -1, -1, 800, 600},                                   // key118 missing: as created
             {{{"key118", 0}}, false, 0, 0, 800, 600},                       // missing left/top: 0, 0
             {{{"key118", 0}, {"key113", 5}, {"key114", 6}, {"key115", 90}, {"key116", 101}},
              false, 5, 6, 800, 101},                                        // 90 too small, 101 taken
             {{{"key118", 1}, {"key113", 5}}, true, -1, -1, 800, 600},
         }) {
        orvtest::TempDir fresh;
        // A home for each row, because the keys of an earlier row would otherwise remain and
        // change the outcome.
        orvtest::PointHomeAt(fresh.path());
        auto values = c.values;
        // Added to every row, even the one without values, since a hive that is not gated in could
        // not exercise these rules.
        values["key162"] = 26;
        hive(HKEY::HKEY_CURRENT_USER, values);
        FakePlacement p;
        tNVEnvironment env(&reg);
        // Must be set before the read, which applies the stored geometry to it.
        env.placement = &p;
        env.ReadSettings();
        EXPECT_EQ(p.maximised, c.maximised);
        EXPECT_EQ(std::vector<int>({p.left, p.top, p.width, p.height}),
                  std::vector<int>({c.left, c.top, c.width, c.height}));
    }
    orvtest::PointHomeAt(dir.path());
}

TEST_F(SettingsTest, ZeroThumbnailColumnsDoNotDivideByZero) {
    // The counts 0 and -3 would break a plain division. The cell then takes the full size, 640 by
    // 480, with no spacing taken off.
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}, {"key31", 0}, {"key79", -3}, {"key37", 10}});
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.thumbcellx, 640);
    EXPECT_EQ(env.thumbcelly, 480);
    env.thumbsx = 3;
    env.thumbsy = 2;
    env.calcthumbs(640, 480);
    // Spacing counts only between cells, so three columns have two gaps: 620 / 3 is 206.67, cut to
    // 206.
    EXPECT_EQ(env.thumbcellx, 206);  // (640 - 2*10) / 3
    EXPECT_EQ(env.thumbcelly, 235);  // (480 - 10) / 2
}

TEST_F(SettingsTest, ScreenAndFontGivenAtConstructionShapeTheDefaults) {
    // 700 is below both width limits, so two columns are taken off the five.
    tNVEnvironment env(&reg, "Orvinel", 700, "DejaVu Sans");
    EXPECT_EQ(env.thumbsx, 3);
    EXPECT_EQ(env.thumbsy, 3);
    EXPECT_EQ(env.titlefont1, "DejaVu Sans");
    EXPECT_EQ(env.defcapfont, "DejaVu Sans");
}

TEST_F(SettingsTest, AUserHiveThatCannotBeSavedIsToldOnce) {
    int messages = 0;
    // Makes one save with a new environment and counts the messages it shows. The environment is
    // new each time, so one case cannot silence the message of the next.
    auto save = [&](const char* why) {
        SCOPED_TRACE(why);
        // Must exist before the save so that it receives the dialogs; the default answer lets the
        // save go on without a user.
        TScriptedDialogs dialogs;
        dialogs.SetDefault(mrOk);
        tNVEnvironment env(&reg);
        env.SaveSettings();
        // The log belongs to this call alone, so after the reset the count covers exactly one
        // save.
        messages = 0;
        for (const auto& a : dialogs.Log())
            if (a.kind == "message") {
                ++messages;
                EXPECT_NE(a.text.find("settings could not be saved"), std::string::npos) << a.text;
            }
    };
    // A machine hive that cannot be written is skipped without a word.
    orvtest::WriteFile(dir.file("plain"), "x");
    ::setenv("XDG_CONFIG_DIRS", dir.file("plain/etc").c_str(), 1);
    save("machine hive");
    EXPECT_EQ(messages, 0);
    // A user hive that cannot be made (below a plain file, so even root
    // cannot) is told once, though two steps of the save fail.
    ::setenv("XDG_CONFIG_HOME", dir.file("plain/config").c_str(), 1);
    save("user hive");
    EXPECT_EQ(messages, 1);
    // A full disk: the hive opens but its new version cannot be written.
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    // Seeded while writing still works, so that the failure comes from replacing an existing hive
    // and not from creating one.
    hive(HKEY::HKEY_CURRENT_USER, {{"key162", 26}});
    // Asked for after XDG_CONFIG_HOME has changed, since the path depends on it.
    const std::string file = TRegistry::HiveFile(HKEY::HKEY_CURRENT_USER, kKey);
    const std::string before = orvtest::ReadFile(file);
    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // without special rights.
    small.rlim_cur = 64;
    // Writing past the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error that the save can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    save("full disk");
    // Lifted straight after the save, because the limit holds for every file the process writes,
    // and only then is the signal handler put back.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(messages, 1);
    // The failed save must leave the old hive byte for byte as it was, not cut off at the 64 byte
    // limit.
    EXPECT_EQ(orvtest::ReadFile(file), before);
}
