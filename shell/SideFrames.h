#pragma once
// The side frames and panels the display manager makes and shows: the
// options frame, the keyword search frame, the wallpaper picker, the open
// panel, the publishing-stamp frame, the keywords panel and the cataloguer.
// Each is the frame its part fills; until then it is a hidden frame that
// takes its set-up and its calls and does nothing more. The options frame
// is TFrame1 (Framecolor.h), the wallpaper picker TFrame6 (framethumb.h),
// the publishing-stamp frame TFrame12 (framepublish.h), the keywords panel
// tNVKWPanel (NVKWPanel.h), the keyword search frame TFrame13 (framekw.h)
// and the cataloguer tNVDirectoryCat (NVDirectoryCat.h).

#include <array>
#include <string>
#include <vector>

#include "controls/nvspeedBut.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/Label.h"

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "platform/ui/Frame.h"

namespace orv {

class tNVEnvironment;
class tNVExtPicker;

/// What every side frame offers the display manager.
class TSideFrame : public TFrame {
public:
    explicit TSideFrame(TComponent* owner) : TFrame(owner) { Hide(); }
    virtual void SetUp(tNVEnvironment* env) { env_ = env; }
    tNVEnvironment* Environment() const { return env_; }

protected:
    tNVEnvironment* env_ = nullptr;
};

/// The open panel (frameopen.cpp). Twelve type boxes and four custom
/// extension sets make the mask of its file list; its dialog button is a
/// plain open dialog of several files that hands them to request 29.
class Tframe11 : public TSideFrame {
public:
    explicit Tframe11(TComponent* owner);
    void SetUp(tNVEnvironment* env) override;
    virtual void prime() {}
    virtual void acquire() {}
    virtual void opendialog();

    /// Box captions and masks from the environment's filter text, custom
    /// pickers from its custom sets.
    void reset();
    /// The checked boxes' masks joined ("any" alone gives "*.*;") become
    /// the chosen list and the file list's mask.
    void buildex();
    /// The custom-set area shows while a custom-set box is checked or a
    /// custom picker holds an extension.
    void Showcustoms();
    void cbclicked(TObject* sender);
    /// "Select all.": every box but "any".
    void tnvspeedbut5Click(TObject* sender);
    /// "De-select all.".
    void tnvspeedbut6Click(TObject* sender);
    /// A custom picker changed: its set goes to the environment.
    void newpick(TObject* sender);
    /// The chosen list was edited: it becomes the mask as it stands.
    void epick6pick(TObject* sender);
    /// Cuts the text before the first "|" off `rest` into `into`.
    static void NextSlab(std::vector<std::string>& into, std::string& rest);

    TLabel* Label1 = nullptr;
    tnvpanel* checkpan = nullptr;
    tnvspeedbut* tnvspeedbut5 = nullptr;
    tnvspeedbut* tnvspeedbut6 = nullptr;
    TLabel* Label3 = nullptr;
    tNVExtPicker* epick6 = nullptr;
    tnvpanel* tnvpanel1 = nullptr;
    TLabel* Label2 = nullptr;
    std::array<tNVExtPicker*, 4> customs{};  ///< EPick2, Epick3, EPick4, EPick5
    TFileListBox* FileListBox1 = nullptr;
    /// Index 0 to 11; box 11 is "any".
    std::vector<TCheckBox*> boxes;
    std::vector<std::string> masks, labels;

private:
    bool busy_ = false;
};

}  // namespace orv
