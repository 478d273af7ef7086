#pragma once
// Worlds the shell tests share: an environment with the collection's
// classes, a list manager over a picture area with the real panes and a
// playlist of files in a temporary folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVViewerClasses.h"

namespace shelltest {

using namespace orv;

/// A new environment with the bitmap canvases, the collection's classes and
/// the item kinds registered, not setting up.
inline std::unique_ptr<tNVEnvironment> NewEnvironment() {
    ui::InstallBitmapCanvasFactory();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    auto env = std::make_unique<tNVEnvironment>(nullptr);
    env->Settingup = false;
    return env;
}

/// A list manager over a 1000 x 780 picture area of a shown form, with the
/// viewer's real panes, and a playlist "list" of the root whose file is in
/// the temporary folder and which never asks before saving. A fixture sets
/// its own environment values in `configure`, before the form and the list
/// manager are made.
class PictureAreaWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPictureClasses();
        env = NewEnvironment();
        RegisterViewerClasses();
        configure(*env);
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(1020);
        form->SetClientHeight(800);
        area = new TPanel(form.get());
        area->SetParent(form.get());
        area->SetBevelOuter(TBevelCut::bvNone);
        area->SetBounds(0, 0, 1000, 780);
        env->APicArea = area;
        env->AParentSize = [this] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        form->Show();
        lm = std::make_unique<tNVListManager>(env.get());
        list = new tNVPlayItemPL(env.get(), dir.file("list.zelpl"), lm->RootPlaylist(), "General", "list");
        list->SubList->SaveQuestion = tNVPlayList::sqNeverAsk;
    }
    void TearDown() override {
        lm.reset();
        QApplication::processEvents();
        FreeStores(*env);
        form.reset();
        env.reset();
        ClearPictureClasses();
    }
    virtual void configure(tNVEnvironment&) {}
    /// The contents panel's selection, which the list manager's commands
    /// work on.
    std::vector<tNVPlayItem*>& sel() { return *lm->ContentsPanel()->SelectedItems(); }

    orvtest::TempDir dir;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    std::unique_ptr<tNVListManager> lm;
    tNVPlayItemPL* list = nullptr;
};

}  // namespace shelltest
