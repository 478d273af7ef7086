// layer: orvinel_viewer
// A movie item played through its controller and pane, as whole processes
// for bench/movie_vs_ffmpeg.sh:
//
//   bench_movie --first FILE   the item loaded into its pane, which then
//                              shows the movie's first frame
//   bench_movie --play FILE    as --first, then played until the player
//                              runs and the pane shows a picture
//
// Each prints the movie's length in frames and what the pane shows.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchEnv.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/MediaPlayer.h"
#include "platform/ui/Panel.h"
#include "viewer/NVPictPaneMPEG.h"
#include "viewer/NVPictureKinds.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

/// Runs the event loop until `done` or `ms` have passed.
template <class F>
bool waitFor(F done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

int run(const std::string& file, bool play) {
    tNVEnvironment env{nullptr};
    env.Settingup = false;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetClientWidth(1920);
    form->SetClientHeight(1080);
    auto* area = new TPanel(form.get());
    area->SetParent(form.get());
    area->SetBounds(0, 0, 1920, 1080);
    env.APicArea = area;
    auto item = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "movie");
    item->TypeTag = "mpeg";
    item->Extension = std::filesystem::path(file).extension().string();
    std::unique_ptr<tNVPicture> c(MakePicture("mpeg", &env, item->Name));
    auto* movie = dynamic_cast<tNVPictureMPEG*>(c.get());
    if (!movie) return 2;
    movie->FilePath = file;
    movie->SetPlayItem(item.get());
    movie->LoadFile();
    auto* pane = dynamic_cast<tnvPictPaneMPEG*>(movie->Pane());
    if (!pane || !pane->LoadedOk) return 1;
    pane->redraw();
    bool ok = !pane->Player()->ShownFrame().isNull();
    if (play) {
        ok = pane->Go() && waitFor([&] { return pane->Player()->Mode() == TMPModes::mpPlaying; }, 5000);
        pane->OnPlayInterrupt(nullptr, 7, false);
    }
    const QImage& shown = pane->Player()->ShownFrame();
    std::printf("%d frames, showing %d x %d\n", pane->Player()->Length(), shown.width(), shown.height());
    c.reset();
    QApplication::processEvents();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    orvbench::OffscreenUnlessDisplay();
    if (argc < 3 || (std::strcmp(argv[1], "--first") != 0 && std::strcmp(argv[1], "--play") != 0)) {
        std::fprintf(stderr, "usage: bench_movie --first|--play FILE\n");
        return 2;
    }
    orvbench::ScratchHome scratch("/tmp/bench-movie-XXXXXX");
    if (!scratch.ok()) return 1;
    ui::InstallBitmapCanvasFactory();
    RegisterViewerClasses();
    Application();
    return run(argv[2], std::strcmp(argv[1], "--play") == 0);
}
