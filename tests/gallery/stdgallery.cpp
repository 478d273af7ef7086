// stdgallery: one window showing each standard control of the platform
// layer, for looking at them on a real display. Not installed; built beside
// the tests.
//   stdgallery [FOLDER]            runs until the window is closed
//   stdgallery --shot F [FOLDER]   saves the window to F (PNG) after it has
//                                  shown, then ends
// The file boxes start in FOLDER (the current folder when none is given).
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/gallery/StdGallery.h"

using namespace orv;

int main(int argc, char** argv) {
    std::string shot;
    std::string folder = std::filesystem::current_path().string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc)
            shot = argv[++i];
        else
            folder = argv[i];
    }
    TApplication& app = Application();
    ui::InstallBitmapCanvasFactory();

    orvtest::StdGallery gallery(folder);
    gallery.form.Show();
    if (!shot.empty()) {
        QTimer::singleShot(400, [&] {
            gallery.form.Widget()->grab().toImage().save(QString::fromStdString(shot));
            app.Terminate();
        });
    }
    return app.Run();
}
