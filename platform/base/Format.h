#pragma once
// Delphi's `Format`: "%[index:][-][width][.precision]type" with the types
// d, u, x, s, f, e, g, n, m, p and "*" for a width or precision taken from
// the arguments. The decimal point is always ".".

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace orv {

/// One argument of Format: an integer, a floating-point value or a text.
class FormatArg {
public:
    FormatArg(int v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(long v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned long long v) : v_(static_cast<int64_t>(v)) {}
    FormatArg(double v) : v_(v) {}
    FormatArg(const char* v) : v_(std::string(v)) {}
    FormatArg(std::string v) : v_(std::move(v)) {}
    FormatArg(std::string_view v) : v_(std::string(v)) {}

    const std::variant<int64_t, double, std::string>& value() const { return v_; }

private:
    std::variant<int64_t, double, std::string> v_;
};

/// Formats `fmt` with `args`. A type that does not match its argument, or a
/// missing argument, raises EConvertError ("Format 'x' invalid or
/// incompatible with argument").
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);

}  // namespace orv
