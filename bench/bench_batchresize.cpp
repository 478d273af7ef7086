// layer: orvinel_shell
// The batch resize of the selected pictures as a whole process, for
// bench/batchresize_vs_mogrify.sh:
//
//   bench_batchresize FOLDER W H   every ".jpg" of FOLDER becomes a picture
//                                  item; all are selected and sized to fit
//                                  W x H, and written as sized copies beside
//                                  their originals (the question answered
//                                  "No": the originals stay)
//
// It prints the number of copies written and fails when one is missing.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchEnv.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "imaging/NVFormats.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_batchresize FOLDER W H\n");
        return 2;
    }
    orvbench::OffscreenUnlessDisplay();
    orvbench::ScratchHome scratch("/tmp/bench-batchresize-XXXXXX");
    if (!scratch.ok()) return 1;
    const std::string& home = scratch.path();
    ui::InstallBitmapCanvasFactory();
    RegisterImagingFormats();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    RegisterViewerClasses();
    Application();
    SetSaveSyncing(false);  // the disk's flushes are not what is measured

    int written = 0, wanted = 0;
    {
        tNVEnvironment env(nullptr);
        env.Settingup = false;
        env.autothumbs = false;
        TForm form(nullptr);
        form.SetClientWidth(1000);
        form.SetClientHeight(780);
        auto* area = new TPanel(&form);
        area->SetParent(&form);
        area->SetBounds(0, 0, 1000, 780);
        env.APicArea = area;
        env.AParentSize = [area] { return TPoint{area->ClientWidth(), area->ClientHeight()}; };
        TScriptedDialogs dialogs;
        dialogs.SetDefault(mrNo);
        {
            tNVListManager lm(&env);
            auto* list = new tNVPlayItemPL(&env, home + "/bench.zelpl", lm.RootPlaylist(), "General",
                                           "bench");
            list->SubList->SaveQuestion = tNVPlayList::sqNeverAsk;
            std::vector<std::string> files;
            for (const auto& e : fs::directory_iterator(argv[1]))
                if (e.path().extension() == ".jpg") files.push_back(e.path().string());
            std::sort(files.begin(), files.end());
            std::vector<tNVPlayItem*> items;
            for (const std::string& f : files)
                items.push_back(MakeFileItem(tNVFileKind::Picture, &env, f, list->SubList.get(), ExtractFileName(f)));
            wanted = static_cast<int>(items.size());
            *lm.ContentsPanel()->SelectedItems() = items;
            lm.BatchSize(false, std::atoi(argv[2]), std::atoi(argv[3]));
            for (const std::string& f : files)
                if (FileExists(ExtractFilePath(f) + "Sized Copy of " + ExtractFileName(f))) ++written;
        }
        QApplication::processEvents();
        FreeStores(env);
    }
    std::printf("%d of %d written\n", written, wanted);
    return written == wanted && wanted > 0 ? 0 : 1;
}
