#pragma once
// Scanners and cameras through SANE. The library is started by the first
// TScanLibrary and stays started for the run (its configuration,
// SANE_CONFIG_DIR included, is read then). A TScanner is one opened device: its options
// by name (mode, resolution, source and whatever else the device offers)
// and its pictures, one at a time or from a document feeder until it runs
// empty. Everything here may block on the device; Cancel may be called from
// another thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ScanFrames.h"

namespace orv {

/// The device's answers, numbered as SANE numbers them.
enum class TScanStatus {
    Good = 0, Unsupported, Cancelled, DeviceBusy, Inval, Eof, Jammed, NoDocs, CoverOpen, IoError, NoMem,
    AccessDenied
};

/// Where in the work a device failed: the second code of a scan error.
enum class TScanStage { Init = 1, Open = 2, Option = 3, Start = 4, Read = 5 };

/// A device failure: the SANE status, the stage, and the library's text.
class EScanner : public Exception {
public:
    EScanner(TScanStatus status, TScanStage stage, const std::string& msg)
        : Exception(msg), status_(status), stage_(stage) {}
    TScanStatus Status() const { return status_; }
    TScanStage Stage() const { return stage_; }
    int Code() const { return int(status_); }
    int Detail() const { return int(stage_); }
private:
    TScanStatus status_;
    TScanStage stage_;
};

struct TScanDevice {
    std::string name;    // "test:0"
    std::string vendor;
    std::string model;
    std::string type;
};

/// Starts the SANE library when it is not started yet.
class TScanLibrary {
public:
    /// Raises EScanner when the library cannot start.
    TScanLibrary();
    ~TScanLibrary();
    TScanLibrary(const TScanLibrary&) = delete;
    TScanLibrary& operator=(const TScanLibrary&) = delete;
    /// The devices the library finds (empty when none is configured).
    std::vector<TScanDevice> Devices();
};

/// True for a source name that means a document feeder.
bool IsFeederSource(const std::string& source);

class TScanner {
public:
    /// Opens the device; raises EScanner when it cannot be opened.
    explicit TScanner(const std::string& deviceName);
    ~TScanner();
    TScanner(const TScanner&) = delete;
    TScanner& operator=(const TScanner&) = delete;

    const std::string& DeviceName() const { return name_; }

    /// Whether the device has an active option of that name.
    bool HasOption(const std::string& name) const;
    /// The option's value as text: strings as they are, numbers in decimal
    /// (fractions kept), switches "yes"/"no". Raises EScanner when missing.
    std::string Option(const std::string& name) const;
    /// Sets an option from text as Option gives it. A value the device
    /// does not list or range, an inactive or read-only option raise
    /// EScanner; the device may round a number to its own steps.
    void SetOption(const std::string& name, const std::string& value);
    /// The values a listed option allows (empty for a range or free text).
    std::vector<std::string> Choices(const std::string& name) const;
    /// A ranged number option's bounds; false when it has none.
    bool Range(const std::string& name, double& min, double& max, double& step) const;

    std::string Mode() const { return Option("mode"); }
    void SetMode(const std::string& v) { SetOption("mode", v); }
    int Resolution() const;
    void SetResolution(int dpi) { SetOption("resolution", std::to_string(dpi)); }
    std::string Source() const { return HasOption("source") ? Option("source") : std::string(); }
    void SetSource(const std::string& v) { SetOption("source", v); }

    /// The longest wait for data from the device while scanning (default
    /// 60 s); a device that stays silent longer fails with DeviceBusy at
    /// the Read stage.
    void SetStallTimeout(int ms) { stallMs_ = ms; }

    /// Scans one picture, all its frames. Good: `out` holds it. NoDocs:
    /// the feeder is empty; Cancelled: Cancel was called; `out` unchanged
    /// for both. Any other answer of the device raises EScanner, the scan
    /// is ended, and `out` is unchanged.
    TScanStatus ScanPicture(TBitmap& out);
    /// Scans pictures and hands each to `picture` (which returns false to
    /// stop): with a feeder until it is empty, otherwise one. Returns how
    /// many were handed over. A device error raises EScanner after the
    /// pictures before it were handed over; the scan is ended either way.
    int ScanAll(bool feeder, const std::function<bool(TBitmap&)>& picture);
    /// Ends the scan going on (from any thread): it returns Cancelled.
    void Cancel();
    /// Ends the scan after a finished batch, as the device expects.
    void EndScan();

private:
    int findOption(const std::string& name) const;
    void readFrame(const TScanFrameParams& p, std::vector<uint8_t>& bytes);

    TScanLibrary lib_;
    std::string name_;
    void* handle_ = nullptr;
    std::atomic<bool> cancelled_{false};
    int stallMs_ = 60000;
};

}  // namespace orv
