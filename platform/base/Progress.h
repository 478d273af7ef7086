#pragma once
// A progress display as the lower layers see it. The control kit's progress
// panel implements it; long jobs (folder scans, batch commands) report
// through it and stop when it says cancelled.

#include <string>

namespace orv {

class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMax(int max) = 0;
    virtual void SetPosition(int pos) = 0;
    virtual int Position() const = 0;
    virtual int Max() const = 0;
    virtual void SetCaption(const std::string& text) = 0;
    /// True once the user asked to stop.
    virtual bool Cancelled() const = 0;
};

}  // namespace orv
