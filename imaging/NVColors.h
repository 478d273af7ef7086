#pragma once
// Conversions between red-green-blue bytes and hue-saturation-value, used by
// the colour analysis and the colour picker. Intermediate values are carried
// in extended precision (long double) and rounded with halves to even.

namespace orv::NVColors {

/// X clamped to 0..1, then Trunc(X * 255) with the product stored as a
/// double: 1.0 gives 255, 0.999 gives 254. NaN gives 0.
int RealToByte(double x);

/// Hue in whole degrees 0..360, saturation and value in whole percent
/// 0..100. h is read as well as written: colours without saturation keep
/// the incoming hue. A tie for the largest channel goes to red before green
/// and to green before blue; a hue just below 360 can round to 360.
void RGBtoHSV(int r, int g, int b, int& h, int& s, int& v);

/// Hue in degrees (0 to 360, 360 meaning 0), saturation and value 0 to 1;
/// each result through RealToByte. Hues outside 0..360 wrap round by whole
/// sectors of 60 degrees.
void HSVtoRGB(int& r, int& g, int& b, double h, double s, double v);

}  // namespace orv::NVColors
