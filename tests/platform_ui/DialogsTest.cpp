// The dialog helpers' conversions and the Qt dialogs, never shown modal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "platform/base/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtDialogs.h"

using namespace orv;
using B = TMsgDlgBtn;

TEST(DialogHelpers, MessageBoxFlagsToButtonsToResults) {
    struct Case {
        unsigned flags;
        TMsgDlgButtons buttons;
        TMsgDlgType type;
        int planned;
    };
    const Case cases[] = {
        {MB_OK, {B::mbOK}, TMsgDlgType::mtCustom, mrOk},
        {MB_OKCANCEL | MB_ICONWARNING, {B::mbOK, B::mbCancel}, TMsgDlgType::mtWarning, mrCancel},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, {B::mbAbort, B::mbRetry, B::mbIgnore}, TMsgDlgType::mtError, mrRetry},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {B::mbYes, B::mbNo, B::mbCancel}, TMsgDlgType::mtConfirmation, mrNo},
        {MB_YESNO | MB_ICONINFORMATION, {B::mbYes, B::mbNo}, TMsgDlgType::mtInformation, mrYes},
        {MB_RETRYCANCEL, {B::mbRetry, B::mbCancel}, TMsgDlgType::mtCustom, mrRetry},
    };
    for (const Case& c : cases) {
        TScriptedDialogs dlg;
        dlg.Plan(c.planned);
        EXPECT_EQ(MessageBox("Delete the file?", "Files", c.flags), c.planned);
        ASSERT_EQ(dlg.Log().size(), 1u);
        EXPECT_EQ(dlg.Log()[0].buttons, c.buttons) << c.flags;
        EXPECT_EQ(dlg.Log()[0].type, c.type) << c.flags;
        EXPECT_EQ(dlg.Log()[0].caption, "Files");
        EXPECT_EQ(dlg.Log()[0].text, "Delete the file?");
    }
    EXPECT_EQ(ResultOfButton(B::mbYesToAll), 10);
    EXPECT_EQ(ResultOfButton(B::mbNoToAll), 9);
    EXPECT_EQ(ResultOfButton(B::mbAll), 8);
}

TEST(DialogHelpers, InputBoxAndQuery) {
    TScriptedDialogs dlg;
    dlg.PlanText("holiday");
    dlg.PlanText("ignored", false);
    EXPECT_EQ(InputBox("Keywords", "New keyword:", "none"), "holiday");
    EXPECT_EQ(InputBox("Keywords", "New keyword:", "none"), "none");
    ASSERT_EQ(dlg.Log().size(), 2u);
    EXPECT_EQ(dlg.Log()[1].kind, "input");
    EXPECT_EQ(dlg.Log()[1].text, "New keyword:");
    EXPECT_EQ(dlg.Log()[1].caption, "Keywords");
    EXPECT_THROW(ShowMessage("unplanned"), std::logic_error);
}

TEST(QtDialogs, ButtonSpecsInWindowsOrder) {
    auto s = ui::ButtonSpecs({B::mbYes, B::mbNo, B::mbCancel, B::mbYesToAll});
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].Text, "&Yes");
    EXPECT_EQ(s[3].Text, "Yes to &All");
    EXPECT_EQ(s[3].Result, mrYesToAll);
    EXPECT_TRUE(s[0].Default);
    EXPECT_FALSE(s[1].Default);
    EXPECT_TRUE(s[2].Escape);  // Cancel
    auto yn = ui::ButtonSpecs({B::mbYes, B::mbNo});
    EXPECT_TRUE(yn[1].Escape);  // No when there is no Cancel
    // Given in any order (and twice), shown in the Windows order.
    auto mixed = ui::ButtonSpecs({B::mbYesToAll, B::mbCancel, B::mbYes, B::mbYes, B::mbNo});
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0].Result, mrYes);
    EXPECT_EQ(mixed[1].Result, mrNo);
    EXPECT_EQ(mixed[2].Result, mrCancel);
    EXPECT_EQ(mixed[3].Result, mrYesToAll);
    EXPECT_TRUE(mixed[0].Default);
    auto okc = ui::ButtonSpecs({B::mbOK, B::mbHelp});
    EXPECT_TRUE(okc[0].Escape);
    EXPECT_EQ(okc[1].Result, mrNone);
    auto none = ui::ButtonSpecs({});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].Result, mrOk);
    EXPECT_TRUE(none[0].Escape);
}

TEST(QtDialogs, CaptionsAndMessageBoxBuiltWithoutShowingModal) {
    ui::EnsureApplication();
    Application().SetTitle("Orvinel");
    EXPECT_EQ(ui::DialogCaption(TMsgDlgType::mtCustom, ""), "Orvinel");
    EXPECT_EQ(ui::DialogCaption(TMsgDlgType::mtConfirmation, ""), "Confirm");
    EXPECT_EQ(ui::DialogCaption(TMsgDlgType::mtError, "Mine"), "Mine");

    auto box = ui::TQtDialogs::BuildMessageBox("Save changes?", TMsgDlgType::mtConfirmation,
                                               {B::mbYes, B::mbNo, B::mbCancel}, "");
    EXPECT_EQ(box->windowTitle().toStdString(), "Confirm");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->text().toStdString(), "Save changes?");
    auto buttons = box->buttons();
    ASSERT_EQ(buttons.size(), 3);
    // Laid out (shown without a modal loop) the buttons read left to right in our order.
    box->show();
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    EXPECT_EQ(buttons[0]->text().toStdString(), "&Yes");
    EXPECT_EQ(buttons[1]->text().toStdString(), "&No");
    EXPECT_EQ(buttons[2]->text().toStdString(), "Cancel");
    EXPECT_EQ(box->defaultButton(), buttons[0]);
    EXPECT_EQ(box->escapeButton(), buttons[2]);
    buttons[1]->click();
    EXPECT_EQ(ui::TQtDialogs::ResultOf(*box), mrNo);
    box->hide();

    auto d = ui::TQtDialogs::BuildInputDialog("Password", "Key:", "abc", true);
    EXPECT_EQ(d->textValue().toStdString(), "abc");
    EXPECT_EQ(d->textEchoMode(), QLineEdit::Password);
    EXPECT_EQ(d->labelText().toStdString(), "Key:");
}

TEST(QtDialogs, FileFiltersToQtAndBack) {
    EXPECT_EQ(ui::QtNameFilters("JPEG Image File|*.jpg;*.jpeg;|Bitmaps|*.bmp|All files|*.*|"),
              (std::vector<std::string>{"JPEG Image File (*.jpg *.jpeg)", "Bitmaps (*.bmp)", "All files (*)"}));
    EXPECT_EQ(ui::QtNameFilters("Pictures (*.gif)|*.gif"), (std::vector<std::string>{"Pictures (*.gif) (*.gif)"}));
    EXPECT_TRUE(ui::QtNameFilters("").empty());
    EXPECT_TRUE(ui::QtNameFilters("No patterns||").empty());

    ui::EnsureApplication();
    TSaveDialogOptions o;
    o.title = "Save as";
    o.filter = "PNG|*.png|TIFF|*.tif;*.tiff|";
    o.filterIndex = 2;
    auto d = ui::TQtDialogs::BuildSaveDialog(o);
    EXPECT_EQ(d->windowTitle().toStdString(), "Save as");
    EXPECT_EQ(d->nameFilters().size(), 2);
    EXPECT_EQ(d->selectedNameFilter().toStdString(), "TIFF (*.tif *.tiff)");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
}
