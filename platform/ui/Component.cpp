/*
 * Keeps the tree of ownership: an owner holds its components in unique_ptrs, and each component
 * points back to its owner. The back pointer and the list entry are changed together, so a
 * component can be freed by its owner or directly.
 */
#include "platform/ui/Component.h"

#include <algorithm>
#include <cctype>

namespace orv {

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->insertOwned(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) {
        // The destructor is running already, so the pointer is let go without a second delete.
        auto self = owner_->removeOwned(this);
        (void)self.release();  // being destroyed already
    }
}

void TComponent::insertOwned(TComponent* c) {
    c->owner_ = this;
    components_.emplace_back(c);
}

std::unique_ptr<TComponent> TComponent::removeOwned(TComponent* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == c; });
    if (it == components_.end()) return nullptr;
    std::unique_ptr<TComponent> out = std::move(*it);
    components_.erase(it);
    c->owner_ = nullptr;
    return out;
}

void TComponent::SetOwner(TComponent* owner) {
    if (owner == owner_) return;
    std::unique_ptr<TComponent> self;
    // Released below, so the component stays alive between the owners.
    if (owner_) self = owner_->removeOwned(this);
    (void)self.release();
    if (owner) owner->insertOwned(this);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        // Off the list and without an owner first, so its destructor does not search this list.
        // Destructors may free siblings, hence the fresh look at back().
        last->owner_ = nullptr;
        last.reset();
    }
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    auto lower = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    const std::string n = lower(name);
    for (const auto& c : components_)
        if (lower(c->Name) == n) return c.get();
    return nullptr;
}

}  // namespace orv
