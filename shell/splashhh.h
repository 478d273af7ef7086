#pragma once
// TForm2: the splash window. Made first, it is the application's main form
// for the whole run: closing it ends the program, minimising it minimises
// the program. Its progress bar cycles every 100 ms while start-up runs;
// at the end of start-up it is shrunk out of sight and its timer stops
// itself.

#include <memory>

#include "platform/ui/Form.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Timer.h"

namespace orv {

class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* owner);
    ~TForm2() override;

    TLabel* Label10 = nullptr;
    TLabel* Label13 = nullptr;
    TLabel* Label1 = nullptr;
    TTimer* Timer1 = nullptr;
    TProgressBar* bar = nullptr;
    TLabel* Label2 = nullptr;

    void FormCreate(TObject* sender);
    void Timer1Timer(TObject* sender);
    /// The progress counter (0 to 100).
    static int Progress();
    static void ResetProgress();

private:
    std::unique_ptr<TTimer> timer_;
};

}  // namespace orv
