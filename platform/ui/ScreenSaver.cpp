/*
 * Asks the session's screen saver service over D-Bus to stay away, and withdraws the request
 * later. Hold keeps the cookie that the service returns, and Release hands it back to end that
 * request. Both go through the functions in backend_, and held_ keeps them paired, so repeating
 * Follow(true) while held, or Follow(false) while released, sends nothing.
 */
#include "platform/ui/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <utility>

namespace orv::ui {

namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

TScreenSaverInhibit::Backend sessionBus() {
    TScreenSaverInhibit::Backend b;
    b.inhibit = [](const std::string& app, const std::string& reason, uint32_t& cookie) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return false;
        QDBusInterface iface(kService, kPath, kService, bus);
        if (!iface.isValid()) return false;
        // Blocks until the service answers. An error or a reply of another type makes r invalid
        // and counts as not held.
        QDBusReply<uint> r = iface.call("Inhibit", QString::fromStdString(app), QString::fromStdString(reason));
        if (!r.isValid()) return false;
        cookie = r.value();
        return true;
    };
    b.uninhibit = [](uint32_t cookie) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        QDBusInterface iface(kService, kPath, kService, bus);
        if (iface.isValid()) iface.call("UnInhibit", static_cast<uint>(cookie));
    };
    return b;
}

}  // namespace

TScreenSaverInhibit::TScreenSaverInhibit() : backend_(sessionBus()) {}
TScreenSaverInhibit::TScreenSaverInhibit(Backend backend) : backend_(std::move(backend)) {}
TScreenSaverInhibit::~TScreenSaverInhibit() { Release(); }

bool TScreenSaverInhibit::Hold(const std::string& app, const std::string& reason) {
    // The app and reason of the first successful call stay in force until Release.
    if (held_) return true;
    uint32_t cookie = 0;
    // A failure leaves the state unchanged, so the next call tries again.
    if (backend_.inhibit && backend_.inhibit(app, reason, cookie)) {
        cookie_ = cookie;
        held_ = true;
    }
    return held_;
}

void TScreenSaverInhibit::Release() {
    if (!held_) return;
    held_ = false;
    if (backend_.uninhibit) backend_.uninhibit(cookie_);
}

void TScreenSaverInhibit::Follow(bool on, const std::string& app, const std::string& reason) {
    if (on)
        Hold(app, reason);
    else
        Release();
}

}  // namespace orv::ui
