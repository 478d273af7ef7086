#pragma once
// One form holding one of each standard control of the user-interface
// layer, laid out at fixed places: shown by the stdgallery program and
// checked at pixels by the tests.

#include <string>

#include "platform/ui/Form.h"

namespace orv {
class TButton;
class TCheckBox;
class TComboBox;
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TGroupBox;
class TImage;
class TLabel;
class TListBox;
class TMainMenu;
class TMemo;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TProgressBar;
class TRadioGroup;
class TScrollBox;
class TSplitter;
class TTabSheet;
}  // namespace orv

namespace orvtest {

struct StdGallery {
    /// The file boxes start in `folder`.
    explicit StdGallery(const std::string& folder);

    orv::TForm form{nullptr};
    orv::TMainMenu* menu = nullptr;
    orv::TMenuItem* viewGrid = nullptr;  ///< a checked entry under View
    orv::TPopupMenu* popup = nullptr;    ///< opened by the right button on the image
    orv::TButton* button = nullptr;
    orv::TCheckBox* check = nullptr;
    orv::TEdit* edit = nullptr;
    orv::TComboBox* combo = nullptr;
    orv::TProgressBar* progress = nullptr;
    orv::TMemo* memo = nullptr;
    orv::TListBox* list = nullptr;
    orv::TScrollBox* scroll = nullptr;
    orv::TPanel* scrolled = nullptr;  ///< the scroll box's child, larger than it
    orv::TGroupBox* group = nullptr;
    orv::TCheckBox* groupCheck = nullptr;
    orv::TPageControl* pages = nullptr;
    orv::TTabSheet* sheets[3] = {};
    orv::TImage* image = nullptr;
    orv::TRadioGroup* radios = nullptr;
    orv::TPanel* splitHost = nullptr;
    orv::TPanel* leftPane = nullptr;
    orv::TSplitter* splitter = nullptr;
    orv::TPanel* rightPane = nullptr;
    orv::TDriveComboBox* drives = nullptr;
    orv::TDirectoryListBox* dirs = nullptr;
    orv::TFileListBox* files = nullptr;
    orv::TLabel* dirLabel = nullptr;
    orv::TLabel* label = nullptr;  ///< word-wrapped, centred vertically
};

}  // namespace orvtest
