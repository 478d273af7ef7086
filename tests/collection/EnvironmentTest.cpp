/*
 * Checks how tNVEnvironment passes requests, notifications, diagnostics and progress on to
 * whatever is connected to it. The tests plug recording stubs or lambdas into its public pointers
 * and handlers, call it, then compare what arrived. Several make the call once with nothing
 * connected, because an unset pointer or handler has to mean that the call is dropped. Where the
 * order of steps matters, the listener itself takes a snapshot of the environment, so the state is
 * seen at the moment of the call and not after it.
 */
#include <gtest/gtest.h>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

class EnvironmentTest : public orvtest::FreshHomeTest {};

struct Sink : tNVDiagSink {
    std::vector<std::string> lines;
    void addstring(const std::string& l) override { lines.push_back(l); }
};

/// The adjustment window: what it was handed, in order.
struct Window : tNVAdjustmentWindow {
    std::vector<std::string> calls;
    tNVSizes* sizes = nullptr;
    tnvEffects* effects = nullptr;
    bool thumb = false;
    bool throwOnSizes = false;
    void SetSizerSizes(tNVSizes* s, tnvEffects* e, bool t) override {
        // Recorded before the throw below, so a refused call still counts in calls.
        calls.push_back("sizes");
        sizes = s;
        effects = e;
        thumb = t;
        if (throwOnSizes) throw std::runtime_error("page refused");
    }
    void OnNotify(tNVPlayItem* item, int progress, const std::string& status, bool playing) override {
        // The comparison turns the item into 1 or 0: an item at progress 50 with status "frame 12"
        // while playing reads "notify 1 50 frame 12 playing".
        calls.push_back("notify " + std::to_string(item != nullptr) + " " +
                        std::to_string(progress) + " " + status + " " + (playing ? "playing" : "stopped"));
    }
};

struct AutoPlay : tNVAutoPlayControl {
    std::vector<std::pair<tNVPlayItem*, int>> got;
    void OnNotify(tNVPlayItem* item, int progress) override { got.emplace_back(item, progress); }
};

struct SizeOptions : tNVSizeOptions {
    std::vector<std::pair<int, int>> seeded;
    void seedarray(int w, int h) override { seeded.emplace_back(w, h); }
};

struct ProgramPane : tNVProgramPane {
    // IsAppInstInUse matches on the id and answers with the instance, so panes that share an id
    // get different instances to show which one was found.
    ProgramPane(int id, int instance) : id_(id), instance_(instance) {}
    int ProgramId() const override { return id_; }
    int ProgramInstance() const override { return instance_; }
    int id_, instance_;
};

/// A shown picture: its pane (when it runs a program) and its thumb flag.
class Shown : public tNVPicture {
public:
    // The pane is borrowed and not deleted here; null stands for a picture that runs no program.
    Shown(tNVEnvironment* env, tNVProgramPane* pane) : tNVPicture(env, "shown"), pane_(pane) {}
    void LoadFile() override {}
    int Play() override { return 1; }
    void UpdateController(bool) override {}
    void UpdatePicture(bool) override {}
    void adjustSize(int, int) override {}
    int Position(int, int) override { return 1; }
    tNVProgramPane* ProgramPane() override { return pane_; }

private:
    tNVProgramPane* pane_;
};

}  // namespace

TEST_F(EnvironmentTest, RequestRefusesTheInvalidCodes) {
    tNVEnvironment env(nullptr);
    std::vector<int> got;
    env.OnRequest = [&](TObject*, int code) { got.push_back(code); };
    TScriptedDialogs dialogs;
    // One planned answer for each of the seven refused codes, as every refusal opens a dialog.
    for (int i = 0; i < 7; ++i) dialogs.Plan(mrOk);
    for (int code : {-1, 2, 21, 26, 27, 41, 1000}) env.Request(&env, code);
    ASSERT_EQ(dialogs.Log().size(), 7u);
    EXPECT_EQ(dialogs.Log()[0].text, "dmgr-invalid request, -1");
    EXPECT_EQ(dialogs.Log()[1].text, "dmgr-invalid request, 2");
    EXPECT_EQ(dialogs.Log()[5].text, "dmgr-invalid request, 41");
    EXPECT_TRUE(got.empty());
    // Most of the accepted codes sit right beside refused ones, such as 1 and 3 around 2, 20 and
    // 22 around 21, or 40 before 41, so a limit that is off by one shows up.
    for (int code : {0, 1, 3, 20, 22, 23, 28, 40}) env.Request(&env, code);
    EXPECT_EQ(got, (std::vector<int>{0, 1, 3, 20, 22, 23, 28, 40}));
    EXPECT_EQ(dialogs.Log().size(), 7u);
}

TEST_F(EnvironmentTest, RequestsBeforeTheHandlerAreDropped) {
    tNVEnvironment env(nullptr);
    env.Request(&env, 5);  // no handler, no message, no crash
    env.KillAutoRun();
    int seen = -1;
    env.OnRequest = [&](TObject* sender, int code) {
        EXPECT_EQ(sender, &env);
        seen = code;
    };
    env.KillAutoRun();
    EXPECT_EQ(seen, 19);
    env.MusicFlag = false;
    // Asking about music also sends a request: seen moves on from 19 to 16.
    EXPECT_FALSE(env.IsAnyMusicPlaying());
    EXPECT_EQ(seen, 16);
}

TEST_F(EnvironmentTest, ListenersAreCalledInOrderAndTheTableIsBounded) {
    tNVEnvironment env(nullptr);
    Sink sink;
    env.DiagListbox = &sink;
    std::vector<int> order;
    for (int i = 0; i < tNVEnvironment::MaxListeners; ++i)
        EXPECT_GE(env.RegisterNotifyEvent([&order, i](TObject*) { order.push_back(i); }), 0);
    // All 51 places are taken by now, so this listener is refused with -1 and the count stays at
    // 51. A caller has to test the handle for a negative value.
    EXPECT_EQ(env.RegisterNotifyEvent([](TObject*) {}), -1);
    EXPECT_EQ(env.ListenerCount(), 51);
    EXPECT_EQ(sink.lines.back(), "listener table full");
    env.ActionNotifyEvents(&env);
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i < 51; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST_F(EnvironmentTest, AListenerCanLeave) {
    tNVEnvironment env(nullptr);
    int calls = 0;
    // UnregisterNotifyEvent takes this handle, so a listener that wants to leave has to keep it.
    int h = env.RegisterNotifyEvent([&](TObject*) { ++calls; });
    env.ActionNotifyEvents(nullptr);
    env.UnregisterNotifyEvent(h);
    env.ActionNotifyEvents(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST_F(EnvironmentTest, SetpiWithoutItemClearsEventsBeforeListenersRun) {
    tNVEnvironment env(nullptr);
    TObject item, controller;
    env.OnThumb = [](int) {};
    env.OnNewSize = [](bool) {};
    env.disableredeye = true;
    bool eventsClearedWhenTold = false;
    TObject* currentWhenTold = &item;
    // Looks at the fields while setpi is still running. Reading them after it returns would not
    // tell whether they changed before or after the listeners were called.
    env.RegisterNotifyEvent([&](TObject* sender) {
        EXPECT_EQ(sender, &env);
        eventsClearedWhenTold = !env.OnThumb && !env.OnNewSize;
        currentWhenTold = env.currentitem;
    });
    env.setpi(&item, &controller);
    EXPECT_FALSE(env.disableredeye);
    EXPECT_EQ(env.currentitem, &item);
    EXPECT_FALSE(eventsClearedWhenTold);
    env.setpi(nullptr, nullptr);
    EXPECT_TRUE(eventsClearedWhenTold);
    EXPECT_EQ(currentWhenTold, nullptr);
}

TEST_F(EnvironmentTest, DiagnosticsGoOnlyToAnOpenWindowAndNotWhileClosing) {
    tNVEnvironment env(nullptr);
    env.Diag("dropped: no window yet");
    Sink sink;
    env.DiagListbox = &sink;
    env.Diag("kept");
    env.closing = true;
    env.Diag("dropped: closing");
    EXPECT_EQ(sink.lines, std::vector<std::string>{"kept"});
}

TEST_F(EnvironmentTest, DiagnosticsLogKeepsAtMost201Lines) {
    tNVDiagLines log;
    for (int i = 0; i < 500; ++i) log.Add("line " + std::to_string(i));
    EXPECT_EQ(log.Lines().Count(), 201);
    EXPECT_EQ(log.Lines()[0], "line 299");
    EXPECT_EQ(log.Lines()[200], "line 499");
}

TEST_F(EnvironmentTest, OptionListsAndPlayInterrupt) {
    tNVEnvironment env(nullptr);
    // Numbers 1 and 4 give the very same list, as the pointers are compared, so a change made
    // through one shows through the other. Numbers such as 6 and -1 give null, which the caller
    // must test for.
    EXPECT_EQ(env.GetOptionList(1), env.GetOptionList(4));
    EXPECT_EQ(env.GetOptionList(6), nullptr);
    EXPECT_EQ(env.GetOptionList(-1), nullptr);
    ASSERT_NE(env.GetOptionList(0), nullptr);
    EXPECT_EQ(env.GetOptionList(0)->Count(), 10);
    EXPECT_EQ(env.GetOptionList(5)->Count(), 20);
    env.HandlePlayInt(nullptr, 1, true, false);  // unassigned: skipped
    // The starting values differ from the ones passed, so each argument has to come through in its
    // own place.
    int n = 0;
    bool look = false, shift = true;
    env.OnPlay = [&](TObject*, int a, bool b, bool c) { n = a, look = b, shift = c; };
    env.HandlePlayInt(nullptr, 7, true, false);
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(look);
    EXPECT_FALSE(shift);
}

TEST_F(EnvironmentTest, StatusLineAndProgress) {
    tNVEnvironment env(nullptr);
    env.setstatus("nothing to show it on");
    struct Line : tNVStatusLine {
        std::string text;
        void ShowStatus(const std::string& t) override { text = t; }
    } line;
    struct Prog : tNVStatusProgress {
        int pos = -1, max = -1;
        bool vis = false;
        void SetProgress(int p, int m, bool v) override { pos = p, max = m, vis = v; }
    } prog;
    env.statuslabel = &line;
    // The status line is connected already, yet without a progress panel the text is not shown
    // either.
    env.setstatuspos(3, 10, true, "no progress panel yet");
    EXPECT_EQ(line.text, "");
    env.statusprog = &prog;
    env.setstatuspos(3, 10, true, "copying");
    EXPECT_EQ(line.text, "copying");
    EXPECT_EQ(prog.pos, 3);
    EXPECT_EQ(prog.max, 10);
    EXPECT_TRUE(prog.vis);
}

TEST_F(EnvironmentTest, EditionFromTheTitle) {
    struct Case { const char* title; int appno; const char* version; };
    // "Wendlebright" shares number 1 and the version text with "Orvinel", while an unknown title
    // gives -1 and an empty version.
    for (auto c : {Case{"Orvinel", 1, "\"Orvinel\" - v6.0a"}, {"Wendlebright", 1, "\"Orvinel\" - v6.0a"},
                   {"Quillpost", 2, "\"Quillpost\" - v1001"}, {"Other", -1, ""}}) {
        tNVEnvironment env(nullptr, c.title);
        EXPECT_EQ(env.Appno, c.appno) << c.title;
        EXPECT_EQ(env.pversion, c.version);
        EXPECT_EQ(env.plname, "Orvinel Info.zelpd");
    }
}

TEST_F(EnvironmentTest, KeywordMasterListIsKeptInTheDataFolder) {
    std::string kw;
    {
        // The environment lives only in this block, so the file is read after its end; kw is
        // declared outside to keep the path.
        tNVEnvironment env(nullptr);
        env.AMasterKeyWords.Add("zebra");
        env.AMasterKeyWords.Add("Apple");
        // Differs from "Apple" only in case, so it is dropped and the spelling added first stays.
        // The file comes out sorted, not in the order of adding.
        env.AMasterKeyWords.Add("apple");
        kw = tNVEnvironment::getbasedirectory() + "kwmast.txt";
    }
    EXPECT_EQ(orvtest::ReadFile(kw), "Apple\r\nzebra\r\n");
    tNVEnvironment env(nullptr);
    EXPECT_EQ(env.AMasterKeyWords.ToVector(), (std::vector<std::string>{"Apple", "zebra"}));
}

TEST_F(EnvironmentTest, SetSizerSizesHandsTheRecordsOrTheDefaults) {
    tNVEnvironment env(nullptr);
    tNVSizes mine(&env);
    tnvEffects fx;
    env.SetSizerSizes(&mine, &fx, true);  // no window: nothing, no crash

    Window window;
    env.AControlPan = &window;
    env.SetSizerSizes(&mine, &fx, true);
    EXPECT_EQ(window.sizes, &mine);
    EXPECT_EQ(window.effects, &fx);
    EXPECT_TRUE(window.thumb);

    // Either record missing: the defaults, with the current controller's flag.
    Shown current(&env, nullptr);
    current.thumb = true;
    env.currentcontroller = &current;
    // One missing record replaces both, so the window gets no mix of a picture's record and a
    // default one. The flag is taken from current.thumb, which is true, and not from the false
    // passed in.
    env.SetSizerSizes(nullptr, &fx, false);
    EXPECT_EQ(window.sizes, &env.DefaultSizes());
    EXPECT_EQ(window.effects, &env.DefaultEffects());
    EXPECT_TRUE(window.thumb);
    current.thumb = false;
    env.SetSizerSizes(&mine, nullptr, true);
    EXPECT_EQ(window.sizes, &env.DefaultSizes());
    EXPECT_FALSE(window.thumb);
    env.currentcontroller = nullptr;
    // Without a current controller the flag is false, although true is passed.
    env.SetSizerSizes(nullptr, nullptr, true);
    EXPECT_FALSE(window.thumb);

    // An error of the window's pages goes no further.
    window.throwOnSizes = true;
    EXPECT_NO_THROW(env.SetSizerSizes(&mine, &fx, false));
    // Two calls with both records, the second of them throwing, and three with a record missing.
    // The call made before the window was connected is not among them.
    EXPECT_EQ(window.calls.size(), 5u);
}

TEST_F(EnvironmentTest, OnProgressReachesBothDisplays) {
    tNVEnvironment env(nullptr);
    tNVPlayItem shown(&env, "/pics/a.jpg", nullptr, "General", "a");
    tNVPlayItem* item = &shown;
    env.OnProgress(item, 40, "none there", true);  // neither display: nothing

    Window window;
    env.AControlPan = &window;
    env.OnProgress(item, 50, "frame 12", true);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"notify 1 50 frame 12 playing"}));

    AutoPlay autoplay;
    env.AListcon = &autoplay;
    env.OnProgress(item, 100, "done", false);
    EXPECT_EQ(window.calls.back(), "notify 1 100 done stopped");
    ASSERT_EQ(autoplay.got.size(), 1u);
    EXPECT_EQ(autoplay.got[0].first, item);
    EXPECT_EQ(autoplay.got[0].second, 100);

    // The two displays do not depend on each other: with the window gone the other one still gets
    // the call, even for a null item.
    env.AControlPan = nullptr;
    env.OnProgress(nullptr, 7, "", false);
    EXPECT_EQ(window.calls.size(), 2u);
    ASSERT_EQ(autoplay.got.size(), 2u);
    EXPECT_EQ(autoplay.got[1].second, 7);
}

TEST_F(EnvironmentTest, SeedUsesTheStoredSizeSelector) {
    tNVEnvironment env(nullptr);
    SizeOptions panel;
    env.SeedArray(800, 600, 3, 4);
    env.Seed(&panel);
    // Seed reads these two fields at the time of the call, so a direct change shows in the next
    // one. The null panel is skipped, which leaves two entries.
    env.DefSize1 = 320;
    env.DefSize2 = 200;
    env.Seed(&panel);
    env.Seed(nullptr);
    EXPECT_EQ(panel.seeded, (std::vector<std::pair<int, int>>{{800, 600}, {320, 200}}));
}

TEST_F(EnvironmentTest, IsAppInstInUseLooksAtTheOtherShownPanes) {
    tNVEnvironment env(nullptr);
    ProgramPane mine(42, 1001), other(42, 2002), third(42, 3003), stranger(7, 4004);
    EXPECT_EQ(env.IsAppInstInUse(&mine, 42), 0);  // nothing shown yet

    Shown a(&env, &mine), b(&env, nullptr), c(&env, &stranger), d(&env, &other), e(&env, &third);
    std::vector<tNVPicture*> shown{&a, &b, &c};
    // Returns a copy of the list as it stands at each call, so the pictures pushed further down
    // are seen without setting the handler again.
    env.aPicObjects = [&] { return shown; };
    // a holds the asking pane, b has no pane and must be passed over, and c runs program 7.
    EXPECT_EQ(env.IsAppInstInUse(&mine, 42), 0);     // only itself holds 42
    EXPECT_EQ(env.IsAppInstInUse(&mine, 7), 4004);  // the identifier given is what counts
    shown.push_back(&d);
    shown.push_back(&e);
    EXPECT_EQ(env.IsAppInstInUse(&mine, 42), 2002);  // the first other one
    EXPECT_EQ(env.IsAppInstInUse(&other, 42), 1001);
    EXPECT_EQ(env.IsAppInstInUse(nullptr, 99), 0);
}

// With no item the current records point back at the defaults before the
// listeners are told; with an item they stay the picture's.
TEST_F(EnvironmentTest, SetpiWithoutItemRestoresTheDefaultRecords) {
    tNVEnvironment env(nullptr);
    tNVSizes pictureSizes(&env);
    tnvEffects pictureEffects;
    TObject item;
    tNVSizes* toldSizes = nullptr;
    tnvEffects* toldEffects = nullptr;
    env.RegisterNotifyEvent([&](TObject*) {
        toldSizes = env.sizes;
        toldEffects = env.effects;
    });
    env.sizes = &pictureSizes;
    env.effects = &pictureEffects;
    env.setpi(&item, nullptr);
    EXPECT_EQ(toldSizes, &pictureSizes);
    EXPECT_EQ(toldEffects, &pictureEffects);
    // DefaultSizes and DefaultEffects are the environment's own, so from here on it no longer
    // points at the two local records.
    env.setpi(nullptr, nullptr);
    EXPECT_EQ(toldSizes, &env.DefaultSizes());
    EXPECT_EQ(toldEffects, &env.DefaultEffects());
    EXPECT_EQ(env.sizes, &env.DefaultSizes());
    EXPECT_EQ(env.effects, &env.DefaultEffects());
}
