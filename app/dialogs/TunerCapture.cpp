/*
 * Listens to a wave input in two alternating steps and names the note it hears. A probe buffer is
 * queued again and again until its loudest byte reaches the gate; then an analysis buffer is
 * recorded, halved in rate, windowed, transformed and searched for peaks, whose pitch classes vote
 * for the note. TunerOnBufferDone drives this cycle once TunerStartCapture has opened the device.
 * One static state without a lock holds device, buffers, gate and readout, so the calls belong on
 * one thread. Gate and calibration count outlast a stop; TunerResetProcessState sets them back.
 */
#include "TunerCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AfxMsgBox.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CWnd.h"
#include "SeqAudioArm.h"
#include "mme/MmWave.h"

namespace {

// Must be a power of two above 512: bit reversal and butterflies need the former, the peak search
// the latter.
constexpr int kBins = kTunerFftSize;
constexpr int kSearchTop = 512;  // the search reads bins 0..512
constexpr int kPeaks = 9;
constexpr double kNoiseFloor = 1e-4;  // of the strongest peak's power: 40 dB
// The bin width follows from the halved rate, because TunerAnalyzeBuffer averages the recorded
// bytes in pairs.
constexpr double kBinHz = 5512.5 / kBins;
constexpr double kLowest = 28.5;  // Hz: below it there is no note
// An unsigned 8-bit sample value, where silence is 128: the gate starts 3 steps above silence.
constexpr BYTE kFirstGate = 131;
constexpr int kCalibrationRuns = 60;
constexpr double kCalibrationBelow = 61.0;  // Hz
constexpr int kQuietProbes = 15;  // probes after which the note is dropped
constexpr BYTE kProbeFloor = 122;
constexpr int kProbeFirst = 1, kProbeLast = 100;  // byte 0 is skipped

// The twelve semitone bands, folded (doubled) into one octave at 8137.07 ..
// 16274.14 Hz, lowest first.
struct Band {
  const char* name;
  double upper;  // the first bound not exceeded names the band
  int nClass;    // along the circle of fifths from F
  // All in Hz of the folded octave. A "cent" is a fiftieth of the way from the centre to the
  // band's edge, for A upwards (14498.62 - 14080) / 50 = 8.3724. Offsets within zoneLow..zoneHigh
  // read as in tune.
  double centre, perCentAbove, perCentBelow, zoneLow, zoneHigh;
};
constexpr Band kBands[] = {
    {"C", 8620.92, 2, 8372.0, 4.9784, 4.6986, -2.1, 2.1},
    {"C#", 9133.56, 9, 8869.84, 5.2744, 4.9784, -2.2, 2.2},
    {"D", 9676.68, 4, 9397.28, 5.588, 5.2744, -2.3, 2.3},
    {"D#", 10252.08, 11, 9956.08, 5.92, 5.588, -2.4, 2.4},
    {"E", 10861.7, 6, 10548.08, 6.2724, 5.92, -2.8, 2.8},
    {"F", 11507.58, 1, 11175.32, 6.6452, 6.2724, -2.9, 2.9},
    {"F#", 12191.84, 8, 11839.84, 7.04, 6.6452, -3.0, 3.0},
    {"G", 12916.8, 3, 12543.84, 7.4592, 7.04, -3.3, 3.4},
    {"G#", 13684.88, 10, 13289.76, 7.9024, 7.4592, -3.4, 3.6},
    {"A", 14498.62, 5, 14080.0, 8.3724, 7.9024, -3.7, 3.9},
    {"A#", 15360.76, 12, 14917.24, 8.8704, 8.3724, -4.0, 4.1},
    {"B", 16274.14, 7, 15804.28, 9.3972, 8.8704, -4.3, 4.6},
};
constexpr double kFoldFloor = 8137.07;

// A frequency's band, folded into the table's octave; null below kLowest.
const Band* BandOf(double f, double* pFolded) {
  // The negated test refuses a NaN as well.
  if (!(f >= kLowest)) return nullptr;
  while (f < kFoldFloor) f *= 2;
  while (f > kBands[11].upper) f /= 2;
  *pFolded = f;
  // 440 Hz doubles five times to 14080, which is above G#'s bound 13684.88 and within A's
  // 14498.62.
  for (const Band& b : kBands)
    if (f <= b.upper) return &b;
  return &kBands[11];
}

// The transform's tables: bit-reversed order and twiddles e^(-2πik/N).
struct FftTables {
  int reversed[kBins];
  double cosine[kBins / 2], sine[kBins / 2];
  FftTables() {
    int bits = 0;
    while ((1 << bits) < kBins) ++bits;
    for (int i = 0; i < kBins; ++i) {
      int r = 0;
      // Mirrors the low bits of i: with 3 bits, 3 (011) goes to 6 (110).
      for (int b = 0; b < bits; ++b)
        if (i & (1 << b)) r |= 1 << (bits - 1 - b);
      reversed[i] = r;
    }
    for (int k = 0; k < kBins / 2; ++k) {
      const double a = -2.0 * M_PI * k / kBins;
      cosine[k] = std::cos(a);
      sine[k] = std::sin(a);
    }
  }
};
const FftTables& Tables() {
  static const FftTables t;
  return t;
}

struct TunerState {
  BYTE gate = kFirstGate;
  int calibrations = 0;
  bool calibrating = true;

  HWAVEIN hIn = nullptr;
  std::vector<BYTE> probe, analysis;
  // The headers point into probe and analysis, so these vectors must not be resized or cleared
  // while a buffer is queued.
  WAVEHDR probeHdr{}, analysisHdr{};
  bool probePrepared = false, analysisPrepared = false;
  int mode = 0;  // 0 probing, 1 analysing
  // Probes since the last analysis.
  int quiet = 0;

  std::vector<double> in, out;  // complex, interleaved
  double window[kBins] = {};
  double power[kBins] = {};
  int inputLevel = 0;

  int note = 0;
  int cents = 0;
  double peakCents = 0;
  int winner = 0;
  std::string deviceName;
  std::string lastOpened;  // the name of the device opened last
};
TunerState& State() {
  static TunerState s;
  return s;
}

// False after a stop or a failed open, so that TunerOnBufferDone ignores a message arriving late.
bool BuffersExist() {
  const TunerState& s = State();
  return s.hIn && !s.probe.empty() && !s.analysis.empty() && !s.in.empty() && !s.out.empty();
}

void Queue(bool bAnalysis) {
  TunerState& s = State();
  WAVEHDR& h = bAnalysis ? s.analysisHdr : s.probeHdr;
  bool& prepared = bAnalysis ? s.analysisPrepared : s.probePrepared;
  // Clears WHDR_DONE of the last round and the prepared flag with it, so the header has to be
  // unprepared before it comes here.
  h.dwFlags = 0;
  h.dwBytesRecorded = 0;
  if (waveInPrepareHeader(s.hIn, &h, sizeof h) == MMSYSERR_NOERROR) prepared = true;
  waveInAddBuffer(s.hIn, &h, sizeof h);
}

void Unprepare(bool bAnalysis) {
  TunerState& s = State();
  WAVEHDR& h = bAnalysis ? s.analysisHdr : s.probeHdr;
  bool& prepared = bAnalysis ? s.analysisPrepared : s.probePrepared;
  if (prepared && s.hIn) waveInUnprepareHeader(s.hIn, &h, sizeof h);
  prepared = false;
}

void UpdateReadout() {
  TunerState& s = State();
  s.cents = TunerCompressCents((int)s.peakCents);  // truncated toward zero
  s.note = TunerNoteOfClass(s.winner);
}

// The input the current track records from, by the text after the first
// blank of the audio engine's description of it; empty when none.
std::string TrackInputName(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc ? pDoc->GetSeq() : nullptr;
  CTrack* track = seq ? seq->GetTrack(pDoc->GetCurrentTrack()) : nullptr;
  if (!track || track->m_nRecInput < 0) return "";
  char text[256] = {};
  SeqGetAudioInputName(track->m_nRecInput, text, (int)sizeof text);
  // "1 Line In" gives "Line In". A text without a blank gives an empty name, and the capture then
  // uses the wave mapper.
  const char* blank = std::strchr(text, ' ');
  return blank ? std::string(blank + 1) : std::string();
}

}  // namespace

int TunerPitchClass(double dFreq) {
  double folded = 0;
  const Band* b = BandOf(dFreq, &folded);
  return b ? b->nClass : 0;
}

// 445 Hz folds to 14240, 160 above A's centre, and 160 / 8.3724 gives about 19. A frequency
// without a note gives -50.
double TunerCentsOf(double dFreq) {
  double f = 0;
  const Band* b = BandOf(dFreq, &f);
  if (!b) return -50;
  const double d = f - b->centre;
  if (d >= b->zoneLow && d <= b->zoneHigh) return 0;
  return d > 0 ? d / b->perCentAbove : d / b->perCentBelow;
}

// Leaves 0..40 as they are and squeezes 41..50 into 40..43, keeping the sign: 41 shows as 40, -47
// as -42.
int TunerCompressCents(int nCents) {
  const int a = std::abs(nCents);
  int shown = a;
  if (a >= 49)
    shown = 43;
  else if (a >= 46)
    shown = 42;
  else if (a >= 43)
    shown = 41;
  else if (a >= 40)
    shown = 40;
  return nCents < 0 ? -shown : shown;
}

// Class 5 (A) gives note 1 and class 1 (F) note 9, the indexes TunerGetNoteName takes; 0 stands
// for no note.
int TunerNoteOfClass(int nClass) {
  // Classes along the circle of fifths (F 1, C 2, G 3 ...) to the notes from A.
  static const int kNote[13] = {0, 9, 4, 11, 6, 1, 8, 3, 10, 5, 12, 7, 2};
  return nClass >= 0 && nClass <= 12 ? kNote[nClass] : 0;
}

LPCSTR TunerGetNoteName(int nIndex) {
  static const char* const kNames[13] = {"-", "A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};
  return nIndex >= 0 && nIndex <= 12 ? kNames[nIndex] : "-";
}

// Radix-2 transform of kBins complex values without scaling. The reordering writes pOut while it
// still reads pIn, so the two must not overlap.
void TunerFft(const double* pIn, double* pOut) {
  const FftTables& t = Tables();
  for (int i = 0; i < kBins; ++i) {
    pOut[2 * t.reversed[i]] = pIn[2 * i];
    pOut[2 * t.reversed[i] + 1] = pIn[2 * i + 1];
  }
  for (int half = 1, step = kBins / 2; half < kBins; half *= 2, step /= 2)
    for (int start = 0; start < kBins; start += 2 * half)
      for (int j = 0; j < half; ++j) {
        // The twiddle of this stage is e^(-πij/half); as step is kBins / (2 * half), one table
        // serves every stage.
        const double wr = t.cosine[j * step], wi = t.sine[j * step];
        double* a = pOut + 2 * (start + j);
        double* b = pOut + 2 * (start + j + half);
        const double br = b[0] * wr - b[1] * wi, bi = b[0] * wi + b[1] * wr;
        b[0] = a[0] - br;
        b[1] = a[1] - bi;
        a[0] += br;
        a[1] += bi;
      }
}

// Takes the strongest peak, the strongest one above it and up to seven below, each lower than the
// one before, and lets their classes vote. P must hold bins 0..512. Besides returning a frequency
// it sets winner and peakCents, from which UpdateReadout makes the readout.
double TunerAnalyzeSpectrum(const double* P) {
  TunerState& s = State();
  // The strongest bin of lo..hi (first on ties); 0 for an empty range.
  auto strongest = [P](int lo, int hi) {
    // 0 can mean "none" because the searches start at bin 1 or higher.
    int best = 0;
    for (int k = lo; k <= hi; ++k)
      if (best == 0 || P[k] > P[best]) best = k;
    return best;
  };
  // The valley below a peak: down from the bin under it while each bin is
  // smaller than the one above, never below bin 1.
  auto valley = [P](int p) {
    int v = p - 1;
    while (v > 1 && P[v - 1] < P[v]) --v;
    return v;
  };
  int found[kPeaks] = {};  // B, A, C, D ... I
  const int a = strongest(1, kSearchTop - 1);
  found[1] = a;
  if (a > 0) {
    int j = a + 1;
    while (j < kSearchTop && P[j] > P[j + 1]) ++j;
    // The walk down the upper flank comes first, or the strongest bin above would often be just
    // the peak's own neighbour.
    found[0] = strongest(j + 1, kSearchTop - 1);
    int below = a;
    for (int i = 2; i < kPeaks && below > 0; ++i) {
      // The same care on the lower side: with the valley at bin 36 the next search covers 1..34.
      found[i] = strongest(1, valley(below) - 2);
      below = found[i];
    }
    // A peak this far under the strongest is the quantisation noise of the
    // 8-bit input, not a partial: counted as none, it cannot outvote a pure
    // tone's fundamental.
    for (int& k : found)
      if (k != a && P[k] < P[a] * kNoiseFloor) k = 0;
  }
  double freq[kPeaks] = {};
  int cls[kPeaks] = {};
  int votes[13] = {};
  for (int i = 0; i < kPeaks; ++i) {
    const int k = found[i];
    const double dL = k > 0 ? P[k] - P[k - 1] : 0, dR = k > 0 ? P[k] - P[k + 1] : 0;
    // A parabola through the peak and its neighbours: powers 6, 10, 8 give dL 4 and dR 2 and move
    // the peak 0.17 bins up. The 1e-30 avoids 0 / 0 on a flat top. An empty slot (k = 0) ends as
    // 1e-10 Hz, which is class 0.
    freq[i] = std::max(1e-10, (k + 0.5 * (dL - dR) / (dL + dR + 1e-30)) * kBinHz);
    cls[i] = TunerPitchClass(freq[i]);
    votes[cls[i]]++;
  }
  // A class needs two votes, class 0 does not compete, and on a tie the lower class stays. Peaks
  // at 330, 220 and 110 Hz give E one vote and A two, so A wins even when 330 is the strongest.
  int winner = 0;
  for (int c = 1; c <= 12; ++c)
    if (votes[c] >= 2 && (winner == 0 || votes[c] > votes[winner])) winner = c;
  if (winner == 0) winner = cls[1];
  // The last match stays, and from the strongest peak on the slots run downwards, so a winning
  // note returns its lowest peak: 110 Hz in that example.
  double result = 0;
  for (int i = 0; i < kPeaks; ++i)
    if (cls[i] == winner) result = freq[i];
  s.winner = winner;
  // The deviation is the strongest peak's, whichever class won the vote.
  s.peakCents = TunerCentsOf(freq[1]);
  return result;
}

// Reads 2 * kBins unsigned bytes. It also works without a capture, as it creates the work buffers
// and the window when they are missing.
double TunerAnalyzeBuffer(const BYTE* pBytes) {
  TunerState& s = State();
  if (s.in.empty()) s.in.assign(2 * kBins, 0.0);
  if (s.out.empty()) s.out.assign(2 * kBins, 0.0);
  // The middle of a finished window is 1, so 0 there means it has not been computed yet.
  if (s.window[kBins / 2] == 0)
    for (int i = 0; i < kBins; ++i) s.window[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kBins);
  s.inputLevel = 0;
  for (int i = 0; i < kBins; ++i) {
    // Each pair averaged before every second one is taken: content above
    // the new rate's half does not fold into the notes' band.
    const double v = ((pBytes[2 * i] + pBytes[2 * i + 1]) * 0.5 - 128.0) * 256.0;
    s.in[2 * i] = v * s.window[i];
    s.in[2 * i + 1] = 0;
    // Measured before windowing, on a 16-bit scale: a pair of 255s gives 127 * 256 = 32512.
    s.inputLevel = std::max(s.inputLevel, (int)std::fabs(v));
  }
  TunerFft(s.in.data(), s.out.data());
  const double scale = 1.0 / (1 << 20);
  for (int k = 0; k < kBins; ++k)
    s.power[k] = (s.out[2 * k] * s.out[2 * k] + s.out[2 * k + 1] * s.out[2 * k + 1]) * scale;
  const double f = TunerAnalyzeSpectrum(s.power);
  if (s.calibrating && s.calibrations < kCalibrationRuns) {
    ++s.calibrations;
    // Each of the first 60 analyses that finds less than 61 Hz raises the gate one step, from 131
    // to 191 at most, so that equally weak sound stops triggering analyses.
    if (f < kCalibrationBelow && s.gate < 255) ++s.gate;
  }
  UpdateReadout();
  return f;
}

// Returns 1 once recording runs, 0 after the error was shown. An earlier capture has to be stopped
// before, since handle and buffers are replaced here.
int TunerStartCapture(CTarvelinDoc* pDoc, CWnd* pWnd) {
  TunerState& s = State();
  for (int i = 0; i < kBins; ++i) s.window[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kBins);
  s.probe.assign(kTunerBufferBytes, 128);
  s.analysis.assign(kTunerBufferBytes, 128);
  s.in.assign(2 * kBins, 0.0);
  s.out.assign(2 * kBins, 0.0);
  WAVEFORMATEX fmt{};
  fmt.wFormatTag = WAVE_FORMAT_PCM;
  fmt.nChannels = 1;
  fmt.nSamplesPerSec = kTunerSampleRate;
  fmt.nAvgBytesPerSec = kTunerSampleRate;
  fmt.nBlockAlign = 1;
  fmt.wBitsPerSample = 8;
  const DWORD_PTR window = (DWORD_PTR)(pWnd ? pWnd->m_hWnd : nullptr);
  const std::string wanted = TrackInputName(pDoc);
  // Stays -1 when no device bears exactly the track input's name; the wave mapper then picks the
  // input.
  int match = -1;
  if (!wanted.empty())
    for (UINT id = 0, n = waveInGetNumDevs(); id < n && match < 0; ++id) {
      WAVEINCAPS caps{};
      if (waveInGetDevCaps(id, &caps, sizeof caps) == MMSYSERR_NOERROR && wanted == caps.szPname) match = (int)id;
    }
  MMRESULT r = MMSYSERR_ERROR;
  s.hIn = nullptr;
  if (match >= 0) {
    r = waveInOpen(&s.hIn, (UINT)match, &fmt, window, 0, CALLBACK_WINDOW);
    if (r == MMSYSERR_NOERROR) s.lastOpened = s.deviceName = wanted;
  }
  if (!s.hIn) {
    r = waveInOpen(&s.hIn, match >= 0 ? (UINT)match : WAVE_MAPPER, &fmt, window, 0, CALLBACK_WINDOW);
    if (r == MMSYSERR_NOERROR) s.lastOpened = s.deviceName = match >= 0 ? wanted : "Wave Mapper";
  }
  if (r != MMSYSERR_NOERROR) {
    s.hIn = nullptr;
    char error[MAXERRORLENGTH] = {};
    waveInGetErrorText(r, error, sizeof error);
    const std::string text = s.lastOpened + ": " + error;
    MessageBox(pWnd ? pWnd->m_hWnd : nullptr, text.c_str(), "Error", MB_OK | MB_ICONERROR);
    s.probe.clear();
    s.analysis.clear();
    return 0;
  }
  s.probeHdr = WAVEHDR{};
  s.probeHdr.lpData = (LPSTR)s.probe.data();
  // This length, not the size of the vector, sets how much one probe records.
  s.probeHdr.dwBufferLength = kTunerProbeBytes;
  s.analysisHdr = WAVEHDR{};
  s.analysisHdr.lpData = (LPSTR)s.analysis.data();
  s.analysisHdr.dwBufferLength = kTunerBufferBytes;
  s.mode = 0;
  Queue(false);
  waveInStart(s.hIn);
  s.inputLevel = 0;
  return 1;
}

void TunerStopCapture() {
  TunerState& s = State();
  if (s.hIn) {
    // The reset makes the driver hand back queued buffers; only then can the headers be unprepared
    // and the device closed. The vectors are cleared last, because the driver writes into them
    // until then.
    waveInStop(s.hIn);
    waveInReset(s.hIn);
    Unprepare(false);
    Unprepare(true);
    waveInClose(s.hIn);
  }
  s.hIn = nullptr;
  s.probePrepared = s.analysisPrepared = false;
  s.probe.clear();
  s.analysis.clear();
  s.in.clear();
  s.out.clear();
  s.deviceName.clear();
}

BOOL TunerIsCapturing() { return State().hIn != nullptr; }

void TunerOnBufferDone() {
  if (!BuffersExist()) return;
  TunerState& s = State();
  if (s.mode == 0) {
    if (!(s.probeHdr.dwFlags & WHDR_DONE)) return;
    Unprepare(false);
    // An analysis resets the count, so the 16th probe since the last one drops the note. The cents
    // keep their last value.
    if (++s.quiet > kQuietProbes) {
      s.quiet = 0;
      s.note = 0;
    }
    BYTE loudest = kProbeFloor;
    // The raw maximum sees only the upper half of the wave: a swing of 118..138 counts as 138.
    for (int i = kProbeFirst; i <= kProbeLast; ++i) loudest = std::max(loudest, s.probe[(size_t)i]);
    if (loudest < s.gate) {
      Queue(false);
    } else {
      s.mode = 1;
      Queue(true);
    }
    return;
  }
  if (!(s.analysisHdr.dwFlags & WHDR_DONE)) return;
  Unprepare(true);
  s.quiet = 0;
  TunerAnalyzeBuffer(s.analysis.data());
  // Back to probing after every analysis, so a held note has to pass the gate again each time.
  s.mode = 0;
  Queue(false);
}

int TunerGetNote() { return State().note; }
int TunerGetCents() { return State().cents; }
int TunerGetInputLevel() { return State().inputLevel; }
// Points into the state's string, which a start or stop may change; callers should not keep it.
LPCSTR TunerGetDeviceName() { return State().deviceName.c_str(); }
double TunerGetPeakCents() { return State().peakCents; }
int TunerGetGateLevel() { return State().gate; }
int TunerGetCalibrationCount() { return State().calibrations; }

// Stops first, so the device is closed, then resets what TunerStopCapture leaves standing, such as
// the learned gate and the last readout.
void TunerResetProcessState() {
  TunerStopCapture();
  TunerState& s = State();
  s.gate = kFirstGate;
  s.calibrations = 0;
  s.calibrating = true;
  s.quiet = 0;
  s.note = 0;
  s.cents = 0;
  s.peakCents = 0;
  s.winner = 0;
  s.inputLevel = 0;
  s.lastOpened.clear();
}
