#pragma once
// The common root of the system's objects that travel through untyped slots
// (list objects, event senders), and a lifetime token for weak holds.

#include <memory>

namespace orv {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

/// Lives exactly as long as the object holding it. Whoever keeps a plain
/// pointer to that object without owning it also keeps a Watch() and tests
/// it before each use. A copy is a new object with a token of its own.
class TLifetime {
public:
    TLifetime() = default;
    TLifetime(const TLifetime&) {}
    TLifetime& operator=(const TLifetime&) { return *this; }
    std::weak_ptr<const void> Watch() const { return token_; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

}  // namespace orv
