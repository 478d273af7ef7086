// The environment's menu lettering over real menu entries.
#include <gtest/gtest.h>

#include <QAction>

#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "platform/ui/Menus.h"

using namespace orv;

namespace {
// The owner component takes the new entry while the parent menu shows it. The entry is returned so
// that a test can hide it or hang a submenu under it.
TMenuItem* item(TComponent* owner, TMenuItem* parent, const std::string& caption) {
    auto* it = new TMenuItem(owner);
    it->SetCaption(caption);
    parent->Add(it);
    return it;
}
}  // namespace

namespace {
// The shell's wrapper of a menu entry for the environment's lettering.
class EntryOf : public tNVEnvironment::tNVMenuEntry {
public:
    explicit EntryOf(TMenuItem* i) : item_(i) {}
    int Count() const override { return item_->Count(); }
    // Wrappers are made on first request and kept, so a second call with the same index returns
    // the same object. The vector may move its elements when it grows, but each wrapper stays at
    // its own heap address, so pointers handed out earlier remain good.
    tNVMenuEntry* Entry(int index) override {
        while (static_cast<int>(kids_.size()) <= index) kids_.emplace_back(nullptr);
        auto& k = kids_[static_cast<size_t>(index)];
        if (!k) k = std::make_unique<EntryOf>(item_->Items(index));
        return k.get();
    }
    bool Visible() const override { return item_->Visible(); }
    std::string Caption() const override { return item_->Caption(); }
    void SetCaption(const std::string& c) override { item_->SetCaption(c); }

private:
    TMenuItem* item_;
    std::vector<std::unique_ptr<EntryOf>> kids_;
};
}  // namespace

// Separators and hidden entries use up no letter: Recent stands fourth but gets "b", right after
// Open. Each submenu starts again at "a".
TEST(MenuTree, TheEnvironmentLettersAWrappedMenu) {
    TMainMenu menu(nullptr);
    TMenuItem* top = item(&menu, menu.Items(), "&1.File");
    item(&menu, top, "Open");
    item(&menu, top, "-");
    item(&menu, top, "Gone")->SetVisible(false);
    TMenuItem* sub = item(&menu, top, "Recent");
    item(&menu, sub, "One");
    tNVEnvironment env(nullptr);
    EntryOf e(top);
    env.adjustmenus(e);
    EXPECT_EQ(top->Items(0)->Caption(), "a.  Open");
    EXPECT_EQ(top->Items(1)->Caption(), "-");
    EXPECT_EQ(top->Items(2)->Caption(), "Gone");
    EXPECT_EQ(top->Items(3)->Caption(), "b.  Recent");
    EXPECT_EQ(sub->Items(0)->Caption(), "a.  One");
    // The Qt action must show the new caption too, not just the wrapper's item.
    EXPECT_EQ(top->Items(3)->Action()->text().toStdString(), "b.  Recent");
}
