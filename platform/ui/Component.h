#pragma once
// TComponent: the root of the user-interface objects that have an owner. An
// owner frees the components it owns when it is freed (newest first); a
// component freed earlier leaves its owner's list. No Qt here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"

namespace orv {

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
public:
    /// `owner` (may be null) takes ownership of the new component.
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    /// The i-th owned component, in the order they were made.
    TComponent* Components(int i) const { return components_.at(static_cast<size_t>(i)).get(); }
    /// The owned component of that name (ignoring case), or nullptr.
    TComponent* FindComponent(const std::string& name) const;
    /// Moves the component to another owner (nullptr: no owner; the caller
    /// then owns it).
    void SetOwner(TComponent* owner);

    std::string Name;
    int Tag = 0;

protected:
    /// Frees the owned components, newest first.
    void DestroyComponents();

private:
    void insertOwned(TComponent* c);
    std::unique_ptr<TComponent> removeOwned(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace orv
