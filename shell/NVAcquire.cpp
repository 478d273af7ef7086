#include "shell/NVAcquire.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "collection/NVEnvironment.h"
#include "imaging/jpegex.h"
#include "platform/base/BmpCodec.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Scanner.h"
#include "shell/NVNamingDialog.h"

namespace orv {

namespace {

/// Writes the picture as a JPEG file at the quality; raises on failure
/// (the file is written whole or not at all).
void savethejpeg(const std::string& path, const TBitmap& bitmap, int quality) {
    TJPEGImage jpg;
    jpg.CompressionQuality = uint8_t(std::clamp(quality, 1, 100));
    jpg.AssignBitmap(bitmap);
    jpg.CompressionQuality = uint8_t(std::clamp(quality, 1, 100));
    jpg.SaveToFile(path);
}

}  // namespace

tNVAcquire::tNVAcquire(tNVEnvironment* env) : env_(env) {
    ChooseFolder = [](std::string& folder) { return SelectDirectory(folder, sdAllowCreate | sdPerformCreate | sdPrompt); };
    NamingDialog = [env](const std::string& caption, const std::string& prompt, const std::string& prompt2,
                         std::string& name, std::string& number) {
        return MyInputQuery(env, caption, prompt, prompt2, name, number);
    };
}

std::string tNVAcquire::NumberText(const std::string& text, int add) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 999999999) v = 0;
    char buf[64];
    // At least one digit: an empty start would give every picture one name.
    std::snprintf(buf, sizeof buf, "%.*ld", int(std::clamp<size_t>(text.size(), 1, 40)), v + add);
    return buf;
}

std::vector<std::string> tNVAcquire::Enable(bool byPanel) {
    std::vector<std::string> names;
    try {
        TScanLibrary lib;
        for (const TScanDevice& d : lib.Devices()) names.push_back(d.name);
    } catch (const EScanner&) {
    }
    if (names.empty()) ShowMessage("Twain is not installed.");
    if (!byPanel) first_ = true;
    if (env_) env_->Diag("twain enabled");
    return names;
}

bool tNVAcquire::Acquire(const TBitmap& picture, int pending) {
    if (first_) {
        count_ = pending;
        std::string name = env_->picname;
        if (photoFolder_.empty()) {
            // The documents folder, or home when there is none.
            photoFolder_ = tNVEnvironment::XdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
            if (!DirectoryExists(photoFolder_)) photoFolder_ = HomeDir();
            photoFolder_ = IncludeTrailingPathDelimiter(photoFolder_);
        }
        std::string folder = photoFolder_;
        if (!ChooseFolder || !ChooseFolder(folder)) return false;
        photoFolder_ = folder;
        std::string number = env_->startnum;
        if (!NamingDialog ||
            !NamingDialog("Naming your photos - ", "Please Enter a name", "and a starting number", name, number) ||
            name.empty())
            return false;
        nameBase_ = ChangeFileExt(IncludeTrailingPathDelimiter(photoFolder_) + name, "");
        extension_ = ".jpg";
        env_->startnum = number;
        files_.Clear();
    }
    const std::string start = env_->startnum;
    std::string path = nameBase_ + NumberText(start) + extension_;
    try {
        std::string free;
        tNVEnvironment::GetNextClearVersion(path, true, free, 25);
        path = free;
    } catch (const Exception& e) {
        // The name is still taken by a file that could not be moved aside:
        // nothing is written over it.
        ShowMessage("Can't save " + path + "\n" + e.Message());
        return false;
    }
    first_ = false;
    try {
        if (extension_ == ".jpg")
            savethejpeg(path, picture, env_->compressionquality);
        else
            SaveBMPFile(picture, path);
    } catch (const std::exception& e) {
        // Told, and the number stays for the next picture.
        ShowMessage("Can't save " + path + "\n" + e.what());
        return false;
    }
    files_.Add(path);
    env_->startnum = NumberText(start, 1);
    env_->picname = ExtractFileName(nameBase_);
    env_->AddRecentFolder(ExtractFilePath(files_[0]));
    files_.Clear();
    if (--count_ < 1) env_->refreshstring();
    return true;
}

int tNVAcquire::Scan(const std::string& device, const tNVScanSettings& settings) {
    int saved = 0;
    try {
        TScanner scanner(device);
        if (!settings.mode.empty()) scanner.SetMode(settings.mode);
        if (settings.resolution > 0) scanner.SetResolution(settings.resolution);
        if (!settings.source.empty()) scanner.SetSource(settings.source);
        for (const auto& [name, value] : settings.options) scanner.SetOption(name, value);
        scanner.ScanAll(IsFeederSource(scanner.Source()), [&](TBitmap& pic) {
            // A picture that could not be saved ends the batch: the pages
            // after it stay in the feeder.
            if (!Acquire(pic, -1)) return false;
            ++saved;
            return true;
        });
    } catch (const EScanner& e) {
        ShowMessage(Format("acquire error code %d,%d", {e.Code(), e.Detail()}));
    }
    return saved;
}

void tNVAcquire::SourceDisable() {
    if (env_) env_->Diag("twain disabled");
}

}  // namespace orv
