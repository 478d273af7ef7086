/*
 * Builds a bevelled panel holding three captions and a slider, and ties the slider to the
 * environment's compression quality. The environment supplies the starting position, and the
 * slider's change handler writes each new value back. Without an environment the panel still works
 * but stores nothing.
 */
#include "shell/NVQualityPanel.h"

#include "collection/NVEnvironment.h"
#include "controls/NVslider.h"
#include "platform/ui/Panel.h"

namespace orv {

namespace {

TLabel* label(TWinControl* parent, const std::string& text, int x, int w, TAlignment a, TTextLayout l) {
    auto* lab = new TLabel(parent);
    lab->SetParent(parent);
    lab->SetAutoSize(false);
    lab->SetWordWrap(true);
    lab->Alignment = a;
    lab->SetLayout(l);
    lab->SetCaption(text);
    lab->SetBounds(x, 2, w, 40);
    return lab;
}

}  // namespace

tNVQualityPanel MakeQualityPanel(TWinControl* parent, tNVEnvironment* env, int top, TTextLayout sideText, int step) {
    tNVQualityPanel q;
    q.panel = new TPanel(parent);
    q.panel->SetParent(parent);
    q.panel->SetBounds(10, top, 340, 65);
    q.panel->SetBevelOuter(TBevelCut::bvRaised);
    q.panel->SetBevelInner(TBevelCut::bvLowered);
    q.panel->SetBevelWidth(1);
    q.panel->SetCaption("");
    label(q.panel, "Low quality, small file", 2, 70, TAlignment::taLeftJustify, sideText);
    label(q.panel, "High quality, large file", 268, 70, TAlignment::taRightJustify, sideText);
    label(q.panel, "Jpeg compression -\r\n(85% - 90% is often \r\na good compromise)", 72, 196, TAlignment::taCenter,
          TTextLayout::tlTop);
    q.slider = new tNVslider(q.panel);
    q.slider->SetParent(q.panel);
    q.slider->SetBounds(2, 45, 336, 18);
    q.slider->setlabs(true, false);
    q.slider->setmax(100);
    q.slider->setmin(50);
    // Only a positive step is passed on; zero or less leaves the slider as constructed.
    if (step > 0) q.slider->setstep(step);
    q.slider->SetHint("slide to adjust compression");
    if (env) q.slider->setpos(env->compressionquality);
    // Attached after setpos, so placing the slider at the start cannot write through this handler.
    // It holds the bare pointer, so the environment must outlive the slider.
    q.slider->onchange = [env](TObject*, int n) {
        if (env) env->compressionquality = n;
    };
    return q;
}

}  // namespace orv
