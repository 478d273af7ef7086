// opendialoggallery: the extended open dialog on a folder, with a few recent
// folders and playlists and the program's item icons on its type buttons,
// for looking at it on a real display. Not installed; built beside the
// tests. Prints what the dialog returned.
//   opendialoggallery FOLDER [--quit-after MS]
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "collection/NVIcons.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/OpenDialogEx.h"
#include "platform/ui/QtDialogs.h"
#include "shell/myopendialog.h"

int main(int argc, char** argv) {
    using namespace orv;
    if (argc < 2) {
        std::fprintf(stderr, "usage: opendialoggallery FOLDER [--quit-after MS]\n");
        return 2;
    }
    TApplication app(argc, argv);
    app.SetTitle("Orvinel");
    ui::InstallQtDialogs();
    ui::InstallBitmapCanvasFactory();

    TImageList icons;
    icons.SetSize(kIconWidth, kIconHeight);
    for (const TBitmap& b : StandardItemIcons()) icons.AddMasked(b, clDefault);

    Tmyopendialog dlg(nullptr);
    dlg.Title = "Select files to open.";
    dlg.Filter =
        "Pictures|*.jpg;*.jpeg;*.gif;*.png;*.bmp;*.tif;|Movies|*.avi;*.mpg;*.mpeg;|Music|*.mp3;*.wav;*.mid;|"
        "Playlists|*.zelpl;|Text files|*.txt;*.htm;*.html;*.rtf;|RealMedia|*.rm;*.ram;|Databases|*.zelcat;|"
        "Any file|*.*;";
    dlg.InitialDir = argv[1];
    dlg.MultiSelect = true;
    dlg.il = &icons;
    TStringList folders, lists;
    folders.Add(argv[1]);
    folders.Add("/tmp");
    lists.Add(std::string(argv[1]) + "/Holiday.zelpl");
    dlg.LoadHistory(folders, lists);
    if (argc > 3 && std::strcmp(argv[2], "--quit-after") == 0) {
        QTimer::singleShot(std::atoi(argv[3]), [&] {
            if (dlg.Window()) dlg.Window()->Reject();
        });
    }
    const bool ok = dlg.Execute();
    std::printf("%s filter %d trawl %d folder \"%s\"\n", ok ? "chosen" : "cancelled", dlg.FilterIndex,
                dlg.trawl ? 1 : 0, dlg.myfolder.c_str());
    for (const std::string& f : dlg.Files) std::printf("%s\n", f.c_str());
    return 0;
}
