#pragma once
// tnvPictPaneRM: the pane of items the viewer cannot show itself ("rm",
// "music"). It starts the program the desktop opens the file with, in a
// process group of its own, shows a strip with the file type's icon and
// the item's name, and watches the program on a timer: started (state 1),
// waiting for it to open the file (2), playing while it holds the file (3),
// the file let go and waiting for the program to end (4), done (5, the item
// is cleared). Items whose program is shared with another shown item leave
// it running when cleared.
//
// Only processes this pane (or another of its kind) started are ever
// watched or closed: "the file is in use" means one of them holds it open,
// "the window is gone" means all of them have ended, and closing is SIGTERM
// to their process group. The user's file is never renamed or written.

#include <string>

#include "collection/NVEnvironment.h"
#include "viewer/NVPictPane.h"

namespace orv {

class TImage;
class TLabel;
class TTimer;

class tnvPictPaneRM : public tnvPictPane, public tNVProgramPane {
public:
    tnvPictPaneRM(tNVEnvironment* env, const std::string& name, TWinControl* owner);
    ~tnvPictPaneRM() override;

    /// Shows the icon of the file's type; remembers the file.
    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override;
    /// Starts the program with the file and the state machine; true.
    bool Go() override;
    void pause() override {}
    bool IsProgramPane() const override { return true; }

    /// One tick of the state machine (the timer's event).
    void Tick();
    /// Closes the program unless another shown item uses it; waits for a
    /// program holding a temporary copy to let it go, at most
    /// CloseWaitLimitMs. Done once (the controller calls it as it goes,
    /// the destructor when nobody did).
    void CloseProgram();
    /// True while a process of ours holds the file open.
    bool FileInUse() const;
    /// True while the program's process group runs.
    bool WindowAlive() const;

    // ---- tNVProgramPane ----
    int ProgramId() const override { return appinst; }
    int ProgramInstance() const override { return topwin; }

    int State() const { return state_; }
    TTimer* StateTimer() const { return timer_; }
    TImage* Icon() const { return icon_; }
    TLabel* NameLabel() const { return label_; }
    /// The process group this pane started (0: none).
    int StartedGroup() const { return started_; }
    /// Clears the other shown items once the program runs.
    bool deferredclear = false;
    /// How long closing waits for a temporary copy to be let go.
    static inline int CloseWaitLimitMs = 5000;

private:
    void log(const std::string& text) const;
    void setPlaying(bool on);
    tNVEnvironment* env_;  // kept: the base drops its link when detached
    TImage* icon_ = nullptr;
    TLabel* label_ = nullptr;
    TTimer* timer_ = nullptr;
    std::string program_;  // the program's name, standing for its caption
    int state_ = 0;
    int otherwin_ = 0;
    int waitcount_ = 0;
    int started_ = 0;
    bool closed_ = false;
};

}  // namespace orv
