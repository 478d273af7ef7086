// The program block: the application, the splash window (the main form for
// the whole run), the main window, whose creation assembles the rest, and
// the message loop.
//
//   orvinel                  runs until the main window is closed
//   orvinel --quit-on-show   quits as soon as the main window has shown,
//                            printing "shown" and the wall clock in
//                            nanoseconds (start-up timing)

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "imaging/NVFormats.h"
#include "platform/ui/Application.h"
#include "viewer/NVViewerClasses.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/QtClipboard.h"
#include "platform/ui/QtScheduler.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/Printers.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"

int main(int argc, char** argv) {
    using namespace orv;
    bool quitOnShow = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--quit-on-show") == 0) quitOnShow = true;

    TApplication app(argc, argv);
    app.SetTitle("Orvinel");
    ui::InstallQtDialogs();
    ui::InstallBitmapCanvasFactory();
    ui::InstallQtClipboard();
    ui::InstallQtScheduler();
    ui::InstallQtPrinter();
    RegisterImagingFormats();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    RegisterViewerClasses();

    TForm2 splash(nullptr);  // the main form: closing it ends the run
    app.SetMainForm(&splash);
    splash.Show();
    TForm1 form(nullptr, &splash);
    form.Show();
    if (quitOnShow)
        QTimer::singleShot(0, [&app] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("shown %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            app.Terminate();
        });
    const int rc = app.Run();
    ui::RemoveQtPrinter();
    return rc;
}
