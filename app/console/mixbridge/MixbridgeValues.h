// The value mappings of the Mixbridge strips: linear gains, decibels and
// fader positions (0 to 120, 0 dB at 104, by a table of points), and the
// texts the strips show for volumes and pans.
#pragma once

#include "CString.h"

struct IUnknown;

// 20 log10 gain; exactly 0 gives -96 dB.
float GainToDb(float gain);
// 10 ^ (dB / 20).
float DbToGain(float dB);
// Piecewise linear over the table; above +18 dB the top segment goes on,
// at or below -96 dB position 0.
float DbToFaderPos(float dB);
// The inverse: above position 118 the top segment goes on; at or below 0, -96 dB.
float FaderPosToDb(float pos);
float GainToFaderPos(float gain);
float FaderPosToGain(float pos);
// "%1.1fdB".
CString FormatDb(float dB);
// v clamped into lo..hi, mid their middle: "  C" at mid, else the share of
// the half it lies in, "%.2f%% L" or "%.2f%% R".
CString FormatPan(float v, float lo, float hi);
// The object's IMixbridgeNamed name as an 8-bit text; empty when it has none.
CString GetMixbridgeName(IUnknown* pObject);
