// A plain text file opened into the main window and clicked shows its lines
// in a pane of its own size.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "collection/NVPicture.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/RichEdit.h"
#include "shell/NVListMan.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPictPaneTxt.h"
#include "viewer/NVPictureBase.h"

using namespace orv;

TEST(OpenToPlayText, ATextFileShowsItsLines) {
    shelltest::UseViewerClasses();
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("note.txt"), "Hello text file\n");
    shelltest::MainWindow window;
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrNo);  // the new playlist is not saved
    window.Open({dir.file("note.txt")});
    ASSERT_TRUE(window.ClickFirst("txt"));
    ASSERT_EQ(window.lists()->Displayed().size(), 1u);
    auto* shown = dynamic_cast<tNVPictureBase*>(window.lists()->Displayed().front());
    ASSERT_NE(shown, nullptr);
    auto* pane = dynamic_cast<tnvPictPaneTxt*>(shown->Pane());
    ASSERT_NE(pane, nullptr);
    // Not 0 by 0: the sizes come from the pane's own size.
    EXPECT_TRUE(pane->Visible());
    EXPECT_GT(pane->Width(), 100);
    EXPECT_GT(pane->Height(), 100);
    EXPECT_GT(pane->Editor->Height(), 50);
    EXPECT_NE(pane->Editor->Text().find("Hello text file"), std::string::npos);
    EXPECT_TRUE(pane->Editor->Widget()->isVisible());
}
