#pragma once
// The common root of the system's objects that travel through untyped slots
// (list objects, event senders).

namespace orv {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;
};

}  // namespace orv
