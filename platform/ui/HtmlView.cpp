/*
 * Shows HTML in a text browser that takes its resources only from files under a root folder. The
 * browser holds a pointer to the view's root_, so SetRoot applies to the next resource it asks
 * for, and each request passes through ResolveBelow.
 */
#include "platform/ui/HtmlView.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <filesystem>

#include "platform/base/FileUtils.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtConvert.h"

namespace orv {

namespace {

class RootedBrowser : public QTextBrowser {
public:
    std::string* root = nullptr;

    QVariant loadResource(int type, const QUrl& url) override {
        if (!root) return {};
        // File URLs and those without a scheme give a name; other schemes leave it empty and load
        // nothing.
        std::string name = url.isLocalFile() ? ui::FromQt(url.toLocalFile())
                           : url.scheme().isEmpty() ? ui::FromQt(url.path())
                                                    : std::string();
        std::string path;
        if (name.empty() || !THtmlView::ResolveBelow(*root, name, path)) return {};
        QFile f(ui::ToQt(path));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QByteArray data = f.readAll();
        // Images stay raw bytes for Qt to decode; other resources are read as UTF-8 text.
        if (type == QTextDocument::ImageResource) return data;
        return QString::fromUtf8(data);
    }
};

}  // namespace

bool THtmlView::ResolveBelow(const std::string& root, const std::string& name, std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (root.empty()) return false;
    fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) return false;
    fs::path p = fs::path(name).is_absolute() ? fs::path(name) : base / name;
    fs::path full = fs::weakly_canonical(p, ec);
    if (ec || !fs::is_regular_file(full, ec)) return false;
    // Compares whole path components after links and ".." are resolved: under /app, "../etc/x"
    // fails, and so does /app2/x. path is written only on success.
    auto b = base.begin(), f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *b != *f) return false;
    }
    path = full.string();
    return true;
}

THtmlView::THtmlView(TComponent* owner) : TWinControl(owner, ui::MakeWidget<RootedBrowser>()) {
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    root_ = ExecutableDir();
    auto* b = static_cast<RootedBrowser*>(Browser());
    b->root = &root_;
    // A clicked link doesn't make the browser navigate.
    b->setOpenLinks(false);
    b->setOpenExternalLinks(false);
    b->setReadOnly(true);
    b->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    b->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette p = b->palette();
    p.setColor(QPalette::Base, ui::ToQColor(clWindow));
    b->setPalette(p);
}

// root_ is destroyed before the base class, so the browser must stop pointing at it.
THtmlView::~THtmlView() { static_cast<RootedBrowser*>(Browser())->root = nullptr; }

QTextBrowser* THtmlView::Browser() const { return static_cast<QTextBrowser*>(widget_); }

void THtmlView::SetRoot(const std::string& folder) { root_ = folder; }

void THtmlView::LoadFromString(const std::string& html) { Browser()->setHtml(ui::ToQt(html)); }

std::string THtmlView::PlainText() const { return ui::FromQt(Browser()->toPlainText()); }

}  // namespace orv
