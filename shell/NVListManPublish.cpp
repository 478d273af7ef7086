// The publishing outputs of the selected items: the HTML gallery, the HTML
// Help project, the HTML printout, and the e-mail command.
//
// Every name and text that comes from items or files is escaped by the page
// writers (the environment's gallery pages, the playlists' rows and topics,
// the card pages); the template parts and the page title are the user's
// own markup and go in as they are.

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/ShellOpen.h"
#include "shell/KZQuickMail.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVPublish.h"
#include "viewer/NVCardPage.h"

namespace orv {

namespace {

// Shared by the help index, the topic page and the printout, so all three carry the same generator
// tag.
const char* const kGeneratorLine = "<meta name=\"GENERATOR\" content=\"Orvinel &reg;\">";

// Appends the lines in the order given and leaves what `to` already holds, so a page can be built
// up over several calls.
void AddAll(TStringList& to, std::initializer_list<const char*> lines) {
    for (const char* l : lines) to.Add(l);
}

// Local time with day, short month name and year run together, then hours and minutes on the
// 24-hour clock. The month name follows the C locale in force.
std::string NowStamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%d%b%Y %H:%M", &tm);
    return buf;
}

/// Saves the lines; false (and the user told) when the file cannot be written.
bool SaveLines(const TStringList& lines, const std::string& file) {
    // Only the platform's Exception is turned into a message and false; anything else passes
    // through to the caller. Callers stop on false, so later steps can count on the file being
    // there.
    try {
        lines.SaveToFile(file);
        return true;
    } catch (const Exception& e) {
        ShowMessage("unable to save " + file + " (" + e.Message() + ")");
        return false;
    }
}

/// True when one of the item's enclosing list items is in `selected`.
bool AncestorSelected(const tNVPlayItem* item, const std::vector<tNVPlayItem*>& selected) {
    // Climbs from the item's list to the list item owning it, then to that item's list, and so on.
    // The item itself is not tested. With a track in list A and A inside a selected list B, the
    // first pass finds A unselected and the second finds B. The cap of 1000 levels ends the climb
    // even if the owner links form a ring.
    int depth = 0;
    for (const tNVPlayList* list = item->OwnerList; list && depth < 1000; ++depth) {
        const tNVPlayItem* owner = list->OwnerItem;
        if (!owner) break;
        for (const tNVPlayItem* s : selected)
            if (s == owner) return true;
        list = owner->OwnerList;
    }
    return false;
}

/// A name for a help page background in `folder` that nothing has yet.
std::string FreeBackgroundName(const std::string& folder) {
    // Tries the numbers upwards, so with background1.jpg present the result is background2.jpg. A
    // directory of that name counts as taken too. The name is not reserved, and it comes back
    // empty once all 5000 are in use, which the caller has to check.
    for (int n = 1; n <= 5000; ++n) {
        const std::string name = IncludeTrailingPathDelimiter(folder) + "background" + IntToStr(n) + ".jpg";
        if (!FileExists(name) && !DirectoryExists(name)) return name;
    }
    return "";
}

}  // namespace

// ---------------------------------------------------------------- gallery

void tNVListManager::MakeGallery() {
    // Asks for everything first, then has Extract fill the picture, thumbnail and keyword lists,
    // writes one page per batch of pictures, and adds the written pages to the root list as items.
    // Cancelling any question returns before the border is touched. Answering No leaves head, top,
    // tail and templateFolder empty.
    const int useTemplate =
        MessageDlg("Do you want to use a template html document ??\n\r(If so, it should have a single <!Orvinel> tag "
                   "where you \n\rwant the material inserted.)",
                   TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
    if (useTemplate == mrCancel) return;
    TStringList head, top, tail;
    std::string templateFolder;
    if (useTemplate == mrYes) {
        TOpenDialogOptions o;
        o.title = "Where is the template document?";
        o.filter = "HTML files|*.HTM;*.HTML;|Text files|*.TXT";
        o.filterIndex = 1;
        if (!env_->template_.empty()) {
            o.fileName = env_->template_;
            o.initialDir = ExtractFileDir(env_->template_);
        } else {
            o.initialDir = env_->initialdir;
        }
        if (!Dialogs().OpenDialog(o) || o.fileName.empty()) return;
        std::string text;
        try {
            text = ReadFileBytes(o.fileName);
        } catch (const Exception& e) {
            ShowMessage("unable to read " + o.fileName + " (" + e.Message() + ")");
            return;
        }
        // Remembered only once the file has been read, so a cancelled dialog or an unreadable file
        // leaves the earlier choice in place for next time.
        env_->template_ = o.fileName;
        templateFolder = ExtractFilePath(o.fileName);
        tNVEnvironment::SplitGalleryTemplate(text, head, top, tail);
    }
    std::string folder = "html";
    if (!InputQuery("Name for working folder", "What would you like to call the working folder?", folder)) return;
    env_->foldername = folder;
    std::string title = "<span class=\"class1\">Gallery - ...</span>";
    if (!InputQuery("Page titles?", "Page titles?", title)) return;

    // The border is zero while the pictures are extracted and the pages written. It and initialdir
    // are environment state shared with other commands, so each way out from here on must put both
    // back.
    const int margin = env_->border;
    env_->border = 0;
    const std::string prefix = folder + "_";
    const std::string current = env_->initialdir;
    TStringList pictures, thumbs, keywords;
    if (!Extract(true, true, &pictures, &thumbs, &keywords, true, templateFolder, false)) {
        env_->initialdir = current;
        env_->border = margin;
        return;
    }

    // Read after Extract and not taken from `current`, because the pages belong in whatever folder
    // initialdir names once the extraction is done.
    const std::string pageFolder = IncludeTrailingPathDelimiter(env_->initialdir);
    // The names are worked out from the full picture count, before the loop below starts to
    // shorten the list.
    const TStringList pagenames = GalleryPageNames(prefix, pictures.Count());
    TStringList written;
    for (int page = 0; pictures.Count() > 0 && page < pagenames.Count(); ++page) {
        TStringList output;
        const std::string path = pageFolder + pagenames[page];
        try {
            // makehtml gets the whole remaining lists, with the current page's pictures at the
            // front, and the full list of page names beside the page's own index.
            env_->makehtml(page, pictures, title, tail, top, head, keywords, pagenames, output, thumbs);
            output.SaveToFile(path);
        } catch (const Exception& e) {
            ShowMessage("unable to save " + path + " (" + e.Message() + ")");
            // A page that fails ends the run, but the pages already in `written` still become
            // items below.
            break;
        }
        written.Add(path);
        // Drops the finished page's entries from the front of all three lists together, which
        // keeps them in step. With 12 to a page and 30 pictures, the passes start with 30, 18 and
        // 6 left. The count checks cover a short last page and lists of unequal length.
        for (int i = 0; i < GalleryPicturesPerPage; ++i) {
            if (pictures.Count()) pictures.Delete(0);
            if (thumbs.Count()) thumbs.Delete(0);
            if (keywords.Count()) keywords.Delete(0);
        }
    }
    if (written.Count() > 0) {
        if (tNVPlayItem* last = MakePlayItems(written, root_, "")) last->Play(this, true, false, true, false, false);
    }
    env_->initialdir = current;
    env_->border = margin;
    RefreshList(true);
}

// ---------------------------------------------------------------- help project

void tNVListManager::MakeHelpProject() {
    // Collects the page names first, then lets CompileHelpPages fill the contents, index and topic
    // page between their opening and closing lines, and saves the four project files side by side.
    const std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->empty()) return;
    // A copy, so the compile works through a fixed set of items even if the selection changes
    // while dialogs are open or pictures are played.
    const std::vector<tNVPlayItem*> items = *sel;
    TSaveDialogOptions save;
    save.title = "Save helpfile as";
    save.filter = "richtext (*.rtf)|*.rtf";
    save.fileName = items.front()->Name + ".rtf";
    save.initialDir = env_->initialdir;
    save.overwritePrompt = true;
    if (!Dialogs().SaveDialog(save) || save.fileName.empty()) return;
    env_->AddRecentFolder(ExtractFilePath(save.fileName));
    // Serves as the stem for the output names: guide.rtf leads to guide.hhp, guide.hhc, guide.hhk
    // and guide.htm.
    const std::string base = ChangeFileExt(save.fileName, ".rtf");

    TOpenDialogOptions css;
    css.title = "What stylesheet?";
    css.filter = "stylesheet|*.css";
    css.initialDir = env_->initialdir;
    if (!Dialogs().OpenDialog(css) || css.fileName.empty()) return;
    env_->css = ExtractFileName(css.fileName);
    env_->logo = MessageDlg("Logo?", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;

    // The topic pages, in order.
    TStringList files;
    // A topic adds its own card page name, and a playlist adds those of its contents through the
    // last argument of AddToString; the rows it produces are thrown away. Other items, such as
    // pictures, add no page. The list must be complete before compiling, since every card page is
    // built against it.
    for (tNVPlayItem* item : items) {
        if (item->TypeTag == "rtf" && !item->SubList) {
            files.Add(CardPageName(item->GetFileName()));
        } else if (item->SubList) {
            TStringList rows;
            item->SubList->AddToString(rows, "", 0, &files);
        }
    }
    TStringList hhc, hhk, htm, contentsList;
    hhc.Add("<HTML> ");
    AddAll(hhc, {"<!--Sitemap 1.0-->", "<OBJECT type=\"text/site properties\">", "</OBJECT>"});
    AddAll(hhk, {"<HTML>", "<HEAD>", kGeneratorLine, "<!-- Sitemap 1.0 -->", "</HEAD><BODY>", "<UL>"});
    AddAll(htm, {"<HTML>", "<HEAD>", kGeneratorLine, "<link rel=\"stylesheet\" href=\"nv1.css\">", "</HEAD>"});

    CompileHelpPages(false, "", items, contentsList, "", 1, 0, files, hhc, hhk, htm);

    hhc.Add("</HTML>");
    AddAll(hhk, {"</UL>", "</BODY></HTML>"});
    htm.Add("</BODY></HTML>");
    const TStringList hhp = HelpProjectLines(base, files);

    const std::string project = ChangeFileExt(base, ".hhp");
    // The saves run left to right and stop at the first failure, so the project is opened only
    // when all four files were written. Files saved before a failure stay on disk.
    if (!SaveLines(hhp, project) || !SaveLines(hhc, ChangeFileExt(base, ".hhc")) ||
        !SaveLines(hhk, ChangeFileExt(base, ".hhk")) || !SaveLines(htm, ChangeFileExt(base, ".htm")))
        return;
    env_->Request(this, reqclearall);
    ui::ShellOpen(project);
}

// Handles one level of items: playlists pass their contents on through their own AddToStream one
// level deeper, topics become card pages, and pictures set the background. `contents`, `index` and
// `page` are appended to, so the caller writes their opening lines before the call and their
// closing lines after it.
void tNVListManager::CompileHelpPages(bool flag, const std::string& value, const std::vector<tNVPlayItem*>& items,
                                      TStringList& contentsList, const std::string& prefix, int level, int /*unused*/,
                                      TStringList& pages, TStringList& contents, TStringList& index,
                                      TStringList& page) {
    contents.Add("<UL>");
    // The maximum is the last index, so five items run from 0 to 4, and an empty list gives 0
    // instead of -1. progress may return null, hence the checks on `bar`.
    std::unique_ptr<IProgress> bar = progress("Compiling ", std::max(0, static_cast<int>(items.size()) - 1), true);
    const std::vector<std::string> pageNames = pages.ToVector();
    // The card pages and backgrounds go into the current folder, the
    // project's own, so that the project names every page it lists.
    const std::string cardFolder = env_->initialdir.empty()
                                       ? ExcludeTrailingPathDelimiter(tNVEnvironment::WorkingFolder(""))
                                       : ExcludeTrailingPathDelimiter(env_->initialdir);
    int rtfCount = 0;
    bool first = true;
    for (size_t i = 0; i < items.size(); ++i) {
        if (bar) bar->SetPosition(static_cast<int>(i));
        tNVPlayItem* item = items[i];
        const bool isFirst = first;
        first = false;
        if (item->SubList) {
            contentsList.Add(IntToStr(level) + " " + item->Name);
            item->SubList->AddToStream(flag, value, isFirst, level + 1, prefix, contentsList, contents, index, page);
        } else if (auto* rtf = dynamic_cast<tNVPlayItemRTF*>(item)) {
            // Counts only the topics directly in `items`; playlists and pictures between them use
            // up no number. A topic, a picture and a topic are numbered 1 and 2.
            const std::string number = IntToStr(++rtfCount) + ".  ";
            rtf->AddToStream(isFirst, index);
            tNVCardPageInput in;
            in.itemFileName = rtf->GetFileName();
            in.number = number;
            in.title = rtf->Name;
            in.stylesheet = env_->css;
            // Takes the background in force at this moment, so a picture affects only the topics
            // that come after it in `items`.
            in.background = env_->bggraphic;
            in.logo = env_->logo;
            in.first = isFirst;
            try {
                in.rtf = ReadFileBytes(rtf->GetFileName());
                if (tNVPlayList* list = rtf->OwnerList) {
                    // Lists the topic's neighbours in its own playlist, numbered from 1. An empty
                    // slot goes in with a blank name so that the numbers after it still match the
                    // list positions.
                    for (int k = 0; k < list->Count(); ++k) {
                        const tNVPlayItem* it = list->Item(k);
                        in.contents.push_back({std::to_string(k + 1), it ? it->Name : std::string()});
                    }
                }
                const tNVCardPage card = BuildCardPage(in, pageNames);
                WriteCardPage(cardFolder, card);
                // The section is joined on as text, since it may hold several lines, and the whole
                // is then set back into the list.
                std::string text = page.Text();
                text += card.section;
                page.SetText(text);
                for (const std::string& l : card.contentsLines) contents.Add(l);
            } catch (const Exception& e) {
                // A topic that cannot be read or written is reported and the loop goes on with the
                // next item.
                ShowMessage("unable to save " + rtf->GetFileName() + " (" + e.Message() + ")");
            }
            // At level 1 with an empty prefix, a topic Intro stored in /a/intro.rtf gives "1
            // Intro=/a/intro.rtf@>main".
            contentsList.Add(IntToStr(level) + " " + rtf->Name + "=" + rtf->GetFileName() + "@" + prefix + ">main");
        } else if (item->TypeTag == "jpeg") {
            // The item is played first because the picture saved below comes from ComposeCollage,
            // not from the item's own file.
            item->Play(this, true, false, true, false, false);
            const std::string own = item->FileName, ownExt = item->Extension;
            // Not one of the data folder's temporary files: those go when
            // the program ends, and the pages keep naming their background.
            const std::string temp = FreeBackgroundName(cardFolder);
            tNVRepository* store = item->GetStore();
            // SaveJpeg is handed the item and takes its target from there, so the item borrows the
            // new name for the call. Its own file name and extension are put back below whether or
            // not the save worked.
            item->FileName = temp;
            if (!temp.empty() && store && store->SaveJpeg(*item, *ComposeCollage(), ".jpg"))
                env_->bggraphic = ExtractFileName(item->FileName);
            else
                ShowMessage("unable to save " + (temp.empty() ? item->Name : temp));
            item->FileName = own;
            item->Extension = ownExt;
            continue;
        } else {
            ShowMessage(item->Name + " is neither a playlist nor an rtf file.");
            continue;
        }
        // Cancelling leaves the loop before the next item, and the list opened at the top is still
        // closed.
        if (bar && bar->Cancelled()) break;
    }
    contents.Add("</UL>");
}

// ---------------------------------------------------------------- printout

void tNVListManager::PrintoutHtml() {
    // Builds one table with a row or group of rows per item, saves it where the user chooses, then
    // adds the file to the root list and shows it.
    const std::vector<tNVPlayItem*>* sel = selection();
    if (!sel) return;
    const std::vector<tNVPlayItem*> items = *sel;
    TStringList lines;
    AddAll(lines, {"<HTML>", "<HEAD>", kGeneratorLine, "</HEAD><BODY><TABLE WIDTH=100%>"});
    AddAll(lines, {"<TR><TD width=35%><FONT FACE=\"Arial\" SIZE=\"2\"><B><U>Name</U></B></FONT>",
                   "</TD><TD width=65%><FONT FACE=\"Arial\" SIZE=\"2\"><B><U>Description</U></B></FONT>",
                   "</TD></TR>"});
    for (tNVPlayItem* item : items) {
        // An item whose list (or a list further up) is selected comes with
        // that list's rows.
        if (AncestorSelected(item, items)) continue;
        // A playlist writes the rows of its contents; a single item is written by the list that
        // holds it, or by the root list when it has none.
        if (item->SubList)
            item->SubList->AddToString(lines, "", 0, nullptr);
        else if (tNVPlayList* owner = item->OwnerList ? item->OwnerList : root_)
            owner->AddItemToString(lines, "", item);
    }
    AddAll(lines, {"</TABLE></FONT>", "<hr size=1>", "<FONT FACE=\"Arial\" SIZE=\"1\">", "Created by "});
    const std::string site = tNVEnvironment::ProductWebAddress;
    lines.Add(site.empty() ? std::string("Orvinel &reg;") : "<A HREF=\"" + site + "\">Orvinel &reg;</A>");
    lines.Add(" - " + NowStamp());
    AddAll(lines, {"<hr size=1>", "</FONT></BODY></HTML>"});

    const std::string file = env_->MakeARealFile("Save printout as html file", "Printout", "html|*.htm", ".htm", "", "");
    // No file name means there is nowhere to save, so nothing is added to the list.
    if (file.empty()) return;
    if (!SaveLines(lines, file)) return;
    // The item is named after the file without folder or extension, so /x/Printout.htm appears as
    // Printout under General.
    auto* item = new tNVPlayItemRM(env_, file, root_, "General", ChangeFileExt(ExtractFileName(file), ""));
    item->Extension = ".htm";
    RefreshList(true);
    item->Play(this, true, false, true, false, false);
}

// ---------------------------------------------------------------- mail

void tNVListManager::EmailItems() {
    TKZQuickMail mail(nullptr);
    TStringList files;
    // Only the file names are wanted, so no thumbnail or keyword lists are passed. The result is
    // not looked at; the number of files decides below whether a mail is made.
    Extract(true, true, &files, nullptr, nullptr, false, "", true);
    if (contents_) contents_->Rebuild(true);
    if (files.Count() == 0) return;
    mail.ShowDialog = true;
    // The mail object receives its own copy of the list. The names and the dialog setting have to
    // be in place before Send.
    mail.SetFileNames(std::make_unique<TStringList>(files));
    mail.Send();
}

}  // namespace orv
