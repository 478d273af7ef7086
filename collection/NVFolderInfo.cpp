/*
 * Turns a folder path into one flat file name for its information file, and such a name back into
 * the path. Both directions rest on the same underscore escapes, so a change to one needs the same
 * change in the other. Names too long for the limit carry a hash instead and cannot be turned
 * back.
 */
#include "collection/NVFolderInfo.h"

#include <cstdint>

#include "platform/base/SysUtils.h"

namespace orv {

namespace {

constexpr std::string_view kPrefix = "dir of ";
constexpr std::string_view kExt = ".zelpd";
constexpr size_t kNameMax = 255;

// An underscore is itself escaped, so each one in the result starts a two-character code:
// "/home/a_b" becomes "__home__a_ub".
std::string encode(std::string_view folder) {
    std::string out;
    out.reserve(folder.size() + 8);
    for (char c : folder) {
        switch (c) {
            case '/': out += "__"; break;
            case '_': out += "_u"; break;
            case ':': out += "_c"; break;
            default: out += c; break;
        }
    }
    return out;
}

uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Stops at one character, so the root stays "/".
std::string NormalFolder(std::string_view folder) {
    std::string f(folder);
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// Trailing slashes go first, so "/x" and "/x/" share one name.
std::string FolderInfoName(std::string_view folderIn) {
    const std::string folder = NormalFolder(folderIn);
    std::string enc = encode(folder);
    std::string name = std::string(kPrefix) + enc + std::string(kExt);
    if (name.size() <= kNameMax) return name;
    // "_h" never occurs in a full encoding, so the shortened form is never
    // mistaken for a decodable one.
    std::string head = std::string(kPrefix) + "_h" + IntToHex(static_cast<int64_t>(fnv1a(folder)), 16) + "-";
    // The head takes 26 characters and the extension 6, leaving 223 of the encoded path. The cut
    // may split an escape, which does no harm as this form is never decoded.
    const size_t room = kNameMax - head.size() - kExt.size();
    return head + enc.substr(0, room) + std::string(kExt);
}

std::string FolderInfoFile(std::string_view dataFolder, std::string_view folder) {
    std::string d(dataFolder);
    if (!d.empty() && d.back() != '/') d += '/';
    return d + FolderInfoName(folder);
}

std::string FolderFromInfoName(std::string_view fileName) {
    const size_t at = fileName.rfind(kPrefix);
    if (at == std::string_view::npos) return {};
    std::string_view enc = fileName.substr(at + kPrefix.size());
    // The extension may be missing or in other letter case.
    if (enc.size() >= kExt.size() && SameText(enc.substr(enc.size() - kExt.size()), kExt))
        enc.remove_suffix(kExt.size());
    std::string out;
    out.reserve(enc.size());
    for (size_t i = 0; i < enc.size(); ++i) {
        const char c = enc[i];
        // An encoded name holds no plain slash, so one here means it is not such a name; the
        // answer is empty, as for an unknown or unfinished escape.
        if (c == '/') return {};
        if (c != '_') {
            out += c;
            continue;
        }
        if (i + 1 >= enc.size()) return {};
        const char n = enc[++i];
        if (n == '_') out += '/';
        else if (n == 'u') out += '_';
        else if (n == 'c') out += ':';
        else return {};
    }
    return out;
}

std::string InFolderInfoFile(std::string_view folder, std::string_view plname) {
    std::string f = NormalFolder(folder);
    // The root already ends in its slash.
    if (f != "/") f += '/';
    return f + std::string(plname);
}

std::string FolderScanMask(std::string_view pictureMask) {
    // Nothing is put between the parts, so the picture mask has to bring its own closing
    // semicolon.
    return std::string(pictureMask) + "*.mp3;" + "*.wma;//" + "*.db;";
}

}  // namespace orv
