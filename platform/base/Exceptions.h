#pragma once
// The exception family the rest of the system raises and catches. Every
// exception carries the fixed message text the caller shows the user.

#include <stdexcept>
#include <string>

namespace orv {

/// Base of all our exceptions; `Message()` is the text shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& msg) : std::runtime_error(msg) {}
    std::string Message() const { return what(); }
};

/// Silent exception: the top-level handler drops it without a message.
class EAbort : public Exception {
public:
    explicit EAbort(const std::string& msg = "Operation aborted") : Exception(msg) {}
};

#define ORV_EXCEPTION(Name, Base)                                   \
    class Name : public Base {                                      \
    public:                                                         \
        explicit Name(const std::string& msg) : Base(msg) {}        \
    };

ORV_EXCEPTION(EConvertError, Exception)
ORV_EXCEPTION(EListError, Exception)
ORV_EXCEPTION(EStringListError, EListError)
ORV_EXCEPTION(EStreamError, Exception)
ORV_EXCEPTION(EFOpenError, EStreamError)
ORV_EXCEPTION(EFCreateError, EStreamError)
ORV_EXCEPTION(EReadError, EStreamError)
ORV_EXCEPTION(EWriteError, EStreamError)
ORV_EXCEPTION(EInOutError, Exception)
ORV_EXCEPTION(ERegistryException, Exception)
ORV_EXCEPTION(EInvalidGraphic, Exception)
ORV_EXCEPTION(EInvalidGraphicOperation, Exception)
ORV_EXCEPTION(EOutOfResources, Exception)
ORV_EXCEPTION(EOutOfMemory, Exception)
ORV_EXCEPTION(EInvalidOperation, Exception)
ORV_EXCEPTION(ERangeError, Exception)
ORV_EXCEPTION(EZeroDivide, Exception)

#undef ORV_EXCEPTION

/// Raises EAbort (VCL's `Abort`).
[[noreturn]] void Abort();

}  // namespace orv
