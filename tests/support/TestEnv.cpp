#include "tests/support/TestEnv.h"

#include <sys/stat.h>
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

}  // namespace orvtest
