/*
 * Builds a small centred window with shadowed titles and a progress bar, then moves the bar one
 * step per timer tick. The count behind the bar belongs to the file, not the window, so a new
 * window carries on from the old value unless ResetProgress is called.
 */
#include "shell/splashhh.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace orv {

namespace {

int progressCounter = 0;

TLabel* titleLabel(TForm2* form, int left, int top, int pixels, TColor colour) {
    auto* l = new TLabel(form);
    l->SetParent(form);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetTransparent(true);
    l->Font.Name = "Comic Sans MS";
    l->Font.SetHeight(-pixels);
    l->Font.Style = fsBold | fsItalic;
    l->Font.Color = colour;
    return l;
}

}  // namespace

int TForm2::Progress() { return progressCounter; }
void TForm2::ResetProgress() { progressCounter = 0; }

TForm2::TForm2(TComponent* owner) : TForm(owner), timer_(std::make_unique<TTimer>()) {
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetClientWidth(379);
    SetClientHeight(104);
    // Centring uses the outer size, so the border style and client size have to be set first.
    SetLeft((Screen().Width() - Width()) / 2);
    SetTop((Screen().Height() - Height()) / 2);
    Font.Name = "Arial";
    // Each title is a shadow pair: button-text colour one pixel off, white
    // over it.
    Label10 = titleLabel(this, 81, 11, 19, clBtnText);
    Label2 = titleLabel(this, 80, 10, 19, clWhite);
    Label10->SetCaption("Starting");
    Label2->SetCaption("Starting");
    Label13 = titleLabel(this, 81, 41, 27, clBtnText);
    Label1 = titleLabel(this, 80, 40, 27, clWhite);
    bar = new TProgressBar(this);
    bar->SetParent(this);
    bar->SetBounds(80, 85, 232, 13);
    bar->SetRange(0, 100);
    bar->SetSmooth(true);
    Timer1 = timer_.get();
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };
    FormCreate(this);
}

// The tick handler captures this window, so ticks stop before its members go.
TForm2::~TForm2() { timer_->SetEnabled(false); }

void TForm2::FormCreate(TObject*) {
    Label1->SetCaption(Application().Title());
    Label13->SetCaption(Application().Title());
}

void TForm2::Timer1Timer(TObject*) {
    // 100 is still shown; the next tick makes 101, which wraps to 0, so a full cycle takes 101
    // ticks.
    if (++progressCounter > 100) progressCounter = 0;
    bar->SetPosition(progressCounter);
    bar->Repaint();
    Application().ProcessMessages();
    // Start-up ends by setting the width to 49, which passes this test; the normal client width of
    // 379 does not.
    if (Width() < 50) Timer1->SetEnabled(false);
}

}  // namespace orv
