#pragma once
// What the shell tests share: picture files of one colour, an environment
// with the collection's classes, a list manager over a picture area with
// the real panes and a playlist of files in a temporary folder, and a list
// manager with a form for the keyword controls.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "shell/frameopen.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "platform/ui/Application.h"
#include "tests/support/PictureArea.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVViewerClasses.h"

namespace shelltest {

using namespace orv;

/// Writes a `w` x `h` JPEG file of one colour, at `quality` (0: the
/// encoder's default).
inline void WriteJpeg(const std::string& path, int w, int h, TColor colour, int quality = 0) {
    TBitmap bmp(w, h);
    bmp.Fill(colour);
    TJPEGImage jpeg;
    if (quality > 0) jpeg.CompressionQuality = static_cast<uint8_t>(quality);
    jpeg.AssignBitmap(bmp);
    jpeg.SaveToFile(path);
}

/// Installs the bitmap canvases and registers the collection's classes and
/// the item kinds.
inline void UseCollectionClasses() {
    ui::InstallBitmapCanvasFactory();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
}

/// UseCollectionClasses, and the viewer's real controllers and panes in
/// place of any picture class a test registered.
inline void UseViewerClasses() {
    UseCollectionClasses();
    ClearPictureClasses();
    RegisterViewerClasses();
}

/// A new environment, not setting up, after UseCollectionClasses.
inline std::unique_ptr<tNVEnvironment> NewEnvironment() {
    UseCollectionClasses();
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
        area = orvtest::AddPictureArea(*form);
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

/// A list manager without thumbnail pages and with no master keywords (the
/// data folder's list of an earlier test), and a shown 900 x 700 form for
/// the control under test. A fixture frees its control before
/// KeywordWorld::TearDown.
class KeywordWorld : public ::testing::Test {
protected:
    void SetUp() override {
        env = NewEnvironment();
        env->autothumbs = false;
        env->AMasterKeyWords.Clear();
        lm = std::make_unique<tNVListManager>(env.get());
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 700);
        form->Show();
    }
    void TearDown() override {
        form.reset();
        lm.reset();
        FreeStores(*env);
    }
    static std::vector<std::string> rows(const TListBox* l) { return l->Items().List().ToVector(); }
    /// A click near the left end of the row that reads `text`.
    static void clickRow(TListBox* l, const std::string& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const int i = l->Items().IndexOf(text);
        ASSERT_GE(i, 0) << text;
        const TRect r = l->ItemRect(i);
        QTest::mouseClick(l->ClientWidget(), Qt::LeftButton, mods, QPoint(r.Left + 5, r.Top + r.Height() / 2));
    }

    orvtest::TempDir dir;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVListManager> lm;
    std::unique_ptr<TForm> form;
};

/// The open panel on a 700 x 560 form, set up with `env` and shown.
inline Tframe11* ShowOpenPanel(TForm& form, tNVEnvironment* env) {
    form.SetBounds(0, 0, 700, 560);
    form.Show();
    auto* frame = new Tframe11(&form);
    frame->SetParent(&form);
    frame->SetUp(env);
    frame->Show();
    return frame;
}

/// The whole main window as the program starts it; Close ends it (and the
/// application's modal loops for the rest of the run).
struct MainWindow {
    MainWindow() {
        splash = std::make_unique<TForm2>(nullptr);
        Application().SetMainForm(splash.get());
        form = std::make_unique<TForm1>(nullptr, splash.get());
        form->Show();
    }
    ~MainWindow() { Close(); }
    tNVEnvironment* env() const { return form->Environment(); }
    tNVListManager* lists() const { return form->ListManager(); }
    /// Opens the files as the open panel does (request 29).
    void Open(const std::vector<std::string>& paths) {
        env()->openfilelist.Clear();
        for (const std::string& p : paths) env()->openfilelist.Add(p);
        env()->Request(form.get(), reqopenfiles);
    }
    /// Clicks the contents row of the first item of the kind; false when
    /// there is none.
    bool ClickFirst(const std::string& typeTag) {
        tNVTreeList* tree = lists()->ContentsPanel()->FirstTree();
        for (int r = 0; r < tree->List()->Count(); ++r) {
            tNVPlayItem* item = tree->ItemAt(r);
            if (!item || item->TypeTag != typeTag) continue;
            const TRect rect = tree->List()->ItemRect(r);
            QTest::mouseClick(tree->List()->ClientWidget(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(40, rect.Top + rect.Height() / 2));
            return true;
        }
        return false;
    }
    void Close() {
        if (!form) return;
        form->Close();
        form.reset();
        splash.reset();
    }
    std::unique_ptr<TForm2> splash;
    std::unique_ptr<TForm1> form;
};

}  // namespace shelltest
