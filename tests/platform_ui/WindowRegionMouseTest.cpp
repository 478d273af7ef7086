// A shaped control and the mouse: presses outside its shape go to what lies
// beneath; once pressed inside, the moves and the release stay with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "platform/base/Region.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

using namespace orv;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(WindowRegionMouse, OutsideTheShapeOnlyUntilPressedInside) {
    ui::InstallBitmapCanvasFactory();
    TForm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* under = new TPanel(&form);
    under->SetParent(&form);
    under->SetBounds(0, 0, 200, 100);
    auto* shaped = new TPanel(&form);
    shaped->SetParent(under);
    shaped->SetBounds(20, 20, 40, 40);
    shaped->SetWindowRgn(CreateRectRgn(0, 0, 10, 10));
    form.Show();

    std::vector<std::string> log;
    auto watch = [&log](TControl* c, const std::string& name) {
        c->OnMouseDown = [&log, name](TObject*, TMouseButton, TShiftState, int x, int y) {
            log.push_back(name + " down " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnMouseMove = [&log, name](TObject*, TShiftState, int x, int y) {
            log.push_back(name + " move " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnMouseUp = [&log, name](TObject*, TMouseButton, TShiftState, int x, int y) {
            log.push_back(name + " up " + std::to_string(x) + "," + std::to_string(y));
        };
    };
    watch(under, "under");
    watch(shaped, "shaped");
    QWidget* w = shaped->Widget();

    // Outside the shape, nothing held: the panel beneath gets it.
    send(w, QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
    send(w, QEvent::MouseButtonPress, {30, 30}, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, {30, 30}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"under move 50,50", "under down 50,50", "under up 50,50"}));

    // Pressed inside: the drag out of the shape and the release stay here.
    log.clear();
    send(w, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseMove, {30, 35}, Qt::NoButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, {30, 35}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (std::vector<std::string>{"shaped down 5,5", "shaped move 30,35", "shaped up 30,35"}));
    form.Hide();
}
