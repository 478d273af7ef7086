/*
 * Shows the program's standard dialogs with Qt widgets and turns their outcome into the caller's
 * options or result codes. For messages, input, files, folders and printers a Build method makes
 * the configured dialog without showing it; the matching service method runs it modally and reads
 * the answer. Fonts go through TFontEffectsDialog, which wraps Qt's chooser. Options and values
 * passed by reference are written only after the user accepted, so a cancelled dialog leaves them
 * as they were.
 */
#include "platform/ui/QtDialogs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Printers.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {

namespace {

// Dynamic property that carries each button's result code from BuildMessageBox to ResultOf, as the
// value QMessageBox::exec returns for custom buttons is opaque.
const char* const kResultProperty = "orvResult";

std::string captionOf(TMsgDlgBtn b) {
    switch (b) {
        case TMsgDlgBtn::mbYes: return "&Yes";
        case TMsgDlgBtn::mbNo: return "&No";
        case TMsgDlgBtn::mbOK: return "OK";
        case TMsgDlgBtn::mbCancel: return "Cancel";
        case TMsgDlgBtn::mbAbort: return "&Abort";
        case TMsgDlgBtn::mbRetry: return "&Retry";
        case TMsgDlgBtn::mbIgnore: return "&Ignore";
        case TMsgDlgBtn::mbAll: return "&All";
        case TMsgDlgBtn::mbNoToAll: return "N&o to All";
        case TMsgDlgBtn::mbYesToAll: return "Yes to &All";
        case TMsgDlgBtn::mbHelp: return "&Help";
    }
    return "OK";
}

}  // namespace

std::vector<TDialogButtonSpec> ButtonSpecs(const TMsgDlgButtons& given) {
    // A button set shows in the fixed Windows order, each button once.
    TMsgDlgButtons buttons = given.empty() ? TMsgDlgButtons{TMsgDlgBtn::mbOK} : given;
    // std::unique drops only neighbouring duplicates, so the sort must come first; it also sets
    // the display order, which is the order of the enumerators' values. {mbNo, mbYes, mbNo}
    // becomes {mbYes, mbNo}.
    std::sort(buttons.begin(), buttons.end());
    buttons.erase(std::unique(buttons.begin(), buttons.end()), buttons.end());
    std::vector<TDialogButtonSpec> out;
    // Index of the button Escape presses, -1 while none is found. {mbYes, mbNo} gives 1, since
    // there is no mbCancel; {mbYes, mbAll} stays at -1, so no button gets the flag.
    int escape = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        out.push_back(TDialogButtonSpec{captionOf(buttons[i]), ResultOfButton(buttons[i]), i == 0, false});
        if (buttons[i] == TMsgDlgBtn::mbCancel) escape = static_cast<int>(i);
    }
    if (escape < 0)
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == TMsgDlgBtn::mbNo) escape = static_cast<int>(i);
    if (escape < 0)
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == TMsgDlgBtn::mbOK) escape = static_cast<int>(i);
    if (escape < 0 && buttons.size() == 1) escape = 0;
    if (escape >= 0) out[static_cast<size_t>(escape)].Escape = true;
    return out;
}

std::string DialogCaption(TMsgDlgType type, const std::string& caption) {
    if (!caption.empty()) return caption;
    switch (type) {
        case TMsgDlgType::mtWarning: return "Warning";
        case TMsgDlgType::mtError: return "Error";
        case TMsgDlgType::mtInformation: return "Information";
        case TMsgDlgType::mtConfirmation: return "Confirm";
        case TMsgDlgType::mtCustom: break;
    }
    // mtCustom without a caption gets here; with no application object the caption stays empty.
    return HaveApplication() ? Application().Title() : std::string();
}

// "Text|*.txt; *.log|All|*.*" gives the entries "Text (*.txt *.log)" and "All (*)". A description
// at the end without a pattern part is ignored.
std::vector<std::string> QtNameFilters(const std::string& filter) {
    // Split at '|' into description, patterns, description, patterns...
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const std::string& list = parts[i + 1];
        std::string pats;
        size_t p = 0;
        while (p <= list.size()) {
            size_t semi = list.find(';', p);
            if (semi == std::string::npos) semi = list.size();
            size_t a = list.find_first_not_of(' ', p), b = list.find_last_not_of(' ', semi == 0 ? 0 : semi - 1);
            // a and b bound the piece without its outer spaces: in "*.txt; *.log" the second piece
            // starts at p = 6 and runs from a = 7 to b = 11. An empty piece, as in "*.a;;*.b",
            // finds its own ';' at a == semi and is skipped.
            if (a != std::string::npos && a < semi && b != std::string::npos && b >= a) {
                std::string one = list.substr(a, b - a + 1);
                if (one == "*.*") one.resize(1);  // "*": every file
                if (!pats.empty()) pats.push_back(' ');
                pats.append(one);
            }
            p = semi + 1;
        }
        if (pats.empty()) continue;
        std::string entry = parts[i];
        entry.append(" (");
        entry.append(pats);
        entry.push_back(')');
        out.push_back(std::move(entry));
    }
    return out;
}

void SetUpFileDialog(QFileDialog& d, const TSaveDialogOptions& opts, bool save) {
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile
                       : (opts.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    if (save) d.setOption(QFileDialog::DontConfirmOverwrite, !opts.overwritePrompt);
    if (!opts.title.empty()) d.setWindowTitle(ToQt(opts.title));
    QStringList filters;
    for (const std::string& f : QtNameFilters(opts.filter)) filters << ToQt(f);
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        // filterIndex 2 gives i = 1; 0 or a number past the end falls back to the first filter.
        const int i = opts.filterIndex - 1;
        d.selectNameFilter(filters.at(i >= 0 && i < filters.size() ? i : 0));
    }
    if (!opts.initialDir.empty()) d.setDirectory(ToQt(opts.initialDir));
    if (!opts.fileName.empty()) d.selectFile(ToQt(opts.fileName));
}

int FileDialogFilterIndex(const QFileDialog& d) {
    // indexOf gives -1 for a filter that is not in the list, which the + 1 turns into 0; equal
    // filter texts give the first one's index.
    return static_cast<int>(d.nameFilters().indexOf(d.selectedNameFilter())) + 1;
}

bool TakeFileDialogChoice(const QFileDialog& d, TSaveDialogOptions& opts) {
    const QStringList files = d.selectedFiles();
    if (files.isEmpty()) return false;
    opts.fileName = FromQt(files.first());
    opts.files.clear();
    for (const QString& f : files) opts.files.push_back(FromQt(f));
    // 0 means the dialog had no filters; the caller's own index is then kept.
    if (const int i = FileDialogFilterIndex(d); i > 0) opts.filterIndex = i;
    return true;
}

namespace {

std::unique_ptr<QFileDialog> buildFileDialog(const TSaveDialogOptions& opts, bool save) {
    auto d = std::make_unique<QFileDialog>();
    SetUpFileDialog(*d, opts, save);
    return d;
}

bool runFileDialog(QFileDialog& d, TSaveDialogOptions& opts) {
    if (d.exec() != QDialog::Accepted) return false;
    return TakeFileDialogChoice(d, opts);
}

}  // namespace

std::unique_ptr<QFileDialog> TQtDialogs::BuildSaveDialog(const TSaveDialogOptions& opts) {
    return buildFileDialog(opts, true);
}

std::unique_ptr<QFileDialog> TQtDialogs::BuildOpenDialog(const TOpenDialogOptions& opts) {
    return buildFileDialog(opts, false);
}

bool TQtDialogs::SaveDialog(TSaveDialogOptions& opts) {
    auto d = BuildSaveDialog(opts);
    return runFileDialog(*d, opts);
}

bool TQtDialogs::OpenDialog(TOpenDialogOptions& opts) {
    auto d = BuildOpenDialog(opts);
    return runFileDialog(*d, opts);
}

std::unique_ptr<QMessageBox> TQtDialogs::BuildMessageBox(const std::string& text, TMsgDlgType type,
                                                         const TMsgDlgButtons& buttons, const std::string& caption) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(ToQt(DialogCaption(type, caption)));
    box->setText(ToQt(text));
    box->setTextFormat(Qt::PlainText);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (type) {
        case TMsgDlgType::mtWarning: icon = QMessageBox::Warning; break;
        case TMsgDlgType::mtError: icon = QMessageBox::Critical; break;
        case TMsgDlgType::mtInformation: icon = QMessageBox::Information; break;
        case TMsgDlgType::mtConfirmation: icon = QMessageBox::Question; break;
        case TMsgDlgType::mtCustom: break;
    }
    box->setIcon(icon);
    // One role for all, so the button box keeps our (Windows) order.
    for (const TDialogButtonSpec& s : ButtonSpecs(buttons)) {
        QPushButton* b = box->addButton(ToQt(s.Text), QMessageBox::ActionRole);
        b->setProperty(kResultProperty, s.Result);
        if (s.Default) box->setDefaultButton(b);
        // With ActionRole throughout, Qt cannot tell a rejecting button by its role, so Escape has
        // to be named.
        if (s.Escape) box->setEscapeButton(b);
    }
    return box;
}

int TQtDialogs::ResultOf(const QMessageBox& box) {
    QAbstractButton* b = box.clickedButton();
    // Without a clicked button, as on a box never shown, the answer counts as Cancel.
    if (!b) return mrCancel;
    QVariant v = b->property(kResultProperty);
    // A missing property gives an invalid variant, which toInt would turn into 0; the check makes
    // it mrCancel.
    return v.isValid() ? v.toInt() : int(mrCancel);
}

std::unique_ptr<QInputDialog> TQtDialogs::BuildInputDialog(const std::string& caption, const std::string& prompt,
                                                           const std::string& value, bool password) {
    auto d = std::make_unique<QInputDialog>();
    d->setInputMode(QInputDialog::TextInput);
    d->setWindowTitle(ToQt(caption));
    d->setLabelText(ToQt(prompt));
    d->setTextValue(ToQt(value));
    d->setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    d->setOkButtonText("OK");
    d->setCancelButtonText("Cancel");
    return d;
}

namespace {

// True when `path` is `root` or lies under it.
bool inside(const QString& path, const QString& root) {
    // Both paths are made absolute and cleaned first, so "/data/a/../b" is compared as "/data/b".
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    // The '/' after the root keeps "/data/ab" out of "/data/a"; a root such as "/" has it already
    // and gets no second one.
    return p == r || p.startsWith(r.endsWith('/') ? r : r + '/');
}

}  // namespace

std::unique_ptr<QFileDialog> TQtDialogs::BuildFolderDialog(const TFolderDialogOptions& opts) {
    auto d = std::make_unique<QFileDialog>();
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::DontUseNativeDialog, true);
    d->setOption(QFileDialog::ShowDirsOnly, true);
    // A read-only model has no "new folder" button and makes nothing.
    d->setOption(QFileDialog::ReadOnly, !opts.allowNewFolder);
    if (!opts.caption.empty()) d->setWindowTitle(ToQt(opts.caption));
    const QString root = ToQt(opts.root);
    QString start = ToQt(opts.folder);
    // A start folder outside the root is replaced by the root. An empty start is tested
    // separately, because an empty path would stand for the current directory in inside().
    if (!root.isEmpty() && (start.isEmpty() || !inside(start, root))) start = root;
    if (!start.isEmpty()) d->setDirectory(start);
    if (!root.isEmpty()) {
        d->setSidebarUrls({QUrl::fromLocalFile(root)});
        QFileDialog* dlg = d.get();
        // Entering a folder outside the root sends the dialog back to the root; the root counts as
        // inside itself, so that step is not repeated. `root` is captured by value because the
        // handler runs after this method returned, and `dlg` as the context ends the connection
        // with the dialog.
        QObject::connect(dlg, &QFileDialog::directoryEntered, dlg, [dlg, root](const QString& dir) {
            if (!inside(dir, root)) dlg->setDirectory(root);
        });
    }
    return d;
}

bool TQtDialogs::FolderDialog(TFolderDialogOptions& opts) {
    auto d = BuildFolderDialog(opts);
    if (d->exec() != QDialog::Accepted) return false;
    const QStringList chosen = d->selectedFiles();
    if (chosen.isEmpty()) return false;
    const QString folder = QDir::cleanPath(chosen.first());
    // Checked again on the accepted path, since the handler in BuildFolderDialog reacts to folders
    // being entered, not to the one chosen. A path outside the root counts as a cancel and leaves
    // opts.folder alone.
    if (!opts.root.empty() && !inside(folder, ToQt(opts.root))) return false;
    opts.folder = FromQt(folder);
    return true;
}

namespace {

struct NamedColor {
    const char* name;
    TColor color;
};
// The basic colours a font's colour is chosen from.
constexpr NamedColor kFontColors[] = {
    {"Black", clBlack}, {"Maroon", clMaroon}, {"Green", clGreen},   {"Olive", clOlive},
    {"Navy", clNavy},   {"Purple", clPurple}, {"Teal", clTeal},     {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed},     {"Lime", clLime},     {"Yellow", clYellow},
    {"Blue", clBlue},   {"Fuchsia", clFuchsia}, {"Aqua", clAqua},   {"White", clWhite},
};

QIcon swatch(TColor c) {
    QPixmap p(16, 12);
    p.fill(ToQColor(c));
    return QIcon(p);
}

// The chooser's group holding its underline and strike-out boxes.
QGroupBox* effectsGroup(QFontDialog& chooser) {
    // Qt offers no accessor for this group, so it is found through the check boxes: the first one
    // whose parent is a group box decides. The result is nullptr when there is none, which callers
    // must allow for.
    for (QCheckBox* box : chooser.findChildren<QCheckBox*>())
        if (auto* g = qobject_cast<QGroupBox*>(box->parentWidget())) return g;
    return nullptr;
}

}  // namespace

// start_ keeps the font as given, so that Result can tell what changed; chooser_ and the other
// widgets are children of the dialog and go with it.
TFontEffectsDialog::TFontEffectsDialog(const TFontDialogOptions& opts, QWidget* parent)
    : QDialog(parent), start_(opts.font), effects_(opts.effects) {
    setWindowTitle("Font");
    auto* layout = new QVBoxLayout(this);
    chooser_ = new QFontDialog(this);
    // Without this flag the chooser, itself a dialog, would be a window of its own instead of part
    // of the layout.
    chooser_->setWindowFlags(Qt::Widget);
    // Qt's own widgets are needed because effectsGroup searches them; the buttons are left out
    // since the dialog adds its own pair below.
    chooser_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    QFont f(ToQt(start_.Name));
    f.setPointSize(std::max(1, start_.Size));
    f.setBold((start_.Style & fsBold) != 0);
    f.setItalic((start_.Style & fsItalic) != 0);
    f.setUnderline(effects_ && (start_.Style & fsUnderline) != 0);
    f.setStrikeOut(effects_ && (start_.Style & fsStrikeOut) != 0);
    chooser_->setCurrentFont(f);
    layout->addWidget(chooser_);
    if (effects_) {
        // The colour goes with underline and strike-out, in their group.
        QGroupBox* group = effectsGroup(*chooser_);
        auto* rowWidget = new QWidget(group ? static_cast<QWidget*>(group) : this);
        auto* row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel("&Color:", rowWidget);
        colors_ = new QComboBox(rowWidget);
        label->setBuddy(colors_);
        const TColor rgb = ColorToRGB(start_.Color);
        int current = -1;
        for (const NamedColor& c : kFontColors) {
            // count() before addItem is the index the new entry will get: clRed matches at 9.
            // Without a match the start colour follows as entry 16.
            if (c.color == rgb && current < 0) current = colors_->count();
            colors_->addItem(swatch(c.color), c.name, QVariant::fromValue(uint32_t(c.color)));
        }
        if (current < 0) {
            current = colors_->count();
            colors_->addItem(swatch(rgb), "Custom", QVariant::fromValue(uint32_t(rgb)));
        }
        colors_->setCurrentIndex(current);
        // The list holds RGB values, so Result needs this index to notice an unchanged choice and
        // keep the original TColor.
        colors_->setProperty("orvStart", current);
        row->addWidget(label);
        row->addWidget(colors_, 1);
        // When Qt's group is not found or has no layout, the colour row goes under the chooser
        // instead.
        if (group && group->layout())
            group->layout()->addWidget(rowWidget);
        else
            layout->addWidget(rowWidget);
    } else if (QGroupBox* g = effectsGroup(*chooser_)) {
        g->hide();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TFont TFontEffectsDialog::Result() const {
    TFont out = start_;
    const QFont f = chooser_->currentFont();
    out.Name = FromQt(f.family());
    // pointSize() is -1 for a font sized in pixels; the start size then stays.
    if (f.pointSize() > 0 && f.pointSize() != start_.Size) out.Size = f.pointSize();
    // Only the bits the dialog offers are rebuilt. Without effects, a bold underlined font changed
    // from bold to italic ends as italic and underlined.
    unsigned style = start_.Style & ~unsigned(fsBold | fsItalic);
    if (f.bold()) style |= fsBold;
    if (f.italic()) style |= fsItalic;
    if (effects_) {
        style &= ~unsigned(fsUnderline | fsStrikeOut);
        if (f.underline()) style |= fsUnderline;
        if (f.strikeOut()) style |= fsStrikeOut;
        if (colors_->currentIndex() != colors_->property("orvStart").toInt())
            out.Color = TColor(colors_->currentData().value<uint32_t>());
    }
    out.Style = style;
    return out;
}

bool TQtDialogs::FontDialog(TFontDialogOptions& opts) {
    TFontEffectsDialog d(opts);
    if (d.exec() != QDialog::Accepted) return false;
    opts.font = d.Result();
    return true;
}

std::unique_ptr<QPrintDialog> TQtDialogs::BuildPrinterSetupDialog(TPrinter& printer) {
    auto* qt = dynamic_cast<TQtPrinter*>(&printer);
    if (!qt) return nullptr;
    // The dialog works on the printer's own QPrinter, so the choices land there directly and the
    // printer must outlive the dialog.
    auto d = std::make_unique<QPrintDialog>(&qt->QtPrinter());
    d->setWindowTitle("Print Setup");
    // Setting up chooses the printer and its paper; it prints nothing, so
    // page ranges and the current page are not offered.
    d->setOption(QAbstractPrintDialog::PrintPageRange, false);
    d->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    d->setOption(QAbstractPrintDialog::PrintSelection, false);
    return d;
}

bool TQtDialogs::PrinterSetupDialog(TPrinter& printer) {
    auto d = BuildPrinterSetupDialog(printer);
    return d && d->exec() == QDialog::Accepted;
}

int TQtDialogs::MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                           const std::string& caption) {
    auto box = BuildMessageBox(text, type, buttons, caption);
    box->exec();
    return ResultOf(*box);
}

bool TQtDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                            bool password) {
    auto d = BuildInputDialog(caption, prompt, value, password);
    if (d->exec() != QDialog::Accepted) return false;
    value = FromQt(d->textValue());
    return true;
}

void InstallQtDialogs() {
    // Static, so the pointer given to SetDialogService stays valid after the call.
    static TQtDialogs dialogs;
    SetDialogService(&dialogs);
}

}  // namespace orv::ui
