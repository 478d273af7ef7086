/*
 * Routes message boxes, questions and choosers through one replaceable service held in a
 * process-wide pointer, with a headless service standing in while that pointer is null. The
 * chooser functions pack their arguments into an options struct, call the service and copy the
 * choice back only after an OK. The scripted service installs itself on construction, logs each
 * request and then takes the next planned answer from a queue. Nothing here takes a lock, so use
 * from several threads needs outside synchronisation.
 */
#include "platform/base/Dialogs.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace orv {

namespace {

class HeadlessDialogs : public IDialogService {
public:
    int MessageDlg(const std::string& text, TMsgDlgType, const TMsgDlgButtons& buttons,
                   const std::string&) override {
        std::fprintf(stderr, "orvinel: %s\n", text.c_str());
        if (buttons.size() == 1) return ResultOfButton(buttons[0]);
        // Cancel is looked for before No, so Yes/No/Cancel gives mrCancel and Yes/No gives mrNo.
        for (TMsgDlgBtn b : buttons)
            if (b == TMsgDlgBtn::mbCancel) return mrCancel;
        for (TMsgDlgBtn b : buttons)
            if (b == TMsgDlgBtn::mbNo) return mrNo;
        // Abort/Retry/Ignore has neither Cancel nor No and so gives mrIgnore, its last button.
        return buttons.empty() ? mrOk : ResultOfButton(buttons.back());
    }
    bool InputQuery(const std::string&, const std::string&, std::string&, bool) override { return false; }
};

HeadlessDialogs& headless() {
    static HeadlessDialogs h;
    return h;
}

IDialogService*& current() {
    // Returned by reference so that installing a service can assign through it; as a local static
    // it is ready even for calls made during static initialisation.
    static IDialogService* c = nullptr;
    return c;
}

}  // namespace

TMsgDlgButtons ButtonsOfMessageBox(unsigned flags) {
    using B = TMsgDlgBtn;
    // The low four bits choose the button set and the next four the icon: 0x24 is MB_YESNO (0x4)
    // with MB_ICONQUESTION (0x20). Unknown sets fall back to a single OK.
    switch (flags & 0xF) {
        case MB_OKCANCEL: return {B::mbOK, B::mbCancel};
        case MB_ABORTRETRYIGNORE: return {B::mbAbort, B::mbRetry, B::mbIgnore};
        case MB_YESNOCANCEL: return {B::mbYes, B::mbNo, B::mbCancel};
        case MB_YESNO: return {B::mbYes, B::mbNo};
        case MB_RETRYCANCEL: return {B::mbRetry, B::mbCancel};
        default: return {B::mbOK};
    }
}

int ResultOfButton(TMsgDlgBtn b) {
    switch (b) {
        case TMsgDlgBtn::mbYes: return mrYes;
        case TMsgDlgBtn::mbNo: return mrNo;
        case TMsgDlgBtn::mbOK: return mrOk;
        case TMsgDlgBtn::mbCancel: return mrCancel;
        case TMsgDlgBtn::mbAbort: return mrAbort;
        case TMsgDlgBtn::mbRetry: return mrRetry;
        case TMsgDlgBtn::mbIgnore: return mrIgnore;
        case TMsgDlgBtn::mbAll: return mrAll;
        case TMsgDlgBtn::mbNoToAll: return mrNoToAll;
        case TMsgDlgBtn::mbYesToAll: return mrYesToAll;
        case TMsgDlgBtn::mbHelp: return mrNone;
    }
    return mrNone;
}

IDialogService& Dialogs() {
    IDialogService* c = current();
    return c ? *c : headless();
}

void SetDialogService(IDialogService* service) { current() = service; }

void ShowMessage(const std::string& text) {
    Dialogs().MessageDlg(text, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, "");
}

int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
    return Dialogs().MessageDlg(text, type, buttons, "");
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    TMsgDlgType type = TMsgDlgType::mtCustom;
    switch (flags & 0xF0) {
        case MB_ICONERROR: type = TMsgDlgType::mtError; break;
        case MB_ICONQUESTION: type = TMsgDlgType::mtConfirmation; break;
        case MB_ICONWARNING: type = TMsgDlgType::mtWarning; break;
        case MB_ICONINFORMATION: type = TMsgDlgType::mtInformation; break;
        default: break;
    }
    return Dialogs().MessageDlg(text, type, ButtonsOfMessageBox(flags), caption);
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    return Dialogs().InputQuery(caption, prompt, value, false);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) {
    std::string v = def;
    // The service edits a copy, so a cancelled box returns def whatever was done to the text.
    return Dialogs().InputQuery(caption, prompt, v, false) ? v : def;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
    TFolderDialogOptions o;
    o.caption = caption;
    o.root = root;
    o.folder = directory;
    if (!Dialogs().FolderDialog(o)) return false;
    directory = o.folder;
    return true;
}

bool SelectDirectory(std::string& directory, unsigned options) {
    TFolderDialogOptions o;
    o.folder = directory;
    o.allowNewFolder = (options & sdAllowCreate) != 0;
    if (!Dialogs().FolderDialog(o)) return false;
    namespace fs = std::filesystem;
    // The error_code overloads report file system trouble through ec instead of throwing out of
    // the dialog call.
    std::error_code ec;
    if (!o.folder.empty() && !fs::is_directory(o.folder, ec)) {
        if (!(options & sdAllowCreate)) return false;
        // With sdAllowCreate alone the missing folder is accepted but not made, so the caller must
        // create it. Options 3 makes it without asking, and 7 asks first.
        if (options & sdPerformCreate) {
            if ((options & sdPrompt) &&
                Dialogs().MessageDlg("The folder " + o.folder + " does not exist. Create it?",
                                     TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                     "") != mrYes)
                return false;
            fs::create_directories(o.folder, ec);
            // The bool from create_directories only tells whether something new was made, so
            // success is judged by ec and a second look at the path.
            if (ec || !fs::is_directory(o.folder, ec)) {
                Dialogs().MessageDlg("Cannot create the folder " + o.folder, TMsgDlgType::mtError,
                                     {TMsgDlgBtn::mbOK}, "");
                return false;
            }
        }
    }
    directory = o.folder;
    return true;
}

bool FontDialog(TFont& font, unsigned options) {
    TFontDialogOptions o;
    o.font = font;
    o.effects = (options & fdEffects) != 0;
    if (!Dialogs().FontDialog(o)) return false;
    font = o.font;
    return true;
}

// The member initialiser reads the old service before the body overwrites the pointer. Nested
// instances must therefore be destroyed in reverse order, or a dead service could be put back.
TScriptedDialogs::TScriptedDialogs() : previous_(current()) { current() = this; }

TScriptedDialogs::~TScriptedDialogs() { current() = previous_; }

int TScriptedDialogs::MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                                 const std::string& caption) {
    // Logged before the queue is checked, so even a call that throws appears in Log().
    log_.push_back(Asked{"message", text, caption, type, buttons});
    if (answers_.empty()) {
        // The default applies only once the queue is empty and is not used up.
        if (hasDefault_) return default_;
        throw std::logic_error("unplanned message box: " + text);
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a.result;
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                                  bool) {
    // Inputs and messages draw from the same queue, so Plan and PlanText must be called in the
    // order the boxes will appear.
    log_.push_back(Asked{"input", prompt, caption, TMsgDlgType::mtCustom, {}});
    if (answers_.empty()) {
        // An unplanned input counts as cancelled here, even if the default result is mrOk.
        if (hasDefault_) return false;
        throw std::logic_error("unplanned input box: " + prompt);
    }
    Answer a = answers_.front();
    answers_.pop_front();
    if (a.result != mrOk) return false;
    value = a.text;
    return true;
}

// Shared by the save and open dialogs, each with its own queue. On Cancel, opts is left as it came
// in.
bool TScriptedDialogs::fileAnswer(const char* kind, std::deque<SaveAnswer>& plan, TSaveDialogOptions& opts) {
    log_.push_back(Asked{kind, opts.fileName, opts.title, TMsgDlgType::mtCustom, {}});
    if (plan.empty()) {
        if (hasDefault_) return false;
        throw std::logic_error(std::string("unplanned ") + kind + " dialog: " + opts.title);
    }
    SaveAnswer a = plan.front();
    plan.pop_front();
    if (!a.ok) return false;
    opts.fileName = a.path;
    opts.filterIndex = a.index;
    // A planned answer of several files separates them with a line feed.
    opts.files.clear();
    // For "a\nb" the pieces are [0,1) and [2,3), then start becomes 4 and the loop ends. Empty
    // pieces are dropped, so a trailing line feed adds no file.
    for (size_t start = 0; start <= a.path.size();) {
        size_t end = a.path.find('\n', start);
        if (end == std::string::npos) end = a.path.size();
        if (end > start) opts.files.push_back(a.path.substr(start, end - start));
        start = end + 1;
    }
    // Replaces the joined text set above with the first single path.
    if (!opts.files.empty()) opts.fileName = opts.files.front();
    return true;
}

bool TScriptedDialogs::SaveDialog(TSaveDialogOptions& opts) {
    // Copied before the answer overwrites opts, so LastSave shows what the caller asked for.
    lastSave_ = opts;
    return fileAnswer("save", saves_, opts);
}

bool TScriptedDialogs::OpenDialog(TOpenDialogOptions& opts) {
    lastOpen_ = opts;
    return fileAnswer("open", opens_, opts);
}

bool TScriptedDialogs::FolderDialog(TFolderDialogOptions& opts) {
    lastFolder_ = opts;
    log_.push_back(Asked{"folder", opts.folder, opts.caption, TMsgDlgType::mtCustom, {}});
    if (folders_.empty()) {
        if (hasDefault_) return false;
        throw std::logic_error("unplanned folder dialog: " + opts.caption);
    }
    SaveAnswer a = folders_.front();
    folders_.pop_front();
    if (!a.ok) return false;
    opts.folder = a.path;
    return true;
}

bool TScriptedDialogs::FontDialog(TFontDialogOptions& opts) {
    lastFont_ = opts;
    log_.push_back(Asked{"font", opts.font.Name, {}, TMsgDlgType::mtCustom, {}});
    if (fonts_.empty()) {
        if (hasDefault_) return false;
        throw std::logic_error("unplanned font dialog");
    }
    FontAnswer a = fonts_.front();
    fonts_.pop_front();
    if (!a.ok) return false;
    TFont chosen = a.font;
    if (!opts.effects) {
        // Without effects the dialog offers no colour, underline or strike-out.
        chosen.Color = opts.font.Color;
        // If the start font is struck out and the planned one underlined, the result is struck out
        // and not underlined; other style bits come from the plan.
        chosen.Style = (chosen.Style & ~unsigned(fsUnderline | fsStrikeOut)) |
                       (opts.font.Style & (fsUnderline | fsStrikeOut));
    }
    opts.font = chosen;
    return true;
}

bool TScriptedDialogs::PrinterSetupDialog(TPrinter& printer) {
    log_.push_back(Asked{"printer", {}, {}, TMsgDlgType::mtCustom, {}});
    if (printerSetups_.empty()) {
        if (hasDefault_) return false;
        throw std::logic_error("unplanned printer-setup dialog");
    }
    // Moved out before pop_front destroys the queue entry, which avoids copying the stored
    // function.
    PrinterAnswer a = std::move(printerSetups_.front());
    printerSetups_.pop_front();
    if (!a.ok) return false;
    // Calling an empty std::function would throw, so an OK planned without a change leaves the
    // printer as it is.
    if (a.change) a.change(printer);
    return true;
}

}  // namespace orv
