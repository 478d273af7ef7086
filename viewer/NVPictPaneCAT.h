#pragma once
// tnvPictPaneCAT: the pane of a catalog item. It shows the catalog file in
// the catalog browser under a title bar, fills the picture area and answers
// the controller's search. A damaged catalog (cut short, or not a catalog)
// shows what could be read and says so in its title bar and the log; the
// file itself is only ever read.

#include <string>

#include "viewer/NVPictPane.h"

namespace orv {

class TStringList;
class tNVNodeListBox;
class tNVRollup;

class tnvPictPaneCAT : public tnvPictPane {
public:
    /// A hidden 640 x 480 pane filling the picture area `owner` once shown.
    tnvPictPaneCAT(tNVEnvironment* env, const std::string& name, TWinControl* owner);

    /// Reads the catalog into the browser (the file error of the browser
    /// passes on); the sizes' own width and height, when known, are the
    /// pane's size. The caption and the two size hints are not used.
    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override;
    /// Tells the controller the catalog is complete; true.
    bool Go() override;
    /// A black background and the bevel; the pane shows at its first call.
    void redraw() override;
    bool IsCatalogPane() const override { return true; }

    /// The browser's search; its new playlist item (owned by the root
    /// playlist) or none.
    tNVPlayItem* Searchfor(const TStringList& patterns);
    /// Forgets that the type selection changed.
    void ResetChanged();

    tNVRollup* TitleBar() const { return title_; }
    tNVNodeListBox* Catalog() const { return list_; }
    /// The last loaded file lacked its header or its end.
    bool Damaged() const { return damaged_; }

private:
    tNVRollup* title_ = nullptr;
    tNVNodeListBox* list_ = nullptr;
    bool damaged_ = false;
};

}  // namespace orv
