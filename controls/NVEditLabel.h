#pragma once
// tNVEditLabel: a read-only text view, a scroll box holding one word-wrapped
// label in lime on black. The wrap follows the control's width.

#include <string>

#include "controls/nvspeedBut.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

class tNVEditLabel : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVEditLabel(TComponent* owner);

    const std::string& txt() const { return txt_; }
    /// Stores the text and shows it.
    void settxt(const std::string& s);
    /// The control has no caption area: always empty.
    std::string cap() const { return {}; }
    /// Ignored.
    void setcap(const std::string&) {}

    TScrollBox* scrollbox() const { return scrollbox_; }
    TLabel* label1() const { return label1_; }

protected:
    void Resize() override;

private:
    TScrollBox* scrollbox_ = nullptr;
    TLabel* label1_ = nullptr;
    std::string txt_;
};

}  // namespace orv
