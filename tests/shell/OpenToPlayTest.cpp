// From opening files to playing one, in the whole main window: a folder's
// pictures opened through request 29 become a saved playlist with one
// picture item per file, the contents tree shows them, and a click on a row
// plays that picture.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>
#include <string>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPictPane.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

bool near(TColor a, TColor b) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return false;
    return true;
}

}  // namespace

TEST(OpenToPlay, AFoldersPicturesAreSavedShownAndPlayedByAClick) {
    shelltest::UseViewerClasses();
    orvtest::TempDir dir;
    struct Picture {
        const char* name;
        int w, h;
        TColor colour;
    } pictures[] = {{"red.jpg", 64, 48, 0x0000FF}, {"green.JPG", 80, 60, 0x00FF00}, {"blue.jpeg", 40, 30, 0xFF0000}};
    TStringList files;
    for (const Picture& p : pictures) {
        shelltest::WriteJpeg(dir.file(p.name), p.w, p.h, p.colour);
        files.Add(dir.file(p.name));
    }
    files.Add(dir.file("notes"));  // no extension: played by another program
    orvtest::WriteFile(dir.file("notes"), "text");

    auto splash = std::make_unique<TForm2>(nullptr);
    Application().SetMainForm(splash.get());
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    form->Show();
    tNVEnvironment* env = form->Environment();
    tNVListManager* lm = form->ListManager();
    ASSERT_NE(lm->ContentsPanel(), nullptr);

    {
        TScriptedDialogs dialogs;
        dialogs.Plan(mrYes);  // save the new playlist
        const std::string saved = dir.file("Holiday.zelpl");
        dialogs.PlanSave(saved);
        env->openfilelist = files;
        env->Request(form.get(), reqopenfiles);

        // One playlist item per file of the right kind, saved.
        tNVPlayList* root = lm->RootPlaylist();
        tNVPlayItem* target = nullptr;
        for (tNVPlayItem* i : root->Items())
            if (i->NewFilesTarget) target = i;
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Name, "Holiday");
        // (Thumbnail pages stand in front of the pictures while the tree shows them.)
        std::vector<tNVPlayItem*> items;
        for (tNVPlayItem* i : target->SubList->Items())
            if (i->TypeTag != "t/n") items.push_back(i);
        ASSERT_EQ(items.size(), 4u);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(items[static_cast<size_t>(k)]->TypeTag, "jpeg") << k;
        EXPECT_EQ(items[3]->TypeTag, "rm");
        tNVPlayItem* green = items[1];
        ASSERT_TRUE(FileExists(saved));
        tNVPlayItemPL reread(env, saved, nullptr, "General", "again");
        reread.SubList->Read();
        ASSERT_EQ(reread.SubList->Count(), 4);
        EXPECT_EQ(reread.SubList->Item(1)->FileName, dir.file("green.JPG"));
        EXPECT_EQ(reread.SubList->Item(1)->TypeTag, "jpeg");

        // The tree shows the list and its items.
        tNVTreeList* tree = lm->ContentsPanel()->FirstTree();
        int greenRow = -1, listRow = -1;
        for (int r = 0; r < tree->List()->Count(); ++r) {
            if (tree->ItemAt(r) == target) listRow = r;
            if (tree->ItemAt(r) == green) greenRow = r;
        }
        ASSERT_GE(listRow, 0);
        ASSERT_GT(greenRow, listRow);

        // A click on the green picture's row plays it.
        const TRect r = tree->List()->ItemRect(greenRow);
        QTest::mouseClick(tree->List()->ClientWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(40, r.Top + r.Height() / 2));
        EXPECT_EQ(env->currentitem, green);
        ASSERT_EQ(lm->Displayed().size(), 1u);
        tNVPicture* shown = lm->Displayed().front();
        EXPECT_EQ(shown->PlayItem(), green);
        EXPECT_EQ(tree->CurrentRow(), greenRow);
        EXPECT_TRUE(tree->CurrentFound());
        // The pane shows the picture: its bitmap is the green one (once the
        // still-picture pane is registered for pictures).
        if (PaneRegistered("jpeg")) {
            TBitmap* bmp = shown->GetBitmap();
            EXPECT_NE(bmp, nullptr);
            if (bmp && bmp->Width() > 0) {
                const TColor middle = bmp->GetPixel(bmp->Width() / 2, bmp->Height() / 2);
                EXPECT_TRUE(near(middle, 0x00FF00)) << std::hex << middle;
            }
        }
    }
    form->Close();
    form.reset();
    splash.reset();
    ClearPictureClasses();
}
