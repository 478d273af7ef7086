#pragma once
// THtmlView: a read-only HTML view over QTextBrowser, for documents loaded
// from a text buffer. It runs no scripts, follows no links by itself and
// fetches nothing from the network: a picture or style sheet is loaded
// only when it is a local file below the view's root folder.

#include <string>

#include "platform/ui/Controls.h"

class QTextBrowser;

namespace orv {

class THtmlView : public TWinControl {
public:
    /// 185 x 89, vertical scroll bar, background clWindow; the root is the
    /// executable's folder.
    explicit THtmlView(TComponent* owner);
    ~THtmlView() override;

    /// Shows the HTML text.
    void LoadFromString(const std::string& html);
    /// The folder relative names are taken from; files outside it are not
    /// loaded.
    void SetRoot(const std::string& folder);
    const std::string& Root() const { return root_; }
    /// The plain text the view shows.
    std::string PlainText() const;

    QTextBrowser* Browser() const;

    /// True when `name` (a relative name or a file URL) names a file below
    /// `root`; `path` gets its canonical path then.
    static bool ResolveBelow(const std::string& root, const std::string& name, std::string& path);

private:
    std::string root_;
};

}  // namespace orv
