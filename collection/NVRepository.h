#pragma once
// tNVRepository: the item store. Every item names a store; through it the
// item's file is fetched, saved, written in another picture format or
// deleted, and playlists are read from and written to their record files.
// One store exists per store name, kept in the environment's ARepList with
// the store attached; "General" is the ordinary store whose items' files are
// plain paths on disk.
//
// Every write goes to a temporary file beside the target that is renamed
// over it only when it is whole, so a failed save leaves the user's file as
// it was; a failure is told to the user and reported as false.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Object.h"

namespace orv {

class TBitmap;
class TStringList;
class tNVEnvironment;
class tNVPWord;
class tNVPlayItem;
class tNVPlayList;

/// What the open dialog of LocateFile is asked and answers.
struct tNVLocateRequest {
    std::string Title;
    std::string Filter;
    std::string InitialDir;
    std::string FileName;  ///< in: the missing file; out: the chosen one
};

class tNVRepository : public TObject {
public:
    explicit tNVRepository(tNVEnvironment* env);
    ~tNVRepository() override;

    // ---- fields ----
    std::string Name;
    int64_t FileSize = 0;
    std::unique_ptr<tNVPWord> KeyHolder;  ///< the store's key object; owned
    bool Found = false;
    int FileAttributes = 0;
    TStringList* MasterKeyWords = nullptr;  ///< not owned
    TStringList* GroupKeyWords = nullptr;   ///< not owned
    TObject* KeyGroupObjects = nullptr;     ///< not owned
    tNVEnvironment* Environment = nullptr;
    std::string FetchedPath;

    /// The open dialog of LocateFile (the user interface installs it): true
    /// with the chosen file on OK. Without one, nothing is asked and the
    /// file stays missing.
    static std::function<bool(tNVLocateRequest&)> OpenDialog;

    // ---- virtual operations, in slot order ----
    /// Asks for an image file name; "" when cancelled.
    virtual std::string SaveImageAs(const std::string& extension, const std::string& suggestedName);
    /// The file a save of `fileName` in the format of `extension` writes:
    /// the name itself when it already has that format's extension in any
    /// case, else the name with the format's extension (".jpeg" is written
    /// as ".jpg"); empty for a format the store does not write.
    static std::string SavedFileName(const std::string& fileName, const std::string& extension);
    /// Writes the bitmap as the item's file in the format of the extension;
    /// false when nothing was written.
    virtual bool SaveJpeg(tNVPlayItem& item, const TBitmap& bitmap, const std::string& extension);
    /// Saves the list to the file (asking when the name is empty); true only
    /// when the file was written.
    virtual bool SavePL(const std::string& fileName, tNVPlayList& list);
    virtual bool Open(const std::string& name);
    virtual bool Additem(tNVPlayItem& item);
    /// Finds the item's file (asking the user where a missing one is); true
    /// with `outPath` set when found.
    virtual bool FetchAsFile(const std::string& fileName, const std::string& extension, std::string& outPath);
    /// Deletes a file: to the trash with `userecyclebin`, else plainly.
    virtual bool Delete(const std::string& fileName);
    /// Writes the bytes to the file and tells the user; true when all were written.
    virtual bool SaveBuffer(const std::string& fileName, const std::string& buffer);
    /// Saves a text (asking for a real name for a temporary file); the name
    /// used, "" when nothing was written.
    virtual std::string SaveText(tNVPlayItem& item, const std::string& fileName, const std::string& text);
    /// Saves the item's owner list when asked; false.
    virtual bool SaveInfo(tNVPlayItem& item, bool saveList);

    // ---- record files ----
    /// Reads a record file into the list; false when the file is missing
    /// or cannot be read.
    bool ReadPL(const std::string& fileName, tNVPlayList& list);
    /// Appends the list's records to `lines` (see the record format).
    void WriteList(tNVPlayList& list, TStringList& lines, const std::string& category, const std::string& path);
    /// Asks for a missing file; the chosen name, or `fileName` on cancel.
    std::string LocateFile(const std::string& fileName, const std::string& extension);
};

/// Frees every store of the environment's ARepList and empties the list
/// (the list does not own them); call before the environment goes.
void FreeStores(tNVEnvironment& env);

/// The store class every store name opens.
class tNVRepositoryTable : public tNVRepository {
public:
    using tNVRepository::tNVRepository;
};

}  // namespace orv
