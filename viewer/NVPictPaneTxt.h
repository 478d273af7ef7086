#pragma once
// tnvPictPaneTxt: the pane of a plain text item. A rich edit shows the file
// a page of 1000 lines at a time; the whole text is kept in AllLines and
// the edited page merged back into it when the text is saved. The title
// bar carries the item's name; the RTF pane (a subclass) adds a toolbar.
//
// Ownership: the controller owns the pane; the pane owns its children and
// AllLines.

#include <string>
#include <vector>

#include "viewer/NVPictPane.h"

namespace orv {

class TPanel;
class TRichEdit;
class tNVButtonGroup;
class tNVRollup;

/// Lines of a text page.
constexpr int TextPageLines = 1000;

/// The play-interrupt codes of a text pane as scroll positions: the new
/// position for `code` (0 top, 1 a view up, 2 a view down, 3 the end, -p p %
/// down) from the position, the view's height and the scroll range; -1 for
/// a code that does not scroll.
int TextScrollTarget(int code, int position, int height, int range);
/// The read percentage shown by the movie position control: (height +
/// position) x 100 / range rounded, 100 when the range is 0.
int TextReadPercent(int position, int height, int range);

/// The stepping pair of a scroll speed: ticks per step and amount per step.
struct tNVStepping {
    int ticks = 1, amount = 0;
    bool operator==(const tNVStepping&) const = default;
};
/// The pair for speeds 0 to 10; false (the pair unchanged) for others.
bool SteppingForSpeed(int n, tNVStepping& pair);

class tnvPictPaneTxt : public tnvPictPane {
public:
    tnvPictPaneTxt(tNVEnvironment* env, const std::string& name, TWinControl* owner);
    ~tnvPictPaneTxt() override;

    tNVRollup* Rollup = nullptr;
    TPanel* TopStrip = nullptr;
    tNVButtonGroup* Toolbar = nullptr;
    TPanel* Spacer = nullptr;
    TRichEdit* Editor = nullptr;
    /// The whole text of the file, one entry per line.
    std::vector<std::string> AllLines;
    bool Destroying = false;
    bool Saving = false;
    bool AutoScrollMark = false;
    int32_t ScrollPos = 0;
    /// The page shown.
    int Page = 0;
    /// The stepping pair the speed sets.
    tNVStepping Stepping;
    /// The file the pane shows.
    std::string FileName;

    void MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) override;
    void BringForward() override;
    void DeleteItemAndFile() override;
    void redraw() override;
    bool Go() override;
    /// Reads the file into AllLines and shows page 0. Raises EFOpenError or
    /// EReadError when it cannot be read.
    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override;
    virtual void FitEditor() {}
    /// Merges the page into AllLines and hands the whole text to OnSaveText.
    virtual void SaveText();

    /// Shows page n (page 0 when the text has no line n x 1000), saving the
    /// edited page first; always true.
    bool LoadPage(int n);
    /// AllLines := the lines before the page, the editor's lines, the lines
    /// after the page.
    void SaveLines();
    /// The whole text: AllLines joined by CR LF.
    std::string WholeText() const;

    /// The toolbar's click; every click ends in redraw.
    virtual void ToolClick(int n);
    /// The play-interrupt codes (see TextScrollTarget; 4 and 7 set and clear
    /// AutoScrollMark, 10 and above set the speed).
    void OnPlayInterrupt(TObject* sender, int code, bool lookahead) override;
    void SetSpeed(int n);

protected:
    /// Places the title bar, the strip and the editors in the pane.
    virtual void PlaceChildren();
    /// The keyword and title buttons.
    void KeywordFromSelection();
    void TitleFromSelection();
    void Log(const std::string& s) const;
    int pageStart_ = 0;  ///< first line of the shown page
    int pageCount_ = 0;  ///< lines of AllLines shown on the page
    std::string lineEnd_ = "\r\n";  ///< the file's own line end, kept when saving
    bool endsWithBreak_ = true;      ///< the file ends with a line end
};

}  // namespace orv
