#include "tests/support/TestEnv.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace orvtest {

namespace fs = std::filesystem;

namespace {
std::string& home() {
    static std::string h;
    return h;
}

std::string makeTemp(const char* prefix) {
    std::string base = fs::temp_directory_path().string() + "/" + prefix + "XXXXXX";
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    return buf.data();
}
}  // namespace

const std::string& TestHome() { return home(); }

void PointHomeAt(const std::string& root) {
    fs::create_directories(root);
    auto set = [&](const char* var, const std::string& sub) {
        std::string p = root + "/" + sub;
        fs::create_directories(p);
        ::setenv(var, p.c_str(), 1);
    };
    ::setenv("HOME", root.c_str(), 1);
    set("XDG_CONFIG_HOME", ".config");
    set("XDG_CONFIG_DIRS", "etc-xdg");
    set("XDG_DATA_HOME", ".local/share");
    set("XDG_CACHE_HOME", ".cache");
    // A documents folder, so the data folder lands in this home and never
    // beside the test program.
    fs::create_directories(root + "/Documents");
}

void SetUpTestHome() {
    home() = makeTemp("orvinel-test-") + "/";
    PointHomeAt(home().substr(0, home().size() - 1));
}

void TearDownTestHome() {
    if (!home().empty()) RemoveTree(home());
}

TempDir::TempDir() : path_(makeTemp("orvinel-case-")) {}

TempDir::~TempDir() { RemoveTree(path_); }

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write fixture " + path);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void RemoveTree(const std::string& path) {
    std::error_code ec;
    // Give back any rights a test took away, so the tree can go.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path.c_str(), 0700);
    fs::remove_all(path, ec);
}

bool HaveTool(const std::string& name) {
    std::string cmd = "command -v " + name + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

void WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Capture(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = ::pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

EnvGuard::~EnvGuard() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

void EnvGuard::Set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::Unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

void EnvGuard::remember(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
}

std::string UseFakeMailClient(const std::string& folder, EnvGuard& env, const std::string& record) {
    const std::string apps = folder + "/data/applications";
    fs::create_directories(apps);
    fs::create_directories(folder + "/config");
    WriteScript(folder + "/fakemail", "printf '%s\\n' \"$@\" > '" + record + "'\n");
    const std::string entry = apps + "/orvinel-fakemail.desktop";
    WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Fake mail\nExec=" + folder +
                         "/fakemail %u\nMimeType=x-scheme-handler/mailto;\n");
    WriteFile(folder + "/config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/mailto=orvinel-fakemail.desktop\n");
    env.Set("XDG_DATA_HOME", folder + "/data");
    env.Set("XDG_CONFIG_HOME", folder + "/config");
    env.Set("XDG_DATA_DIRS", folder + "/none");
    env.Set("DISPLAY", ":65");
    env.Set("PATH", "/usr/bin:/bin");
    for (const char* v : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                          "MATE_DESKTOP_SESSION_ID", "MAILER", "BROWSER", "DBUS_SESSION_BUS_ADDRESS"})
        env.Unset(v);
    return entry;
}

bool EnterPrivateMounts() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        auto put = [](const char* file, const std::string& text) {
            int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
            if (fd >= 0) ::close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");
        if (!put("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !put("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return false;
    }
    // Nothing of what follows reaches the mounts of the rest of the system.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool BindReadOnly(const std::string& folder) {
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    // A user namespace may not drop the flags the outer mount carries, so the
    // read-only remount keeps them.
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) != 0) return false;
    unsigned long keep = 0;
    if (vfs.f_flag & ST_NOSUID) keep |= MS_NOSUID;
    if (vfs.f_flag & ST_NODEV) keep |= MS_NODEV;
    if (vfs.f_flag & ST_NOEXEC) keep |= MS_NOEXEC;
    if (vfs.f_flag & ST_NOATIME) keep |= MS_NOATIME;
    if (vfs.f_flag & ST_NODIRATIME) keep |= MS_NODIRATIME;
    if (vfs.f_flag & ST_RELATIME) keep |= MS_RELATIME;
    return ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | keep, nullptr) == 0;
}

}  // namespace orvtest
