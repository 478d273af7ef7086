#include "collection/NVEnvironment.h"
#include "platform/base/SysUtils.h"
#include "shell/NVExtPicker.h"
#include "shell/SideFrames.h"

namespace orv {

namespace {

constexpr int kBoxCount = 12;
constexpr int kAnyBox = 11;

tnvpanel* sunken(TWinControl* parent, TComponent* owner, int l, int t, int w, int h) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetBounds(l, t, w, h);
    p->SetBevelInner(TBevelCut::bvLowered);
    p->SetCaption("");
    return p;
}

TLabel* label(TWinControl* parent, TComponent* owner, int l, int t, const std::string& caption) {
    auto* lb = new TLabel(owner);
    lb->SetParent(parent);
    lb->SetLeft(l);
    lb->SetTop(t);
    lb->SetCaption(caption);
    return lb;
}

tnvspeedbut* button(TWinControl* parent, TComponent* owner, int l, int t, int w, int h, const std::string& caption) {
    auto* b = new tnvspeedbut(owner);
    b->SetParent(parent);
    b->SetBounds(l, t, w, h);
    b->Effect = 1;
    b->SetCaption(caption);
    return b;
}

std::string* customSet(tNVEnvironment* env, int i) {
    std::string* sets[] = {&env->cust1, &env->cust2, &env->cust3, &env->cust4};
    return sets[i];
}

}  // namespace

Tframe11::Tframe11(TComponent* owner) : TSideFrame(owner) {
    SetBounds(0, 0, 638, 496);
    Label1 = label(this, this, 6, 5, "Select the types of file you  want to play with:");
    checkpan = sunken(this, this, 3, 21, 277, 235);
    tnvspeedbut5 = button(checkpan, this, 9, 0, 79, 22, "Select all.");
    tnvspeedbut5->OnClick = [this](TObject* s) { tnvspeedbut5Click(s); };
    tnvspeedbut6 = button(checkpan, this, 84, 0, 127, 22, "De-select all.");
    tnvspeedbut6->OnClick = [this](TObject* s) { tnvspeedbut6Click(s); };
    Label3 = label(this, this, 279, 5, "Chosen list:");
    Label3->Hide();
    epick6 = new tNVExtPicker(this);
    epick6->SetParent(this);
    epick6->SetBounds(278, 21, 65, 235);
    epick6->Hide();
    epick6->onpick = [this](TObject* s) { epick6pick(s); };
    tnvpanel1 = sunken(this, this, 3, 254, 340, 146);
    tnvpanel1->Hide();
    Label2 = label(tnvpanel1, this, 6, 4,
                   "You can use these to make your own special filter sets, just type the extension in the black box "
                   "and press 'add':");
    Label2->SetAutoSize(false);
    Label2->SetWordWrap(true);
    Label2->SetBounds(6, 4, 328, 28);
    for (int i = 0; i < 4; ++i) {
        label(tnvpanel1, this, 6 + 82 * i, 34, "Custom set " + IntToStr(i + 1));
        auto* p = new tNVExtPicker(this);
        p->SetParent(tnvpanel1);
        p->SetBounds(6 + 82 * i, 50, 65, 90);
        customs[static_cast<size_t>(i)] = p;
    }
    FileListBox1 = new TFileListBox(this);
    FileListBox1->SetParent(this);
    FileListBox1->SetBounds(351, 168, 270, 199);
    FileListBox1->SetMultiSelect(true);
}

void Tframe11::SetUp(tNVEnvironment* env) {
    TSideFrame::SetUp(env);
    epick6->Show();
    for (int i = 0; i < kBoxCount; ++i) {
        auto* box = new TCheckBox(this);
        box->SetParent(checkpan);
        const int left = i == kAnyBox ? 5 : 15;
        box->SetBounds(left, 16 * i + 16, checkpan->Width() - left - 10, 16);
        box->Tag = i;
        box->OnClick = [this](TObject* s) { cbclicked(s); };
        boxes.push_back(box);
    }
    for (tNVExtPicker* p : customs) p->onpick = [this](TObject* s) { newpick(s); };
    reset();
    busy_ = true;
    for (TCheckBox* b : boxes) b->SetChecked(false);
    boxes[0]->SetChecked(true);
    busy_ = false;
    buildex();
    Showcustoms();
}

void Tframe11::NextSlab(std::vector<std::string>& into, std::string& rest) {
    const size_t bar = rest.find('|');
    if (bar == std::string::npos) {
        into.push_back(rest);
        rest.clear();
        return;
    }
    into.push_back(rest.substr(0, bar));
    rest.erase(0, bar + 1);
}

void Tframe11::reset() {
    if (!env_) return;
    for (int i = 0; i < 4; ++i) customs[static_cast<size_t>(i)]->SetElist(LowerCase(*customSet(env_, i)));
    masks.clear();
    labels.clear();
    std::string rest = env_->getfilterset(true);
    for (size_t i = 0; i < boxes.size() && !rest.empty(); ++i) {
        NextSlab(labels, rest);
        boxes[i]->SetCaption(labels.back());
        NextSlab(masks, rest);
    }
}

void Tframe11::cbclicked(TObject* sender) {
    if (busy_) return;
    auto* box = dynamic_cast<TCheckBox*>(sender);
    if (!box || boxes.size() < kBoxCount) return;
    busy_ = true;
    if (box->Tag < kAnyBox)
        boxes[kAnyBox]->SetChecked(false);
    else
        for (int i = 0; i < kAnyBox; ++i) boxes[static_cast<size_t>(i)]->SetChecked(false);
    busy_ = false;
    buildex();
    Showcustoms();
}

void Tframe11::tnvspeedbut5Click(TObject*) {
    if (boxes.size() < kBoxCount) return;
    busy_ = true;
    for (int i = 0; i < kAnyBox; ++i) boxes[static_cast<size_t>(i)]->SetChecked(true);
    boxes[kAnyBox]->SetChecked(false);
    busy_ = false;
    Showcustoms();
    buildex();
}

void Tframe11::tnvspeedbut6Click(TObject*) {
    busy_ = true;
    for (TCheckBox* b : boxes) b->SetChecked(false);
    busy_ = false;
    buildex();
}

void Tframe11::buildex() {
    std::string mask;
    for (size_t i = 0; i < boxes.size() && i < masks.size(); ++i) {
        if (!boxes[i]->Checked()) continue;
        if (static_cast<int>(i) == kAnyBox)
            mask = "*.*;";
        else
            mask += masks[i];
    }
    epick6->SetElist(mask);
    if (env_) env_->selectedlist = mask;
    FileListBox1->SetMask(mask);
    if (!mask.empty()) {
        epick6->Show();
        Label3->Show();
    }
}

void Tframe11::Showcustoms() {
    bool show = false;
    for (int i = 7; i <= 10 && i < static_cast<int>(boxes.size()); ++i) show = show || boxes[static_cast<size_t>(i)]->Checked();
    for (tNVExtPicker* p : customs) show = show || p->listbox->Items().Count() > 0;
    tnvpanel1->SetVisible(show);
}

void Tframe11::newpick(TObject*) {
    if (!env_) return;
    for (int i = 0; i < 4; ++i) *customSet(env_, i) = customs[static_cast<size_t>(i)]->Elist();
    reset();
    buildex();
    Showcustoms();
}

void Tframe11::epick6pick(TObject*) {
    const std::string mask = epick6->Elist();
    if (env_) env_->selectedlist = mask;
    FileListBox1->SetMask(mask);
}

}  // namespace orv
