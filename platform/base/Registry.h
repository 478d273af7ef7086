#pragma once
// TRegistry: the settings store. Each hive is one file in our own typed INI
// format; a value keeps its type (string, integer, binary), and reading it as
// another type raises ERegistryException, as the Windows registry does.
//
//   machine hive: <first of $XDG_CONFIG_DIRS, default /etc/xdg>/<Vendor>/<App>.conf
//   user hive:    <$XDG_CONFIG_HOME, default ~/.config>/<Vendor>/<App>.conf
//
// for a key "Software\<Vendor>\<App>[\...]"; keys are the file's sections.
// Changes are written when the key is closed: under a lock on the hive (a
// lock file beside it), the hive is read again and only the values this key
// wrote or deleted are replaced, so what another program saved meanwhile
// survives; the new hive goes through a temporary file renamed over it.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

class TStringList;

enum class HKEY { HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER };
enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class TRegistry : public TObject {
public:
    TRegistry() = default;
    ~TRegistry() override;  ///< closes the key; a failed write is dropped
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return root_; }
    /// Changing the root closes an open key.
    void SetRootKey(HKEY root);

    /// Opens `key` for reading and writing; with `canCreate` a missing key is
    /// made. False when the key is missing (and not to be made) or the hive
    /// cannot be written.
    bool OpenKey(const std::string& key, bool canCreate);
    /// Opens an existing key for querying only; false when it is missing.
    bool OpenKeyReadOnly(const std::string& key);
    /// Writes pending changes and closes the key. Raises ERegistryException
    /// when the hive file cannot be written (the old file stays whole).
    void CloseKey();
    bool KeyExists(const std::string& key);
    const std::string& CurrentPath() const { return key_; }

    bool ValueExists(const std::string& name) const;
    TRegDataType GetDataType(const std::string& name) const;
    void GetValueNames(TStringList& names) const;
    bool DeleteValue(const std::string& name);

    /// A missing value reads as ""; a value of another type raises.
    std::string ReadString(const std::string& name) const;
    /// A missing value or one of another type raises.
    int32_t ReadInteger(const std::string& name) const;
    bool ReadBool(const std::string& name) const { return ReadInteger(name) != 0; }
    /// A missing value or one of another type raises.
    std::vector<uint8_t> ReadBinaryData(const std::string& name) const;

    /// Writing without an open writable key raises ERegistryException.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, int32_t value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    void WriteBinaryData(const std::string& name, const std::vector<uint8_t>& value);

    /// The hive file that holds `key` under `root`.
    static std::string HiveFile(HKEY root, const std::string& key);
    /// Why the last OpenKey or CloseKey failed ("" after a success).
    const std::string& LastError() const { return lastError_; }

private:
    struct Value {
        TRegDataType type = TRegDataType::rdUnknown;
        std::string s;
        int32_t i = 0;
        std::vector<uint8_t> b;
    };
    /// One key's values in file order, with an index by folded name.
    struct Section {
        std::vector<std::pair<std::string, Value>> values;
        std::unordered_map<std::string, size_t> index;
    };
    struct Hive {
        std::map<std::string, Section> sections;  // by folded key
        std::vector<std::string> order;           // section order as read
        std::map<std::string, std::string> titles;  // each key as spelled in the file
    };
    /// A value this key wrote (or deleted, `erase`), replayed on the hive as
    /// it is when the key closes.
    struct Change {
        std::string name;
        bool erase = false;
        Value value;
    };
    static bool readHive(const std::string& file, Hive& hive);
    static void apply(Section& section, const Change& c);
    static std::string hiveText(const Hive& hive);
    const Value* find(const std::string& name) const;
    bool open(const std::string& key, bool write, bool canCreate);
    void requireWritable(const std::string& name) const;
    void put(const std::string& name, Value v);

    HKEY root_ = HKEY::HKEY_CURRENT_USER;
    bool open_ = false;
    bool writable_ = false;
    bool dirty_ = false;
    bool created_ = false;  // the key was made by this open
    std::string key_;
    std::string file_;
    std::string lastError_;
    Hive hive_;                   // the whole hive file as read, with our changes
    std::vector<Change> changes_;  // in the order made
};

}  // namespace orv
