/*
 * Lets the user pick a scanner, shows the options that device reports and scans with the chosen
 * ones. RunCamera gets the device list from the acquirer, runs the window modally and disables the
 * source afterwards. Choosing a device refills the option boxes and decides whether it is usable;
 * Scan reads the boxes back through Settings and hands them to the acquirer. The usable and
 * scanning flags together drive which buttons are enabled, and the scanning flag also stops the
 * window from closing.
 */
#include "shell/NVScanWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/base/Scanner.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Screen.h"
#include "shell/NVNamingDialog.h"

namespace orv {

namespace {

constexpr int kUsualResolutions[] = {50, 75, 100, 150, 200, 300, 400, 600, 1200, 2400, 4800};

TComboBox* choice(TWinControl* parent, int y) {
    auto* c = new TComboBox(parent);
    c->SetParent(parent);
    c->SetStyle(TComboBoxStyle::csDropDownList);
    c->SetBounds(120, y, 252, c->Height());
    return c;
}

TButton* button(TWinControl* parent, const std::string& text, int x, int result) {
    auto* b = new TButton(parent);
    b->SetParent(parent);
    b->SetCaption(text);
    b->ModalResult = result;
    b->SetBounds(x, 214, 75, 25);
    return b;
}

/// The row of the number nearest `want` (-1 for no rows).
int nearest(const std::vector<std::string>& numbers, int want) {
    int best = -1;
    double gap = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const double d = std::fabs(std::strtod(numbers[i].c_str(), nullptr) - want);
        // The strict comparison keeps the earlier row on a tie: for 150 with rows 100 and 200,
        // both 50 away, the row of 100 wins.
        if (best < 0 || d < gap) {
            best = int(i);
            gap = d;
        }
    }
    return best;
}

/// The cursor of every window for a scope: busy while the device works,
/// the normal one while a question is asked in the middle of a scan.
class TScopedCursor {
public:
    explicit TScopedCursor(TCursor c) : was_(Screen().Cursor()) { Screen().SetCursor(c); }
    ~TScopedCursor() { Screen().SetCursor(was_); }
    TScopedCursor(const TScopedCursor&) = delete;
    TScopedCursor& operator=(const TScopedCursor&) = delete;

private:
    TCursor was_;
};

}  // namespace

std::vector<int> ResolutionChoices(double min, double max, int current) {
    // The ends are rounded inwards, so no offered value lies outside the device's range: 74.5 to
    // 600.4 becomes 75 to 600. A range with no whole number in it, such as 75.2 to 75.8, gives no
    // choices.
    const int lo = int(std::ceil(min)), hi = int(std::floor(max));
    std::vector<int> out;
    if (lo > hi) return out;
    out.push_back(lo);
    out.push_back(hi);
    for (int r : kUsualResolutions)
        if (r > lo && r < hi) out.push_back(r);
    if (current >= lo && current <= hi) out.push_back(current);
    // Sorting must come first, because unique removes only neighbouring repeats. A range of 75 to
    // 600 with a current value of 240 gives 75, 100, 150, 200, 240, 300, 400, 600.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

TNVScanWindow::TNVScanWindow(TComponent* owner, tNVAcquire& acq, const std::vector<std::string>& devices)
    : TForm(owner), acq_(acq) {
    SetCaption("Acquire images");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetClientWidth(380);
    SetClientHeight(250);
    SetLeft((Screen().Width() - Width()) / 2);
    SetTop((Screen().Height() - Height()) / 2);

    DialogLabel(this, "Scanners and cameras:", 8, 8);
    devices_ = new TListBox(this);
    devices_->SetParent(this);
    devices_->SetBounds(8, 24, 364, 72);
    for (const std::string& d : devices) devices_->Items().Add(d);
    devices_->OnClick = [this](TObject*) { ChooseDevice(devices_->ItemIndex()); };

    modeLabel_ = DialogLabel(this, "Mode:", 8, 110);
    mode_ = choice(this, 106);
    resolutionLabel_ = DialogLabel(this, "Resolution (dpi):", 8, 138);
    resolution_ = choice(this, 134);
    sourceLabel_ = DialogLabel(this, "Source:", 8, 166);
    source_ = choice(this, 162);

    // The modal result is 0, so a click runs the scan and leaves the window open, whereas the
    // Cancel button's result closes it.
    scan_ = button(this, "Scan", 216, 0);
    scan_->SetDefault(true);
    scan_->OnClick = [this](TObject*) { Scan(); };
    cancel_ = button(this, "Cancel", 297, mrCancel);

    KeyPreview = true;
    OnKeyDown = [this](TObject*, WORD& key, TShiftState shift) { DialogKeyDown(this, scan_, cancel_, key, shift); };
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (scanning_) canClose = false;
    };

    // Must come after the boxes and both buttons are made: ChooseDevice fills the boxes and ends
    // in updateButtons. An index of -1 leaves them empty and the Scan button disabled.
    ChooseDevice(devices.empty() ? -1 : 0);
    SetActiveControl(devices_);
}

TNVScanWindow::~TNVScanWindow() = default;

std::string TNVScanWindow::Device() const {
    const int i = devices_->ItemIndex();
    return i >= 0 && i < devices_->Count() ? devices_->Items()[i] : std::string();
}

// Only appends, so the box must have been cleared before, as ChooseDevice does. A current value
// that is not among the values selects the first row; with no values nothing is selected and both
// the box and its label are greyed.
void TNVScanWindow::fillOption(TComboBox* box, TLabel* label, const std::vector<std::string>& values,
                               const std::string& current) {
    for (const std::string& v : values) box->Items().Add(v);
    const int at = box->Items().IndexOf(current);
    box->SetItemIndex(values.empty() ? -1 : std::max(at, 0));
    box->SetEnabled(!values.empty());
    label->SetEnabled(!values.empty());
}

void TNVScanWindow::ChooseDevice(int index) {
    if (devices_->ItemIndex() != index) devices_->SetItemIndex(index);
    usable_ = false;
    // Emptied before the device is opened, so a device that fails at once does not leave the
    // previous one's options on show.
    for (TComboBox* box : {mode_, resolution_, source_}) box->Clear();
    const std::string name = Device();
    if (!name.empty()) {
        try {
            TScopedCursor busy(crHourGlass);
            TScanner s(name);
            auto listed = [&](const std::string& option) {
                return s.HasOption(option) ? s.Choices(option) : std::vector<std::string>();
            };
            fillOption(mode_, modeLabel_, listed("mode"), s.HasOption("mode") ? s.Mode() : std::string());
            std::vector<std::string> dpi = listed("resolution");
            int current = 0;
            if (s.HasOption("resolution")) {
                current = s.Resolution();
                double lo = 0, hi = 0, step = 0;
                // The range is asked for only when the device lists no separate resolutions; the
                // choices made from it become the box's rows.
                if (dpi.empty() && s.Range("resolution", lo, hi, step))
                    for (int r : ResolutionChoices(lo, hi, current)) dpi.push_back(IntToStr(r));
            }
            fillOption(resolution_, resolutionLabel_, dpi, IntToStr(current));
            // fillOption has fallen back to the first row when the current resolution is not
            // offered; this replaces that row with the one nearest 150, or with -1 when there are
            // no rows.
            if (resolution_->Items().IndexOf(IntToStr(current)) < 0) resolution_->SetItemIndex(nearest(dpi, 150));
            fillOption(source_, sourceLabel_, listed("source"), s.Source());
            // Set last, so an EScanner thrown by any of the queries above leaves the device
            // unusable and the Scan button disabled.
            usable_ = true;
        } catch (const EScanner& e) {
            ShowMessage(Format("acquire error code %d,%d", {e.Code(), e.Detail()}));
        }
    }
    updateButtons();
}

void TNVScanWindow::updateButtons() {
    scan_->SetEnabled(usable_ && !scanning_);
    cancel_->SetEnabled(!scanning_);
    devices_->SetEnabled(!scanning_);
}

// A box without a selection leaves its field at the default of tNVScanSettings, so an option the
// device lacks is not filled in from the box.
tNVScanSettings TNVScanWindow::Settings() const {
    tNVScanSettings s;
    if (mode_->ItemIndex() >= 0) s.mode = mode_->Text();
    if (resolution_->ItemIndex() >= 0) s.resolution = StrToIntDef(resolution_->Text(), 0);
    if (source_->ItemIndex() >= 0) s.source = source_->Text();
    return s;
}

int TNVScanWindow::Scan() {
    if (scanning_ || !usable_) return 0;
    const std::string device = Device();
    const tNVScanSettings settings = Settings();

    // The questions of the first picture are asked with the normal cursor;
    // the hooks are the caller's again afterwards, whatever happens.
    struct Restore {
        TNVScanWindow& w;
        decltype(tNVAcquire::ChooseFolder) folder;
        decltype(tNVAcquire::NamingDialog) naming;
        ~Restore() {
            w.acq_.ChooseFolder = std::move(folder);
            w.acq_.NamingDialog = std::move(naming);
            w.scanning_ = false;
            w.updateButtons();
        }
    } restore{*this, acq_.ChooseFolder, acq_.NamingDialog};
    // An empty hook is left empty: a wrapper around it would look set to the acquirer and then
    // fail when called.
    if (restore.folder)
        acq_.ChooseFolder = [ask = restore.folder](std::string& folder) {
            TScopedCursor idle(crDefault);
            return ask(folder);
        };
    if (restore.naming)
        acq_.NamingDialog = [ask = restore.naming](const std::string& caption, const std::string& prompt,
                                                   const std::string& prompt2, std::string& name, std::string& number) {
            TScopedCursor idle(crDefault);
            return ask(caption, prompt, prompt2, name, number);
        };
    scanning_ = true;
    updateButtons();
    TScopedCursor busy(crHourGlass);
    const int n = acq_.Scan(device, settings);
    // Reached only when the acquirer returns, so a scan that ends in an exception adds nothing to
    // the total.
    saved_ += n;
    return n;
}

int RunCamera(tNVAcquire& acq, TComponent* owner, bool byPanel) {
    const std::vector<std::string> devices = acq.Enable(byPanel);
    if (devices.empty()) return 0;
    TNVScanWindow window(owner, acq, devices);
    window.ShowModal();
    acq.SourceDisable();
    return window.Saved();
}

}  // namespace orv
