// The engine's gain laws: MIDI volume and velocity to gain and back, pan
// position to left and right gains. The curve is chosen by theAudCfg's
// VolMethod and PanMethod at every call; the tables are built once when the
// library is loaded and only read afterwards.
#pragma once

#include "win32/Win32Types.h"

// (v / 127)^2, v clamped to 0..127.
float AudMidiVolToGain(int v);
// sqrt(g * 16129) truncated, 0..127 (negative or NaN gains give 0).
int AudGainToMidiVol(float g);
// Entry v (clamped to 0..127) of the velocity curve.
float AudMidiVelToGain(int v);
// The largest velocity whose gain does not exceed g (or the first exact
// match of the search), 0..127; NaN gives 0.
int AudGainToMidiVel(float g);
// Left and right gains for pan 0.0 (hard left) .. 1.0 (hard right); pans
// outside are clamped and NaN is the centre.
void AudPanToStereoVolume(float pan, float* pLeft, float* pRight);

// The first velocity curve as exact steps: gain of index g (clamped to
// 0..127) = nMul * 2^-nShift. Index 0 gives nMul 0.
void AudVelGainStep(int g, int* pnMul, int* pnShift);
// The first pan curve's lesser gain as exact steps: a_k = nMul * 2^-nShift
// for k 0 (hard side, nMul 0) .. 64 (centre, 1.0).
void AudPanGainStep(int k, int* pnMul, int* pnShift);
