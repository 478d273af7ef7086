#pragma once
// Shared pieces of the play item and store tests: a fake controller that
// logs what the item asks of it, and an environment whose requests are
// recorded in the same log.

#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "collection/NVSizes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"

namespace orvtest {

/// One log for requests and controller calls, in the order they happen.
struct CallLog {
    std::vector<std::string> calls;
    std::vector<int> requests;
    std::vector<int> progress;  ///< percentages told to OnProgress
    std::string joined() const {
        std::string s;
        for (auto& c : calls) s += (s.empty() ? "" : " ") + c;
        return s;
    }
};

class FakePicture : public orv::tNVPicture {
public:
    FakePicture(orv::tNVEnvironment* env, const std::string& name, CallLog* log) : tNVPicture(env, name), log_(log) {}
    ~FakePicture() override { ++destroyed; }
    static inline int destroyed = 0;
    static inline int made = 0;
    int playResult = 1;
    bool throwOnLoad = false;
    int pictureW = 640, pictureH = 480;
    int adjustW = -1, adjustH = -1;
    bool thumbDrawing = false;

    void LoadFile() override {
        log_->calls.push_back("load");
        if (throwOnLoad) throw orv::EInvalidGraphic("JPEG error #53");
        sizes->Reset(pictureW, pictureH);
        sizes->wi = pictureW;
        sizes->hi = pictureH;
    }
    int Play() override {
        log_->calls.push_back("play");
        return playResult;
    }
    void UpdateController(bool f) override { log_->calls.push_back(f ? "uc1" : "uc0"); }
    void UpdatePicture(bool f) override { log_->calls.push_back(f ? "up1" : "up0"); }
    void adjustSize(int w, int h) override {
        adjustW = w;
        adjustH = h;
    }
    int Position(int x, int y) override {
        log_->calls.push_back("pos " + std::to_string(x) + "," + std::to_string(y));
        return 1;
    }
    void SetThumbnailDrawing(bool on) override { thumbDrawing = on; }
    void SendToBack() override { log_->calls.push_back("back"); }

private:
    CallLog* log_;
};

/// The automatic-play control: the progress it is told goes to the log.
struct LoggingAutoPlay : orv::tNVAutoPlayControl {
    explicit LoggingAutoPlay(CallLog* log) : log_(log) {}
    void OnNotify(orv::tNVPlayItem*, int progress) override { log_->progress.push_back(progress); }

private:
    CallLog* log_;
};

/// An environment with every controller class registered as the fake, the
/// collection's item makers, and requests and progress logged.
class ItemWorld {
public:
    ItemWorld() : env(nullptr) {
        orv::tNVMetaData::ClearItemMakers();
        orv::RegisterCollectionClasses();
        orv::RegisterPlayItemKinds();
        orv::ClearPictureClasses();
        for (const char* cls : {"jpeg", "mpeg", "rtf", "txt", "cat", "rm"}) {
            orv::RegisterPictureClass(cls, [this](orv::tNVEnvironment* e, const std::string& name) {
                auto* p = new FakePicture(e, name, &log);
                ++FakePicture::made;
                shown.emplace_back(p);
                return p;
            });
        }
        env.OnRequest = [this](orv::TObject* sender, int code) {
            log.requests.push_back(code);
            log.calls.push_back("req" + std::to_string(code));
            lastSender = sender;
            if (onRequest) onRequest(sender, code);
        };
        orv::SetPlayItemServices(orv::tNVPlayItemServices{});
        env.AListcon = &autoplay;
        env.Settingup = false;
        env.userecyclebin = false;
    }
    ~ItemWorld() {
        items.clear();
        shown.clear();
        orv::FreeStores(env);
        orv::ClearPictureClasses();
        orv::tNVMetaData::ClearItemMakers();
        orv::SetPlayItemServices(orv::tNVPlayItemServices{});
    }

    /// A picture item (made through the record factory, as a read one is).
    orv::tNVPlayItem* Make(const std::string& type, const std::string& file, const std::string& name,
                           orv::tNVPlayList* owner = nullptr, const std::string& store = "General") {
        orv::tNVMetaData m(&env, store);
        m.TypeTag = type;
        m.FileName = file;
        m.Name = name;
        m.Extension = orv::LowerCase(orv::ExtractFileExt(file));
        orv::tNVPlayItem* item = m.MetaToItem(owner);
        if (!owner && item) items.emplace_back(item);
        return item;
    }
    FakePicture* Last() { return shown.empty() ? nullptr : static_cast<FakePicture*>(shown.back().get()); }

    CallLog log;
    LoggingAutoPlay autoplay{&log};
    orv::tNVEnvironment env;
    orv::TObject* lastSender = nullptr;
    std::function<void(orv::TObject*, int)> onRequest;
    std::vector<std::unique_ptr<orv::tNVPicture>> shown;  ///< the list manager's set of shown pictures
    std::vector<std::unique_ptr<orv::tNVPlayItem>> items;
};

}  // namespace orvtest
