#pragma once
// A small world for the controller and pane tests: an environment, a form
// with a picture area (a plain panel or a scroll box), a "jpeg" item and a
// stand-in still pane that takes the size of the picture it is told to
// load, counts its drawings and records the still-picture calls.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "viewer/NVPictPane.h"
#include "viewer/NVPictureJPEG.h"
#include "viewer/NVViewerClasses.h"

namespace viewertest {

using namespace orv;

class StandInPane : public tnvPictPane {
public:
    StandInPane(tNVEnvironment* env, const std::string& name, TWinControl* owner)
        : tnvPictPane(env, name, owner, true) {}
    static inline int nextWidth = 0, nextHeight = 0;
    static inline bool nextRendered = false;
    int redraws = 0;
    std::vector<std::string> calls;
    TBitmap* bitmap = nullptr;  ///< what BitMap hands out (not owned)
    TBitmap* BitMap() override { return bitmap; }

    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override {
        tnvPictPane::LoadFile(filename, caption, a, b);
        SetBounds(0, 0, nextWidth, nextHeight);
    }
    void redraw() override {
        ++redraws;
        tnvPictPane::redraw();
    }
    bool IsStillPane() const override { return true; }
    bool Rendered() const override { return nextRendered; }
    void RotateMe() override { calls.push_back("RotateMe"); }
    void Flipit(TObject*, bool horizontal) override { calls.push_back(horizontal ? "FlipH" : "FlipV"); }
    void RotateR() override { calls.push_back("RotateR"); }
    void RotateL() override { calls.push_back("RotateL"); }
    void Straighten() override { calls.push_back("Straighten"); }
};

class World {
public:
    /// `scroll`: the picture area is a scroll box, else a plain panel.
    explicit World(bool scroll = false, int areaW = 1000, int areaH = 780) {
        ui::InstallBitmapCanvasFactory();
        ClearPictureClasses();
        RegisterViewerClasses();
        previous_ = RegisterPaneClass("jpeg", [](tNVEnvironment* e, const std::string& n, TWinControl* o) {
            return new StandInPane(e, n, o);
        });
        env.Settingup = false;
        env.Shrinkit = env.Stretchit = env.fillit = false;
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(areaW + 20);
        form->SetClientHeight(areaH + 20);
        if (scroll) {
            box = new TScrollBox(form.get());
            box->SetParent(form.get());
            box->SetBorderStyle(TBorderStyle::bsNone);
            box->SetBounds(0, 0, areaW, areaH);
            area = box;
        } else {
            auto* p = new TPanel(form.get());
            p->SetParent(form.get());
            p->SetBevelOuter(TBevelCut::bvNone);
            p->SetBounds(0, 0, areaW, areaH);
            area = p;
        }
        env.APicArea = area;
        env.AParentSize = [this] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        form->Show();
        (void)QTest::qWaitForWindowExposed(form->Widget());
        item = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "pic");
        item->TypeTag = "jpeg";
        item->Picture = true;
    }
    ~World() {
        controller.reset();
        QApplication::processEvents();  // deferred frees of panes
        item.reset();
        form.reset();
        RegisterPaneClass("jpeg", previous_);
        ClearPictureClasses();
    }

    /// A controller for the item with a w x h picture loaded, its sizes
    /// text written into the item as the item's play does.
    tNVPictureJPEG* Load(int w, int h) {
        StandInPane::nextWidth = w;
        StandInPane::nextHeight = h;
        controller.reset(MakePicture("jpeg", &env, item->Name));
        auto* c = dynamic_cast<tNVPictureJPEG*>(controller.get());
        c->SetPlayItem(item.get());
        c->effects->FromString(item->EffectsText);
        c->LoadFile();
        item->SizesText = c->sizes->AsString();
        return c;
    }
    StandInPane* Pane() {
        auto* c = dynamic_cast<tNVPictureBase*>(controller.get());
        return c ? static_cast<StandInPane*>(c->Pane()) : nullptr;
    }

    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TWinControl* area = nullptr;
    TScrollBox* box = nullptr;
    std::unique_ptr<tNVPlayItem> item;
    std::unique_ptr<tNVPicture> controller;

private:
    tPaneMaker previous_;
};

// ---- synthesised mouse input with modifiers ----

inline void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}
inline void Press(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonPress, at, b, b, mods);
}
inline void Move(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButtons held = Qt::LeftButton) {
    Send(w, QEvent::MouseMove, at, Qt::NoButton, held, mods);
}
inline void Release(QWidget* w, QPoint at, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton, mods);
}
inline void DoubleClick(QWidget* w, QPoint at) {
    Send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {});
}

}  // namespace viewertest
