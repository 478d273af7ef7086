// The adjustment pages driving a real still picture: synthesised clicks on
// the fast strip and the picture page, then the pixels of the pane and of
// the picture area at the points the commands fix.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVSizer.h"
#include "imaging/NVFormats.h"
#include "platform/base/Bitmap.h"
#include "platform/base/BmpCodec.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "tests/support/ImagingFormats.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPicControlPanel.h"
#include "viewer/NVPicControlPanelTxt.h"
#include "viewer/NVPictPaneJPEG.h"
#include "viewer/NVPictureBase.h"
#include "viewer/NVTarget.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

constexpr TColor kBackground = RGB(0, 0, 0);

/// Four quadrants of their own colour; the last 4 by 4 pixels magenta (one
/// pixel alone would be blended away by the smoothing of a zoom).
TBitmap Quadrants(int w, int h) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor c = x < w / 2 ? (y < h / 2 ? RGB(230, 40, 40) : RGB(40, 200, 40))
                                 : (y < h / 2 ? RGB(40, 40, 230) : RGB(230, 230, 40));
            if (x >= w - 4 && y >= h - 4) c = RGB(255, 0, 255);
            b.SetPixel(x, y, c);
        }
    return b;
}

bool Near(QRgb a, TColor b, int tol = 24) {
    return std::abs(qRed(a) - GetRValue(b)) <= tol && std::abs(qGreen(a) - GetGValue(b)) <= tol &&
           std::abs(qBlue(a) - GetBValue(b)) <= tol;
}

class AdjustPixels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { orvtest::UseCanvasesAndFormats(); }
    AdjustPixels() {
        ClearPictureClasses();
        RegisterViewerClasses();
        env.Settingup = false;
        env.Shrinkit = env.Stretchit = env.fillit = false;
        env.bgr = env.bgg = env.bgb = 0;
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(1000);
        form->SetClientHeight(700);
        area = new TPanel(form.get());
        area->SetParent(form.get());
        area->SetBevelOuter(TBevelCut::bvNone);
        area->SetColor(kBackground);
        area->SetBounds(0, 0, 600, 400);
        env.APicArea = area;
        env.AParentSize = [this] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        target = new tNVTarget(form.get(), form.get(), 0, &env);
        target->SetLeft(620);
        form->Show();
        (void)QTest::qWaitForWindowExposed(form->Widget());
    }
    ~AdjustPixels() override {
        env.setpi(nullptr, nullptr);
        controller.reset();
        QApplication::processEvents();
        delete target;
        item.reset();
        form.reset();
        ClearPictureClasses();
    }

    /// Shows a w x h picture as the list manager would: loaded, fitted,
    /// current.
    void Show(int w, int h) {
        file = dir.file("quad.bmp");
        TBitmap b = Quadrants(w, h);
        SaveBMPFile(b, file);
        item = std::make_unique<tNVPlayItemJPEG>(&env, file, nullptr, "General", "quad");
        controller.reset(MakePicture("jpeg", &env, item->Name));
        controller->FilePath = file;
        controller->SetPlayItem(item.get());
        controller->LoadFile();
        item->SizesText = controller->sizes->AsString();
        controller->adjustSize(area->ClientWidth(), area->ClientHeight());
        controller->UpdateController(false);
        env.setpi(item.get(), controller.get());
        controller->UpdatePicture(true);
        QApplication::processEvents();
    }
    tnvPictPaneJPEG* Pane() {
        return dynamic_cast<tnvPictPaneJPEG*>(static_cast<tNVPictureBase*>(controller.get())->Pane());
    }
    /// Clicks button n of a group, left or right.
    void Click(tNVButtonGroup* g, int n, Qt::MouseButton b = Qt::LeftButton) {
        QWidget* w = g->butlist()[static_cast<size_t>(n)]->Widget();
        QTest::mouseClick(w, b, {}, QPoint(w->width() / 2, w->height() / 2));
        QApplication::processEvents();
    }
    QImage Grab(TControl* c) { return c->Widget()->grab().toImage(); }

    orvtest::TempDir dir;
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    tNVTarget* target = nullptr;
    std::string file;
    std::unique_ptr<tNVPlayItemJPEG> item;
    std::unique_ptr<tNVPicture> controller;
};

}  // namespace

TEST_F(AdjustPixels, FillCoversTheAreasCorners) {
    Show(200, 100);
    tNVPicControlPanelTxt* t = target->TextPage();
    ASSERT_TRUE(Near(Grab(area).pixel(2, 2), kBackground));
    Click(t->grp8, 3);  // "Fill"
    EXPECT_EQ(env.sizes->Frame->width(), 600);
    EXPECT_EQ(env.sizes->Frame->height(), 400);
    const QImage shot = Grab(area);
    EXPECT_TRUE(Near(shot.pixel(2, 2), RGB(230, 40, 40)));
    EXPECT_TRUE(Near(shot.pixel(597, 2), RGB(40, 40, 230)));
    EXPECT_TRUE(Near(shot.pixel(2, 397), RGB(40, 200, 40)));
    EXPECT_TRUE(Near(shot.pixel(597, 397), RGB(230, 230, 40)));
}

TEST_F(AdjustPixels, BottomRightAnchorShowsTheLastPixelAndItsRightClickMovesTheFrame) {
    Show(200, 100);
    tNVPicControlPanelTxt* t = target->TextPage();
    tNVSizes& s = *env.sizes;
    s.SetImageMode(9);
    s.ImageX(400);  // zoomed to 200 % inside the 200 x 100 frame
    s.SetPanMode(0);
    controller->UpdatePicture(true);
    QApplication::processEvents();
    tnvPictPaneJPEG* pane = Pane();
    ASSERT_EQ(pane->Width(), 200);
    ASSERT_FALSE(Near(Grab(pane).pixel(199, 99), RGB(255, 0, 255)));
    Click(t->anchors, 8);
    EXPECT_EQ(s.GetPanMode(), 8);
    const QImage shot = Grab(pane);
    EXPECT_TRUE(Near(shot.pixel(199, 99), RGB(255, 0, 255)));
    EXPECT_TRUE(Near(shot.pixel(190, 90), RGB(230, 230, 40)));
    // The right click puts the frame at the area's bottom right.
    Click(t->anchors, 8, Qt::RightButton);
    EXPECT_EQ(s.GetPositionMode(), 8);
    EXPECT_EQ(pane->Left() + pane->Width(), 600);
    EXPECT_EQ(pane->Top() + pane->Height(), 400);
}

TEST_F(AdjustPixels, RotateRightIsWhatImageMagickTurns) {
    if (!orvtest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    Show(120, 60);
    tNVPicControlPanel* p = target->PicturePage();
    Click(p->grp9, 1);  // " Rotate R"
    tnvPictPaneJPEG* pane = Pane();
    ASSERT_EQ(pane->Width(), 60);
    ASSERT_EQ(pane->Height(), 120);
    const std::string turned = dir.file("turned.png");
    ASSERT_EQ(std::system(("convert " + file + " -rotate 90 " + turned).c_str()), 0);
    QImage want(QString::fromStdString(turned));
    ASSERT_EQ(want.width(), 60);
    ASSERT_EQ(want.height(), 120);
    const QImage shot = Grab(pane);
    int differing = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 60; ++x)
            if (shot.pixel(x, y) != want.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(AdjustPixels, DraggingTheSizeAndPositionSizersMovesThePane) {
    Show(200, 100);
    tNVPicControlPanel* p = target->PicturePage();
    tnvPictPaneJPEG* pane = Pane();
    // A Shift press on the Size sizer's joystick's right edge: 10 wider.
    QWidget* jw = p->sizeSize->Joystick()->Widget();
    const QPoint right(jw->width() - 1, jw->height() / 2);
    QTest::mousePress(jw, Qt::LeftButton, Qt::ShiftModifier, right);
    QTest::mouseRelease(jw, Qt::LeftButton, Qt::ShiftModifier, right);
    QApplication::processEvents();
    EXPECT_EQ(env.sizes->Frame->width(), 210);
    EXPECT_EQ(pane->Width(), 210);
    EXPECT_EQ(p->sizeSize->GetText1().rfind("1/1 * 210 * ", 0), 0u) << p->sizeSize->GetText1();
    // The Position sizer's joystick's bottom edge: the frame moves down and
    // keeps its place from then on.
    const int top = pane->Top();
    QWidget* pw = p->sizePos->Joystick()->Widget();
    const QPoint bottom(pw->width() / 2, pw->height() - 1);
    QTest::mousePress(pw, Qt::LeftButton, Qt::ShiftModifier, bottom);
    QTest::mouseRelease(pw, Qt::LeftButton, Qt::ShiftModifier, bottom);
    QApplication::processEvents();
    EXPECT_EQ(env.sizes->GetPositionMode(), 9);
    EXPECT_TRUE(env.sizes->dontcentre);
    EXPECT_EQ(pane->Top(), top + 10);
}
