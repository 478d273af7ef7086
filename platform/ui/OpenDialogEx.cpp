/*
 * Wraps a widget-based QFileDialog so that code can add panels to its layout, steer it while it
 * runs and replace the choice it returns. Execute runs the modal loop; code called inside it, such
 * as OnShow by way of the event filter, may change folder, filter or selection and close the
 * dialog. The result then comes from the paths AcceptFiles left in that run, otherwise from the
 * dialog itself. Qt's inner widgets are found by object name and may be absent.
 */
#include "platform/ui/OpenDialogEx.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Panel.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtDialogs.h"

namespace orv::ui {

// A plain panel placed by the dialog's layout: it takes the size and place
// the layout gives it, and lays its own children out in it.
class TOpenDialogEx::THost : public TPanel {
public:
    THost() : TPanel(nullptr) {
        SetBevelOuter(TBevelCut::bvNone);
        SetBevelInner(TBevelCut::bvNone);
        SetCaption("");
    }
    // Copies the place and size the layout gave the widget into the panel's own fields. A mere
    // move ends early; a new size runs sizeChanged, so the children are laid out again.
    void dispatchWidgetResized(int w, int h) override {
        left_ = widget_->x();
        top_ = widget_->y();
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        sizeChanged();
    }

protected:
    // Left empty so that the panel's bounds are not pushed back onto the widget, which would work
    // against the layout.
    void applyGeometry() override {}
};

// Runs the show hook the first time the dialog shows.
class TOpenDialogEx::TShowWatch : public QObject {
public:
    explicit TShowWatch(TOpenDialogEx* owner) : owner_(owner) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched == owner_->dialog_.get()) owner_->shown();
        // False lets the dialog handle the event as well; the hook has merely run ahead of it.
        return false;
    }

private:
    TOpenDialogEx* owner_;
};

namespace {

// Finds the widget by the object name QFileDialog gives it in its own form. The result is null
// when there is no such child, so callers test it.
QListView* fileView(const QFileDialog& d) { return d.findChild<QListView*>(QStringLiteral("listView")); }
QLineEdit* nameField(const QFileDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

// The rows of the files (not folders) the view lists, in its order.
std::vector<QModelIndex> fileRows(const QFileDialog& d) {
    // With a folder, a.avi and a greyed-out b.txt in the view, the result holds the row of a.avi
    // alone.
    std::vector<QModelIndex> out;
    QListView* view = fileView(d);
    if (!view || !view->model()) return out;
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    // Null when the view works on some other model, such as a proxy; the folder test below then
    // goes by the row's path.
    const auto* fs = qobject_cast<const QFileSystemModel*>(m);
    for (int r = 0; r < m->rowCount(root); ++r) {
        const QModelIndex i = m->index(r, 0, root);
        if (!(m->flags(i) & Qt::ItemIsEnabled)) continue;  // shown greyed out: the filter left it out
        const bool dir = fs ? fs->isDir(i) : QFileInfo(i.data(QFileSystemModel::FilePathRole).toString()).isDir();
        if (!dir) out.push_back(i);
    }
    return out;
}

}  // namespace

TOpenDialogEx::TOpenDialogEx(const TOpenDialogOptions& opts) {
    // Qt widgets need an existing QApplication, so this comes before the dialog is made.
    EnsureApplication();
    dialog_ = std::make_unique<QFileDialog>();
    SetUpFileDialog(*dialog_, opts, false);
    // Links are shown and returned as the links they are.
    dialog_->setOption(QFileDialog::DontResolveSymlinks, true);
    watch_ = std::make_unique<TShowWatch>(this);
    dialog_->installEventFilter(watch_.get());
}

TOpenDialogEx::~TOpenDialogEx() {
    // Taken off first, so that events sent while the parts go no longer reach the watch.
    dialog_->removeEventFilter(watch_.get());
    // Our panels go before the dialog, whose widgets they are inside.
    strip_.reset();
    side_.reset();
    dialog_.reset();
}

void TOpenDialogEx::shown() {
    if (showDone_) return;
    // Set before the hook runs and not reset by Execute: a second run of the same object does not
    // call OnShow again.
    showDone_ = true;
    if (OnShow) Guarded([&] { OnShow(); });
}

bool TOpenDialogEx::Execute(TOpenDialogOptions& opts) {
    // Paths left by an earlier run, or by AcceptFiles called outside a run, must not decide this
    // one.
    forced_.clear();
    forcedSet_ = false;
    running_ = true;
    const int r = dialog_->exec();
    running_ = false;
    // Read before the result is looked at, so a cancelled dialog reports its filter too. Without
    // filters the index is 0 and the caller's value stays.
    if (const int i = FilterIndex(); i > 0) opts.filterIndex = i;
    if (r != QDialog::Accepted) return false;
    if (forcedSet_) {
        // AcceptFiles with an empty list closes the dialog as accepted but counts as no choice;
        // front() below needs at least one path.
        if (forced_.empty()) return false;
        opts.files = forced_;
        opts.fileName = forced_.front();
        return true;
    }
    return TakeFileDialogChoice(*dialog_, opts);
}

TWinControl* TOpenDialogEx::AddStrip(int height) {
    if (strip_) return strip_.get();
    strip_ = std::make_unique<THost>();
    QWidget* w = strip_->Widget();
    w->setFixedHeight(std::max(0, height));
    strip_->SetBounds(0, 0, dialog_->width(), height);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog_->layout())) {
        // A row of its own under everything, across every column.
        grid->addWidget(w, grid->rowCount(), 0, 1, -1);
    } else {
        // Without a grid the strip is put at the bottom edge by hand, once, for the present size:
        // 40 pixels in a window 400 high start at y 360.
        w->setParent(dialog_.get());
        w->setGeometry(0, dialog_->height() - height, dialog_->width(), height);
    }
    w->show();
    return strip_.get();
}

TWinControl* TOpenDialogEx::AddSide(int width) {
    if (side_) return side_.get();
    side_ = std::make_unique<THost>();
    QWidget* w = side_->Widget();
    w->setFixedWidth(std::max(0, width));
    // These stand when the splitter is not found in the grid: the column then goes beside the
    // first row.
    int row = 0, rows = 1;
    auto* grid = qobject_cast<QGridLayout*>(dialog_->layout());
    if (grid) {
        // Beside the file view: the rows Qt's splitter takes, in a new column.
        if (auto* splitter = dialog_->findChild<QSplitter*>(QStringLiteral("splitter"))) {
            const int at = grid->indexOf(splitter);
            int col = 0, cols = 0;
            if (at >= 0) grid->getItemPosition(at, &row, &col, &rows, &cols);
        }
    }
    side_->SetBounds(0, 0, width, dialog_->height());
    if (grid) {
        // columnCount() is one past the last column, so this opens a new one. A strip added
        // earlier spans to the last column and so reaches under this one too.
        grid->addWidget(w, row, grid->columnCount(), rows, 1);
    } else {
        w->setParent(dialog_.get());
        w->setGeometry(dialog_->width() - width, 0, width, dialog_->height());
    }
    w->show();
    return side_.get();
}

int TOpenDialogEx::WindowWidth() const { return dialog_->width(); }
int TOpenDialogEx::WindowHeight() const { return dialog_->height(); }

TRect TOpenDialogEx::WindowBounds() const {
    // In Qt the position is that of the window frame while the size leaves the frame out.
    // SetWindowBounds uses the matching move and resize, so both work on the same values.
    return TRect{dialog_->x(), dialog_->y(), dialog_->x() + dialog_->width(), dialog_->y() + dialog_->height()};
}

void TOpenDialogEx::SetWindowBounds(int left, int top, int width, int height) {
    dialog_->resize(std::max(1, width), std::max(1, height));
    dialog_->move(left, top);
}

std::string TOpenDialogEx::Directory() const {
    std::string dir = FromQt(dialog_->directory().absolutePath());
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

void TOpenDialogEx::SetDirectory(const std::string& folder) { dialog_->setDirectory(ToQt(folder)); }

std::vector<std::string> TOpenDialogEx::ShownFiles() const {
    std::vector<std::string> out;
    for (const QModelIndex& i : fileRows(*dialog_)) out.push_back(FromQt(i.data(QFileSystemModel::FilePathRole).toString()));
    return out;
}

void TOpenDialogEx::SelectAllAndAccept() {
    if (QListView* view = fileView(*dialog_); view && view->selectionModel()) {
        std::vector<QModelIndex> rows = fileRows(*dialog_);
        // A dialog that takes a single file gets the first listed one.
        if (dialog_->fileMode() != QFileDialog::ExistingFiles && rows.size() > 1) rows.resize(1);
        QItemSelection all;
        // One range per row, because folders and greyed-out rows may lie between the files.
        for (const QModelIndex& i : rows) all.select(i, i);
        if (!rows.empty())
            view->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    Accept();
}

// Ends the modal loop through done() instead of accept(), so the typed name is not examined. The
// paths are stored first because Execute reads them once exec() returns.
void TOpenDialogEx::AcceptFiles(const std::vector<std::string>& paths) {
    forced_ = paths;
    forcedSet_ = true;
    static_cast<QDialog*>(dialog_.get())->done(QDialog::Accepted);
}

// QFileDialog keeps these protected; through QDialog they are its own.
void TOpenDialogEx::Accept() { static_cast<QDialog*>(dialog_.get())->accept(); }
void TOpenDialogEx::Reject() { dialog_->reject(); }

int TOpenDialogEx::FilterCount() const { return static_cast<int>(dialog_->nameFilters().size()); }
int TOpenDialogEx::FilterIndex() const { return FileDialogFilterIndex(*dialog_); }

void TOpenDialogEx::SetFilterIndex(int index) {
    const QStringList filters = dialog_->nameFilters();
    if (filters.isEmpty()) return;
    // From 1-based to a list position: with three filters, 2 gives position 1, 7 gives 2 and 0
    // gives 0.
    const int i = std::clamp(index, 1, static_cast<int>(filters.size())) - 1;
    dialog_->selectNameFilter(filters.at(i));
}

std::string TOpenDialogEx::FileNameText() const {
    // Without the field the text reads as empty, and SetFileNameText does nothing.
    const QLineEdit* e = nameField(*dialog_);
    return e ? FromQt(e->text()) : std::string();
}

void TOpenDialogEx::SetFileNameText(const std::string& text) {
    if (QLineEdit* e = nameField(*dialog_)) e->setText(ToQt(text));
}

}  // namespace orv::ui
