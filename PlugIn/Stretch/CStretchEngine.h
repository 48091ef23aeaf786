// The signal path of the time and pitch stretch, on interleaved floats.
//
// Normal: a block overlap-add stretch whose blocks are placed where they
// match the output best (a coarse-to-fine search of 50, 10 and 1 frames),
// joined by crossfades and kept on the ideal output position by a drift
// correction; for a pitch change the audio is also resampled by the pitch
// factor (after the stretch, through an anti-alias low-pass, when the pitch
// rises; before it when it falls). Material shorter than the stretch needs
// is cut or spliced whole at its end.
//
// Formant preserving (mono): the input is cut at its pitch periods (zero
// crossings, a correlation search weighted towards the running period) and
// the periods are laid out again, Hann-windowed, at the pitch factor's
// spacing; periods are repeated or dropped to keep the duration.
//
// Lengths are in frames unless said to be in samples (frames x channels).
// Not thread-safe: the effect calls it under its lock.
#pragma once

#include <cstdint>
#include <vector>

#include "IStretchParams.h"
#include "IirCascade.h"
#include "win32/Win32Types.h"

struct StretchSettings {
  int nRate = 44100;
  int nChannels = 1;
  int nAlgorithm = 0;
  int nXcorr = 0;
  double dBlockRate = 10.0;
  double dOverlap = 0.2;
  double dCrossfade = 0.5;
  double dTimeRatio = 1.0;
  double dTranspose = 0.0;
  double dLowPitch = 110.0;
  double dHighPitch = 1760.0;
};

class CStretchEngine {
 public:
  // The shortest splice, frames: weights i / 32 for i = 0 ... 32.
  static constexpr int kSplice = 33;
  // Room of the period analysis' lists.
  static constexpr int kMaxPieces = 16384;
  static constexpr int kMaxCrossings = 16384;

  // The match measures between two runs of n samples.
  static double Match(int measure, const float* x, const float* y, int n);

  // Takes the settings and derives the block, hop, ratios and filters.
  // E_INVALIDARG for a ratio (of the source) outside 0.25 ... 4, E_FAIL
  // when the low-pass cannot be designed, E_OUTOFMEMORY.
  HRESULT Rebuild(const StretchSettings& s, IStretchRatioSource* source, long passLength);
  // Clears everything a run leaves behind and sets W to R.
  void Start();
  // Sizes the buffers for input buffers of `samples` samples; false when
  // they cannot be had.
  bool Size(int samples);
  void Free();

  // Stretches n samples of input (end: the input is over, n may be 0) and
  // appends the output to *out. E_INVALIDARG (a ratio source's refusal),
  // E_OUTOFMEMORY (the piece list or a buffer), else S_OK.
  HRESULT Process(const float* in, int n, bool end, std::vector<float>* out);

  void SetAnalysisSink(IPitchAdviseSink* sink) { m_pSink = sink; }

  // For tests and the pages.
  int GetBlockFrames() const { return m_nBlock; }
  int GetHopFrames() const { return m_nHop; }
  double GetRatio() const { return m_dRatio; }
  double GetWorkingRatio() const { return m_dWork; }
  double GetPitchFactor() const { return m_dPitch; }
  bool IsShortMaterial() const { return m_bShort; }
  int GetLongestPeriod() const { return m_nLongest; }
  int GetShortestPeriod() const { return m_nShortest; }
  int GetFilterSections() const { return (int)m_filter.size(); }
  // The splices of the last block stretch: their lengths in frames.
  const std::vector<int>& GetSpliceLengths() const { return m_splices; }

 private:
  // Normal.
  HRESULT Normal(const float* in, int n, bool end, std::vector<float>* out);
  HRESULT BlockStretch(const float* in, int n, bool end, std::vector<float>* out);
  void ShortMaterial(std::vector<float>* out);
  // At the end the output totals `wanted` frames (negative: the input's
  // frames over the pitch factor, rounded).
  void Resample(const float* in, int n, bool end, std::vector<float>* out, int64_t wanted);
  void LowPass(float* io, int n);
  int Search(const float* in, int n, int off, const float* o, int written, int nominal, int* overlap);
  HRESULT AskSource(long position);
  // Formant preserving.
  HRESULT Formant(const float* in, int n, bool end, std::vector<float>* out);
  HRESULT Analyse(const float* x, const float* lp, int n, int searchFrom, int* pieceCount);
  int ListCrossings(const float* x, int n, int from, int last);
  double PeriodScore(const float* x, const float* lp, int n, int b, int d);
  void EnterPeriod(int d);
  // The run count and the running period's ring, average included.
  struct RunState {
    int ring[4];
    int next, sum, run, average;
  };
  RunState SaveRun() const;
  void RestoreRun(const RunState& r);
  // Lays the pieces out at the pitch factor's spacing; all: the last piece
  // too, and the whole output returned (the end of the input).
  void Synthesise(const float* x, int n, int pieces, bool all, std::vector<float>* out, int* returned);

  StretchSettings m_s;
  IStretchRatioSource* m_pSource = nullptr;
  IPitchAdviseSink* m_pSink = nullptr;
  long m_lPass = 0;
  int m_nC = 1;
  int m_nBlock = 0, m_nHop = 0;
  double m_dPitch = 1.0;
  double m_dRatio = 1.0;   // R: time ratio x pitch factor
  double m_dWork = 1.0;    // W: what the block stretch runs at
  bool m_bShort = false;
  int m_nLongest = 0, m_nShortest = 0;
  std::vector<IirSection> m_filterTemplate;   // zeroed states
  std::vector<IirSection> m_filter;           // one cascade per channel, in order

  // Run state.
  int m_nInBlock = 0;               // samples of the first input buffer
  std::vector<float> m_carry;       // block stretch: last output block, then unread input
  std::vector<float> m_work, m_out, m_tmp;
  std::vector<uint8_t> m_workSign, m_outSign;   // the sign bits of m_work and m_out
  bool m_bFirst = true;             // the carry holds no output yet
  double m_dDrift = 0;              // frames: placed output minus expected output
  int64_t m_nInTotal = 0;           // frames of input the block stretch took
  int64_t m_nOutTotal = 0;          // frames it returned
  int64_t m_nCarryIn = 0;           // input position of the carry's first block
  int m_nTarget = -1;               // the ratio source's output position
  std::vector<int> m_splices;
  // Resampler: the output frames made and the input frames seen.
  int64_t m_nRsOut = 0, m_nRsIn = 0;
  std::vector<float> m_rsTail;      // the last frame seen (C samples)
  std::vector<float> m_pre;         // pitch below 1: resampled input

  // Formant preserving.
  struct Piece {
    int32_t start, length, count;
  };
  std::vector<Piece> m_pieces;
  // What a call's analysis tells the sink, by piece: the last piece of a
  // call is analysed again in the next one and is told only then.
  struct Report {
    int nPiece;
    double dLength, dValue;
  };
  std::vector<Report> m_reports;
  std::vector<int32_t> m_crossings;
  std::vector<float> m_fin;          // carried input
  std::vector<float> m_fout;         // carried output
  std::vector<float> m_lp;
  int m_nSearchFrom = 0;             // in the carried input
  int m_nOffset = 0;                 // o
  double m_dError = 0;               // E
  int m_nRun = 1;                    // Z
  int m_ring[4] = {0, 0, 0, 0};
  int m_nRingNext = 0;
  int m_nRingSum = 0;
  int m_nAverage = 0;                // A
  int64_t m_nFormIn = 0, m_nFormOut = 0;
};
