/*
 * Wraps a QComboBox while keeping the rows in items_ and the chosen row in index_. Changes to
 * items_ arrive through the listener methods, which repeat them in the widget and move index_
 * along with its row. The program's own changes run with signals blocked or syncing_ set, so they
 * do not come back as choices of the user. What the user does arrives in userChose and userEdited,
 * which set index_ first and then fire the events.
 */
#include "platform/ui/ComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

#include <algorithm>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/StdDraw.h"

namespace orv {

namespace {

// Some desktop styles open a fixed list as a menu over the field showing
// every row at once; the drop-down list below the field keeps to
// DropDownCount rows.
class ComboStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// All combo boxes share one style, because setStyle does not take ownership. The application
// object frees it as its parent; the QPointer is then null and the next call makes a new one.
QStyle* comboStyle() {
    static QPointer<ComboStyle> style;
    if (!style) {
        style = new ComboStyle;
        style->setParent(qApp);
    }
    return style;
}

class ComboWidget : public QComboBox {
public:
    ComboWidget() {
        // Otherwise Enter in the edit field would add the typed text as a row that items_ does not
        // have, and the row numbers would no longer match.
        setInsertPolicy(QComboBox::NoInsert);
        setStyle(comboStyle());
    }
};


}  // namespace

TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner, ui::MakeWidget<ComboWidget>()), items_(this) {
    QComboBox* c = Combo();
    // Must come before the connections: the line edit exists only while the combo is editable.
    c->setEditable(true);
    c->setMaxVisibleItems(dropDownCount_);
    // activated and textEdited report actions of the user, not setCurrentIndex or setText.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [this](int i) { userChose(i); });
    QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString&) { userEdited(); });
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    FontChanged();
}

TCustomComboBox::~TCustomComboBox() {
    // The lambdas hold this, so the combo's own connections are cut before the members go; the
    // base destructor deletes the widget later.
    if (QComboBox* c = Combo()) QObject::disconnect(c, nullptr, c, nullptr);
}

QComboBox* TCustomComboBox::Combo() const { return static_cast<QComboBox*>(widget_); }

void TCustomComboBox::Clear() {
    items_.Clear();
    // itemsReset keeps the typed text when the rows go, so clearing the field is a step of its
    // own.
    if (Combo()->lineEdit()) Combo()->lineEdit()->clear();
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
    style_ = s;
    QComboBox* c = Combo();
    const bool editable = s == TComboBoxStyle::csDropDown || s == TComboBoxStyle::csSimple;
    // Qt makes a new line edit when a combo becomes editable and deletes it when it stops, so the
    // new one has to be connected again. colorChanged below then gives it the colours.
    if (editable != c->isEditable()) {
        c->setEditable(editable);
        if (editable)
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString&) { userEdited(); });
        syncIndex();
    }
    colorChanged();
}

void TCustomComboBox::syncIndex() {
    QComboBox* c = Combo();
    syncing_ = true;
    const QSignalBlocker block(c);
    if (c->isEditable()) {
        // The edit field keeps its text when the chosen row goes.
        const QString text = c->lineEdit()->text();
        c->setCurrentIndex(index_);
        // Qt empties the field when the current index becomes -1, so the text read before is put
        // back.
        if (index_ < 0) c->lineEdit()->setText(text);
    } else {
        c->setCurrentIndex(index_);
    }
    syncing_ = false;
}

void TCustomComboBox::SetItemIndex(int i) {
    // With three rows, 3 and -7 both mean no row.
    index_ = i >= 0 && i < items_.Count() ? i : -1;
    syncIndex();
}

std::string TCustomComboBox::Text() const {
    const QComboBox* c = Combo();
    if (c->isEditable()) return ui::FromQt(c->lineEdit()->text());
    return index_ >= 0 ? items_[index_] : std::string();
}

void TCustomComboBox::SetText(const std::string& s) {
    QComboBox* c = Combo();
    if (c->isEditable()) {
        const int i = items_.IndexOf(s);
        // A row found by IndexOf counts only when its text equals s exactly; otherwise the text
        // stands in the field with no row chosen.
        index_ = i >= 0 && items_[i] == s ? i : -1;
        syncIndex();
        const QSignalBlocker block(c);
        // Set after syncIndex, which would otherwise leave the old text in the field when no row
        // matches.
        c->lineEdit()->setText(ui::ToQt(s));
        return;
    }
    SetItemIndex(items_.IndexOf(s));
}

void TCustomComboBox::SetDropDownCount(int n) {
    dropDownCount_ = std::max(1, n);
    Combo()->setMaxVisibleItems(dropDownCount_);
}

void TCustomComboBox::SetCtl3D(bool on) {
    ctl3D_ = on;
    Combo()->setFrame(on);
}

bool TCustomComboBox::DroppedDown() const { return Combo()->view() && Combo()->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool on) {
    if (on)
        Combo()->showPopup();
    else
        Combo()->hidePopup();
}

void TCustomComboBox::FontChanged() {
    QComboBox* c = Combo();
    const QFont f = ui::ToQFont(Font);
    c->setFont(f);
    if (c->view()) c->view()->setFont(f);
    // The text colour comes from Font.Color, so a new font needs the palette rebuilt as well.
    colorChanged();
}

void TCustomComboBox::colorChanged() {
    QComboBox* c = Combo();
    QPalette pal = c->palette();
    const QColor back = ui::ToQColor(EffectiveColor());
    const QColor text = ui::ToQColor(Font.Color);
    // Which of these roles is painted depends on the desktop style and on whether the field can be
    // edited, so all three get the colour.
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) pal.setColor(role, back);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) pal.setColor(role, text);
    c->setPalette(pal);
    if (c->view()) c->view()->setPalette(pal);
    if (c->lineEdit()) c->lineEdit()->setPalette(pal);
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::userChose(int i) {
    if (syncing_) return;
    // Set before the events, so handlers read the new ItemIndex. An exception out of Click skips
    // Select.
    index_ = i >= 0 && i < items_.Count() ? i : -1;
    ui::Guarded([&] {
        Click();
        Select();
    });
}

void TCustomComboBox::userEdited() {
    if (syncing_) return;
    // Typing leaves the chosen row unless the text is exactly a row's.
    const std::string t = Text();
    const int i = items_.IndexOf(t);
    index_ = i >= 0 && items_[i] == t ? i : -1;
    ui::Guarded([&] { Change(); });
}

// ------------------------------------------------------------------ rows

void TCustomComboBox::itemInserted(int i) {
    // A row put at or above the chosen one pushes it down: with row 2 chosen, inserting at 1 or 2
    // makes it 3. An index of -1 stays.
    if (index_ >= i) ++index_;
    QComboBox* c = Combo();
    syncing_ = true;
    {
        const QSignalBlocker block(c);
        const QString text = c->isEditable() ? c->lineEdit()->text() : QString();
        c->insertItem(i, ui::ToQt(items_[i]));
        // Qt chooses the first row added to an empty combo and shows it in the field; this brings
        // the typed text back.
        if (c->isEditable() && index_ < 0) c->lineEdit()->setText(text);
    }
    syncing_ = false;
}

void TCustomComboBox::itemDeleted(int i) {
    // Deleting the chosen row leaves none chosen; deleting one above moves it up, so 4 becomes 3
    // when row 1 goes.
    if (index_ == i)
        index_ = -1;
    else if (index_ > i)
        --index_;
    QComboBox* c = Combo();
    syncing_ = true;
    {
        const QSignalBlocker block(c);
        c->removeItem(i);
    }
    syncing_ = false;
}

void TCustomComboBox::itemsReset() {
    index_ = -1;
    QComboBox* c = Combo();
    syncing_ = true;
    {
        const QSignalBlocker block(c);
        // Read before clear(), which empties the field too.
        const QString text = c->isEditable() ? c->lineEdit()->text() : QString();
        c->clear();
        QStringList rows;
        rows.reserve(items_.Count());
        for (int k = 0; k < items_.Count(); ++k) rows << ui::ToQt(items_[k]);
        c->addItems(rows);
        if (c->isEditable()) c->lineEdit()->setText(text);
    }
    syncing_ = false;
}

void TCustomComboBox::itemChanged(int i) {
    const QSignalBlocker block(Combo());
    Combo()->setItemText(i, ui::ToQt(items_[i]));
}

// Adding and removing rows can leave Qt on another row than index_; this sets the widget back to
// index_.
void TCustomComboBox::itemsSettled() { syncIndex(); }

}  // namespace orv
