#pragma once
// Pictures from scanners and cameras for the open panel: the device list
// stands for the source choice, each picture delivered is named from the
// photo name and the start number ("00" gives MyPics00, MyPics01, ...),
// saved as a JPEG file at the environment's JPEG quality, and the number
// moves on. The first picture after each Camera click asks for the folder
// and the name.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/StringList.h"

namespace orv {

class tNVEnvironment;

/// What the user chose for one scan (empty values leave the device's own).
struct tNVScanSettings {
    std::string mode;
    int resolution = 0;
    std::string source;
    /// Other options of the device, by name, set after those.
    std::vector<std::pair<std::string, std::string>> options;
};

class tNVAcquire {
public:
    explicit tNVAcquire(tNVEnvironment* env);

    /// The folder choice at the photo folder (new folders allowed, made
    /// after a prompt); the platform's dialog unless set.
    std::function<bool(std::string& folder)> ChooseFolder;
    /// The naming dialog: caption, first prompt, second prompt, name and
    /// number texts; true on OK. MyInputQuery unless set; an empty hook
    /// counts as Cancel.
    std::function<bool(const std::string&, const std::string&, const std::string&, std::string&, std::string&)>
        NamingDialog;

    /// The Camera button: the devices there are ("Twain is not installed."
    /// and none when the library finds none). Sets the first-picture flag
    /// unless called by the panel itself.
    std::vector<std::string> Enable(bool byPanel = false);
    /// One delivered picture; `pending` is how many more the source will
    /// send (-1 when it does not tell). True when it was saved.
    bool Acquire(const TBitmap& picture, int pending);
    /// Scans on a device with the settings: every picture (from a feeder
    /// until it is empty) goes through Acquire. A device error shows
    /// "acquire error code %d,%d" and keeps what was saved. The source stays
    /// enabled for more scans until SourceDisable. Returns the number of
    /// pictures saved.
    int Scan(const std::string& device, const tNVScanSettings& settings);
    /// The source is done with (its window closed): "twain disabled".
    void SourceDisable();

    bool FirstPicture() const { return first_; }
    const std::string& PhotoFolder() const { return photoFolder_; }
    void SetPhotoFolder(const std::string& f) { photoFolder_ = f; }

    /// The number text after `text` read as a number (0 when it is not
    /// one) plus `add`, with at least as many digits as `text` has (and at
    /// least one): "00" -> "00", "99" + 1 -> "100".
    static std::string NumberText(const std::string& text, int add = 0);

private:
    tNVEnvironment* env_;
    bool first_ = false;
    std::string photoFolder_;
    std::string nameBase_;
    std::string extension_ = ".jpg";
    int count_ = -1;
    TStringList files_;
};

}  // namespace orv
