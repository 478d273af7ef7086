// A plain text file opened into the main window and clicked shows its lines
// in a pane of its own size.
#include <gtest/gtest.h>
#include <QTest>
#include <QWidget>
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPictPane.h"
#include "platform/ui/RichEdit.h"
#include "viewer/NVPictPaneTxt.h"
#include "viewer/NVPictureBase.h"
#include "platform/base/Dialogs.h"
using namespace orv;
TEST(OpenToPlayText, ATextFileShowsItsLines) {
    shelltest::UseViewerClasses();
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("note.txt"), "Hello text file\n");
    auto splash = std::make_unique<TForm2>(nullptr);
    Application().SetMainForm(splash.get());
    auto form = std::make_unique<TForm1>(nullptr, splash.get());
    form->Show();
    tNVEnvironment* env = form->Environment();
    tNVListManager* lm = form->ListManager();
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);
    TStringList files; files.Add(dir.file("note.txt"));
    env->openfilelist = files;
    env->Request(form.get(), reqopenfiles);
    tNVTreeList* tree = lm->ContentsPanel()->FirstTree();
    for (int r = 0; r < tree->List()->Count(); ++r) {
        tNVPlayItem* it = tree->ItemAt(r);
        if (!it || it->TypeTag != "txt") continue;
        const TRect rect = tree->List()->ItemRect(r);
        QTest::mouseClick(tree->List()->ClientWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, rect.Top + rect.Height() / 2));
    }
    QTest::qWait(200);
    ASSERT_EQ(lm->Displayed().size(), 1u);
    tNVPicture* shown = lm->Displayed().front();
    tnvPictPane* pane = dynamic_cast<tNVPictureBase*>(shown)->Pane();
    ASSERT_NE(pane, nullptr);
    // Not 0 by 0: the sizes come from the pane's own size.
    EXPECT_TRUE(pane->Visible());
    EXPECT_GT(pane->Width(), 100);
    EXPECT_GT(pane->Height(), 100);
    auto* txt = dynamic_cast<tnvPictPaneTxt*>(pane);
    ASSERT_NE(txt, nullptr);
    EXPECT_GT(txt->Editor->Height(), 50);
    EXPECT_NE(txt->Editor->Text().find("Hello text file"), std::string::npos);
    EXPECT_TRUE(txt->Editor->Widget()->isVisible());
    form->Close();
    form.reset(); splash.reset();
}
