/*
 * Runs the commands a playlist item carries out on itself, its list and its file: moving, taking
 * over a selection, deleting, extracting, splitting and encrypting. Each test fills a ListWorld
 * with items through Pic and Sub, calls a command, then compares list order, files on disk or the
 * request codes the environment raised. Questions to the user are answered by a TScriptedDialogs
 * planned beforehand. Progress panels come from a factory installed with SetPlayItemServices,
 * which stays in force until replaced, so the tests that install one also hold a guard that resets
 * it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "PlayListSupport.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Progress.h"

using namespace orv;
using orvtest::ListWorld;
using orvtest::Names;
using orvtest::Pic;
using orvtest::Sub;

namespace {

/// A progress panel that says cancelled once it has been moved `after` times.
struct CancelAfter : IProgress {
    // The limit counts calls of SetPosition, not the position reached, so it works whatever step
    // size the command reports.
    explicit CancelAfter(int n) : after(n) {}
    int after, pos = 0, max = 0, moves = 0;
    void SetMax(int m) override { max = m; }
    void SetPosition(int p) override {
        pos = p;
        ++moves;
    }
    int Position() const override { return pos; }
    int Max() const override { return max; }
    void SetCaption(const std::string&) override {}
    // The comparison is strict: with after = 1 the first move still reads as not cancelled (1 > 1
    // is false) and the second one cancels (2 > 1).
    bool Cancelled() const override { return moves > after; }
};

// Puts a default-constructed set of services back on destruction. Doing it in a destructor covers
// a failing ASSERT too, which returns from the test early and would otherwise leave a factory that
// points at dead locals.
struct ServicesGuard {
    ~ServicesGuard() { SetPlayItemServices(tNVPlayItemServices{}); }
};

/// While it lives, progress panels record their captions (and say
/// "cancelled" only after a hundred steps).
struct RecordedCaptions {
    // Not copyable because the installed factory captures this: a copy would stay empty while the
    // captions kept going to the first object.
    RecordedCaptions(const RecordedCaptions&) = delete;
    RecordedCaptions& operator=(const RecordedCaptions&) = delete;
    RecordedCaptions() {
        tNVPlayItemServices s;
        s.MakeProgressPanel = [this](const std::string& caption, int) -> std::unique_ptr<IProgress> {
            captions.push_back(caption);
            return std::make_unique<CancelAfter>(100);
        };
        SetPlayItemServices(s);
    }
    // Resets the services when the recorder dies. Tests declare the recorder before their
    // ListWorld, so the list is torn down while the factory can still be called.
    ServicesGuard guard;
    std::vector<std::string> captions;
};

}  // namespace

// Shift moves by an offset and SetIndexof to an absolute place, and both clamp to the ends instead
// of failing. From index 1 of three, Shift(10) lands on 2 and Shift(-10) then on 0; SetIndexof(99)
// gives the last place and SetIndexof(-3) the first.
TEST(ItemCommands, ShiftAndSetIndexStayInsideTheList) {
    ListWorld w;
    tNVPlayItem* a = Pic(*w.root, "a");
    Pic(*w.root, "b");
    Pic(*w.root, "c");
    a->Shift(1);
    EXPECT_EQ(Names(*w.root), (std::vector<std::string>{"b", "a", "c"}));
    a->Shift(10);
    EXPECT_EQ(Names(*w.root), (std::vector<std::string>{"b", "c", "a"}));
    a->Shift(-10);
    EXPECT_EQ(Names(*w.root), (std::vector<std::string>{"a", "b", "c"}));
    a->SetIndexof(99);
    EXPECT_EQ(Names(*w.root), (std::vector<std::string>{"b", "c", "a"}));
    a->SetIndexof(-3);
    EXPECT_EQ(Names(*w.root), (std::vector<std::string>{"a", "b", "c"}));
}

// A selection dropped onto a closed playlist item lands beside it in the
// owner list; onto an item without sub-list, after it.
TEST(ItemCommands, TakeoverOntoClosedPlaylistPlacesBesideIt) {
    ListWorld w;
    auto* src = Sub(*w.root, "src");
    tNVPlayItem* x = Pic(*src->SubList, "x");
    tNVPlayItem* y = Pic(*src->SubList, "y");
    auto* closed = Sub(*w.root, "closed");
    Pic(*w.root, "last");
    // The first flag is the "into" choice. With it false and the sub-list closed, x and y go into
    // the root list right behind the target, in the order given, and the target's own list stays
    // empty.
    EXPECT_TRUE(closed->Takeover(nullptr, {x, y}, false, false, false));
    EXPECT_EQ(Names(*w.root), (std::vector<std::string>{"src", "closed", "x", "y", "last"}));
    EXPECT_EQ(closed->SubList->Count(), 0);
    // "into": at the bottom of the sub-list.
    Pic(*closed->SubList, "first");
    // The same call with "into" set: x, by now an item of the root list, is appended behind
    // "first" although the sub-list is still closed.
    EXPECT_TRUE(closed->Takeover(nullptr, {x}, true, false, false));
    EXPECT_EQ(Names(*closed->SubList), (std::vector<std::string>{"first", "x"}));
}

// Passing null as the asking list makes Toggle drop the shown thumbnail list and raise request 5.
// When a list is passed, the open state still flips but no second request is raised, which is why
// the log holds a single 5 at the end.
TEST(ItemCommands, ToggleRaisesRefreshUnlessAListAsks) {
    ListWorld w(true);
    auto* p = Sub(*w.root, "p");
    // Any object will do here, since the test looks only at whether the pointer gets cleared.
    TObject sentinel;
    w.env.Thumbpl = &sentinel;
    p->Toggle(nullptr, false, false);
    EXPECT_TRUE(p->SubList->Open);
    EXPECT_EQ(w.env.Thumbpl, nullptr);
    EXPECT_EQ(w.requests, (std::vector<int>{5}));
    p->Toggle(w.root.get(), false, false);
    EXPECT_FALSE(p->SubList->Open);
    EXPECT_EQ(w.requests, (std::vector<int>{5}));
}

// A song is skipped once MusicFlag and SkipIfBusy are both set; with either one cleared, as tried
// in turn here, it plays. QueueBg additionally puts the skipped song into bgqueue. The picture is
// not held back.
TEST(ItemCommands, SkipMeQueuesMusicWhileBusy) {
    ListWorld w(true);
    tNVPlayItem* pic = Pic(*w.root, "pic");
    auto* song = new tNVPlayItemMPEG(&w.env, "/m/song.mp3", w.root.get(), "General", "song");
    song->Extension = ".mp3";
    EXPECT_FALSE(pic->SkipMe());
    w.env.MusicFlag = false;
    EXPECT_FALSE(song->SkipMe());
    w.env.MusicFlag = true;
    w.env.SkipIfBusy = false;
    EXPECT_FALSE(song->SkipMe());
    w.env.SkipIfBusy = true;
    w.env.QueueBg = true;
    EXPECT_TRUE(song->SkipMe());
    ASSERT_EQ(w.env.bgqueue.size(), 1u);
    EXPECT_EQ(w.env.bgqueue[0], song);
    // Emptied by hand so that the check below can tell that the sounding song was not queued a
    // second time.
    w.env.bgqueue.clear();
    // A sounding item waits without joining the queue.
    song->Sounding = true;
    EXPECT_TRUE(song->SkipMe());
    EXPECT_TRUE(w.env.bgqueue.empty());
}

// An empty playlist or a search-result list asks nothing and goes on with
// its own file only.
TEST(ItemCommands, DelPicEmptyAndSearchResultListsAskNothing) {
    orvtest::TempDir t;
    ListWorld w;
    TScriptedDialogs d;  // any question would throw
    w.env.userecyclebin = false;
    orvtest::WriteFile(t.file("empty.zelpl"), "x");
    auto* empty = new tNVPlayItemPL(&w.env, t.file("empty.zelpl"), w.root.get(), "General", "empty");
    EXPECT_TRUE(empty->DelPic(nullptr, false));
    EXPECT_FALSE(FileExists(t.file("empty.zelpl")));

    orvtest::WriteFile(t.file("in.jpg"), "keep");
    auto* sr = Sub(*w.root, "found");
    // The tag alone turns the item into a search-result list. Its entries refer to files that
    // belong elsewhere, so DelPic returns true without touching in.jpg.
    sr->TypeTag = "sr";
    Pic(*sr->SubList, "in", t.file("in.jpg"));
    EXPECT_TRUE(sr->DelPic(nullptr, false));
    EXPECT_TRUE(FileExists(t.file("in.jpg")));
    EXPECT_TRUE(d.Log().empty());
}

// The result says whether the item itself may go, not whether files were deleted. Cancel gives
// false and changes nothing; No gives true but keeps both files and both entries; Yes gives true,
// deletes the files and empties the sub-list.
TEST(ItemCommands, DelPicAsksAndDeletesTheListsFiles) {
    for (int answer : {mrCancel, mrNo, mrYes}) {
        orvtest::TempDir t;
        ListWorld w;
        w.env.userecyclebin = false;
        TScriptedDialogs d;
        d.Plan(answer);
        auto* p = Sub(*w.root, "trip");
        for (const char* n : {"a", "b"}) {
            orvtest::WriteFile(t.file(std::string(n) + ".jpg"), n);
            Pic(*p->SubList, n, t.file(std::string(n) + ".jpg"));
        }
        const bool result = p->DelPic(nullptr, false);
        ASSERT_EQ(d.Log().size(), 1u);
        EXPECT_EQ(d.Log()[0].text, "Do you want to delete the 2 files used by playlist trip??");
        EXPECT_EQ(result, answer != mrCancel);
        EXPECT_EQ(FileExists(t.file("a.jpg")), answer != mrYes);
        EXPECT_EQ(FileExists(t.file("b.jpg")), answer != mrYes);
        EXPECT_EQ(p->SubList->Count(), answer == mrYes ? 0 : 2);
    }
}

// Cancelling the delete progress: the list item stays (false), the files
// deleted so far (from the last) are gone, the others kept.
TEST(ItemCommands, DelPicCancelledHalfWay) {
    // The panel cancels at its second move, and deletion runs from the end of the list, so of a, b
    // and c only c.jpg is lost. The guard is declared ahead of the list so that the services are
    // reset last.
    orvtest::TempDir t;
    ServicesGuard guard;
    tNVPlayItemServices s;
    s.MakeProgressPanel = [](const std::string& caption, int) -> std::unique_ptr<IProgress> {
        EXPECT_EQ(caption, "Deleting files from big");
        return std::make_unique<CancelAfter>(1);
    };
    SetPlayItemServices(s);
    ListWorld w;
    w.env.userecyclebin = false;
    TScriptedDialogs d;
    d.Plan(mrYes);
    auto* dir = new tNVPlayItemPLdir(&w.env, "", t.path(), w.root.get(), "General", "big");
    for (const char* n : {"a", "b", "c"}) {
        orvtest::WriteFile(t.file(std::string(n) + ".jpg"), n);
        // The names are bare: a folder list supplies the path from its own folder, here the
        // temporary directory.
        Pic(*dir->SubList, n, std::string(n) + ".jpg");
    }
    EXPECT_FALSE(dir->DelPic(nullptr, false));
    EXPECT_EQ(d.Log()[0].text, "Do you want to delete the 3 files in directory big??");
    EXPECT_FALSE(FileExists(t.file("c.jpg")));
    EXPECT_TRUE(FileExists(t.file("b.jpg")));
    EXPECT_TRUE(FileExists(t.file("a.jpg")));
    EXPECT_TRUE(DirectoryExists(t.path()));
}

// For a whole database, No counts as a refusal and returns false, unlike the playlist question
// above, where No still returns true. The two planned answers are used up in order, one for each
// call.
TEST(ItemCommands, DelPicWholeDatabaseAsksOnly) {
    ListWorld w;
    TScriptedDialogs d;
    d.Plan(mrNo);
    d.Plan(mrYes);
    auto* db = new tNVPlayItemcdb(&w.env, "00000D", w.root.get(), "General", "mydb");
    EXPECT_FALSE(db->DelPic(nullptr, false));
    EXPECT_TRUE(db->DelPic(nullptr, false));
    ASSERT_EQ(d.Log().size(), 2u);
    EXPECT_EQ(d.Log()[0].text, "Sure you want to delete the whole database mydb?");
}

// Splitting writes the given text to both the item's own file and a new one beside it, each line
// ended with CR LF. Only files of others are spared: notes.txt loses "old", while the occupied
// notes_1.txt forces the copy to another name. The copy enters the list directly behind its
// source, at index 1, ahead of "after".
TEST(ItemCommands, SplitTextNeverOverwrites) {
    orvtest::TempDir t;
    ListWorld w;
    orvtest::WriteFile(t.file("notes.txt"), "old\r\n");
    orvtest::WriteFile(t.file("notes_1.txt"), "someone else's\r\n");
    auto* txt = new tNVPlayItemTxt(&w.env, t.file("notes.txt"), w.root.get(), "General", "notes");
    txt->Extension = ".txt";
    Pic(*w.root, "after");
    tNVPlayItem* copy = txt->splittext("split text");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w.root->IndexOf(copy), 1);
    EXPECT_EQ(orvtest::ReadFile(t.file("notes_1.txt")), "someone else's\r\n");
    EXPECT_NE(copy->GetFileName(), t.file("notes_1.txt"));
    // The file name "x" is a throwaway: it yields the folder in the form ExtractFilePath returns,
    // ready for comparison.
    EXPECT_EQ(ExtractFilePath(copy->GetFileName()), ExtractFilePath(t.file("x")));
    EXPECT_EQ(orvtest::ReadFile(copy->GetFileName()), "split text\r\n");
    EXPECT_EQ(orvtest::ReadFile(t.file("notes.txt")), "split text\r\n");
}

// Each forbidden character, slash and line break included, becomes one space, so "x<y>|z*" gets
// two spaces before the z and one after it. Dots stay, but without a slash the result is a single
// path component. The extension is added unless the name already ends in it, ignoring case:
// photo.JPG is kept, photo.jpeg becomes photo.jpeg.jpg.
TEST(ItemCommands, ExtractNameMakesOneSafeName) {
    ListWorld w;
    struct Case {
        const char* name;
        const char* want;
    };
    for (const Case& c : {Case{"a:b?c", "a b c.jpg"}, Case{"../../etc/passwd", ".. .. etc passwd.jpg"},
                          Case{"x<y>|z*", "x y  z .jpg"}, Case{"line\nbreak", "line break.jpg"},
                          Case{"photo.JPG", "photo.JPG"}, Case{"photo.jpeg", "photo.jpeg.jpg"}}) {
        tNVPlayItem* p = Pic(*w.root, c.name);
        EXPECT_EQ(p->ExtractName(".jpg"), c.want) << c.name;
        EXPECT_EQ(p->ExtractName(".jpg").find('/'), std::string::npos);
    }
}

// The file goes to the target folder as a copy: the user's original stays,
// and a file already there is kept (the copy takes a free name).
TEST(ItemCommands, ExtractCopiesNeverMoves) {
    orvtest::TempDir t;
    const std::string out = t.file("out");
    ForceDirectories(out);
    orvtest::WriteFile(t.file("orig.jpg"), "ORIG");
    orvtest::WriteFile(out + "/Beach: day?.jpg", "x");  // unrelated
    // This is the name the extract would choose: the colon turns into a space next to the existing
    // one, and the question mark into a space before the extension. As it is taken, the copy gets
    // the "Sized Copy of" prefix.
    orvtest::WriteFile(out + "/Beach  day .jpg", "THERE");
    ListWorld w;
    w.env.initialdir = out;
    tNVPlayItem* p = Pic(*w.root, "Beach: day?", t.file("orig.jpg"));
    p->Extract(false, false, true, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(orvtest::ReadFile(t.file("orig.jpg")), "ORIG");
    EXPECT_EQ(orvtest::ReadFile(out + "/Beach  day .jpg"), "THERE");
    int copies = 0;
    for (const std::string& n : {std::string("Sized Copy of Beach  day .jpg")})
        if (FileExists(out + "/" + n) && orvtest::ReadFile(out + "/" + n) == "ORIG") ++copies;
    EXPECT_EQ(copies, 1);
    // The item goes on pointing at the original, not at the extracted copy.
    EXPECT_EQ(p->GetFileName(), t.file("orig.jpg"));
}

TEST(ItemCommands, ExtractMissingFileTellsTheUser) {
    orvtest::TempDir t;
    ListWorld w;
    w.env.initialdir = t.path();
    TScriptedDialogs d;
    // Answers whatever is asked without a plan. The last log entry is compared because other
    // messages may come before it.
    d.SetDefault(mrCancel);
    tNVPlayItem* p = Pic(*w.root, "gone", t.file("gone.jpg"));
    p->Extract(false, false, true, nullptr, nullptr, nullptr, false);
    ASSERT_FALSE(d.Log().empty());
    EXPECT_EQ(d.Log().back().text, t.file("gone.jpg") + " not found");
}

// A controller's split event: the copy follows the item and starts where
// the item's marked part ended.
TEST(ItemCommands, SplitEventDuplicatesWithTheNextPart) {
    // The last two numbers of SizesText are the start and end of the marked part. The item has 0
    // and 40, so the copy gets 40 as its start and 0 as its end, with the ten numbers before them
    // unchanged.
    ListWorld w(true);
    auto* m = new tNVPlayItemMPEG(&w.env, "/v/clip.avi", w.root.get(), "General", "clip");
    m->SizesText = "1,2,3,4,5,6,7,8,9,10,0,40";
    m->OnSplit(nullptr);
    ASSERT_EQ(w.root->Count(), 2);
    EXPECT_EQ(w.root->Item(1)->SizesText, "1,2,3,4,5,6,7,8,9,10,40,0");
    EXPECT_EQ(w.requests.back(), 5);
}

// Encrypt sets the key on the list item, then on its entries, and descends into inner lists. A
// locked entry is passed over and keeps key 0. Each list opens its own progress panel, the outer
// one first, which the recorded captions show.
TEST(ItemCommands, EncryptReachesUnlockedSubItems) {
    RecordedCaptions recorded;
    ListWorld w;
    auto* p = Sub(*w.root, "secret");
    tNVPlayItem* a = Pic(*p->SubList, "a");
    tNVPlayItem* b = Pic(*p->SubList, "b");
    b->Locked = true;
    auto* inner = Sub(*p->SubList, "inner");
    tNVPlayItem* c = Pic(*inner->SubList, "c");
    p->Encrypt(3);
    EXPECT_EQ(p->KeyNumber, 3);
    EXPECT_EQ(a->KeyNumber, 3);
    EXPECT_EQ(b->KeyNumber, 0);
    EXPECT_EQ(c->KeyNumber, 3);
    EXPECT_EQ(recorded.captions, (std::vector<std::string>{"encrypting secret", "encrypting inner"}));
}

// The move's progress panel names the count and the target list.
TEST(ItemCommands, TakeoverProgressCaption) {
    RecordedCaptions recorded;
    ListWorld w;
    auto* a = Sub(*w.root, "A");
    auto* b = Sub(*w.root, "B");
    tNVPlayItem* x = Pic(*a->SubList, "x");
    tNVPlayItem* y = Pic(*a->SubList, "y");
    // The second flag picks copying over moving, and the number in the caption is the size of the
    // selection. The typed null selects the overload that takes a TObject pointer.
    b->SubList->Takeover(static_cast<TObject*>(nullptr), {x, y}, true, true, false);
    b->SubList->Takeover(static_cast<TObject*>(nullptr), {x}, true, false, false);
    EXPECT_EQ(recorded.captions, (std::vector<std::string>{"Copying 2 to B", "Moving 1 to B"}));
}

// A reorder from a shown thumbnail page: the refresh does not replay, the
// page is replayed afterwards from the remembered page number.
TEST(ItemCommands, ReorderReplaysTheShownPage) {
    ListWorld w(true);
    auto* p = Sub(*w.root, "L");
    tNVPlayList& l = *p->SubList;
    auto* page = new tNVPlayItemThumb(&w.env, "", &l, "General", "page");
    page->PageNumber = 1;
    tNVPlayItem* a = Pic(l, "a");
    Pic(l, "b");
    w.env.Thumbpl = &l;
    w.env.Thumbset = 1;
    // Replaces the world's own handler, so it has to log code and sender itself. Both logs must
    // grow together, because senders[1] is read below as the sender of the second request. The
    // check inside proves that the shown list is already forgotten while the refresh runs; the end
    // of the test sees it set again.
    w.env.OnRequest = [&](TObject* sender, int code) {
        w.requests.push_back(code);
        if (code == 5) {
            EXPECT_EQ(w.env.Thumbpl, nullptr);
        }
        w.senders.push_back(sender);
    };
    a->OnReorder(0, 1);
    EXPECT_EQ(Names(l), (std::vector<std::string>{"page", "b", "a"}));
    ASSERT_GE(w.requests.size(), 2u);
    EXPECT_EQ(w.requests[0], 5);
    EXPECT_EQ(w.senders[1], page);  // the page plays again
    EXPECT_EQ(w.env.Thumbpl, &l);
}

namespace {

// Makes `folder` read-only for this process, root included: a private mount
// namespace (with a user namespace of its own when we are not root) in which
// the folder is bound onto itself read-only. False when the system allows
// neither.
bool mountReadOnly(const std::string& folder) {
    // The order matters: the bind mount is attempted only after the process has mounts of its own,
    // so a failure of the first step leaves the system's mounts alone.
    return orvtest::EnterPrivateMounts() && orvtest::BindReadOnly(folder);
}

}  // namespace

// A file that could not be deleted keeps its item in the list. The delete
// fails on a read-only mount, which root cannot override either; the test
// runs in a child process that has the mount to itself.
TEST(ItemCommands, DelPicFailedDeleteIsNotSuccess) {
    orvtest::TempDir t;
    const std::string ro = t.file("ro");
    ForceDirectories(ro);
    orvtest::WriteFile(ro + "/p.jpg", "P");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child reports through its exit code, since a failed EXPECT in it would not reach the
    // parent. It leaves with _exit, so the copied TempDir does not clean up the parent's folder
    // and the test runner does not carry on twice.
    if (pid == 0) {
        if (!mountReadOnly(ro)) ::_exit(77);
        // Proves that the mount refuses deletion before DelPic is tried; otherwise a surviving
        // file would say nothing about DelPic.
        if (::unlink((ro + "/p.jpg").c_str()) == 0 || errno != EROFS) ::_exit(76);
        int code = 0;
        {
            // The inner scope destroys the list before the file is looked at; _exit would not run
            // these destructors.
            ListWorld w;
            w.env.userecyclebin = false;
            TScriptedDialogs d;
            d.SetDefault(mrOk);
            tNVPlayItem* p = Pic(*w.root, "p", ro + "/p.jpg");
            if (p->DelPic(nullptr, false)) code |= 1;
            if (w.root->Count() != 1) code |= 2;
        }
        if (!FileExists(ro + "/p.jpg")) code |= 4;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 77 and 76 must be sorted out before the bit tests below: 76 is 64 + 8 + 4, so its bit 4
    // would read as "the file is gone".
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace for a read-only folder here";
    ASSERT_NE(WEXITSTATUS(status), 76) << "the read-only mount did not refuse the delete";
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "DelPic said it deleted the file";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the item left the list";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the file is gone";
    EXPECT_TRUE(FileExists(ro + "/p.jpg"));
}
