/*
 * Links play items to the controllers that show them, without knowing the controller types. A type
 * tag is first reduced to a controller class, and MakePicture calls the factory stored under that
 * class, so several tags can share one factory. Factories must be registered before the first
 * MakePicture call; until then it gives null.
 */
#include "collection/NVPicture.h"

#include <map>

#include "collection/NVEffects.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"

namespace orv {

namespace {
// A function-local static is built on first use, so registering from another file's start-up code
// does not depend on initialisation order.
std::map<std::string, tNVPictureFactory>& Factories() {
    static std::map<std::string, tNVPictureFactory> factories;
    return factories;
}
}  // namespace

tNVPicture::tNVPicture(tNVEnvironment* env, const std::string& name)
    : Environment(env), Name(name), sizes(std::make_unique<tNVSizes>(env)), effects(std::make_unique<tnvEffects>()) {}

tNVPicture::~tNVPicture() {
    if (item_) item_->ForgetController(this);
}

void tNVPicture::SetPlayItem(tNVPlayItem* item) { item_ = item; }

std::string PictureClassOfTypeTag(const std::string& t) {
    if (t == "rm" || t == "music") return "rm";
    if (t == "jpeg" || t == "gif") return "jpeg";
    if (t == "mpeg" || t == "rtf" || t == "cat" || t == "txt") return t;
    return std::string();
}

tNVPictureFactory RegisterPictureClass(const std::string& pictureClass, tNVPictureFactory factory) {
    auto& f = Factories();
    tNVPictureFactory previous;
    auto it = f.find(pictureClass);
    if (it != f.end()) {
        // Moved out before the erase, so the caller receives the old factory and can register it
        // again later.
        previous = std::move(it->second);
        f.erase(it);
    }
    if (factory) f.emplace(pictureClass, std::move(factory));
    return previous;
}

void ClearPictureClasses() { Factories().clear(); }

tNVPicture* MakePicture(const std::string& typeTag, tNVEnvironment* env, const std::string& name) {
    std::string cls = PictureClassOfTypeTag(typeTag);
    if (cls.empty()) return nullptr;
    auto& f = Factories();
    auto it = f.find(cls);
    if (it == f.end() || !it->second) return nullptr;
    return it->second(env, name);
}

}  // namespace orv
