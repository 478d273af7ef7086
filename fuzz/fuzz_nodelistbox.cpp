// layer: orvinel_controls
// The catalog browser loading a catalog file: title, folder, type and tree
// lines; then both listings drawn, the types switched off and on, the
// folders toggled and the tree searched.
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVPlayList.h"
#include "controls/NVNodeListBox.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"

using namespace orv;

namespace {

// One set of objects serves the whole run, so state that an input leaves in the browser or the
// root list is there for the next unless it is reset.
struct World {
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVPlayList> root;
    std::unique_ptr<TForm> form;
    tNVNodeListBox* browser = nullptr;
    std::string file;
};

// The static pointer runs the set-up on the first call only, and the World is never deleted, so
// none of its widgets is torn down at exit.
World& world() {
    static World* w = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Qt picks its platform plugin when the application object is made, so the variable has to
        // be set before this. Its last argument, 0, keeps a value already in the environment.
        Application();
        ui::InstallBitmapCanvasFactory();
        auto* n = new World;
        n->env = std::make_unique<tNVEnvironment>(nullptr);
        n->env->loadimages(StandardItemIcons());
        n->root = std::make_unique<tNVPlayList>(n->env.get(), nullptr, "root");
        n->env->APlaylist = n->root.get();
        n->env->MakePlayItems = [](TStringList&, TObject*, const std::string&) -> TObject* { return nullptr; };
        n->form = std::make_unique<TForm>(nullptr);
        n->form->SetClientWidth(520);
        n->form->SetClientHeight(500);
        n->browser = new tNVNodeListBox(n->env.get(), n->form.get());
        char name[] = "/tmp/fuzz-catalog-XXXXXX";
        // mkstemp fills in the X's of the array in place, so the name is taken from it afterwards;
        // runs side by side get different files.
        int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        n->file = name;
        return n;
    }();
    return *w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    // "wb" truncates, so nothing of a longer earlier input stays in the file.
    FILE* f = std::fopen(w.file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    tNVNodeListBox& b = *w.browser;
    // Set for each input, because the flag is static and the run before left it false.
    tNVNodeListBox::FlatListing = true;
    b.LoadFromFile(w.file);
    b.listbox->Widget()->grab();
    b.listbox2->Widget()->grab();
    b.Conpan3Click(1);  // every type off, then on
    b.Conpan3Click(1);
    b.Conpan3Click(0);  // by count
    b.ChoosePreset(0);
    tNVNodeListBox::FlatListing = false;
    b.RebuildDisplayList();
    b.listbox->Widget()->grab();
    if (b.listbox->Count() > 1) {
        b.TopNode->toggle(true);
        b.TopNode->toggle(true);
        b.RebuildDisplayList();
    }
    TStringList patterns;
    patterns.Add(".*");
    b.Searchfor(patterns);
    // The root list outlives the input; emptying it keeps items from piling up from one run to the
    // next.
    w.root->Clear();
    return 0;
}
