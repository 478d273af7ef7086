/*
 * Keeps typed settings in text files and lets an object hold one key open at a time. Opening
 * parses the whole hive file into hive_, and reads are answered from that copy. Writes and deletes
 * go two ways: into the copy, so later reads see them, and into changes_, which CloseKey replays
 * on a fresh reading of the file. Key and value names are matched by their LowerCase form, while a
 * spelling is kept beside it for writing out.
 */
#include "platform/base/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Brings a key to one spelling, so that equal keys give the same section name and hive file:
// "/Software/V/A/" becomes "Software\V\A". Doubled separators inside the key stay as they are.
std::string normaliseKey(const std::string& key) {
    std::string k = key;
    for (char& c : k)
        if (c == '/') c = '\\';
    while (!k.empty() && k.front() == '\\') k.erase(k.begin());
    while (!k.empty() && k.back() == '\\') k.pop_back();
    return k;
}

// An unset or empty variable falls back to the default folder. For the machine hive only the text
// before the first colon counts, so "/a:/b" gives "/a" and ":/b" gives "/etc/xdg".
std::string configBase(HKEY root) {
    if (root == HKEY::HKEY_LOCAL_MACHINE) {
        const char* dirs = std::getenv("XDG_CONFIG_DIRS");
        std::string first = dirs ? std::string(dirs) : std::string();
        size_t colon = first.find(':');
        if (colon != std::string::npos) first = first.substr(0, colon);
        return first.empty() ? std::string("/etc/xdg") : first;
    }
    const char* home = std::getenv("XDG_CONFIG_HOME");
    if (home && *home) return home;
    return IncludeTrailingPathDelimiter(HomeDir()) + ".config";
}

// ---- the file format ----
// [Key\Path]
// "name"=sz:"text"      string (backslash escapes)
// "name"=dword:123      32-bit integer, decimal
// "name"=hex:0a,ff      binary

std::string escape(const std::string& s) {
    // The hive is read back line by line, so line breaks inside a value must not reach the file
    // raw. The loop takes unsigned bytes: a signed char of 0x80 or more would be negative, pass
    // the c < 0x20 test and index the table below zero. Bytes from 0x80 up are written unchanged.
    static const char* hex = "0123456789abcdef";
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '\\') r += "\\\\";
        else if (c == '"') r += "\\\"";
        else if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else if (c == '\t') r += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            // Two digits are written even for small values, because unescape reads exactly two:
            // byte 0x1F becomes "\x1f" and byte 1 becomes "\x01".
            r += "\\x";
            r += hex[c >> 4];
            r += hex[c & 15];
        } else r += static_cast<char>(c);
    }
    r += '"';
    return r;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses a quoted string starting at s[p] == '"'; advances p past it.
bool unescape(const std::string& s, size_t& p, std::string& out) {
    // The inverse of escape. The result is false when the closing quote is missing or an escape is
    // unknown or cut short; out may then hold part of the text, so callers drop it.
    if (p >= s.size() || s[p] != '"') return false;
    ++p;
    out.clear();
    while (p < s.size()) {
        char c = s[p++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (p >= s.size()) return false;
        char e = s[p++];
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Both hex digits must lie inside the string before s[p + 1] is read.
                if (p + 1 >= s.size()) return false;
                int a = hexDigit(s[p]), b = hexDigit(s[p + 1]);
                if (a < 0 || b < 0) return false;
                out += static_cast<char>(a * 16 + b);
                p += 2;
                break;
            }
            default: return false;
        }
    }
    return false;
}

}  // namespace

std::string TRegistry::HiveFile(HKEY root, const std::string& key) {
    std::string k = normaliseKey(key);
    std::vector<std::string> parts;
    size_t start = 0;
    // The last piece has no separator after it, so bs is set to the end and start becomes k.size()
    // + 1, which ends the loop. Empty pieces are skipped.
    while (start <= k.size()) {
        size_t bs = k.find('\\', start);
        if (bs == std::string::npos) bs = k.size();
        if (bs > start) parts.push_back(k.substr(start, bs - start));
        start = bs + 1;
    }
    std::string base = IncludeTrailingPathDelimiter(configBase(root));
    // Makes one key part usable as one file name: a part of ".." would otherwise lead to the
    // parent of the base folder.
    auto safe = [](std::string s) {
        for (char& c : s)
            if (c == '/' || c == '\0') c = '_';
        if (s == "." || s == "..") s = "_";
        return s;
    };
    // "Software\V\A\Window" has four parts and goes to V/A.conf, as does "Software\V\A". Keys with
    // fewer than three parts, or with another first part, share the one file named below.
    if (parts.size() >= 3 && SameText(parts[0], "Software"))
        return base + safe(parts[1]) + "/" + safe(parts[2]) + ".conf";
    return base + "orvinel-registry.conf";
}

TRegistry::~TRegistry() {
    // A destructor is noexcept by default, so an exception leaving it would end the program.
    // Callers that need to know whether the save worked must call CloseKey themselves.
    try {
        CloseKey();
    } catch (...) {
    }
}

void TRegistry::SetRootKey(HKEY root) {
    if (root == root_) return;
    // Closing comes before the change of root. If it throws, root_ keeps its old value, though the
    // key is closed by then.
    CloseKey();
    root_ = root;
}

bool TRegistry::readHive(const std::string& file, Hive& hive) {
    hive = Hive();
    // A missing file counts as an empty hive, which lets a first OpenKey create it. False is kept
    // for a file that exists but can't be read, so that callers don't take it for empty and
    // overwrite it.
    if (!FileExists(file)) return true;
    std::string text;
    try {
        text = ReadFileBytes(file);
    } catch (const Exception&) {
        return false;
    }
    TStringList lines;
    lines.SetText(text);
    // Points into a std::map, whose elements stay in place when further sections are added.
    Section* cur = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // Searching from the right lets a key name contain "]" itself.
            size_t close = line.rfind(']');
            if (close == std::string::npos || close < 1) {
                cur = nullptr;
                continue;
            }
            std::string name = normaliseKey(line.substr(1, close - 1));
            std::string folded = LowerCase(name);
            // A section that appears twice, even in different case, is merged into one; the first
            // one sets its place and title.
            if (!hive.sections.count(folded)) {
                hive.order.push_back(folded);
                hive.titles[folded] = name;
            }
            cur = &hive.sections[folded];
            continue;
        }
        // Values before the first header, or after a header without "]", belong to no key and are
        // passed over.
        if (!cur) continue;
        size_t p = 0;
        std::string name;
        // From here on a malformed line costs only its own value; reading goes on with the next
        // line.
        if (!unescape(line, p, name)) continue;
        if (p >= line.size() || line[p] != '=') continue;
        ++p;
        std::string rest = line.substr(p);
        Change c;
        c.name = name;
        Value& v = c.value;
        if (rest.rfind("sz:", 0) == 0) {
            size_t q = 3;
            if (!unescape(rest, q, v.s)) continue;
            v.type = TRegDataType::rdString;
        } else if (rest.rfind("dword:", 0) == 0) {
            int32_t n;
            if (!TryStrToInt(rest.substr(6), n)) continue;
            v.type = TRegDataType::rdInteger;
            v.i = n;
        } else if (rest.rfind("hex:", 0) == 0) {
            std::string h = rest.substr(4);
            bool ok = true;
            size_t q = 0;
            // Commas and blanks are skipped wherever they stand between byte pairs, so "0a,ff"
            // gives the bytes 10 and 255. Nothing after "hex:" gives an empty binary value.
            while (q < h.size()) {
                if (h[q] == ',' || h[q] == ' ') {
                    ++q;
                    continue;
                }
                // A lone or non-hex digit drops the whole value, so a reader never gets a
                // shortened one.
                if (q + 1 >= h.size() || hexDigit(h[q]) < 0 || hexDigit(h[q + 1]) < 0) {
                    ok = false;
                    break;
                }
                v.b.push_back(static_cast<uint8_t>(hexDigit(h[q]) * 16 + hexDigit(h[q + 1])));
                q += 2;
            }
            if (!ok) continue;
            v.type = TRegDataType::rdBinary;
        } else {
            continue;  // unknown type: the value is not there
        }
        // Going through apply means that a name repeated in the file keeps its first place and
        // takes the last value.
        apply(*cur, c);
    }
    return true;
}

// Makes one change and keeps the index in step with the vector; file reading, live edits and the
// replay in CloseKey share it. Erasing a name that isn't there does nothing, which matters in the
// replay, where another program may have removed it already.
void TRegistry::apply(Section& section, const Change& c) {
    const std::string folded = LowerCase(c.name);
    auto it = section.index.find(folded);
    if (it == section.index.end()) {
        if (c.erase) return;
        // The size before the append is the position the new value is about to get.
        section.index.emplace(folded, section.values.size());
        section.values.emplace_back(c.name, c.value);
        return;
    }
    if (!c.erase) {
        // Only the value is replaced; the name keeps its earlier spelling and place.
        section.values[it->second].second = c.value;
        return;
    }
    section.values.erase(section.values.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing moves each later value down by one, so the stored positions are out of date: with
    // three values, removing position 1 moves the last from 2 to 1.
    section.index.clear();
    for (size_t i = 0; i < section.values.size(); ++i) section.index.emplace(LowerCase(section.values[i].first), i);
}

std::string TRegistry::hiveText(const Hive& hive) {
    std::string text = "; Orvinel settings: typed values (sz: text, dword: integer, hex: bytes)\n";
    // Follows the order list because the sections map is sorted by folded key and would shuffle
    // the file on each save.
    for (const auto& folded : hive.order) {
        auto it = hive.sections.find(folded);
        if (it == hive.sections.end()) continue;
        auto title = hive.titles.find(folded);
        text += "[" + (title != hive.titles.end() ? title->second : folded) + "]\n";
        for (const auto& [name, v] : it->second.values) {
            text += escape(name) + "=";
            switch (v.type) {
                case TRegDataType::rdString: text += "sz:" + escape(v.s); break;
                case TRegDataType::rdInteger: text += "dword:" + std::to_string(v.i); break;
                case TRegDataType::rdBinary: {
                    text += "hex:";
                    static const char* hex = "0123456789abcdef";
                    for (size_t k = 0; k < v.b.size(); ++k) {
                        if (k) text += ',';
                        text += hex[v.b[k] >> 4];
                        text += hex[v.b[k] & 15];
                    }
                    break;
                }
                case TRegDataType::rdUnknown: break;
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}

bool TRegistry::open(const std::string& keyIn, bool write, bool canCreate) {
    // Saves and closes the previous key first, so an exception from that save leaves through here
    // before anything new is opened.
    CloseKey();
    lastError_.clear();
    std::string key = normaliseKey(keyIn);
    std::string file = HiveFile(root_, key);
    Hive hive;
    if (!readHive(file, hive)) {
        lastError_ = "the settings file " + file + " cannot be read";
        return false;
    }
    std::string folded = LowerCase(key);
    bool exists = hive.sections.count(folded) > 0;
    // A key that is simply missing leaves lastError_ empty, which tells it apart from a file or
    // folder problem.
    if (!exists && !(write && canCreate)) return false;
    // Write access is tested now, so that the caller learns of a problem here instead of at
    // CloseKey, after its writes.
    if (write) {
        std::string dir = ExtractFileDir(file);
        if (!ForceDirectories(dir) || !DirectoryWritable(dir)) {
            lastError_ = "the folder " + dir + " cannot be written";
            return false;
        }
        // Renaming a new file over the old one needs rights on the folder only, so a read-only
        // hive file has to be checked for by itself.
        if (FileExists(file) && ::access(file.c_str(), W_OK) != 0) {
            lastError_ = "the settings file " + file + " is read-only";
            return false;
        }
    }
    created_ = false;
    if (!exists) {
        hive.order.push_back(folded);
        hive.sections[folded];
        // Marks the new key for saving, so that it reaches the file even if no value is ever
        // written to it.
        dirty_ = true;
        created_ = true;
    }
    hive.titles[folded] = key;  // the key keeps the spelling it was opened with
    // The object's open state is set only after all checks have passed; a failed open leaves it
    // closed.
    hive_ = std::move(hive);
    changes_.clear();
    key_ = key;
    file_ = file;
    open_ = true;
    writable_ = write;
    return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) { return open(key, true, canCreate); }

bool TRegistry::OpenKeyReadOnly(const std::string& key) { return open(key, false, false); }

void TRegistry::CloseKey() {
    if (!open_) return;
    // The flags and the change list are cleared before any file work. If the save throws, the key
    // is already closed and a second CloseKey, or the destructor, doesn't try again.
    bool flush = writable_ && dirty_;
    open_ = false;
    dirty_ = false;
    std::vector<Change> changes = std::move(changes_);
    changes_.clear();
    if (!flush) return;
    // One save at a time per hive: under the lock the hive is read as it is
    // now and only this key's changes are replayed on it.
    const std::string lockFile = file_ + ".lock";
    // The lock sits on a file of its own because saving renames a new file over the hive; a lock
    // on the old hive file wouldn't hold back a program that opens the new one.
    int lock = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock >= 0) {
        // Blocks until another holder lets go; a signal can interrupt the wait, which is then
        // started again.
        while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // Holds the lock through reading, replaying and writing, and gives it up on each way out,
    // including the throws.
    struct Unlock {
        int fd;
        ~Unlock() {
            if (fd >= 0) ::close(fd);  // closing releases the lock
        }
    } unlock{lock};
    Hive now;
    if (!readHive(file_, now)) {
        lastError_ = "the settings file " + file_ + " cannot be read";
        throw ERegistryException("Failed to write the settings file '" + file_ + "': it cannot be read again");
    }
    const std::string folded = LowerCase(key_);
    // The section is missing when this open created it or when it was removed from the file
    // meanwhile; it is added so that the changes have a place to go.
    if (!now.sections.count(folded)) {
        if (!created_ && changes.empty()) return;
        now.order.push_back(folded);
        now.sections[folded];
    }
    now.titles[folded] = key_;
    Section& section = now.sections[folded];
    for (const Change& c : changes) apply(section, c);
    try {
        AtomicWriteFile(file_, hiveText(now));
    } catch (const Exception& e) {
        lastError_ = e.Message();
        throw ERegistryException("Failed to write the settings file '" + file_ + "': " + e.Message());
    }
    hive_ = std::move(now);
}

bool TRegistry::KeyExists(const std::string& key) {
    // A separate object does the looking, so the key open here, its unsaved changes and lastError_
    // stay untouched. It reads the file, so a key just created here isn't found until it has been
    // closed.
    TRegistry probe;
    probe.root_ = root_;
    bool ok = probe.OpenKeyReadOnly(key);
    probe.CloseKey();
    return ok;
}

// The result points into hive_ and holds only until the next write, delete, open or close. It is
// null for a closed key as well as for a missing value.
const TRegistry::Value* TRegistry::find(const std::string& name) const {
    if (!open_) return nullptr;
    auto it = hive_.sections.find(LowerCase(key_));
    if (it == hive_.sections.end()) return nullptr;
    auto at = it->second.index.find(LowerCase(name));
    return at == it->second.index.end() ? nullptr : &it->second.values[at->second].second;
}

bool TRegistry::ValueExists(const std::string& name) const { return find(name) != nullptr; }

TRegDataType TRegistry::GetDataType(const std::string& name) const {
    const Value* v = find(name);
    return v ? v->type : TRegDataType::rdUnknown;
}

void TRegistry::GetValueNames(TStringList& names) const {
    names.Clear();
    if (!open_) return;
    auto it = hive_.sections.find(LowerCase(key_));
    if (it == hive_.sections.end()) return;
    for (const auto& [n, v] : it->second.values) names.Add(n);
}

bool TRegistry::DeleteValue(const std::string& name) {
    if (!open_ || !writable_) return false;
    if (!find(name)) return false;
    Change c;
    c.name = name;
    c.erase = true;
    apply(hive_.sections[LowerCase(key_)], c);
    dirty_ = true;
    // Logged even for a value written since the open: the replay then writes it and deletes it
    // again in the same order.
    changes_.push_back(std::move(c));
    return true;
}

std::string TRegistry::ReadString(const std::string& name) const {
    const Value* v = find(name);
    if (!v) return {};
    if (v->type != TRegDataType::rdString) throw ERegistryException("Invalid data type for '" + name + "'");
    return v->s;
}

int32_t TRegistry::ReadInteger(const std::string& name) const {
    const Value* v = find(name);
    if (!v) throw ERegistryException("Failed to get data for '" + name + "'");
    if (v->type != TRegDataType::rdInteger) throw ERegistryException("Invalid data type for '" + name + "'");
    return v->i;
}

std::vector<uint8_t> TRegistry::ReadBinaryData(const std::string& name) const {
    const Value* v = find(name);
    if (!v) throw ERegistryException("Failed to get data for '" + name + "'");
    if (v->type != TRegDataType::rdBinary) throw ERegistryException("Invalid data type for '" + name + "'");
    return v->b;
}

void TRegistry::requireWritable(const std::string& name) const {
    if (!open_ || !writable_) throw ERegistryException("Failed to set data for '" + name + "'");
}

void TRegistry::put(const std::string& name, Value v) {
    // Must come first: with no key open, the apply below would change a leftover copy of the hive.
    requireWritable(name);
    Change c;
    c.name = name;
    c.value = std::move(v);
    apply(hive_.sections[LowerCase(key_)], c);
    dirty_ = true;
    // The change is moved into the log last, since apply still needs its contents. Writing 1 and
    // then 2 to a name logs both, and the replay in order ends with 2.
    changes_.push_back(std::move(c));
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    Value v;
    v.type = TRegDataType::rdString;
    v.s = value;
    put(name, std::move(v));
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
    Value v;
    v.type = TRegDataType::rdInteger;
    v.i = value;
    put(name, std::move(v));
}

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<uint8_t>& value) {
    Value v;
    v.type = TRegDataType::rdBinary;
    v.b = value;
    put(name, std::move(v));
}

}  // namespace orv
