#pragma once
// The arithmetic and text words of the VCL run-time library that the rest of
// the system relies on, with their exact semantics.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

/// Round to the nearest integer, halves to the even neighbour (banker's
/// rounding, as the FPU does by default). Values outside int64 saturate.
int64_t Round(double x);
/// Drop the fraction toward zero. Values outside int64 saturate.
int64_t Trunc(double x);
/// Integer division toward zero; a divisor of 0 raises EZeroDivide.
int64_t Div(int64_t a, int64_t b);
/// Remainder with the sign of the dividend; a divisor of 0 raises EZeroDivide.
int64_t Mod(int64_t a, int64_t b);
/// a * b / c through a 64-bit product, rounded to the nearest integer with
/// halves away from zero, as Windows' MulDiv; -1 when c is 0 or the result
/// does not fit 32 bits.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
/// Logical right shift of the 32-bit value.
inline uint32_t Shr(uint32_t v, unsigned n) { return n >= 32 ? 0u : v >> n; }

std::string IntToStr(int64_t v);
/// Hex digits, upper case, at least `digits` wide.
std::string IntToHex(int64_t v, int digits);
/// Decimal (optionally signed, surrounding blanks allowed) or "$"/"0x" hex;
/// raises EConvertError ("'x' is not a valid integer value") otherwise.
int32_t StrToInt(std::string_view s);
/// As StrToInt, but returns `def` where StrToInt would raise.
int32_t StrToIntDef(std::string_view s, int32_t def);
/// True and the value in `out` when `s` is a valid integer.
bool TryStrToInt(std::string_view s, int32_t& out);

/// ASCII-only case maps, as the system's upper-case maps are.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
/// The system's one list comparison: ASCII-case-folded, then by byte.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
/// Plain byte comparison (-1, 0, 1).
int CompareStr(std::string_view a, std::string_view b);

/// Drop leading and trailing characters <= ' '.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

/// 1-based position of `sub` in `s`, 0 when absent (Delphi's `Pos`).
size_t Pos(std::string_view sub, std::string_view s);
/// 1-based substring: `count` characters from position `index` (Delphi's
/// `Copy`); out-of-range parts are clipped, never raised.
std::string Copy(std::string_view s, int64_t index, int64_t count);
/// Replace every (or the first) occurrence of `from` by `to`.
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to,
                          bool all = true, bool ignoreCase = false);

/// Quote with `quote`, doubling embedded quote characters.
std::string QuotedStr(std::string_view s, char quote = '\'');

}  // namespace orv
