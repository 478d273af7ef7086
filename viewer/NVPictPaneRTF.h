#pragma once
// tnvPictPaneRTF: the pane of an RTF item: the text pane with its toolbar,
// a plain-text editor showing the HTML source of the converted document and
// an HTML view of it; it also writes the item's card page.
//
// Viewing never writes the file: blank paragraphs trimmed on loading are
// saved with the next save.

#include <string>

#include "viewer/NVPictPaneTxt.h"

namespace orv {

class THtmlView;
class TStringList;

class tnvPictPaneRTF : public tnvPictPaneTxt {
public:
    tnvPictPaneRTF(tNVEnvironment* env, const std::string& name, TWinControl* owner);
    /// Saves the document (as RTF) when it was edited.
    ~tnvPictPaneRTF() override;

    TRichEdit* PlainEditor = nullptr;
    THtmlView* HtmlView = nullptr;

    void redraw() override;
    bool Go() override;
    /// Reads the RTF file into the editor and shows its HTML. A file that is
    /// not RTF, or is cut short, is told to the user; the file is not
    /// written.
    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override;
    /// Saves the editor's content to the file (named after the title in the
    /// working folder when it has none yet), through a temporary file.
    void SaveText() override;
    void ToolClick(int n) override;
    /// Converts the file and shows the HTML and its source; saves first
    /// when asked.
    void ShowAsHtml(bool saveFirst);
    /// Writes the item's card page into the working folder, its section
    /// onto the index page text and its five contents lines.
    void AddToStream(bool first, const std::string& number, std::string& indexPage, TStringList& contents,
                     const std::vector<std::string>& pages);

protected:
    void PlaceChildren() override;

private:
    void InsertPicture();
    void Split();
    /// The working folder the pane saves new files and card pages in.
    std::string WorkFolder() const;
};

}  // namespace orv
