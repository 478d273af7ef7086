#pragma once
// A world for the editor frames: an environment, a form with a picture area
// on the left and a column for the frames on the right, and items played
// through the real "jpeg" controller and still pane, so that a frame's
// change event re-renders the shown picture as the adjustment page does;
// and the fixture of a test of one such frame.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "imaging/NVFormats.h"
#include "imaging/NVPixBuf.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "tests/imaging/PixTestSupport.h"
#include "tests/support/ImagingFormats.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPictPaneJPEG.h"
#include "viewer/NVPictureBase.h"
#include "viewer/NVViewerClasses.h"

namespace frametest {

using namespace orv;

class FrameWorld {
public:
    FrameWorld() {
        orvtest::UseCanvasesAndFormats();
        ClearPictureClasses();
        RegisterViewerClasses();
        env.Settingup = false;
        env.Shrinkit = env.Stretchit = env.fillit = false;
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(1240);
        form->SetClientHeight(1100);
        area = new TPanel(form.get());
        area->SetParent(form.get());
        area->SetBevelOuter(TBevelCut::bvNone);
        area->SetBounds(0, 0, 660, 1100);
        column = new TPanel(form.get());
        column->SetParent(form.get());
        column->SetBevelOuter(TBevelCut::bvNone);
        column->SetBounds(660, 0, 580, 1100);
        env.APicArea = area;
        env.AParentSize = [this] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        form->Show();
        (void)QTest::qWaitForWindowExposed(form->Widget());
    }
    ~FrameWorld() {
        env.setpi(nullptr, nullptr);
        controller.reset();
        QApplication::processEvents();  // deferred frees of panes
        items.clear();
        form.reset();
        ClearPictureClasses();
    }

    /// A new "jpeg" item for the file, played: loaded, fitted to the area,
    /// made current and drawn. Its effects text is read first.
    tNVPlayItem* Play(const std::string& file, const std::string& effectsText = "") {
        env.setpi(nullptr, nullptr);
        controller.reset();
        QApplication::processEvents();
        items.push_back(std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "pic"));
        tNVPlayItem* item = items.back().get();
        item->TypeTag = "jpeg";
        item->Picture = true;
        item->EffectsText = effectsText;
        controller.reset(MakePicture("jpeg", &env, item->Name));
        controller->FilePath = file;
        controller->SetPlayItem(item);
        controller->effects->FromString(item->EffectsText);
        controller->LoadFile();
        item->SizesText = controller->sizes->AsString();
        controller->adjustSize(area->ClientWidth(), area->ClientHeight());
        controller->UpdateController(false);
        env.setpi(item, controller.get());
        controller->UpdatePicture(false);
        return item;
    }

    /// What a frame's change event does on the adjustment page: the
    /// current picture is drawn again.
    void Rerender() {
        if (env.OnNewSize) env.OnNewSize(true);
    }

    tnvPictPaneJPEG* Pane() const {
        auto* c = dynamic_cast<tNVPictureBase*>(controller.get());
        return c ? dynamic_cast<tnvPictPaneJPEG*>(c->Pane()) : nullptr;
    }
    /// The picture the pane shows now.
    std::unique_ptr<TNVPixBuf> Shown() const {
        tnvPictPaneJPEG* p = Pane();
        if (!p) return nullptr;
        return std::make_unique<TNVPixBuf>(p->img->Picture().Bitmap());
    }

    /// A picture made by ImageMagick's convert (`args` before the output
    /// name), saved as `name` in the world's folder; empty when it failed.
    std::string Convert(const std::string& args, const std::string& name) {
        const std::string path = dir.file(name);
        const std::string cmd = "convert " + args + " '" + path + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) return "";
        return path;
    }

    orvtest::TempDir dir;
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    TPanel* column = nullptr;
    std::vector<std::unique_ptr<tNVPlayItem>> items;
    std::unique_ptr<tNVPicture> controller;
};

/// A left click at `at` in the control's widget.
inline void Click(TControl* c, QPoint at = QPoint(4, 4)) {
    QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, at);
}

/// A test of one editor frame of type F on the world's column, set up with
/// the world's environment (border 0: picture and frame pixels coincide);
/// its change events are counted, each checked to come from the frame and
/// followed by a render.
template <class F>
class EditorFrameTest : public ::testing::Test {
protected:
    EditorFrameTest() {
        w.env.border = 0;
        f = new F(w.column);
        f->SetUp(&w.env);
        f->OnChange = [this](TObject* s) {
            ++changes;
            EXPECT_EQ(s, f);
            w.Rerender();
        };
    }
    ~EditorFrameTest() override { delete f; }

    FrameWorld w;
    F* f = nullptr;
    int changes = 0;
};

}  // namespace frametest
