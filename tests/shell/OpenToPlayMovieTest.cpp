// A movie and a sound opened through request 29 play from the contents
// tree in the whole main window: the movie controller is current, the
// environment's play-interrupt event drives its pane, and the movie page of
// the adjustment container shows and follows its progress.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "platform/base/Dialogs.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/MediaPlayer.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVPanelMan.h"
#include "shell/NVTreeList.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/MediaClips.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPicControlPanelmpeg.h"
#include "viewer/NVPictPaneMPEG.h"
#include "viewer/NVPictureKinds.h"
#include "viewer/NVPlayControl.h"
#include "viewer/NVTarget.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

// Both tests run this. A null shotName leaves the screenshot out; a name has the main window saved
// under it in ORVINEL_SHOT_DIR, so a caller that passes one must know that the variable is set.
void PlayMovieThroughTheContents(const char* shotName) {
    orvtest::TempDir dir;
    const std::string movie = dir.file("walk.avi"), tone = dir.file("tone.wav");
    if (!orvtest::MakeMovie(movie, 250, 320, 240, true) || !orvtest::MakeTone(tone, 2.0))
        GTEST_SKIP() << "ffmpeg is not installed";
    orvtest::StartSoundServer();
    shelltest::UseViewerClasses();

    // The splash form stands as the application's main form before TForm1 is built, since TForm1
    // is handed a pointer to it. For the same reason the form goes before the splash at the end.
    auto splash = std::make_unique<TForm2>(nullptr);
    Application().SetMainForm(splash.get());
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    form->Show();
    tNVEnvironment* env = form->Environment();
    tNVListManager* lm = form->ListManager();
    {
        TScriptedDialogs dialogs;
        dialogs.Plan(mrYes);
        dialogs.PlanSave(dir.file("Sounds.zelpl"));
        TStringList files;
        files.Add(movie);
        files.Add(tone);
        env->openfilelist = files;
        env->Request(form.get(), reqopenfiles);

        tNVTreeList* tree = lm->ContentsPanel()->FirstTree();
        // Finds the first movie or sound row with this extension. A row may have no item behind
        // it, hence the null test. The comparison is exact, so ".AVI" would not match, and -1
        // means there is no such row.
        auto rowOf = [&](const std::string& ext) {
            for (int r = 0; r < tree->List()->Count(); ++r) {
                tNVPlayItem* i = tree->ItemAt(r);
                if (i && i->TypeTag == "mpeg" && i->Extension == ext) return r;
            }
            return -1;
        };
        // The row's rectangle is asked for at the moment of the click, because rows can move when
        // the tree changes. The click lands 40 pixels in and halfway down: a row from 18 to 36 is
        // hit at 27.
        auto clickRow = [&](int row) {
            const TRect r = tree->List()->ItemRect(row);
            QTest::mouseClick(tree->List()->ClientWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(40, r.Top + r.Height() / 2));
        };
        const int movieRow = rowOf(".avi");
        ASSERT_GE(movieRow, 0);
        clickRow(movieRow);
        ASSERT_EQ(lm->Displayed().size(), 1u);
        auto* controller = dynamic_cast<tNVPictureMPEG*>(lm->Displayed().front());
        ASSERT_NE(controller, nullptr);
        auto* pane = dynamic_cast<tnvPictPaneMPEG*>(controller->Pane());
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->LoadedOk);
        EXPECT_EQ(pane->Player()->Length(), 250);
        // An empty std::function throws when it is called, so this must hold before the event is
        // fired by hand below.
        ASSERT_TRUE(static_cast<bool>(env->OnMPEGevent));
        // It plays, and its progress reaches the movie page.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane->Player()->Position() > 25; }, 5000));
        tNVTarget* target = form->PanelManager() ? form->PanelManager()->Target() : nullptr;
        if (target) {
            target->SetItem(env->currentitem);
            EXPECT_TRUE(target->MoviePage()->Visible());
            EXPECT_TRUE(QTest::qWaitFor([&] { return target->MoviePage()->moviecontrol->position > 10; }, 5000));
            EXPECT_TRUE(target->MoviePage()->moviecontrol->Playing());
        }
        if (shotName) {
            if (target) {
                target->BottomStrip()->Show();
                target->Show();
            }
            QTest::qWait(300);
            const char* shots = std::getenv("ORVINEL_SHOT_DIR");
            form->Widget()->grab().save(QString::fromUtf8(shots) + "/" + shotName);
        }
        // The page's stop button stops the movie through the environment.
        env->OnMPEGevent(nullptr, 7, false);
        // The event names no sender, so it has to find the movie on show by itself. Both the
        // pane's own state and its player's mode must have changed.
        EXPECT_FALSE(pane->Playing());
        EXPECT_EQ(pane->Player()->Mode(), TMPModes::mpStopped);

        // The sound plays as sound media.
        const int toneRow = rowOf(".wav");
        ASSERT_GE(toneRow, 0);
        clickRow(toneRow);
        tNVPicture* shown = nullptr;
        // The movie's controller may still be on show beside the sound's, so the list is searched
        // by extension instead of taking its front.
        for (tNVPicture* p : lm->Displayed())
            if (p->PlayItem() && p->PlayItem()->Extension == ".wav") shown = p;
        ASSERT_NE(shown, nullptr);
        auto* sound = dynamic_cast<tnvPictPaneMPEG*>(dynamic_cast<tNVPictureMPEG*>(shown)->Pane());
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->soundmedia);
        EXPECT_TRUE(sound->LoadedOk);
        // A machine without a sound device cannot play the tone. There the pane has to show its
        // error label instead, and the test still passes.
        if (TMediaPlayer::SoundDeviceAvailable())
            EXPECT_TRUE(QTest::qWaitFor([&] { return sound->Player()->Position() > 5; }, 5000));
        else
            EXPECT_TRUE(sound->ErrorLabel()->Visible());
    }
    form->Close();
    form.reset();
    splash.reset();
    // The registered classes are not part of either form, so they are cleared separately, after
    // both are gone.
    ClearPictureClasses();
}

}  // namespace

TEST(OpenToPlay, AMovieAndASoundPlayFromTheContents) { PlayMovieThroughTheContents(nullptr); }

TEST(OpenToPlayXvfb, MovieScreenshot) {
    if (!std::getenv("ORVINEL_SHOT_DIR")) GTEST_SKIP() << "no folder for screenshots";
    // The platform's name is known once an application object exists, so that is made before the
    // question is asked.
    ui::EnsureApplication();
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
    PlayMovieThroughTheContents("main-window-movie.png");
}
