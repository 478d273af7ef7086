/*
 * Drives scanners through the SANE library: starts it, lists devices, opens one, reads and sets
 * its options by name, and turns its frames into bitmaps. ScanAll loops over ScanPicture, which
 * starts a frame, reads it with readFrame and feeds a TScanFrameAssembler until the picture is
 * complete. A TScanLibrary has to be constructed before devices are listed or opened, since its
 * constructor starts SANE. Device failures during a scan are raised as EScanner with a status and
 * a stage, while an empty feeder or a cancelled scan comes back from ScanPicture as a status.
 * cancelled_ carries the request from Cancel to the scanning loop.
 */
#include "platform/base/Scanner.h"

#include <sane/sane.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace orv {

namespace {

std::mutex libMutex;
bool libStarted = false;

// Casts the SANE status straight to TScanStatus, so the two enumerations have to keep the same
// numbers.
[[noreturn]] void fail(SANE_Status s, TScanStage stage, const std::string& what) {
    throw EScanner(TScanStatus(s), stage, what + ": " + sane_strstatus(s));
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string numberText(double v) {
    char buf[64];
    // Whole numbers print without a decimal point. Others get six significant digits, which hides
    // the rounding of fixed-point values: 215.9 comes back from SANE as about 215.899994 and
    // prints as "215.9".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

TScanLibrary::TScanLibrary() {
    std::lock_guard<std::mutex> g(libMutex);
    if (!libStarted) {
        SANE_Int version = 0;
        // No authorisation callback: a device asking for a password is
        // refused rather than given one.
        SANE_Status s = sane_init(&version, nullptr);
        if (s != SANE_STATUS_GOOD) fail(s, TScanStage::Init, "The scanner library did not start");
        // Set after sane_init has succeeded: a failed start raises, leaves the flag false and can
        // be tried again by the next object.
        libStarted = true;
        // Started once for the run: backends do not all come back whole
        // from being ended and started again in one process. Nor is it
        // ended at exit: the system takes the devices back with the process,
        // and unloading the backends first only hides what they keep.
    }
}

TScanLibrary::~TScanLibrary() = default;

std::vector<TScanDevice> TScanLibrary::Devices() {
    const SANE_Device** list = nullptr;
    std::vector<TScanDevice> out;
    // SANE owns the list and may replace it on the next call, so the strings are copied below. A
    // failure looks the same as having no devices: an empty result.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return out;
    auto text = [](const char* s) { return std::string(s ? s : ""); };
    for (int i = 0; list[i]; ++i)
        out.push_back({text(list[i]->name), text(list[i]->vendor), text(list[i]->model), text(list[i]->type)});
    return out;
}

bool IsFeederSource(const std::string& source) {
    // Backends name their sources freely, so this looks for parts of the name in small letters:
    // "ADF Duplex" and "Automatic Document Feeder" match, "Flatbed" does not.
    const std::string s = lower(source);
    return s.find("feeder") != std::string::npos || s.find("adf") != std::string::npos ||
           s.find("automatic") != std::string::npos || s.find("duplex") != std::string::npos;
}

TScanner::TScanner(const std::string& deviceName) : name_(deviceName) {
    SANE_Handle h = nullptr;
    SANE_Status s = sane_open(deviceName.c_str(), &h);
    if (s != SANE_STATUS_GOOD) fail(s, TScanStage::Open, "The scanner \"" + deviceName + "\" did not open");
    handle_ = h;
}

TScanner::~TScanner() {
    if (handle_) {
        sane_cancel(handle_);
        sane_close(handle_);
    }
}

// Gives the index of an active option, or -1. The search runs afresh for each call, because
// setting one option can switch others on or off. Groups and buttons are passed over, and an
// inactive option counts as missing.
int TScanner::findOption(const std::string& name) const {
    SANE_Int count = 0;
    // Option 0 holds the number of options, itself included, so the search starts at 1.
    if (sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD) return -1;
    for (int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
        if (d && d->name && name == d->name && d->type != SANE_TYPE_GROUP && d->type != SANE_TYPE_BUTTON)
            return SANE_OPTION_IS_ACTIVE(d->cap) ? i : -1;
    }
    return -1;
}

bool TScanner::HasOption(const std::string& name) const { return findOption(name) >= 0; }

std::string TScanner::Option(const std::string& name) const {
    const int i = findOption(name);
    if (i < 0) throw EScanner(TScanStatus::Unsupported, TScanStage::Option, "The scanner has no option \"" + name + "\".");
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    // At least one word long, so that the memcpy below stays inside, and one zero byte longer, so
    // that a string filling the whole size still ends.
    std::vector<uint8_t> buf(size_t(std::max<SANE_Int>(d->size, sizeof(SANE_Word))) + 1, 0);
    SANE_Status s = sane_control_option(handle_, i, SANE_ACTION_GET_VALUE, buf.data(), nullptr);
    if (s != SANE_STATUS_GOOD) fail(s, TScanStage::Option, "The scanner option \"" + name + "\" could not be read");
    SANE_Word w;
    std::memcpy(&w, buf.data(), sizeof w);
    switch (d->type) {
    case SANE_TYPE_STRING: return std::string(reinterpret_cast<const char*>(buf.data()));
    case SANE_TYPE_BOOL: return w ? "yes" : "no";
    case SANE_TYPE_FIXED: return numberText(SANE_UNFIX(w));
    default: return numberText(w);
    }
}

void TScanner::SetOption(const std::string& name, const std::string& value) {
    const int i = findOption(name);
    if (i < 0) throw EScanner(TScanStatus::Unsupported, TScanStage::Option, "The scanner has no option \"" + name + "\".");
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (!SANE_OPTION_IS_SETTABLE(d->cap))
        throw EScanner(TScanStatus::Inval, TScanStage::Option, "The scanner option \"" + name + "\" cannot be set.");
    const std::string bad = "The scanner option \"" + name + "\" does not take \"" + value + "\".";
    std::vector<uint8_t> buf;
    if (d->type == SANE_TYPE_STRING) {
        if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
            bool listed = false;
            for (int k = 0; d->constraint.string_list[k]; ++k) listed |= value == d->constraint.string_list[k];
            if (!listed) throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
        }
        // The size counts the closing zero: a five-letter value needs a size of 6. The buffer is
        // zeroed first, which ends the string.
        if (value.size() + 1 > size_t(d->size)) throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
        buf.assign(size_t(d->size), 0);
        std::memcpy(buf.data(), value.data(), value.size());
    } else {
        SANE_Word w = 0;
        if (d->type == SANE_TYPE_BOOL) {
            const std::string v = lower(value);
            if (v == "yes" || v == "true" || v == "1") w = SANE_TRUE;
            else if (v == "no" || v == "false" || v == "0") w = SANE_FALSE;
            else throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
        } else {
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            // end has to reach the end of the text, so "300dpi" is refused. The limit, 2147418112,
            // lies below the largest 32-bit SANE_Word, so the rounding below can't overflow it.
            if (value.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 32767.0 * 65536.0)
                throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
            if (d->type == SANE_TYPE_FIXED) {
                // Fixed values have 16 bits before the point, sign included, and 16 after it;
                // 32768 would not fit.
                if (std::fabs(v) >= 32768.0) throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
                w = SANE_FIX(v);
            } else {
                w = SANE_Word(std::lround(v));
            }
            if (d->constraint_type == SANE_CONSTRAINT_RANGE &&
                (w < d->constraint.range->min || w > d->constraint.range->max))
                throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
            if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
                const SANE_Word* l = d->constraint.word_list;
                // The first word is the length: {3, 150, 300, 600} is searched from index 1 to 3.
                if (std::find(l + 1, l + 1 + l[0], w) == l + 1 + l[0])
                    throw EScanner(TScanStatus::Inval, TScanStage::Option, bad);
            }
        }
        // Options holding several numbers take the value in each.
        const size_t n = std::max<size_t>(1, size_t(d->size) / sizeof(SANE_Word));
        // A size of 1024 bytes is 256 words, so the value is written 256 times.
        buf.resize(n * sizeof(SANE_Word));
        for (size_t k = 0; k < n; ++k) std::memcpy(buf.data() + k * sizeof w, &w, sizeof w);
    }
    SANE_Int info = 0;
    SANE_Status s = sane_control_option(handle_, i, SANE_ACTION_SET_VALUE, buf.data(), &info);
    if (s != SANE_STATUS_GOOD) fail(s, TScanStage::Option, "The scanner option \"" + name + "\" was not set");
}

std::vector<std::string> TScanner::Choices(const std::string& name) const {
    std::vector<std::string> out;
    const int i = findOption(name);
    if (i < 0) return out;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
        for (int k = 0; d->constraint.string_list[k]; ++k) out.emplace_back(d->constraint.string_list[k]);
    } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* l = d->constraint.word_list;
        for (int k = 1; k <= l[0]; ++k)
            out.push_back(numberText(d->type == SANE_TYPE_FIXED ? SANE_UNFIX(l[k]) : double(l[k])));
    }
    return out;
}

bool TScanner::Range(const std::string& name, double& min, double& max, double& step) const {
    const int i = findOption(name);
    if (i < 0) return false;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle_, i);
    if (d->constraint_type != SANE_CONSTRAINT_RANGE) return false;
    auto num = [d](SANE_Word w) { return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w); };
    min = num(d->constraint.range->min);
    max = num(d->constraint.range->max);
    // A step of 0 means that values between min and max follow no grid.
    step = num(d->constraint.range->quant);
    return true;
}

int TScanner::Resolution() const { return int(std::lround(std::strtod(Option("resolution").c_str(), nullptr))); }

void TScanner::Cancel() {
    // The flag goes first: a read that sane_cancel ends then finds it set, and if no read is
    // running, the next turn of ScanPicture's loop does.
    cancelled_ = true;
    if (handle_) sane_cancel(handle_);
}

// Stops the device like Cancel but leaves cancelled_ alone, so that a normal finish is not taken
// for a request to stop.
void TScanner::EndScan() {
    if (handle_) sane_cancel(handle_);
}

void TScanner::readFrame(const TScanFrameParams& p, std::vector<uint8_t>& bytes) {
    // Every byte kept is one the device sent; past the announced size (or
    // the largest picture) the rest is read and dropped.
    const int64_t channels = p.format == TScanFrameFormat::RGB ? 3 : 1;
    const int64_t sampleBytes = p.depth == 16 ? 2 : 1;
    int64_t limit = MaxPicturePixels * channels * sampleBytes + int64_t(std::max(p.bytesPerLine, 0));
    // 100 announced lines of 300 bytes cap the frame at 30000. An unknown height (-1) keeps the
    // limit above, which is the largest picture's samples plus one line.
    if (p.lines >= 0 && p.bytesPerLine > 0) limit = std::min<int64_t>(limit, int64_t(p.lines) * p.bytesPerLine);

    // Reads block (not every backend's non-blocking mode can be trusted); a
    // watchdog ends a scan whose device stays silent too long, which makes
    // the blocked read return.
    using clock = std::chrono::steady_clock;
    std::atomic<int64_t> lastData{clock::now().time_since_epoch().count()};
    std::atomic<bool> stalled{false};
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    const int stallMs = stallMs_;
    void* handle = handle_;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lk(m);
        while (!done) {
            // Wakes about every 100 ms, or sooner for a shorter limit, so a stall is noticed at
            // most about that much late.
            cv.wait_for(lk, std::chrono::milliseconds(std::min(stallMs, 100)));
            if (done) break;
            const auto since = clock::now() - clock::time_point(clock::duration(lastData.load()));
            if (std::chrono::duration_cast<std::chrono::milliseconds>(since).count() >= stallMs) {
                // Set before the cancel, so that the reading loop, woken by it, can already see
                // the reason.
                stalled = true;
                sane_cancel(handle);
                break;
            }
        }
    });
    // done changes under the lock, so the notification can't slip in between the watchdog's test
    // and its wait. The lock is let go before the join, or the watchdog could not wake up to
    // finish.
    auto stopWatchdog = [&] {
        {
            std::lock_guard<std::mutex> lk(m);
            done = true;
        }
        cv.notify_all();
        watchdog.join();
    };

    std::vector<uint8_t> chunk(64 * 1024);
    SANE_Status s;
    for (;;) {
        SANE_Int len = 0;
        s = sane_read(handle_, chunk.data(), SANE_Int(chunk.size()), &len);
        if (s != SANE_STATUS_GOOD) break;
        lastData = clock::now().time_since_epoch().count();
        if (cancelled_ || stalled) {
            s = SANE_STATUS_CANCELLED;
            break;
        }
        const int64_t take = std::min<int64_t>(limit - int64_t(bytes.size()), std::max<SANE_Int>(len, 0));
        if (take > 0) bytes.insert(bytes.end(), chunk.data(), chunk.data() + take);
    }
    stopWatchdog();
    if (s == SANE_STATUS_EOF && !stalled) return;
    sane_cancel(handle_);
    // Tested before the cancel case, because the watchdog's sane_cancel can make the read report a
    // cancelled scan as well.
    if (stalled) throw EScanner(TScanStatus::DeviceBusy, TScanStage::Read, "The scanner sent nothing for too long.");
    if (cancelled_ || s == SANE_STATUS_CANCELLED)
        throw EScanner(TScanStatus::Cancelled, TScanStage::Read, "The scan was cancelled.");
    fail(s, TScanStage::Read, "The scanner failed while scanning");
}

// Scans one picture, starting a frame per turn: one for grey or RGB, three when the colours come
// separately. out changes just on Good. The scan stays open after that, so a feeder can go on to
// its next page; the caller ends it with EndScan.
TScanStatus TScanner::ScanPicture(TBitmap& out) {
    TScanFrameAssembler frames;
    for (;;) {
        // Takes and clears a request that came between frames, so that it stops this picture and
        // not a later one.
        if (cancelled_.exchange(false)) {
            sane_cancel(handle_);
            return TScanStatus::Cancelled;
        }
        SANE_Status s = sane_start(handle_);
        if (s == SANE_STATUS_NO_DOCS) return TScanStatus::NoDocs;
        if (s == SANE_STATUS_CANCELLED) return TScanStatus::Cancelled;
        if (s != SANE_STATUS_GOOD) {
            sane_cancel(handle_);
            fail(s, TScanStage::Start, "The scanner did not start");
        }
        SANE_Parameters sp;
        // Asked after sane_start, since SANE promises exact values just from then on.
        s = sane_get_parameters(handle_, &sp);
        if (s != SANE_STATUS_GOOD) {
            sane_cancel(handle_);
            fail(s, TScanStage::Start, "The scanner gave no picture size");
        }
        if (sp.format > SANE_FRAME_BLUE) {
            sane_cancel(handle_);
            throw EScanner(TScanStatus::Unsupported, TScanStage::Start, "The scanner sends a kind of frame that cannot be shown.");
        }
        TScanFrameParams p;
        // Both enumerations run grey, RGB, red, green, blue from 0, which makes the cast right;
        // the test above keeps larger values out.
        p.format = TScanFrameFormat(sp.format);
        p.lastFrame = sp.last_frame;
        p.bytesPerLine = sp.bytes_per_line;
        p.pixelsPerLine = sp.pixels_per_line;
        p.lines = sp.lines;
        p.depth = sp.depth;
        std::vector<uint8_t> bytes;
        try {
            readFrame(p, bytes);
        } catch (const EScanner& e) {
            // The read has ended, so a request that stopped it is used up and must not stop the
            // next picture too.
            cancelled_ = false;
            if (e.Status() == TScanStatus::Cancelled) return TScanStatus::Cancelled;
            throw;
        }
        bool done;
        try {
            done = frames.AddFrame(p, bytes.data(), bytes.size());
        } catch (const Exception& e) {
            sane_cancel(handle_);
            throw EScanner(TScanStatus::Inval, TScanStage::Read, e.Message());
        }
        if (done) {
            TBitmap pic = frames.TakePicture();
            out = std::move(pic);
            return TScanStatus::Good;
        }
        if (p.lastFrame) {
            sane_cancel(handle_);
            throw EScanner(TScanStatus::Inval, TScanStage::Read, "The scanner ended the picture early.");
        }
    }
}

int TScanner::ScanAll(bool feeder, const std::function<bool(TBitmap&)>& picture) {
    cancelled_ = false;
    int n = 0;
    try {
        for (;;) {
            TBitmap pic;
            const TScanStatus s = ScanPicture(pic);
            // An empty feeder and a cancel end the loop alike, without an error; the caller gets
            // the number of pictures so far.
            if (s != TScanStatus::Good) break;
            // Counted before the callback, so a picture at which the callback stops is in the
            // result.
            ++n;
            if (!picture(pic) || !feeder) break;
        }
    } catch (...) {
        // Reached for errors raised by the callback too: the device's scan is ended before the
        // error goes on to the caller.
        EndScan();
        throw;
    }
    EndScan();
    return n;
}

}  // namespace orv
