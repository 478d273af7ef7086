#pragma once
// tNVNodeListBox: the catalog browser. It shows a catalog file's files, as
// an indented tree by folder or flat without folders, beside the list of
// the file types found with their counts; the selected types filter the
// file list. Commands make play items of the selected files and search the
// catalog by file name, handing the files to the environment's
// MakePlayItems event.
//
// Three switches are shared by every browser of the program: flat listing,
// sorting the types by name (else by count), and what "Select All" did last.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVNodes.h"
#include "controls/nvspeedBut.h"
#include "platform/base/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

namespace orv {

class tNVButtonGroup;
class tNVEnvironment;
class tNVPlayItem;
class tNVPlayList;

using tnodeevent = std::function<void(TObject* sender, const std::string& s)>;

class tNVNodeListBox : public tnvpanel {
public:
    /// Builds the browser (500 x 480) with its lists, headers, command
    /// buttons and preset filters. `owner`, when a windowed control, is also
    /// the parent. `env` is not owned and may be null (then nothing reaches
    /// an environment).
    tNVNodeListBox(tNVEnvironment* env, TComponent* owner);
    ~tNVNodeListBox() override;

    // ---- the switches all browsers share ----
    static bool FlatListing;   ///< initially on
    static bool SortByType;    ///< initially on; off sorts by count
    static bool SelectAll;     ///< initially on: what "Select All" did last

    TListBox* listbox = nullptr;    ///< the file list
    TListBox* listbox2 = nullptr;   ///< the type list
    TLabel* laba = nullptr;
    TLabel* labb = nullptr;
    TLabel* label1 = nullptr;       ///< sample row; its height is the row height
    tnvsplitter* splitter = nullptr;
    tnvsplitter* splitter2 = nullptr;  ///< never made
    TComboBox* combo1 = nullptr;
    tnvpanel* combocover = nullptr;    ///< "Find me these types of file:"
    tNVButtonGroup* conpan = nullptr;
    tNVButtonGroup* conpan3 = nullptr;
    tnvpanel *panel2 = nullptr, *panel7 = nullptr, *leftpan = nullptr, *header1 = nullptr, *header2 = nullptr;
    tNVEnvironment* environ = nullptr;
    /// The root directory of the loaded catalog.
    std::unique_ptr<tnvNodeItem> TopNode;
    /// The catalog's file types.
    std::vector<std::unique_ptr<tnvExtension>> Exts;
    /// An empty list made with the browser; not used further.
    std::unique_ptr<tNVPlayList> PL;
    /// Stored only; the browser never fires it.
    tnodeevent OnSave;

    /// The display list: one row per shown node, the node as its object.
    TStringList& MyNodes() { return nodes_; }
    /// The catalogued folder.
    const std::string& Folder() const { return folder_; }
    const std::string& FileName() const { return fileName_; }
    /// The user changed the type selection since loading.
    bool Changed() const { return changed_; }
    /// The names of the types not selected, each with its record.
    const TStringList& HiddenTypes() const { return hidden_; }
    const TStringList& PresetMasks() const { return presetMasks_; }

    /// Reads a catalog: its title, folder, file types and tree; shows every
    /// folder open. A file that cannot be read raises the file error and
    /// leaves the browser as it was.
    void LoadFromFile(const std::string& fileName);
    /// Searches the catalog's file names (lower case) for the patterns
    /// (".*" matches every file) and makes a playlist item "Playlist(m) of "
    /// + the folder's last part in the root playlist; the files found go to
    /// MakePlayItems folder by folder. Returns the new item (owned by the
    /// root playlist), or null without a root playlist.
    tNVPlayItem* Searchfor(const TStringList& patterns);
    /// Copies the display list into the file list.
    void ReDisplay();
    void ResetChanged() { changed_ = false; }
    /// The number of files the last search found.
    int LastFound() const { return lastSearchCount_; }

    /// The file-list commands: 0 list mode, 1 make play items, 2 search.
    void ConpanClick(int n);
    /// The type-list commands: 0 "Re-order", 1 "Select All".
    void Conpan3Click(int n);
    /// Takes the type list's selection into the records and the file list.
    void ApplyTypeSelection();
    /// Selects the types of preset filter `index` (an entry of combo1).
    void ChoosePreset(int index);
    /// Row heights from label1, the type list's columns from its width.
    void SetRowHeights();
    void RebuildTypeList();
    void RebuildDisplayList();

protected:
    void Resize() override;

private:
    void buildLayout();
    void fillPresets();
    void showCaptions();
    void drawFileRow(int index, const TRect& r, TOwnerDrawState state);
    void drawTypeRow(int index, const TRect& r, TOwnerDrawState state);
    void fileListClick();
    void makePlayItems(TStringList& batch, tNVPlayList* list);
    void placeCombo();

    TStringList nodes_;
    TStringList hidden_;
    TStringList presetMasks_, presetNames_;
    std::string fileName_, folder_;
    bool shiftPressed_ = false;
    bool destroying_ = false;
    bool changed_ = false;
    bool updating_ = false;
    int lastSearchCount_ = 0;
};

}  // namespace orv
