// The dialog helpers' conversions and the Qt dialogs, never shown modal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "platform/base/Dialogs.h"
#include "platform/ui/Application.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtDialogs.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using B = TMsgDlgBtn;
using orv::ui::ToQt;

TEST(DialogHelpers, MessageBoxFlagsToButtonsToResults) {
    // One flag word, the buttons and type it must turn into, and the planned answer that must come
    // back unchanged.
    struct Case {
        unsigned flags;
        TMsgDlgButtons buttons;
        TMsgDlgType type;
        int planned;
    };
    // The low flags choose the buttons and the icon flag chooses the type; without an icon the
    // type is mtCustom. Each planned answer belongs to one of the buttons in its row.
    const Case cases[] = {
        {MB_OK, {B::mbOK}, TMsgDlgType::mtCustom, mrOk},
        {MB_OKCANCEL | MB_ICONWARNING, {B::mbOK, B::mbCancel}, TMsgDlgType::mtWarning, mrCancel},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, {B::mbAbort, B::mbRetry, B::mbIgnore}, TMsgDlgType::mtError, mrRetry},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {B::mbYes, B::mbNo, B::mbCancel}, TMsgDlgType::mtConfirmation, mrNo},
        {MB_YESNO | MB_ICONINFORMATION, {B::mbYes, B::mbNo}, TMsgDlgType::mtInformation, mrYes},
        {MB_RETRYCANCEL, {B::mbRetry, B::mbCancel}, TMsgDlgType::mtCustom, mrRetry},
    };
    for (const Case& c : cases) {
        // While it lives it answers the free dialog functions, which are not handed it. A new one
        // for each row starts with an empty log.
        TScriptedDialogs dlg;
        dlg.Plan(c.planned);
        EXPECT_EQ(MessageBox("Delete the file?", "Files", c.flags), c.planned);
        // The entries below read Log()[0], so a missing call has to stop the test here.
        ASSERT_EQ(dlg.Log().size(), 1u);
        EXPECT_EQ(dlg.Log()[0].buttons, c.buttons) << c.flags;
        EXPECT_EQ(dlg.Log()[0].type, c.type) << c.flags;
        EXPECT_EQ(dlg.Log()[0].caption, "Files");
        EXPECT_EQ(dlg.Log()[0].text, "Delete the file?");
    }
    // Written as numbers, so that a change to the constants themselves would be noticed.
    EXPECT_EQ(ResultOfButton(B::mbYesToAll), 10);
    EXPECT_EQ(ResultOfButton(B::mbNoToAll), 9);
    EXPECT_EQ(ResultOfButton(B::mbAll), 8);
}

TEST(DialogHelpers, InputBoxAndQuery) {
    TScriptedDialogs dlg;
    // Answers are used up in the order they are planned. The false on the second one stands for
    // Cancel.
    dlg.PlanText("holiday");
    dlg.PlanText("ignored", false);
    EXPECT_EQ(InputBox("Keywords", "New keyword:", "none"), "holiday");
    // On Cancel the default comes back, not the text that was planned with it.
    EXPECT_EQ(InputBox("Keywords", "New keyword:", "none"), "none");
    // A cancelled question is logged like an answered one.
    ASSERT_EQ(dlg.Log().size(), 2u);
    EXPECT_EQ(dlg.Log()[1].kind, "input");
    EXPECT_EQ(dlg.Log()[1].text, "New keyword:");
    EXPECT_EQ(dlg.Log()[1].caption, "Keywords");
    // Both answers are used up by now. A dialog without a plan throws, so code that asks something
    // unexpected fails instead of waiting for a user.
    EXPECT_THROW(ShowMessage("unplanned"), std::logic_error);
}

TEST(QtDialogs, ButtonSpecsInWindowsOrder) {
    // Each spec carries the caption, the result, and whether Enter (Default) or Escape picks the
    // button. The first button is the default here.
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
    // Five were given, but Yes counts once.
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0].Result, mrYes);
    EXPECT_EQ(mixed[1].Result, mrNo);
    EXPECT_EQ(mixed[2].Result, mrCancel);
    EXPECT_EQ(mixed[3].Result, mrYesToAll);
    EXPECT_TRUE(mixed[0].Default);
    auto okc = ui::ButtonSpecs({B::mbOK, B::mbHelp});
    // With neither Cancel nor No in the set, Escape falls to OK.
    EXPECT_TRUE(okc[0].Escape);
    // Help does not answer the question, so it carries no result.
    EXPECT_EQ(okc[1].Result, mrNone);
    // An empty set still yields an OK button that Escape also reaches, so that the box can be
    // closed.
    auto none = ui::ButtonSpecs({});
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].Result, mrOk);
    EXPECT_TRUE(none[0].Escape);
}

TEST(QtDialogs, CaptionsAndMessageBoxBuiltWithoutShowingModal) {
    // Qt needs its application object before a widget is created.
    ui::EnsureApplication();
    Application().SetTitle("Orvinel");
    // The fallback order: a given caption wins, then the name of the type, and mtCustom, which has
    // no name, takes the application's title.
    EXPECT_EQ(ui::DialogCaption(TMsgDlgType::mtCustom, ""), "Orvinel");
    EXPECT_EQ(ui::DialogCaption(TMsgDlgType::mtConfirmation, ""), "Confirm");
    EXPECT_EQ(ui::DialogCaption(TMsgDlgType::mtError, "Mine"), "Mine");

    auto box = ui::TQtDialogs::BuildMessageBox("Save changes?", TMsgDlgType::mtConfirmation,
                                               {B::mbYes, B::mbNo, B::mbCancel}, "");
    EXPECT_EQ(box->windowTitle().toStdString(), "Confirm");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    EXPECT_EQ(box->text().toStdString(), "Save changes?");
    auto buttons = box->buttons();
    // Three entries are indexed below.
    ASSERT_EQ(buttons.size(), 3);
    // Laid out (shown without a modal loop) the buttons read left to right in our order.
    box->show();
    // The box returns its buttons in no promised order, so they are sorted by where the layout put
    // them.
    std::sort(buttons.begin(), buttons.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    EXPECT_EQ(buttons[0]->text().toStdString(), "&Yes");
    EXPECT_EQ(buttons[1]->text().toStdString(), "&No");
    EXPECT_EQ(buttons[2]->text().toStdString(), "Cancel");
    // Compares the button objects, after sorting: Yes is the default and Cancel the escape button.
    EXPECT_EQ(box->defaultButton(), buttons[0]);
    EXPECT_EQ(box->escapeButton(), buttons[2]);
    // A click sent from code is handled at once, without an event loop. ResultOf then turns the
    // clicked button into its mr value.
    buttons[1]->click();
    EXPECT_EQ(ui::TQtDialogs::ResultOf(*box), mrNo);
    box->hide();

    // The last argument asks for hidden input, which is why the echo mode is Password while the
    // text itself stays readable through textValue.
    auto d = ui::TQtDialogs::BuildInputDialog("Password", "Key:", "abc", true);
    EXPECT_EQ(d->textValue().toStdString(), "abc");
    EXPECT_EQ(d->textEchoMode(), QLineEdit::Password);
    EXPECT_EQ(d->labelText().toStdString(), "Key:");
}

TEST(QtDialogs, FileFiltersToQtAndBack) {
    // The filter string alternates labels and patterns, separated by bars. Semicolons become
    // spaces, a trailing semicolon or bar adds nothing, and *.* becomes a single star.
    EXPECT_EQ(ui::QtNameFilters("JPEG Image File|*.jpg;*.jpeg;|Bitmaps|*.bmp|All files|*.*|"),
              (std::vector<std::string>{"JPEG Image File (*.jpg *.jpeg)", "Bitmaps (*.bmp)", "All files (*)"}));
    // The patterns are added even when the label already shows them, because Qt reads them from
    // the last brackets.
    EXPECT_EQ(ui::QtNameFilters("Pictures (*.gif)|*.gif"), (std::vector<std::string>{"Pictures (*.gif) (*.gif)"}));
    EXPECT_TRUE(ui::QtNameFilters("").empty());
    // A label without patterns gives no filter at all.
    EXPECT_TRUE(ui::QtNameFilters("No patterns||").empty());

    ui::EnsureApplication();
    TSaveDialogOptions o;
    o.title = "Save as";
    o.filter = "PNG|*.png|TIFF|*.tif;*.tiff|";
    // Counted from 1, so 2 selects TIFF.
    o.filterIndex = 2;
    auto d = ui::TQtDialogs::BuildSaveDialog(o);
    EXPECT_EQ(d->windowTitle().toStdString(), "Save as");
    EXPECT_EQ(d->nameFilters().size(), 2);
    EXPECT_EQ(d->selectedNameFilter().toStdString(), "TIFF (*.tif *.tiff)");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
}

TEST(DialogHelpers, FolderChoiceTakesThePlannedFolderAndMakesAMissingOneAfterAsking) {
    orvtest::TempDir tmp;
    {
        // Confined to a block, so it is gone before the loop below creates its own.
        TScriptedDialogs dlg;
        dlg.PlanFolder(tmp.file("photos"));
        dlg.PlanFolder("", false);
        // Goes in as the start folder and comes out as the choice, which is why the log shows
        // tmp.path() as the folder offered.
        std::string dir = tmp.path();
        EXPECT_TRUE(SelectDirectory("Select a folder to monitor", "", dir));
        EXPECT_EQ(dir, tmp.file("photos"));
        EXPECT_EQ(dlg.LastFolder().caption, "Select a folder to monitor");
        EXPECT_EQ(dlg.LastFolder().folder, tmp.path());
        EXPECT_TRUE(dlg.LastFolder().root.empty());
        EXPECT_FALSE(dlg.LastFolder().allowNewFolder);
        EXPECT_FALSE(SelectDirectory("Again", "", dir));  // Cancel leaves the folder
        EXPECT_EQ(dir, tmp.file("photos"));
        ASSERT_EQ(dlg.Log().size(), 2u);
        EXPECT_EQ(dlg.Log()[0].kind, "folder");
    }
    struct Case {
        const char* name;
        unsigned options;
        int answer;  ///< to the question, or -1 when none is planned
        bool ok;
        bool made;
    };
    // The options build on each other. Without sdAllowCreate a missing folder is refused; with it
    // the path is accepted but not made; sdPerformCreate makes it; sdPrompt asks first, and a No
    // refuses the choice.
    const Case cases[] = {
        {"no new folders", 0, -1, false, false},
        {"typed, left to the caller", sdAllowCreate, -1, true, false},
        {"made at once", sdAllowCreate | sdPerformCreate, -1, true, true},
        {"made after a Yes", sdAllowCreate | sdPerformCreate | sdPrompt, mrYes, true, true},
        {"not made after a No", sdAllowCreate | sdPerformCreate | sdPrompt, mrNo, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each row, so that a folder made by one row cannot satisfy the
        // next. Both levels are missing, so making it has to create the parent too.
        const std::string missing = tmp.file(std::string("new ") + c.name + "/inner");
        TScriptedDialogs dlg;
        dlg.PlanFolder(missing);
        // With -1 nothing is planned, so a question that should not come up would throw.
        if (c.answer >= 0) dlg.Plan(c.answer);
        std::string dir = tmp.path();
        EXPECT_EQ(SelectDirectory(dir, c.options), c.ok);
        // A refused choice leaves the variable at the start folder.
        EXPECT_EQ(dir, c.ok ? missing : tmp.path());
        EXPECT_EQ(std::filesystem::is_directory(missing), c.made);
        EXPECT_EQ(dlg.LastFolder().allowNewFolder, (c.options & sdAllowCreate) != 0);
        if (c.answer >= 0) {
            ASSERT_EQ(dlg.Log().size(), 2u);
            // Entry 0 is the folder dialog, entry 1 the question.
            EXPECT_EQ(dlg.Log()[1].text, "The folder " + missing + " does not exist. Create it?");
        }
    }
    // A folder that cannot be made (a file stands in its way) is told, and
    // nothing is chosen.
    orvtest::WriteFile(tmp.file("plain"), "x");
    TScriptedDialogs dlg;
    dlg.PlanFolder(tmp.file("plain/sub"));
    // Answers the error message. Without sdPrompt there is no question before it, so the log ends
    // at two entries.
    dlg.Plan(mrOk);
    std::string dir = tmp.path();
    EXPECT_FALSE(SelectDirectory(dir, sdAllowCreate | sdPerformCreate));
    EXPECT_EQ(dir, tmp.path());
    ASSERT_EQ(dlg.Log().size(), 2u);
    EXPECT_EQ(dlg.Log()[1].type, TMsgDlgType::mtError);
    EXPECT_EQ(dlg.Log()[1].text, "Cannot create the folder " + tmp.file("plain/sub"));
}

TEST(DialogHelpers, FontDialogTakesEffectsOnlyWhenOffered) {
    TFont start;
    start.Name = "DejaVu Sans";
    start.Size = 12;
    start.Color = clRed;
    start.Style = fsBold | fsUnderline;
    // Differs from the start font in each of the four fields, so what is taken and what is kept
    // can be told apart.
    TFont chosen;
    chosen.Name = "Liberation Serif";
    chosen.Size = 20;
    chosen.Color = clBlue;
    chosen.Style = fsItalic | fsStrikeOut;

    TScriptedDialogs dlg;
    // Three plans for the three calls below; the last one is a Cancel.
    dlg.PlanFont(chosen);
    dlg.PlanFont(chosen);
    dlg.PlanFont(chosen, false);
    TFont f = start;
    ASSERT_TRUE(FontDialog(f, fdEffects));
    EXPECT_TRUE(dlg.LastFont().effects);
    // The dialog was offered the start font, before the choice replaced it.
    EXPECT_EQ(dlg.LastFont().font, start);
    EXPECT_EQ(f, chosen);

    f = start;
    ASSERT_TRUE(FontDialog(f, 0));
    EXPECT_FALSE(dlg.LastFont().effects);
    EXPECT_EQ(f.Name, "Liberation Serif");
    EXPECT_EQ(f.Size, 20);
    EXPECT_EQ(f.Color, clRed);
    // Without effects bold and italic come from the choice, underline and strike-out from the
    // start font. Bold with underline against italic with strike-out therefore gives italic with
    // underline, and the colour stays red.
    EXPECT_EQ(f.Style, unsigned(fsItalic | fsUnderline));

    f = start;
    EXPECT_FALSE(FontDialog(f, fdEffects));
    EXPECT_EQ(f, start);
    EXPECT_EQ(dlg.Log().back().kind, "font");
}

TEST(QtDialogs, FolderChoiceIsFoldersOnlyInsideItsRootAndMakesFoldersOnlyWhenAllowed) {
    ui::EnsureApplication();
    orvtest::TempDir tmp;
    // The folders have to exist, because the dialog opens in them.
    std::filesystem::create_directories(tmp.file("root/inner"));
    TFolderDialogOptions o;
    o.caption = "Choose the photo folder";
    o.folder = tmp.file("root/inner");
    auto d = ui::TQtDialogs::BuildFolderDialog(o);
    EXPECT_EQ(d->windowTitle().toStdString(), "Choose the photo folder");
    EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
    // ReadOnly is how Qt keeps the user from making folders; it is lifted when allowNewFolder is
    // set.
    EXPECT_TRUE(d->testOption(QFileDialog::ReadOnly));
    EXPECT_EQ(d->directory().absolutePath().toStdString(), tmp.file("root/inner"));
    o.allowNewFolder = true;
    EXPECT_FALSE(ui::TQtDialogs::BuildFolderDialog(o)->testOption(QFileDialog::ReadOnly));

    // A start folder outside the root starts at the root; leaving it goes back.
    o.root = tmp.file("root");
    o.folder = tmp.path();
    d = ui::TQtDialogs::BuildFolderDialog(o);
    EXPECT_EQ(d->directory().absolutePath().toStdString(), tmp.file("root"));
    // Sends the signal by hand, as if the user had walked out of the root. The dialog's handler
    // must bring it back.
    emit d->directoryEntered(ToQt(tmp.path()));
    EXPECT_EQ(d->directory().absolutePath().toStdString(), tmp.file("root"));

    // Shown modal and accepted as it opened: the start folder is the choice.
    ui::TQtDialogs service;
    o.root.clear();
    o.folder = tmp.file("root/inner");
    // Queued before the modal call, which blocks. The timer fires inside the dialog's own event
    // loop and accepts it from there; the cast covers the case that no dialog is active.
    QTimer::singleShot(0, [] {
        if (auto* fd = qobject_cast<QDialog*>(QApplication::activeModalWidget())) fd->accept();
    });
    ASSERT_TRUE(service.FolderDialog(o));
    EXPECT_EQ(o.folder, tmp.file("root/inner"));
    QTimer::singleShot(0, [] {
        if (auto* fd = qobject_cast<QDialog*>(QApplication::activeModalWidget())) fd->reject();
    });
    EXPECT_FALSE(service.FolderDialog(o));
    // Cancel leaves the earlier choice in the options.
    EXPECT_EQ(o.folder, tmp.file("root/inner"));
}

TEST(QtDialogs, FontDialogShowsTheStartFontAndReturnsTheChoice) {
    ui::EnsureApplication();
    TFontDialogOptions o;
    o.font.Name = "DejaVu Sans";
    o.font.Size = 14;
    o.font.Color = clRed;
    o.font.Style = fsBold | fsUnderline;
    {
        ui::TFontEffectsDialog d(o);
        const QFont shown = d.Chooser()->currentFont();
        EXPECT_EQ(shown.family().toStdString(), "DejaVu Sans");
        EXPECT_EQ(shown.pointSize(), 14);
        EXPECT_TRUE(shown.bold());
        EXPECT_TRUE(shown.underline());
        EXPECT_FALSE(shown.strikeOut());
        ASSERT_NE(d.ColorBox(), nullptr);
        EXPECT_EQ(d.ColorBox()->currentText().toStdString(), "Red");
        // Compares the whole font, so that opening and accepting changes neither colour nor
        // effects.
        EXPECT_EQ(d.Result(), o.font);  // nothing changed
        // Needed for the checks below: a child widget counts as visible only once its window is
        // shown.
        d.show();
        EXPECT_TRUE(d.ColorBox()->isVisible());
        // Keeps the loop below from passing just because there are no boxes.
        EXPECT_FALSE(d.Chooser()->findChildren<QCheckBox*>().isEmpty());
        for (QCheckBox* box : d.Chooser()->findChildren<QCheckBox*>()) EXPECT_TRUE(box->isVisible());

        QFont next("Liberation Serif");
        next.setPointSize(20);
        next.setItalic(true);
        next.setStrikeOut(true);
        // The new font has neither bold nor underline, so both must disappear from the result
        // along with the old name and size.
        d.Chooser()->setCurrentFont(next);
        d.ColorBox()->setCurrentIndex(d.ColorBox()->findText("Blue"));
        const TFont r = d.Result();
        EXPECT_EQ(r.Name, "Liberation Serif");
        EXPECT_EQ(r.Size, 20);
        EXPECT_EQ(r.Style, unsigned(fsItalic | fsStrikeOut));
        EXPECT_EQ(r.Color, clBlue);
    }
    {
        // A system colour left alone stays the system colour; one that is
        // none of the sixteen is offered as it is.
        TFontDialogOptions sys = o;
        sys.font.Color = clWindowText;
        // The result must be the system colour value itself, not the fixed colour it happens to
        // show as.
        EXPECT_EQ(ui::TFontEffectsDialog(sys).Result().Color, clWindowText);
        sys.font.Color = RGB(1, 2, 3);
        ui::TFontEffectsDialog custom(sys);
        EXPECT_EQ(custom.ColorBox()->currentText().toStdString(), "Custom");
        // The sixteen named colours and the added "Custom" entry.
        EXPECT_EQ(custom.ColorBox()->count(), 17);
    }
    {
        // Without effects: no colour, no underline or strike-out boxes, and
        // the start font's effects stay.
        TFontDialogOptions plain = o;
        plain.effects = false;
        ui::TFontEffectsDialog d(plain);
        EXPECT_EQ(d.ColorBox(), nullptr);
        d.show();
        EXPECT_TRUE(d.Chooser()->isVisible());
        // The boxes may still exist inside Qt's chooser, so the check is that they are hidden
        // rather than gone.
        for (QCheckBox* box : d.Chooser()->findChildren<QCheckBox*>()) EXPECT_FALSE(box->isVisible());
        QFont next = d.Chooser()->currentFont();
        // Sets strike-out from code, past the hidden boxes. The result must ignore it and keep the
        // start font's underline, while bold comes from the chooser's font.
        next.setStrikeOut(true);
        d.Chooser()->setCurrentFont(next);
        EXPECT_EQ(d.Result().Style, unsigned(fsBold | fsUnderline));
        EXPECT_EQ(d.Result().Color, clRed);
    }
    // Shown modal: the colour picked and OK.
    ui::TQtDialogs service;
    // Runs inside the modal loop, as in the folder test. The cast to the concrete type gives
    // access to the colour box before the dialog is accepted.
    QTimer::singleShot(0, [] {
        if (auto* d = dynamic_cast<ui::TFontEffectsDialog*>(QApplication::activeModalWidget())) {
            d->ColorBox()->setCurrentIndex(d->ColorBox()->findText("Green"));
            d->accept();
        }
    });
    ASSERT_TRUE(service.FontDialog(o));
    EXPECT_EQ(o.font.Color, clGreen);
    // Picking a colour leaves the size as it was.
    EXPECT_EQ(o.font.Size, 14);
}
