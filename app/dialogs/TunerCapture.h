// The tuner's capture and analysis, one set per process (the tuner dialog is
// modal): 8-bit mono capture at 11025 Hz from the wave input, a short probe
// buffer that gates on the input's loudness, then one long buffer whose pairs
// of samples are averaged down to 1024 at 5512.5 Hz, a Hann window, a
// 1024-point FFT and the power spectrum; up to nine spectral peaks vote on
// the note, and the strongest peak gives the cents. Everything runs on the
// user-interface thread: the driver posts each filled buffer to the window.
// The gate level and the calibration count live for the whole process.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;
class CWnd;

constexpr int kTunerFftSize = 1024;
constexpr int kTunerBufferBytes = 2058;
constexpr int kTunerProbeBytes = 108;
constexpr int kTunerSampleRate = 11025;

// Opens the input (the one the current track records from, else the wave
// mapper) with the window as its callback window and queues the probe
// buffer. 1 on success; 0 after the message that says why.
int TunerStartCapture(CTarvelinDoc* pDoc, CWnd* pWnd);
void TunerStopCapture();
BOOL TunerIsCapturing();
// For each MM_WIM_DATA; nothing unless every buffer exists.
void TunerOnBufferDone();
// From a power spectrum of kTunerFftSize bins (only 0..512 are read): the
// frequency of the voted note; the note and the strongest peak's cents stay
// in the analysis state.
double TunerAnalyzeSpectrum(const double* pPower);
// The readout: note index (0 none, 1..12 = A, A#, ... G#) and the display
// cents (-43..43).
int TunerGetNote();
int TunerGetCents();
// The largest absolute sample of the last analysed block (0..32768).
int TunerGetInputLevel();
LPCSTR TunerGetDeviceName();
LPCSTR TunerGetNoteName(int nIndex);

// The steps behind the readout, for the dialog and for checks.
// The class along the circle of fifths from F (1..12), 0 below 28.5 Hz.
int TunerPitchClass(double dFreq);
// Cents of a frequency against the centre of its semitone band (-50 below
// 28.5 Hz, 0 inside the band's in-tune zone).
double TunerCentsOf(double dFreq);
// Cents as the meter shows them: beyond 39 they are squeezed into 40..43.
int TunerCompressCents(int nCents);
// The note index of a class (0 for 0).
int TunerNoteOfClass(int nClass);
// The strongest peak's cents from the last analysis (before truncation).
double TunerGetPeakCents();
// The gate level (one byte, 131 at start) and the analyses counted while
// calibrating (at most 60).
int TunerGetGateLevel();
int TunerGetCalibrationCount();
// Back to the state of a new process (checks that need a fresh one).
void TunerResetProcessState();

// The unnormalised forward transform of kTunerFftSize complex points, out
// of place (the arrays hold real and imaginary parts in turn).
void TunerFft(const double* pIn, double* pOut);
// The whole analysis of one buffer of kTunerBufferBytes recorded bytes (at
// least 2049 are read), as a filled analysis buffer runs it: the readout
// and the input level are updated. Returns the voted frequency.
double TunerAnalyzeBuffer(const BYTE* pBytes);
