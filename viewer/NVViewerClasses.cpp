#include "viewer/NVViewerClasses.h"

#include "collection/NVPicture.h"
#include "viewer/NVPictureJPEG.h"

namespace orv {

void RegisterViewerClasses() {
    RegisterPictureClass("jpeg", [](tNVEnvironment* env, const std::string& name) -> tNVPicture* {
        return new tNVPictureJPEG(env, name);
    });
}

}  // namespace orv
