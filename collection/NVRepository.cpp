/*
 * Moves items and playlists between memory and disk, asking the user through dialogs where a name
 * is needed. A store registers itself in the environment's ARepList on Open and takes itself out
 * again when destroyed, so the environment must outlive it. Pictures are encoded by SaveJpeg
 * according to their extension, and the item is given its new format only after the write
 * succeeded. Playlists go through SavePL, which settles the file name, and WriteList, which builds
 * the record lines; the two call each other for nested lists, so a sub-list's file is written
 * before its parent's.
 */
#include "collection/NVRepository.h"
#include "collection/nvText.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "imaging/Bmp2Tiff.h"
#include "imaging/NVExif.h"
#include "imaging/PngUnit.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/FindFiles.h"
#include "platform/base/Format.h"
#include "platform/base/Graphic.h"
#include "platform/base/Progress.h"
#include "platform/base/Streams.h"
#include "platform/base/StringList.h"
#include "platform/base/Trash.h"

namespace orv {

std::function<bool(tNVLocateRequest&)> tNVRepository::OpenDialog;

namespace {

// Changes only A to Z, whatever the locale; bytes of non-ASCII characters pass through untouched.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

/// The name without folder and extension.
std::string BareName(const std::string& path) {
    std::string n = ExtractFileName(path);
    return n.substr(0, n.size() - ExtractFileExt(n).size());
}

int Attributes(const std::string& path, const struct stat& st) {
    int a = 0;
    if (S_ISDIR(st.st_mode)) a |= faDirectory;
    else a |= faArchive;
    // Asks whether this process may write the file rather than reading the mode bits, so ownership
    // and read-only mounts count too.
    if (::access(path.c_str(), W_OK) != 0) a |= faReadOnly;
    if (!ExtractFileName(path).empty() && ExtractFileName(path)[0] == '.') a |= faHidden;
    return a;
}

// The order must match the filter string in SaveImageAs, which uses the dialog's filter index to
// pick from this table.
const char* const kPictureExtensions[] = {".bmp", ".gif", ".jpg", ".png", ".tif"};

}  // namespace

tNVRepository::tNVRepository(tNVEnvironment* env) : KeyHolder(std::make_unique<tNVPWord>()), Environment(env) {}

tNVRepository::~tNVRepository() {
    if (!Environment) return;
    TStringList& stores = Environment->ARepList;
    // Runs backwards because each Delete shifts the later entries down; a store registered under
    // several names loses all of its entries.
    for (int i = stores.Count() - 1; i >= 0; --i)
        if (stores.Objects(i) == this) stores.Delete(i);
}

void FreeStores(tNVEnvironment& env) {
    while (env.ARepList.Count() > 0) {
        TObject* o = env.ARepList.Objects(env.ARepList.Count() - 1);
        // The entry goes before the object does. If the same store is listed more than once, its
        // destructor removes the remaining entries, so it is not deleted twice; the loop therefore
        // asks for Count afresh each time round.
        env.ARepList.Delete(env.ARepList.Count() - 1);
        delete o;
    }
}

bool tNVRepository::Open(const std::string& name) {
    if (Environment) {
        Environment->ARepList.AddObject(name, this);
        MasterKeyWords = &Environment->AMasterKeyWords;
        GroupKeyWords = &Environment->AGroupKeyWords;
    }
    Name = name;
    return true;
}

bool tNVRepository::Additem(tNVPlayItem& item) {
    item.FileName.clear();
    item.FirstFileName.clear();
    return true;
}

// ---------------------------------------------------------------- fetching

std::string tNVRepository::LocateFile(const std::string& fileName, const std::string& extension) {
    tNVLocateRequest r;
    r.Title = "Where is " + ExtractFileName(fileName) + "???";
    r.Filter = extension + "|*" + extension + "|all|*.*;";
    r.InitialDir = ExtractFilePath(fileName);
    r.FileName = fileName;
    // A slide show never stops to ask where a file went.
    if (Environment && Environment->Autorun) return fileName;
    if (OpenDialog) {
        if (OpenDialog(r) && !r.FileName.empty()) return r.FileName;
        return fileName;
    }
    TOpenDialogOptions opts;
    opts.title = r.Title;
    opts.filter = r.Filter;
    opts.initialDir = r.InitialDir;
    opts.fileName = ExtractFileName(fileName);
    if (Dialogs().OpenDialog(opts) && !opts.fileName.empty()) return opts.fileName;
    return fileName;
}

bool tNVRepository::FetchAsFile(const std::string& fileName, const std::string& extension, std::string& outPath) {
    outPath.clear();
    // Cleared first so that a failed fetch does not show the previous file's result. FetchedPath
    // and FileAttributes are not reset here and still describe an earlier fetch after a failure.
    Found = false;
    FileSize = 0;
    if (fileName.empty()) return false;
    std::string f = fileName;
    if (!FileExists(f)) {
        f = LocateFile(f, extension);
        if (!FileExists(f)) return false;
    }
    FetchedPath = f;
    outPath = f;
    // CheckFile's answer decides which way the size is recorded. Zero means the size is taken from
    // disk; any other value is reused, so a held value of 5000 gives a FileSize of -5000 and is
    // passed on to Addfile unchanged.
    int held = Environment ? Environment->CheckFile(f) : 0;
    if (held != 0) {
        // Another shown item holds the file: a negative size says so.
        FileSize = -static_cast<int64_t>(std::abs(static_cast<int64_t>(held)));
        Environment->Addfile(f, held);
    } else {
        struct stat st{};
        if (::stat(f.c_str(), &st) == 0) {
            FileSize = st.st_size;
            FileAttributes = Attributes(f, st);
        }
        // The reference list keeps 32-bit values: a huge file is kept as the
        // largest one, never as a negative number.
        if (Environment) Environment->Addfile(f, static_cast<int>(std::min<int64_t>(FileSize, INT_MAX)));
    }
    Found = true;
    return true;
}

// ---------------------------------------------------------------- deleting

bool tNVRepository::Delete(const std::string& fileName) {
    if (Environment && Environment->userecyclebin) {
        TTrashResult r = MoveToTrash(fileName);
        // A failed move to the trash is reported and ends there; it does not fall back to deleting
        // the file for good.
        if (!r.Ok) Environment->Diag(r.Error);
        return r.Ok;
    }
    return DeleteFile(fileName);
}

// ---------------------------------------------------------------- saving

bool tNVRepository::SaveInfo(tNVPlayItem& item, bool saveList) {
    // Errors from saving the list are swallowed, and the result is false in every case, so callers
    // cannot learn from it whether the list was saved.
    if (saveList && item.OwnerList) {
        try {
            item.OwnerList->SavePL();
        } catch (...) {
        }
    }
    return false;
}

std::string tNVRepository::SaveText(tNVPlayItem& item, const std::string& fileName, const std::string& text) {
    std::string f = fileName;
    // A name containing "tempczz" marks a temporary file, for which a real name is requested. An
    // item name with the same mark is not offered as a suggestion. Without an environment nobody
    // can be asked, so f becomes empty and nothing is written.
    if (f.find("tempczz") != std::string::npos) {
        std::string suggested = item.Name.find("tempczz") != std::string::npos ? std::string() : item.Name;
        const std::string& ext = item.Extension;
        f = Environment ? Environment->MakeARealFile("Save file as?", suggested, ext + "  file|*" + ext + ";", ext,
                                                     ext, ext)
                        : std::string();
        if (!f.empty()) item.FileName = f;
    }
    if (f.empty()) return std::string();
    try {
        TStringList lines;
        lines.SetText(text);
        lines.SaveToFile(f);
    } catch (const std::exception& e) {
        ShowMessage("Can't save " + f + "\n" + e.what());
        return std::string();
    }
    return f;
}

bool tNVRepository::SaveBuffer(const std::string& fileName, const std::string& buffer) {
    if (fileName.empty()) return false;
    try {
        AtomicWriteFile(fileName, buffer);
    } catch (const std::exception&) {
        // Nothing reached the file: the old one is whole.
        ShowMessage(Format("only %d out of %d bytes written", {0, static_cast<int>(buffer.size())}));
        return false;
    }
    ShowMessage("done");
    return true;
}

std::string tNVRepository::SaveImageAs(const std::string& extension, const std::string& suggestedName) {
    std::string e = LowerAscii(extension);
    if (e == ".jpeg") e = ".jpg";
    TSaveDialogOptions o;
    o.title = "Save image as";
    o.filter = "bmp  (*.bmp)|*.bmp|gif  (*.gif)|*.gif|jpg  (*.jpg)|*.jpg|png  (*.png)|*.png|tif  (*.tif)|*.tif";
    o.filterIndex = 1;
    // Filter indexes start at 1, so ".png", at position 3 of the table, selects filter 4. An
    // extension not in the table leaves the first filter, bmp, selected.
    for (int i = 0; i < 5; ++i)
        if (e == kPictureExtensions[i]) o.filterIndex = i + 1;
    o.initialDir = Environment ? Environment->initialdir : std::string();
    o.fileName = suggestedName;
    o.overwritePrompt = true;
    if (!Dialogs().SaveDialog(o)) return std::string();
    if (Environment) Environment->AddRecentFolder(ExtractFilePath(o.fileName));
    // The chosen filter wins over a typed extension: "a.png" saved with the jpg filter comes back
    // as "a.jpg". A filter index outside 1 to 5 leaves the name as the dialog gave it.
    if (o.filterIndex >= 1 && o.filterIndex <= 5) return ChangeFileExt(o.fileName, kPictureExtensions[o.filterIndex - 1]);
    return o.fileName;
}

std::string tNVRepository::SavedFileName(const std::string& fileName, const std::string& extension) {
    std::string e = LowerAscii(extension);
    // Accepts the extension with or without its dot. "PHOTO.JPG" with "jpeg" stays "PHOTO.JPG",
    // because its extension matches apart from case, while "a.bmp" with "png" becomes "a.png".
    if (!e.empty() && e[0] != '.') e = "." + e;
    if (e == ".jpeg") e = ".jpg";
    static const char* const known[] = {".jpg", ".gif", ".tif", ".png", ".bmp"};
    if (std::find(std::begin(known), std::end(known), e) == std::end(known)) return std::string();
    return LowerAscii(ExtractFileExt(fileName)) == e ? fileName : ChangeFileExt(fileName, e);
}

bool tNVRepository::SaveJpeg(tNVPlayItem& item, const TBitmap& bitmap, const std::string& extension) {
    std::string e = LowerAscii(extension);
    if (e == ".jpeg") e = ".jpg";
    // The old file is never deleted first: the new one is written beside it
    // and renamed over it only when whole.
    std::string oldFile = item.FileName;
    // An extension outside this list cannot be written as it is. Clearing the file name forces the
    // dialog below, with jpg preselected, instead of silently putting another format into the
    // item's file.
    static const char* const known[] = {".jpg", ".gif", ".tif", ".png", ".bmp"};
    if (std::find(std::begin(known), std::end(known), e) == std::end(known)) {
        e = ".jpg";
        item.FileName.clear();
    }
    if (item.FileName.empty()) {
        std::string chosen = SaveImageAs(e, item.Name);
        if (chosen.empty()) {
            item.FileName = oldFile;  // cancelled: the item keeps its file
            return false;
        }
        item.FileName = chosen;
        // From here on the format follows the name the user chose, not the extension that was
        // passed in.
        e = LowerAscii(ExtractFileExt(chosen));
        if (e == ".jpeg") e = ".jpg";
    }
    std::string canonical;
    if (e == ".jpg" || e == "jpg" || e == "jpeg") canonical = ".jpg";
    else if (e == ".gif") canonical = ".gif";
    else if (e == ".tif") canonical = ".tif";
    else if (e == ".png") canonical = ".png";
    else if (e == ".bmp") canonical = ".bmp";
    else return false;
    // A file already of that format keeps its name as it is spelt (".JPG").
    std::string target = SavedFileName(item.FileName, canonical);
    try {
        if (canonical == ".jpg") {
            TJPEGImage jpg;
            // The configured quality is forced into 1 to 100 before it is narrowed to a byte;
            // without an environment 85 is used.
            int q = Environment ? std::clamp(Environment->compressionquality, 1, 100) : 85;
            jpg.CompressionQuality = static_cast<uint8_t>(q);
            jpg.AssignBitmap(bitmap);
            jpg.CompressionQuality = static_cast<uint8_t>(q);
            // With metadata present, WriteEXIFJpeg writes the target itself, so SaveToFile is
            // called only on the other branch.
            if (item.HasMetaData && item.MetaData) {
                if (item.MetaData->Exif) item.MetaData->Exif->WriteThruString("Software", "Orvinel-v5.9d");
                item.MetaData->WriteEXIFJpeg(jpg, target, true);
            } else {
                jpg.SaveToFile(target);
            }
        } else if (canonical == ".tif") {
            if (bitmap.Empty()) throw EInvalidGraphic("The picture is empty");
            // The picture is encoded completely in memory first. A writer that fails throws before
            // AtomicWriteFile is reached, so the target is not touched. The PNG branch works the
            // same way.
            TMemoryStream m;
            if (!WriteTiffStream(m, bitmap)) throw EWriteError("The TIFF writer failed");
            AtomicWriteFile(target, m.AsString());
        } else if (canonical == ".png") {
            TMemoryStream m;
            if (!SavePNGStream(bitmap, m, clNone)) throw EWriteError("The PNG writer failed");
            AtomicWriteFile(target, m.AsString());
        } else {
            // GIF and BMP through the picture classes registered for them.
            const TFileFormat* format = FindFileFormat(canonical);
            // A format with no registered class ends in the handler below like any other write
            // error, so the user sees the message.
            if (!format || !format->Make) throw EInvalidGraphic("No writer for " + canonical + " pictures");
            std::unique_ptr<TGraphic> g = format->Make();
            g->AssignBitmap(bitmap);
            g->SaveToFile(target);
        }
    } catch (const std::exception& ex) {
        ShowMessage("Can't save " + target + "\n" + ex.what());
        // Undoes a name picked in the dialog, so that the item still points at the file it had. An
        // item that had no file before keeps the new name.
        if (item.FileName != oldFile && !oldFile.empty()) item.FileName = oldFile;
        return false;
    }
    item.Extension = canonical;
    item.FileName = target;
    if (item.Name.empty()) item.Name = BareName(target);
    // The item's old file in another format gives way to the new one, now
    // that the new one is whole.
    if (!oldFile.empty() && oldFile != target && FileExists(oldFile) && ChangeFileExt(oldFile, canonical) == target) {
        // A leftover old file is only noted in diagnostics; the save itself has succeeded and
        // still returns true.
        if (!DeleteFile(oldFile) && Environment) Environment->Diag("cannot delete " + oldFile);
    }
    return true;
}

// ---------------------------------------------------------------- record files

bool tNVRepository::ReadPL(const std::string& fileName, tNVPlayList& list) {
    if (!FileExists(fileName)) return false;
    TStringList lines;
    try {
        lines.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        ShowMessage("Can't read playlist " + fileName + "\n" + e.what());
        return false;
    }
    // The panel is optional. Without a MakeProgressPanel service the reader is handed a null
    // pointer.
    std::unique_ptr<IProgress> panel;
    if (PlayItemServices().MakeProgressPanel)
        panel = PlayItemServices().MakeProgressPanel("reading playlist " + fileName, lines.Count());
    list.ReadInTheRecords(lines, panel.get(), "General", 0);
    return true;
}

namespace {

/// A list's name as a file name: no folder separators, no colons.
std::string SuggestedListName(const std::string& name) {
    std::string s = name;
    for (char& c : s) {
        // For example "A:B/C" becomes "A B_C".
        if (c == ':') c = ' ';
        else if (c == '\\' || c == '/') c = '_';
    }
    return s;
}

}  // namespace

bool tNVRepository::SavePL(const std::string& fileName, tNVPlayList& list) {
    tNVEnvironment* env = Environment;
    std::string f = fileName;
    // Only an empty name leads through the questions below. A call with a name writes at once,
    // which is how WriteList saves nested lists without a prompt for each.
    if (f.empty()) {
        if (list.OwnerItem && list.OwnerItem->Name == "hitempczz") return false;
        // With dontnag set, the list is marked as changed and left unsaved without any dialog. A
        // list set to sqNeverAsk passes this test, because for it the question has already been
        // settled.
        if (env && env->dontnag && list.SaveQuestion != tNVPlayList::sqNeverAsk) {
            list.SaveQuestion = tNVPlayList::sqChanged;
            return false;
        }
        bool closing = env && env->closing;
        // Closing overrides an earlier wish not to be asked, since it is the last chance to keep
        // the changes.
        if (list.StoppedAsking() && !closing) return false;
        TSaveDialogOptions o;
        o.title = "Save PlayList \"" + list.Name + "\" ???";
        o.filter = "PlayList (*.zelpl)|*.zelpl";
        o.initialDir = env ? env->initialdir : std::string();
        o.fileName = SuggestedListName(list.Name);
        o.overwritePrompt = true;
        bool yes = true;
        // A list set to sqNeverAsk skips the yes/no question and goes straight to the file dialog.
        if (list.SaveQuestion != tNVPlayList::sqNeverAsk) {
            std::string named = "(\"" + list.Name + "\")";
            std::string q;
            if (closing)
                q = "Before closing, would you like to save the changes you made to the playlist " + named + " ??";
            else if (list.SaveQuestion < tNVPlayList::sqChanged)
                q = "Making a new playlist " + named + ". Would you like to save it??";
            else
                q = "Would you like to save your changes to playlist " + named + " ??";
            q += "\r\n\r\n(You can stop this message in future by setting the \"customise\" options.)";
            yes = MessageDlg(q, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
        }
        if (yes && Dialogs().SaveDialog(o)) {
            f = ChangeFileExt(o.fileName, ".zelpl");
        } else {
            // Answering no and cancelling the file dialog count alike. The state moves up one step
            // per refusal and stops at sqDeclinedTwice.
            if (list.SaveQuestion < tNVPlayList::sqDeclinedTwice) ++list.SaveQuestion;
            return false;
        }
        if (f.empty()) return false;
        // The dialog offers .zelpl only, so a folder list has its extension switched to .zelpd
        // here.
        f = ChangeFileExt(f, list.IsFolderList() ? ".zelpd" : ".zelpl");
        // The owner item takes over the chosen file, so that a record of it written later names
        // that file. "/l/Trip.zelpl" gives the item the name "Trip" and the full path in both file
        // name fields.
        if (list.OwnerItem) {
            list.OwnerItem->Name = BareName(f);
            list.OwnerItem->FileName = f;
            list.OwnerItem->FirstFileName = f;
        }
    }
    try {
        TStringList lines;
        // All lines are collected before the file is opened for writing, so an exception while
        // building them leaves this list's file alone. Files of nested lists may already have been
        // written by then.
        WriteList(list, lines, "General", f);
        lines.SaveToFile(f);
    } catch (const std::exception& e) {
        ShowMessage("Can't save playlist " + f + "\n" + e.what());
        return false;
    }
    // Set only after a successful write, so a failed save leaves the list marked as changed.
    // ReadFlag also tells WriteList that memory and file agree, which lets a list that is later
    // empty be written.
    list.Changed = false;
    list.ReadFlag = true;
    return true;
}

void tNVRepository::WriteList(tNVPlayList& list, TStringList& lines, const std::string& category,
                              const std::string& path) {
    // A folder list starts with its folder. Line breaks are escaped because one record line must
    // stay one line.
    if (list.IsFolderList()) lines.Add(std::string(1, char(mtFolder)) + nvText::EscapeLineBreaks(list.Folder));
    // Walks its own copy of the pointers, so items added or reordered in the list while sub-lists
    // are being saved do not upset the loop.
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(list.Items())) {
        if (item->TypeTag == "t/n") continue;
        if (item->TypeTag == "pl" && item->SubList && !item->SubList->Embedded) {
            // A folder list inside a folder list gets neither a record nor a file from here.
            if (list.IsFolderList() && item->SubList->IsFolderList()) continue;
            bool hadNoName = item->FileName.empty();
            // A nameless sub-list is placed beside its parent: with path "/l/Main.zelpl" and item
            // name "A/B" the candidate is "/l/A_B.zelpl". An embedded parent passes an empty path,
            // so there is no folder to use and the sub-list is embedded as well. Refusing to
            // overwrite has the same effect, because the file name stays empty.
            if (hadNoName && !path.empty()) {
                std::string candidate =
                    ExtractFilePath(path) + ChangeFileExt(SuggestedListName(item->Name.empty() ? "playlist" : item->Name),
                                                          ".zelpl");
                if (FileExists(candidate)) {
                    if (MessageDlg("Playlist " + candidate + "exists. Do you want to overwrite it?",
                                   TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
                        item->FileName = candidate;
                } else {
                    item->FileName = candidate;
                }
            }
            if (hadNoName) item->SubList->SaveQuestion = tNVPlayList::sqNeverAsk;
            if (item->FileName.empty()) {
                // No file of its own: the sub-list goes inline, so it is
                // neither lost nor read into its siblings.
                item->SubList->Embedded = true;
            } else if (!(item->SubList->IsFolderList() && !item->SubList->Scanned)) {
                // A sub-list whose file was never read holds nothing yet:
                // writing it would empty its file.
                tNVPlayList& sub = *item->SubList;
                // All conditions must hold before a write is skipped. A list the user emptied has
                // Changed set and is still written, and one that has only just been given its file
                // is written even if it is empty.
                bool unread = !hadNoName && !sub.ReadFlag && !sub.Changed && sub.Count() == 0 &&
                              FileExists(item->FileName);
                if (!unread) SavePL(item->FileName, sub);
            }
        }
        // Built after the sub-list was dealt with, because the steps above may have given the item
        // a file name or made its list embedded, and the record has to show that.
        tNVMetaData meta(Environment, category);
        meta.ItemToMeta(*item);
        // The folder is already in the list's first record, so "/pics/a.jpg" is stored as "a.jpg".
        // This comes before EncryptMeta, which must work on the final name. Nested playlists keep
        // their full path.
        if (list.IsFolderList() && item->TypeTag != "pl") meta.FileName = ExtractFileName(meta.FileName);
        meta.EncryptMeta(KeyRing());
        meta.MetaToSlist(lines);
        // An embedded list's records follow its own directly and close with an end mark. An item
        // without a SubList still gets that mark, or the parent's end mark would be taken for the
        // child's.
        if (meta.OpensEmbeddedList()) {
            if (item->SubList)
                WriteList(*item->SubList, lines, category, std::string());
            else
                lines.Add(std::string(1, char(mtListEnd)));
        }
    }
    // Each list closes itself, the outermost too. Items x and P, with y embedded in P, give the
    // records x, P, y, end, end.
    lines.Add(std::string(1, char(mtListEnd)));
}

}  // namespace orv
