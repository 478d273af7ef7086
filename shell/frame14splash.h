#pragma once
// TFrame14: the welcome frame. It covers the main panel while the program
// starts and whenever the user asks for it; its buttons open the help file
// and the product's web page, compose a feedback mail, restore the default
// settings and let the user begin.

#include <string>

#include "controls/nvspeedBut.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"

namespace orv {

class tNVEnvironment;

class TFrame14 : public TFrame {
public:
    explicit TFrame14(TComponent* owner);

    void SetUp(tNVEnvironment* env);
    /// Start: the main menu goes back on the main window, the frame hides.
    void tnvspeedbut2Click(TObject* sender);
    void b7Click(TObject* sender);
    void b1Click(TObject* sender);
    void b4Click(TObject* sender);
    /// Every setting back to its default, then the system colour style.
    void tnvspeedbut1Click(TObject* sender);
    void Label1Click(TObject* sender);
    void b5Click(TObject* sender);
    void b6Click(TObject*) {}
    void sorttips() {}
    void Label3Click(TObject* sender);
    void b10Click(TObject* sender);
    /// The start-up step: performs Start.
    void phase3();

    /// The help file the Help button opens.
    std::string HelpFile;
    /// The text of the feedback mail (for tests).
    static std::string FeedbackBody(const std::string& productCaption);

    tnvspeedbut* b7 = nullptr;
    tnvspeedbut* b1 = nullptr;
    tnvspeedbut* b4 = nullptr;
    tnvspeedbut* tnvspeedbut1 = nullptr;
    tnvspeedbut* tnvspeedbut2 = nullptr;
    TLabel* Label1 = nullptr;

private:
    tNVEnvironment* env_ = nullptr;
};

}  // namespace orv
