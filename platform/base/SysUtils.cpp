/*
 * Implements number rounding, checked integer division, integer parsing and formatting, and ASCII
 * text helpers as free functions that keep no state between calls. Round and Trunc both finish in
 * saturate, so a double outside the int64 range is clamped instead of cast. StrToInt and
 * StrToIntDef are thin layers over TryStrToInt and differ in what they do with bad text. Case
 * mapping changes ASCII letters alone, one byte for one byte, so a mapped string keeps its length.
 */
#include "platform/base/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/base/Exceptions.h"

namespace orv {

void Abort() { throw EAbort(); }

namespace {
// Casting a double outside the int64 range is undefined behaviour, so the limits are tested first.
// The upper constant is 2^63, one above the largest int64, hence >=. NaN would slip past both
// comparisons and is answered before them.
int64_t saturate(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (x <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(x);
}
}  // namespace

int64_t Round(double x) {
    if (std::isnan(x)) return 0;
    // nearbyint honours the current rounding mode, which is round-half-even
    // unless somebody changed it; do it by hand to be independent of that.
    double fl = std::floor(x);
    // floor goes down for negatives too, so diff is not negative: -2.5 gives fl = -3 and diff =
    // 0.5.
    double diff = x - fl;
    double r;
    if (diff > 0.5) {
        r = fl + 1.0;
    } else if (diff < 0.5) {
        r = fl;
    } else {
        // On an exact half the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2
        // because -3 is odd.
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
    }
    return saturate(r);
}

int64_t Trunc(double x) { return saturate(std::trunc(x)); }

int64_t Div(int64_t a, int64_t b) {
    if (b == 0) throw EZeroDivide("Division by zero");
    // The true quotient, 2^63, does not fit int64 and the division would overflow, so the dividend
    // comes back unchanged.
    if (a == std::numeric_limits<int64_t>::min() && b == -1) return a;
    return a / b;
}

int64_t Mod(int64_t a, int64_t b) {
    if (b == 0) throw EZeroDivide("Division by zero");
    // Every integer divides evenly by -1; answering here also avoids the overflow in smallest
    // int64 % -1.
    if (b == -1) return 0;
    return a % b;
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t p = int64_t(a) * b;
    // With magnitudes, adding half the divisor rounds halves away from zero: 5 * 1 / 2 is (5 + 1)
    // / 2 = 3, and -5 gives -3 once the sign is restored. The product is at most 2^62, so the sum
    // cannot overflow.
    const int64_t m = std::abs(p), d = std::abs(int64_t(c));
    int64_t q = (m + d / 2) / d;
    if ((p < 0) != (c < 0)) q = -q;
    if (q > INT32_MAX || q < INT32_MIN) return -1;
    return int32_t(q);
}

std::string IntToStr(int64_t v) { return std::to_string(v); }

std::string IntToHex(int64_t v, int digits) {
    char buf[32];
    // A negative value prints as its 64-bit pattern, so -1 gives sixteen F digits whatever width
    // is asked for.
    std::snprintf(buf, sizeof buf, "%0*llX", std::max(0, std::min(digits, 16)),
                  static_cast<unsigned long long>(v));
    return buf;
}

bool TryStrToInt(std::string_view s, int32_t& out) {
    size_t i = 0, n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
    if (i >= n) return false;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A lone sign, "$" or "0x" has no digits and is rejected.
    if (i >= n) return false;
    int64_t v = 0;
    for (; i < n; ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        v = v * base + d;
        // Checking after each digit keeps v small enough that the next multiplication cannot
        // overflow, however long the input is.
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (base == 10) {
        // Negating before the range check lets -2147483648 pass while 2147483648 fails.
        if (neg) v = -v;
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(v);
    } else {
        // Hex literals may spell the full 32-bit pattern.
        uint32_t u = static_cast<uint32_t>(v);
        // "$FFFFFFFF" becomes -1 here.
        int32_t r = static_cast<int32_t>(u);
        out = neg ? -r : r;
    }
    return true;
}

int32_t StrToInt(std::string_view s) {
    int32_t v;
    if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
    return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        // Folding to lower case decides the order against the characters between 'Z' and 'a': "_"
        // sorts before "A".
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

int CompareStr(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

size_t Pos(std::string_view sub, std::string_view s) {
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == std::string_view::npos ? 0 : p + 1;
}

std::string Copy(std::string_view s, int64_t index, int64_t count) {
    // A low index moves to 1 without shortening count: Copy("hello", -2, 3) gives "hel".
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<int64_t>(s.size())) return {};
    size_t start = static_cast<size_t>(index - 1);
    size_t len = static_cast<size_t>(std::min<int64_t>(count, static_cast<int64_t>(s.size() - start)));
    return std::string(s.substr(start, len));
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, bool all,
                          bool ignoreCase) {
    // An empty pattern would match at every position without moving pos forward, and the loop
    // would not end.
    if (from.empty()) return std::string(s);
    // Searching runs on the folded copy but output is cut from s; equal lengths make the offsets
    // valid in both.
    std::string hay = ignoreCase ? UpperCase(s) : std::string(s);
    std::string needle = ignoreCase ? UpperCase(from) : std::string(from);
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t f = hay.find(needle, pos);
        if (f == std::string::npos) break;
        out.append(s.substr(pos, f - pos));
        out.append(to);
        // Continuing after the match means inserted text is not searched again, so replacing "a"
        // by "aa" ends.
        pos = f + from.size();
        if (!all) break;
    }
    out.append(s.substr(pos));
    return out;
}

std::string QuotedStr(std::string_view s, char quote) {
    std::string r(1, quote);
    for (char c : s) {
        r += c;
        if (c == quote) r += c;
    }
    r += quote;
    return r;
}

}  // namespace orv
