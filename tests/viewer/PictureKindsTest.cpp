// The controllers of the playing kinds: which pane each makes, where the
// environment's play-interrupt event points, how they stop, go on and go.
#include <gtest/gtest.h>

#include "ViewerWorld.h"
#include "viewer/NVPictureKinds.h"

using namespace orv;
using namespace viewertest;

namespace {

// Panes are made by a factory that has no way to reach the fixture, so they log through this
// pointer. It is valid only between the constructor and destructor of a Kinds, and a pane must not
// log outside that time.
std::vector<std::string>* g_log = nullptr;

// Writes each interrupt as its class and number, such as "mpeg 7", and a pause as "rm pause", so
// one log shows both which pane was reached and how.
class PlayingPane : public tnvPictPane {
public:
    PlayingPane(tNVEnvironment* env, const std::string& name, TWinControl* owner, std::string cls)
        : tnvPictPane(env, name, owner), cls_(std::move(cls)) {}
    void OnPlayInterrupt(TObject*, int n, bool) override { g_log->push_back(cls_ + " " + std::to_string(n)); }
    void pause() override { g_log->push_back(cls_ + " pause"); }

private:
    std::string cls_;
};

struct Kinds {
    // The world is a member and is built before this body runs, at which point the five logging
    // panes are not yet known. RegisterViewerClasses is therefore called after they are
    // registered, so that it sees them.
    Kinds() {
        g_log = &log;
        for (const char* cls : {"mpeg", "txt", "rtf", "rm", "cat"}) {
            std::string k = cls;
            // k is captured by value because the factory is called long after the loop variable
            // has gone.
            RegisterPaneClass(k, [k](tNVEnvironment* e, const std::string& n, TWinControl* o) {
                return new PlayingPane(e, n, o, k);
            });
        }
        RegisterViewerClasses();
    }
    ~Kinds() {
        // The registry is shared by the whole process. Entries left in it would hand logging panes
        // to later tests, when g_log is null.
        for (const char* cls : {"mpeg", "txt", "rtf", "rm", "cat"}) RegisterPaneClass(cls, nullptr);
        g_log = nullptr;
    }
    // The one item in the world is retagged and given to the new controller on each call, so an
    // earlier controller no longer matches the item's tag. An unknown tag gives null, which is
    // returned without touching the item further.
    std::unique_ptr<tNVPicture> make(const std::string& tag) {
        world.item->TypeTag = tag;
        std::unique_ptr<tNVPicture> c(MakePicture(tag, &world.env, "it"));
        if (c) c->SetPlayItem(world.item.get());
        return c;
    }
    std::vector<std::string> log;
    World world;
};

}  // namespace

TEST(PictureKinds, WithTheirPanesThePlayingKindsHaveTheirControllers) {
    World w;  // registers the viewer's classes with the panes built so far
    std::unique_ptr<tNVPicture> movie(MakePicture("mpeg", &w.env, "x"));
    EXPECT_NE(dynamic_cast<tNVPictureMPEG*>(movie.get()), nullptr);
    // Texts have their panes.
    std::unique_ptr<tNVPicture> text(MakePicture("txt", &w.env, "x")), rtf(MakePicture("rtf", &w.env, "x"));
    EXPECT_NE(dynamic_cast<tNVPictureTxt*>(text.get()), nullptr);
    EXPECT_NE(dynamic_cast<tNVPictureRTF*>(rtf.get()), nullptr);
    std::unique_ptr<tNVPicture> still(MakePicture("gif", &w.env, "x"));
    EXPECT_NE(dynamic_cast<tNVPictureJPEG*>(still.get()), nullptr);
}

TEST(PictureKinds, EachKindMakesItsControllerAndPane) {
    Kinds k;
    // The txt row also rules out the rtf controller, since a cast to the text type alone would not
    // tell the two apart. The "music" row has no pane of that name registered and must still end
    // at the rm controller.
    struct Row {
        const char* tag;
        bool (*is)(tNVPicture*);
    } rows[] = {
        {"mpeg", [](tNVPicture* p) { return dynamic_cast<tNVPictureMPEG*>(p) != nullptr; }},
        {"txt", [](tNVPicture* p) { return dynamic_cast<tNVPictureTxt*>(p) && !dynamic_cast<tNVPictureRTF*>(p); }},
        {"rtf", [](tNVPicture* p) { return dynamic_cast<tNVPictureRTF*>(p) != nullptr; }},
        {"music", [](tNVPicture* p) { return dynamic_cast<tNVPictureRM*>(p) != nullptr; }},
        {"cat", [](tNVPicture* p) { return dynamic_cast<tNVPictureCAT*>(p) != nullptr; }},
    };
    for (const Row& r : rows) {
        auto c = k.make(r.tag);
        ASSERT_NE(c, nullptr) << r.tag;
        EXPECT_TRUE(r.is(c.get())) << r.tag;
    }
}

TEST(PictureKinds, PlayInterruptEventFollowsTheCurrentController) {
    Kinds k;
    auto movie = k.make("mpeg");
    // Becoming the current controller is what installs the event; making it is not enough.
    movie->UpdateController(false);
    ASSERT_TRUE(k.world.env.OnMPEGevent);
    k.world.env.OnMPEGevent(nullptr, 3, false);
    EXPECT_EQ(k.log, std::vector<std::string>{"mpeg 3"});
    movie->Stop();
    movie->Resume();
    // Stop and Resume reach the pane as interrupts 7 and 4, after the 3 sent by hand.
    EXPECT_EQ(k.log, (std::vector<std::string>{"mpeg 3", "mpeg 7", "mpeg 4"}));
    // A still picture that becomes current clears it.
    auto still = k.make("jpeg");
    still->UpdateController(false);
    EXPECT_FALSE(k.world.env.OnMPEGevent);
    // A text item points it at its own pane.
    auto text = k.make("rtf");
    text->UpdateController(false);
    k.log.clear();
    k.world.env.OnMPEGevent(nullptr, 5, false);
    text->Stop();
    EXPECT_EQ(k.log, (std::vector<std::string>{"rtf 5", "rtf 7"}));
    // A stale event does nothing once its pane is gone.
    auto stale = k.world.env.OnMPEGevent;
    text.reset();
    // Pending events are run and the log is cleared before the stale call, so nothing logged by
    // the teardown is mistaken for its effect.
    QApplication::processEvents();
    k.log.clear();
    stale(nullptr, 5, false);
    EXPECT_TRUE(k.log.empty());
}

TEST(PictureKinds, GoingClosesAMovieAndStopsWhatPlays) {
    Kinds k;
    auto movie = k.make("mpeg");
    movie.reset();
    // Destroying a movie closes it with 9 before stopping it with 7, and the order is part of the
    // check.
    EXPECT_EQ(k.log, (std::vector<std::string>{"mpeg 9", "mpeg 7"}));
    k.log.clear();
    auto program = k.make("rm");
    program->Stop();
    program.reset();
    // This kind is paused and gets no numbered interrupt: one pause comes from Stop and one from
    // the destructor, which does not look at whether it was stopped before.
    EXPECT_EQ(k.log, (std::vector<std::string>{"rm pause", "rm pause"}));
    k.log.clear();
    auto cat = k.make("cat");
    cat.reset();
    EXPECT_TRUE(k.log.empty());
}

TEST(PictureKinds, ACatalogComesToTheFrontOnce) {
    Kinds k;
    std::vector<int> requests;
    k.world.env.OnRequest = [&](TObject*, int code) { requests.push_back(code); };
    auto cat = k.make("cat");
    auto* c = dynamic_cast<tNVPictureBase*>(cat.get());
    c->BringFront(nullptr, true);
    c->BringFront(nullptr, true);
    // The second call is swallowed, so a single 0 is logged. The still picture below adds two
    // more, which makes three.
    EXPECT_EQ(requests, std::vector<int>{0});
    // A still picture comes every time.
    auto still = k.make("jpeg");
    auto* s = dynamic_cast<tNVPictureBase*>(still.get());
    s->BringFront(nullptr, true);
    s->BringFront(nullptr, true);
    EXPECT_EQ(requests, (std::vector<int>{0, 0, 0}));
}
