// contentsgallery: the main window as the program starts it, with the given
// files opened as the open panel opens them (request 29) and the first
// picture of the contents clicked, for looking at the contents panel on a
// real display. With --keywords the opened pictures get a few keywords, all
// of them are shown together and the keywords panel opens over them; with
// --search the keyword search frame opens instead; with --edit CODE the
// edit-item event gets CODE once the picture shows (4 opens the adjustment
// controls); with --open N the open group's command N runs once the
// picture shows (0 the open panel, 1 the camera, 2 the open dialog). Not
// installed; built beside the tests.
//   contentsgallery [--keywords | --search | --edit CODE | --open N] FILE...   runs until the main window is closed
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "imaging/NVFormats.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/QtClipboard.h"
#include "platform/ui/QtDialogs.h"
#include "platform/ui/QtScheduler.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVTreeList.h"
#include "shell/paneplay.h"
#include "shell/splashhh.h"
#include "viewer/NVViewerClasses.h"

namespace {

void clickAt(QWidget* w, QPoint p) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

}  // namespace

int main(int argc, char** argv) {
    using namespace orv;
    TApplication app(argc, argv);
    app.SetTitle("Orvinel");
    ui::InstallQtDialogs();
    ui::InstallBitmapCanvasFactory();
    ui::InstallQtClipboard();
    ui::InstallQtScheduler();
    RegisterImagingFormats();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    RegisterViewerClasses();

    TForm2 splash(nullptr);
    app.SetMainForm(&splash);
    splash.Show();
    TForm1 form(nullptr, &splash);
    form.Show();
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool search = mode == "--search";
    const bool keywords = search || mode == "--keywords";
    const bool edit = argc > 2 && mode == "--edit";
    const bool open = argc > 2 && mode == "--open";
    const int editCode = edit || open ? std::atoi(argv[2]) : -1;
    const int firstFile = keywords ? 2 : edit || open ? 3 : 1;
    QTimer::singleShot(500, [&form, argc, argv, keywords, search, edit, open, editCode, firstFile] {
        tNVEnvironment* env = form.Environment();
        env->openfilelist.Clear();
        for (int i = firstFile; i < argc; ++i) env->openfilelist.Add(argv[i]);
        env->Request(&form, 29);
        env->openfilelist.Clear();
        tNVTreeList* tree = form.ListManager()->ContentsPanel()->FirstTree();
        for (int r = 0; r < tree->List()->Count(); ++r) {
            tNVPlayItem* item = tree->ItemAt(r);
            if (!item || item->TypeTag != "jpeg") continue;
            const TRect rect = tree->List()->ItemRect(r);
            clickAt(tree->List()->ClientWidget(), QPoint(40, rect.Top + rect.Height() / 2));
            auto* current = dynamic_cast<tNVPlayItem*>(env->currentitem);
            std::fprintf(stderr, "clicked row %d: %s\n", r, current ? current->Name.c_str() : "nothing shown");
            break;
        }
        if (edit && env->OnEditPic) env->OnEditPic(editCode);
        if (open) form.DisplayManager()->group2click(editCode);
        if (!keywords) return;
        static const char* const words[] = {"beach", "family", "summer", "sunset", "holiday"};
        int n = 0;
        for (int r = 0; r < tree->List()->Count(); ++r) {
            tNVPlayItem* item = tree->ItemAt(r);
            if (!item || item->TypeTag != "jpeg") continue;
            item->Keywords.Add("holiday");
            item->Keywords.Add(words[n++ % 5]);
        }
        for (const char* w : words) env->AMasterKeyWords.Add(w);
        // Shows the pictures together, as the selected-items command does.
        bool first = true;
        for (int r = 0; r < tree->List()->Count(); ++r) {
            tNVPlayItem* item = tree->ItemAt(r);
            if (!item || item->TypeTag != "jpeg") continue;
            item->Play(&form, first, false, true, false, false);
            first = false;
        }
        if (search)
            form.DisplayManager()->controlclick1(2);
        else
            form.DisplayManager()->showkw();
    });
    return app.Run();
}
