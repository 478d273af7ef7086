/*
 * Expands a Delphi-style format string over typed arguments in one pass from left to right. Plain
 * text is copied; each specifier is parsed as index, left flag, width, precision and type, then
 * rendered by type and padded with blanks. One argument cursor runs through the whole call, and an
 * explicit index moves it for the specifiers that follow. A mismatch leaves by exception, so the
 * caller gets the whole text or none.
 */
#include "platform/base/Format.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/Exceptions.h"

namespace orv {

namespace {

// Being noreturn, it can stand in branches that would otherwise leave a value unset, such as x in
// the floating-point case of Format.
[[noreturn]] void invalid(std::string_view fmt) {
    throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

std::string fixed(double v, int prec) {
    // The largest double has 309 integer digits; with a sign, a point and the 18 decimals the
    // callers allow at most, that fits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", prec, v);
    return buf;
}

std::string withThousands(const std::string& s) {
    // The sign is kept out of the grouping, so "-1234.50" becomes "-1,234.50".
    size_t start = (s[0] == '-') ? 1 : 0;
    size_t dot = s.find('.');
    if (dot == std::string::npos) dot = s.size();
    std::string intPart = s.substr(start, dot - start);
    std::string grouped;
    int count = 0;
    for (size_t i = intPart.size(); i-- > 0;) {
        grouped.insert(grouped.begin(), intPart[i]);
        // The test on i stops a comma before the first digit: "123456" gives "123,456", not
        // ",123,456".
        if (++count % 3 == 0 && i > 0) grouped.insert(grouped.begin(), ',');
    }
    return s.substr(0, start) + grouped + s.substr(dot);
}

// Delphi's %e: one digit, point, precision-1 digits, "E", sign, 3 digits.
std::string scientific(double v, int prec) {
    // Precision counts all digits of the mantissa, so snprintf is given one less. 1500 at
    // precision 3 prints as "1.50E+03" and leaves as "1.50E+003". The lower bound of 1 keeps that
    // count from going negative.
    if (prec < 1) prec = 1;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*E", prec - 1, v);
    std::string s = buf;
    size_t e = s.find('E');
    // Infinities and NaN have no exponent and are returned as printed.
    if (e == std::string::npos) return s;
    std::string mant = s.substr(0, e);
    char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return mant + "E" + sign + digits;
}

std::string general(double v, int prec) {
    // A precision outside 1 to 18 falls back to 15 instead of being clamped, so 0 and 30 both mean
    // 15. %G turns to exponent form when the number needs more integer digits than that: 1234567
    // at precision 3 gives "1.23E+06".
    if (prec < 1 || prec > 18) prec = 15;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*G", prec, v);
    std::string s = buf;
    size_t e = s.find('E');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char sign = s[e + 1];
        std::string digits = s.substr(e + 2);
        while (digits.size() < 2) digits.insert(digits.begin(), '0');
        s = mant + "E" + sign + digits;
    }
    return s;
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<FormatArg> argsList) {
    // Pointers avoid copying the texts; the list's elements outlive this call.
    std::vector<const FormatArg*> args;
    for (const auto& a : argsList) args.push_back(&a);
    std::string out;
    size_t argIndex = 0;
    size_t i = 0;
    auto nextInt = [&]() -> int64_t {
        if (argIndex >= args.size()) invalid(fmt);
        const auto& v = args[argIndex++]->value();
        if (!std::holds_alternative<int64_t>(v)) invalid(fmt);
        return std::get<int64_t>(v);
    };
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= fmt.size()) invalid(fmt);
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // [index:]
        size_t save = i;
        // Digits here may be an index or a width, and only a following ':' tells which. Without it
        // the position goes back to save and the digits are read again: "%5d" ends up with width
        // 5, while "%1:s" moves the cursor to argument 1.
        int64_t num = -1;
        bool haveNum = false;
        if (fmt[i] == '*') {
            num = nextInt();
            haveNum = true;
            ++i;
        } else {
            int64_t n = 0;
            bool any = false;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                n = n * 10 + (fmt[i] - '0');
                ++i;
                any = true;
            }
            if (any) {
                num = n;
                haveNum = true;
            }
        }
        if (i < fmt.size() && fmt[i] == ':') {
            if (!haveNum) num = 0;
            // Later specifiers go on from here, so "%1:s %s" takes arguments 1 and 2. An index
            // past the end is caught when an argument is next fetched.
            argIndex = static_cast<size_t>(num);
            ++i;
            haveNum = false;
            num = -1;
        } else {
            i = save;
            haveNum = false;
        }
        bool left = false;
        if (i < fmt.size() && fmt[i] == '-') {
            left = true;
            ++i;
        }
        int64_t width = -1;
        if (i < fmt.size() && fmt[i] == '*') {
            width = nextInt();
            ++i;
        } else {
            int64_t n = 0;
            bool any = false;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                n = n * 10 + (fmt[i] - '0');
                ++i;
                any = true;
            }
            if (any) width = n;
        }
        // -1 means no precision was given, and each type then applies its own default. A bare
        // point counts as 0, so "%.f" prints no decimals.
        int64_t prec = -1;
        if (i < fmt.size() && fmt[i] == '.') {
            ++i;
            if (i < fmt.size() && fmt[i] == '*') {
                prec = nextInt();
                ++i;
            } else {
                int64_t n = 0;
                while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                    n = n * 10 + (fmt[i] - '0');
                    ++i;
                }
                prec = n;
            }
        }
        if (i >= fmt.size()) invalid(fmt);
        // Setting bit 0x20 makes an ASCII capital lower case, so "%D" works like "%d".
        char type = static_cast<char>(fmt[i] | 0x20);
        ++i;
        // Checked only now because an index or a '*' may have moved the cursor.
        if (argIndex >= args.size()) invalid(fmt);
        const auto& v = args[argIndex++]->value();
        std::string piece;
        switch (type) {
            case 'd':
            case 'u': {
                if (!std::holds_alternative<int64_t>(v)) invalid(fmt);
                int64_t x = std::get<int64_t>(v);
                // Taken as a 32-bit unsigned value: -1 prints as 4294967295.
                if (type == 'u') x = static_cast<int64_t>(static_cast<uint32_t>(x));
                bool neg = x < 0;
                // Negating INT64_MIN directly would overflow; adding 1 first and restoring it in
                // unsigned arithmetic gives the right magnitude.
                unsigned long long mag = neg ? static_cast<unsigned long long>(-(x + 1)) + 1ULL
                                             : static_cast<unsigned long long>(x);
                std::string digits = std::to_string(mag);
                // For integers precision is a minimum number of digits, without the sign: "%.3d"
                // of -5 gives "-005".
                if (prec > 0 && static_cast<int64_t>(digits.size()) < prec)
                    digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
                piece = (neg ? "-" : "") + digits;
                break;
            }
            case 'x': {
                if (!std::holds_alternative<int64_t>(v)) invalid(fmt);
                int64_t x = std::get<int64_t>(v);
                char buf[32];
                // A negative value that fits 32 bits prints as eight digits, so -1 gives FFFFFFFF
                // and not sixteen F's.
                if (x < 0 && x >= INT32_MIN)
                    std::snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(x));
                else
                    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(x));
                piece = buf;
                if (prec > 0 && static_cast<int64_t>(piece.size()) < prec)
                    piece.insert(0, static_cast<size_t>(prec) - piece.size(), '0');
                break;
            }
            case 's': {
                if (!std::holds_alternative<std::string>(v)) invalid(fmt);
                piece = std::get<std::string>(v);
                // For text precision is a maximum, counted in bytes: "%.3s" of "abcdef" gives
                // "abc".
                if (prec >= 0 && static_cast<int64_t>(piece.size()) > prec) piece.resize(static_cast<size_t>(prec));
                break;
            }
            case 'f':
            case 'e':
            case 'g':
            case 'n':
            case 'm': {
                double x;
                // Integers are not converted: the caller must pass 5.0, since 5 raises.
                if (std::holds_alternative<double>(v)) x = std::get<double>(v);
                else invalid(fmt);
                // 'm' shares the last branch with 'n': thousands separators, two decimals by
                // default and no currency sign.
                if (type == 'f') piece = fixed(x, prec < 0 ? 2 : static_cast<int>(std::min<int64_t>(prec, 18)));
                else if (type == 'e') piece = scientific(x, prec < 0 ? 15 : static_cast<int>(std::min<int64_t>(prec, 18)));
                else if (type == 'g') piece = general(x, prec < 0 ? 15 : static_cast<int>(prec));
                else piece = withThousands(fixed(x, prec < 0 ? 2 : static_cast<int>(std::min<int64_t>(prec, 18))));
                break;
            }
            case 'p': {
                if (!std::holds_alternative<int64_t>(v)) invalid(fmt);
                char buf[32];
                std::snprintf(buf, sizeof buf, "%08llX", static_cast<unsigned long long>(std::get<int64_t>(v)));
                piece = buf;
                break;
            }
            default:
                invalid(fmt);
        }
        // Width only pads and never cuts, and it counts bytes. "%6.2f" of 3.14159 renders "3.14"
        // and gets two blanks in front, or behind with '-'.
        if (width > static_cast<int64_t>(piece.size())) {
            size_t pad = static_cast<size_t>(width) - piece.size();
            if (left) piece.append(pad, ' ');
            else piece.insert(0, pad, ' ');
        }
        out += piece;
    }
    return out;
}

}  // namespace orv
