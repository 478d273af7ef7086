#pragma once
// tNVDiagBox: the diagnostics window. A small resizable panel titled
// "Diagnostics" showing the most recent lines of the diagnostics log (at
// most 201, oldest first), with "clear", "stats" (heap and colour figures
// written into the log) and "copy to clip" (the whole list as text on the
// clipboard).
//
// The display manager makes it once, when the access word is entered, and
// hands it to the environment, whose Diag passes every line to addstring.
// Ownership: the owner component frees it; when it goes it takes itself
// out of the environment, so Diag never reaches a freed window.

#include <string>

#include "collection/NVEnvironment.h"
#include "controls/NVResizable.h"

namespace orv {

class TListBox;
class TMemo;
class tNVRollup;

class tNVDiagBox : public tNVReSizable, public tNVDiagSink {
public:
    /// A 300 x 400 window on `owner` (also its parent), hidden until shown.
    tNVDiagBox(tNVEnvironment* env, TWinControl* owner);
    ~tNVDiagBox() override;

    tnvpanel* p1 = nullptr;      ///< the bottom strip with the buttons and the memo
    tnvpanel* bg = nullptr;      ///< the background under the title bar
    tnvspeedbut* b1 = nullptr;   ///< "clear"
    tnvspeedbut* b2 = nullptr;   ///< "stats"
    tnvspeedbut* b3 = nullptr;   ///< "copy to clip"
    TMemo* memo = nullptr;       ///< hidden; carries the list to the clipboard

    /// Adds a line at the end (dropping the first when more than 200 are
    /// held) and scrolls to it. Never raises: a line that cannot be added
    /// is lost.
    void addstring(const std::string& s) override;

    TListBox* LogList() const { return list_; }
    tNVRollup* TitleBar() const { return title_; }

    void b1Click(TObject* sender);
    void b2Click(TObject* sender);
    void b3Click(TObject* sender);

private:
    tNVRollup* title_ = nullptr;
    TListBox* list_ = nullptr;
    tNVEnvironment* env_;
};

}  // namespace orv
