#pragma once
// Our own window for a scanner or camera, in place of the source's own user
// interface: the devices there are, and for the chosen one its mode,
// resolution and source. "Scan" scans with them (from a feeder until it is
// empty) and the window stays open for more scans until it is closed.
//
// A scan runs on the user-interface thread and blocks it while the device
// reads, under the busy cursor; the device's stall timeout bounds the wait
// and no input is taken meanwhile, so nothing can start a second scan or
// close the window under it. The folder and naming questions of the first
// picture show the normal cursor.

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "shell/NVAcquire.h"

namespace orv {

class TButton;
class TComboBox;
class TLabel;
class TListBox;

/// The resolutions offered for a device whose resolution is a range: the
/// usual ones inside it, the range's ends and the device's current value,
/// in increasing order without repeats.
std::vector<int> ResolutionChoices(double min, double max, int current);

class TNVScanWindow : public TForm {
public:
    /// The devices are Enable's list; the first is chosen and its options
    /// read. `acq` outlives the window.
    TNVScanWindow(TComponent* owner, tNVAcquire& acq, const std::vector<std::string>& devices);
    ~TNVScanWindow() override;

    TListBox* DeviceList() const { return devices_; }
    TComboBox* ModeBox() const { return mode_; }
    TComboBox* ResolutionBox() const { return resolution_; }
    TComboBox* SourceBox() const { return source_; }
    TButton* ScanButton() const { return scan_; }
    TButton* CancelButton() const { return cancel_; }

    /// The chosen device's name (empty when none is chosen).
    std::string Device() const;
    /// Chooses a device and shows its options, each at the device's current
    /// value (a resolution the device has but does not offer: the offered
    /// one nearest 150 dpi); a device that cannot be
    /// opened is told ("acquire error code %d,%d") and leaves nothing to scan.
    void ChooseDevice(int index);
    /// What the boxes show, as Scan takes it.
    tNVScanSettings Settings() const;
    /// Scans on the chosen device with the settings; the number saved.
    int Scan();
    /// Pictures saved since the window was made.
    int Saved() const { return saved_; }
    bool Scanning() const { return scanning_; }

private:
    void fillOption(TComboBox* box, TLabel* label, const std::vector<std::string>& values, const std::string& current);
    void updateButtons();

    tNVAcquire& acq_;
    TListBox* devices_ = nullptr;
    TLabel *modeLabel_ = nullptr, *resolutionLabel_ = nullptr, *sourceLabel_ = nullptr;
    TComboBox *mode_ = nullptr, *resolution_ = nullptr, *source_ = nullptr;
    TButton *scan_ = nullptr, *cancel_ = nullptr;
    bool scanning_ = false;
    bool usable_ = false;
    int saved_ = 0;
};

/// The open panel's Camera button: Enable (the first-picture flag is set
/// unless `byPanel`); with no device Enable has told "Twain is not
/// installed." and nothing more happens; otherwise the scan window runs
/// modally until it is closed, and the source is disabled. Returns the
/// number of pictures saved.
int RunCamera(tNVAcquire& acq, TComponent* owner = nullptr, bool byPanel = false);

}  // namespace orv
