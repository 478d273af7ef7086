/*
 * Fills the registries that turn a class name such as "jpeg" or "txt" into a pane and into the
 * picture controller that goes with it. Panes come first because, apart from "jpeg", a controller
 * is registered only when its class already has a pane. The last step gives the collection's
 * catalogue item a way to search through the viewer's controller.
 */
#include "viewer/NVViewerClasses.h"

#include "collection/NVPicture.h"
#include "collection/NVPlayItemKinds.h"
#include "viewer/NVPictPane.h"
#include "viewer/NVPictPaneCAT.h"
#include "viewer/NVPictPaneJPEG.h"
#include "viewer/NVPictPaneMPEG.h"
#include "viewer/NVPictPaneRTF.h"
#include "viewer/NVPictPaneTxt.h"
#include "viewer/NVPictPaneRM.h"
#include "viewer/NVPictureJPEG.h"
#include "viewer/NVPictureKinds.h"

namespace orv {

namespace {

template <class Controller>
void RegisterController(const std::string& cls) {
    // The factory captures nothing: the controller type is fixed by the template argument, and
    // environment and class name arrive with each call.
    RegisterPictureClass(cls, [](tNVEnvironment* env, const std::string& name) -> tNVPicture* {
        return new Controller(env, name);
    });
}

}  // namespace

void RegisterViewerClasses() {
    // The panes first (RegisterPaneClass), then the controllers.
    // A pane already registered for a class (a test's stand-in) stays.
    if (!PaneRegistered("jpeg")) RegisterStillPane();
    if (!PaneRegistered("mpeg")) RegisterMoviePane();
    if (!PaneRegistered("rm"))
        RegisterPaneClass("rm", [](tNVEnvironment* env, const std::string& name, TWinControl* owner) -> tnvPictPane* {
            return new tnvPictPaneRM(env, name, owner);
        });
    if (!PaneRegistered("cat"))
        RegisterPaneClass("cat", [](tNVEnvironment* env, const std::string& name, TWinControl* owner) -> tnvPictPane* {
            return new tnvPictPaneCAT(env, name, owner);
        });
    if (!PaneRegistered("txt"))
        RegisterPaneClass("txt", [](tNVEnvironment* env, const std::string& name, TWinControl* owner) -> tnvPictPane* {
            return new tnvPictPaneTxt(env, name, owner);
        });
    if (!PaneRegistered("rtf"))
        RegisterPaneClass("rtf", [](tNVEnvironment* env, const std::string& name, TWinControl* owner) -> tnvPictPane* {
            return new tnvPictPaneRTF(env, name, owner);
        });
    // The one controller registered without asking for a pane; the playing kinds below depend on
    // the answer.
    RegisterController<tNVPictureJPEG>("jpeg");
    // An item of a playing kind shows nothing until its kind has a pane:
    // its controller is registered only then.
    if (PaneRegistered("mpeg")) RegisterController<tNVPictureMPEG>("mpeg");
    if (PaneRegistered("txt")) RegisterController<tNVPictureTxt>("txt");
    if (PaneRegistered("rtf")) RegisterController<tNVPictureRTF>("rtf");
    if (PaneRegistered("rm")) RegisterController<tNVPictureRM>("rm");
    if (PaneRegistered("cat")) RegisterController<tNVPictureCAT>("cat");
    // A hook, so that the play item can start a search without knowing the viewer's controller
    // type. A controller that is null or of another kind fails the cast and yields null, the same
    // as having no result.
    tNVPlayItemCAT::CatalogSearch = [](tNVPicture* controller, const TStringList& patterns) -> tNVPlayItem* {
        auto* cat = dynamic_cast<tNVPictureCAT*>(controller);
        return cat ? cat->Searchfor(patterns) : nullptr;
    };
}

}  // namespace orv
