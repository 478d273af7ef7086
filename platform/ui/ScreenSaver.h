#pragma once
// Keeps the desktop's screen saver away while held: an inhibit of the
// session's org.freedesktop.ScreenSaver service, taken by Hold and given
// back by Release (and by the destructor). Without a session bus or that
// service it does nothing and says so through Held().

#include <cstdint>
#include <functional>
#include <string>

namespace orv::ui {

class TScreenSaverInhibit {
public:
    /// The calls to the service; tests put their own in.
    struct Backend {
        std::function<bool(const std::string& app, const std::string& reason, uint32_t& cookie)> inhibit;
        std::function<void(uint32_t cookie)> uninhibit;
    };
    /// Over the session bus.
    TScreenSaverInhibit();
    explicit TScreenSaverInhibit(Backend backend);
    ~TScreenSaverInhibit();
    TScreenSaverInhibit(const TScreenSaverInhibit&) = delete;
    TScreenSaverInhibit& operator=(const TScreenSaverInhibit&) = delete;

    /// Takes the inhibit unless it is held; true when it is held afterwards.
    bool Hold(const std::string& app, const std::string& reason);
    void Release();
    /// Holds while `on`, releases otherwise.
    void Follow(bool on, const std::string& app, const std::string& reason);
    bool Held() const { return held_; }

private:
    Backend backend_;
    uint32_t cookie_ = 0;
    bool held_ = false;
};

}  // namespace orv::ui
