/*
 * Runs the offline effects in two passes over the tracks, with the per-sample work in small
 * implementation classes. CAudFx::Apply settles the range, checks the formats and parameters and
 * sets up the shared buffers in a CFxCtx, then hands implementation and context to each track's
 * ApplyFx. After the first pass the frame total in the context sizes the single output file; the
 * second pass runs with that file open. Analysers open no file and collect their findings in a
 * vector, which the public class returns after the run. The other two Apply overloads wrap a track
 * or a clip in a dictionary and end in the same run.
 */
#include "CAudFx.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AudError.h"
#include "AudSampleFormats.h"
#include "CAudDocument.h"
#include "CAudEvent.h"
#include "CAudFxImp.h"
#include "CAudProgress.h"
#include "CAudTrack.h"
#include "CIirFilter.h"

namespace {

// Each row ends with a record of length 0, which stops the copy loop in CFadeFx. Rows 4 to 7
// approximate curves with nine equal shares: row 4 doubles its level from segment to segment, from
// 1/256 up to 256/256, and row 5 is its mirror. Rows 6 and 7 halve the remaining distance to full
// level instead.
const AudFadeParams kFades[8][10] = {
    {{1, 14142, 14142, 10000}, {0, 0, 0, 0}},
    {{1, 7071, 7071, 10000}, {0, 0, 0, 0}},
    {{1, 0, 100, 100}, {0, 0, 0, 0}},
    {{1, 100, 0, 100}, {0, 0, 0, 0}},
    {{1, 0, 1, 256}, {1, 1, 2, 256}, {1, 2, 4, 256}, {1, 4, 8, 256}, {1, 8, 16, 256}, {1, 16, 32, 256},
     {1, 32, 64, 256}, {1, 64, 128, 256}, {1, 128, 256, 256}, {0, 0, 0, 0}},
    {{1, 256, 128, 256}, {1, 128, 64, 256}, {1, 64, 32, 256}, {1, 32, 16, 256}, {1, 16, 8, 256}, {1, 8, 4, 256},
     {1, 4, 2, 256}, {1, 2, 1, 256}, {1, 1, 0, 256}, {0, 0, 0, 0}},
    {{1, 0, 128, 256}, {1, 128, 192, 256}, {1, 192, 224, 256}, {1, 224, 240, 256}, {1, 240, 248, 256},
     {1, 248, 252, 256}, {1, 252, 254, 256}, {1, 254, 255, 256}, {1, 255, 256, 256}, {0, 0, 0, 0}},
    {{1, 256, 255, 256}, {1, 255, 254, 256}, {1, 254, 252, 256}, {1, 252, 248, 256}, {1, 248, 240, 256},
     {1, 240, 224, 256}, {1, 224, 192, 256}, {1, 192, 128, 256}, {1, 128, 0, 256}, {0, 0, 0, 0}},
};
// Open and close levels are equal, so the stock gate has no hysteresis; attack, hold and release
// are 0 and the averaging window is 10 ms.
const AudGateParams kGate{-48, -48, 0, 0, 0, 10};
const AudPulseParams kPulse{-48, 120};

// Amplitude ratio, not power: -48 dB gives 10^-2.4, about 0.004 of full scale.
double DbToLinear(double dB) { return std::pow(10.0, dB / 20.0); }
// The product is taken in 64 bits because 60000 ms at 44100 Hz already exceeds a LONG. The result
// is cut down: 10 ms at 22050 Hz is 220 samples, not 220.5.
LONG MsToSamples(LONG ms, LONG lRate) { return (LONG)((LONGLONG)ms * lRate / 1000); }

// Fade: each sample times the level h / divisor of its segment, h running
// from start to end evenly through every integer between them.
class CFadeFx : public CAudFxImp {
 public:
  // Copies the list up to its end record, so the caller's array need not outlive the constructor.
  // A null pointer gives an empty list, which Validate refuses.
  explicit CFadeFx(const AudFadeParams* p) {
    for (; p && p->nLength != 0; ++p) m_a.push_back(*p);
  }
  BOOL IsInPlace() const override { return TRUE; }
  HRESULT Validate(const CFxCtx&) const override {
    LONGLONG nTotal = 0;
    for (const AudFadeParams& s : m_a) {
      // Only a length of 0 ends the copied list, so a negative one can get this far and would make
      // the segment bounds run backwards. The divisor is checked because ProcessBlock divides by
      // it.
      if (s.nLength < 0 || s.nDivisor == 0) return E_INVALIDARG;
      nTotal += s.nLength;
    }
    return nTotal > 0 ? S_OK : E_INVALIDARG;   // a sum of 0 has no shares
  }
  BOOL ProcessBlock(CFxCtx& ctx) override {
    LONGLONG nTotal = 0;
    for (const AudFadeParams& s : m_a) nTotal += s.nLength;
    // Levels are worked out from the absolute position in the range and not from a running state,
    // so the result doesn't depend on where the blocks are cut.
    const LONGLONG R0 = ctx.lFirst, R = (LONGLONG)ctx.lEnd - ctx.lFirst;
    LONGLONG nCum = 0, S = R0;
    for (const AudFadeParams& seg : m_a) {
      nCum += seg.nLength;
      // Each end comes from the cumulative length, so rounding doesn't add up and the last segment
      // ends exactly at lEnd. With nine shares over 1000 frames from 0 the first ends are 111, 222
      // and 333.
      const LONGLONG E = R0 + R * nCum / nTotal;
      const LONGLONG from = std::max<LONGLONG>(S, ctx.lPos), to = std::min<LONGLONG>(E, ctx.lPos + ctx.nCount);
      for (LONGLONG s = from; s < to; ++s) {
        // E - S can't be 0 here, since the loop only runs for s inside [S, E). The division
        // truncates and nEnd itself is not reached: from 0 to 100 over 1000 frames, the last frame
        // has h = 99.
        const LONGLONG h = seg.nStart + (LONGLONG)(seg.nEnd - seg.nStart) * (s - S) / (E - S);
        ctx.pOut[s - ctx.lPos] = ctx.pIn[s - ctx.lPos] * (float)((double)h / seg.nDivisor);
      }
      S = E;
    }
    return TRUE;
  }

 private:
  std::vector<AudFadeParams> m_a;
};

// Normalize: the part's peak, measured when the part begins, to full scale.
class CNormalizeFx : public CAudFxImp {
 public:
  BOOL IsInPlace() const override { return TRUE; }
  // Reads the clip's own samples for track time [a, b) before any of them is scaled; subtracting
  // lPosition turns track time into clip time. The peak starts from 0 for each range, so one
  // range's gain doesn't leak into the next.
  BOOL BeginRange(CAudEvent* pEvent, LONG lPosition, LONG a, LONG b, const CFxCtx&) override {
    m_lPeak = 0;
    std::vector<LONG> v((size_t)std::min<LONG>(b - a, kBlock) + 4);
    for (LONG s = a; s < b;) {
      const LONG n = std::min<LONG>(b - s, kBlock);
      if (!pEvent->GetImp()->GetWaveData(s - lPosition, s - lPosition + n, v.data(), AUDDATA_LONG)) return FALSE;
      // The absolute value is taken in 64 bits because the most negative LONG has no positive
      // counterpart in 32.
      for (LONG k = 0; k < n; ++k) m_lPeak = std::max<LONGLONG>(m_lPeak, std::llabs((LONGLONG)v[(size_t)k]));
      s += n;
    }
    return TRUE;
  }
  BOOL ProcessBlock(CFxCtx& ctx) override {
    // The peak is capped, since the most negative sample gives 0x80000000, then reduced to 24
    // bits. A peak of 0x40000000 becomes 0x400000, which is 0.5 of full scale, so the gain is 2.
    const LONGLONG lTop = std::min<LONGLONG>(m_lPeak, 0x7FFFFFFF) >> 8;
    if (lTop == 0) return TRUE;   // silence, or never measured
    const double dScale = 1.0 / ((double)lTop * 0x1p-23);
    for (LONG k = 0; k < ctx.nCount; ++k) ctx.pOut[k] = (float)(ctx.pIn[k] * dScale);
    return TRUE;
  }

 private:
  LONGLONG m_lPeak = 0;   // 32-bit left-justified
};

// Turns the samples round within one block only. The whole range comes out reversed only if the
// blocks themselves are also taken from the end, which is what IsBackwards tells the caller.
class CReverseFx : public CAudFxImp {
 public:
  BOOL IsBackwards() const override { return TRUE; }
  BOOL ProcessBlock(CFxCtx& ctx) override {
    WaveMix_Reverse(32, ctx.pOut, ctx.pIn, ctx.nCount);
    return TRUE;
  }
};

// Equaliser: every band's second-order sections in turn, designed on first use.
class CEqFx : public CAudFxImp {
 public:
  // The filters are designed for this rate, so it has to be the rate of the tracks the effect is
  // applied to.
  CEqFx(LONG lRate, const EqParams* p) : m_lRate(lRate) {
    for (; p && p->nApprox != 0; ++p) m_aBand.push_back(*p);
  }
  BOOL IsInPlace() const override { return TRUE; }
  HRESULT Validate(const CFxCtx&) const override {
    for (const EqParams& b : m_aBand)
      if (b.nOrder < 1) return E_INVALIDARG;
    return S_OK;
  }
  BOOL BeginRange(CAudEvent*, LONG, LONG, LONG, const CFxCtx&) override {
    // Clears the delay memory so that the tail of one range doesn't ring into the next. Between
    // blocks of a range it must stay, or each block edge would click.
    for (Section& s : m_aSection) s.w1 = s.w2 = 0.0f;
    return TRUE;
  }
  BOOL ProcessBlock(CFxCtx& ctx) override {
    if (!m_bDesigned && !Design()) return AudFail(E_INVALIDARG), FALSE;
    for (LONG k = 0; k < ctx.nCount; ++k) {
      float x = ctx.pIn[k];
      for (Section& s : m_aSection) {
        // Direct form II: w1 and w2 are the section's last two inner values. The feedback terms
        // are added, so a1 and a2 must come with their signs already turned; the leading
        // feedforward coefficient is 1 and g scales the output, which feeds the next section.
        const float w0 = x + s.a1 * s.w1 + s.a2 * s.w2;
        x = (w0 + s.b1 * s.w1 + s.b2 * s.w2) * s.g;
        s.w2 = s.w1;
        s.w1 = w0;
      }
      ctx.pOut[k] = x;
    }
    return TRUE;
  }
  // Flattens the sections of all bands into one list, in band order. The flag is set only at the
  // end, so after a failed design the next block tries again from an empty list.
  BOOL Design() {
    m_aSection.clear();
    for (const EqParams& b : m_aBand) {
      CIirFilter f;
      if (!f.Design(b, (double)m_lRate)) return FALSE;
      for (const CIirFilter::Section& q : f.GetSections())
        m_aSection.push_back(Section{(float)q.a1, (float)q.a2, (float)q.b1, (float)q.b2, (float)q.g, 0.0f, 0.0f});
    }
    m_bDesigned = TRUE;
    return TRUE;
  }

 private:
  struct Section {
    float a1, a2, b1, b2, g, w1, w2;
  };
  LONG m_lRate;
  std::vector<EqParams> m_aBand;
  std::vector<Section> m_aSection;
  BOOL m_bDesigned = FALSE;
};

// Silence detector: the average level over a window against the open and
// close levels, with attack, hold and release.
class CGateFx : public CAudFxImp {
 public:
  CGateFx(LONG lRate, const AudGateParams& p)
      : m_fOpen((float)DbToLinear(p.nOpenLevel)),
        m_fClose((float)DbToLinear(p.nCloseLevel)),
        m_lAttack(MsToSamples(p.nAttack, lRate)),
        m_lHold(MsToSamples(p.nHold, lRate)),
        m_lRelease(MsToSamples(p.nRelease, lRate)),
        m_lWindow(MsToSamples(p.nGranularity, lRate)) {}
  BOOL IsAnalysisOnly() const override { return TRUE; }
  // Times are cut down to whole samples, so a very short granularity can give a window of 0, for
  // which the ring index would be taken modulo 0.
  HRESULT Validate(const CFxCtx&) const override { return m_lWindow >= 1 ? S_OK : E_INVALIDARG; }
  BOOL BeginRange(CAudEvent*, LONG, LONG a, LONG, const CFxCtx&) override {
    Reset(a);
    return TRUE;
  }
  BOOL ProcessBlock(CFxCtx& ctx) override {
    if (!m_bStarted) Reset(ctx.lFirst);
    // The previous block ended in silence and left a pair reaching to its end. It is dropped here
    // because this block will either extend the stretch or close it with the real end.
    if (m_bProvisional) {
      m_a.resize(m_a.size() - 2);
      m_bProvisional = FALSE;
    }
    for (LONG k = 0; k < ctx.nCount; ++k) {
      const LONG s = ctx.lPos + k;
      const double x = std::fabs((double)ctx.pIn[k]);
      // Running window sum: the new sample enters and the oldest leaves. The threshold times the
      // window length is already subtracted, so the sign alone tells whether the average is above
      // the level.
      m_dValue += x - m_aRing[(size_t)m_nRing];
      m_aRing[(size_t)m_nRing] = x;
      m_nRing = (m_nRing + 1) % (int)m_aRing.size();
      switch (m_eState) {
        case kClosed:
          if (m_dValue >= 0) {
            // Moves the built-in threshold from the open level to the close level; leaving kOpen
            // takes the same amount off again. The two must stay paired, or the threshold would
            // drift.
            m_dValue += m_dH;
            m_eState = kOpen;
            Opened(s);
          }
          break;
        case kOpen:
          if (m_dValue < 0) {
            m_dValue -= m_dH;
            m_eState = kClosing;
            m_lCountdown = m_lRelease;
          }
          break;
        case kClosing:
          if (m_dValue >= 0) {
            m_dValue += m_dH;
            // The countdown is tested before it is lowered, so with a release of 3 the gate closes
            // at the fourth sample after the one that fell below the level.
            m_eState = kOpen;
          } else if (m_lCountdown-- <= 0) {
            m_eState = kClosed;
            m_lSilence = std::max<LONG>(s, 0);
          }
          break;
      }
    }
    if (m_eState == kClosed) {
      // Provisional: the next block may make the stretch longer.
      m_a.push_back(m_lSilence);
      m_a.push_back(ctx.lPos + ctx.nCount);
      m_bProvisional = TRUE;
    }
    return TRUE;
  }
  const std::vector<LONG>& Points() const { return m_a; }

 private:
  enum EState { kClosed, kOpen, kClosing };
  void Reset(LONG a) {
    m_aRing.assign((size_t)m_lWindow, 0.0);
    m_nRing = 0;
    m_dValue = -(double)m_fOpen * m_lWindow;
    m_dH = ((double)m_fOpen - m_fClose) * m_lWindow;
    m_eState = kClosed;
    m_lSilence = m_lEarliest = a;
    // Forgetting the provisional mark makes the last pair of the previous range final. m_a is not
    // cleared, so the stretches of several ranges collect in one list.
    m_bProvisional = FALSE;
    m_bStarted = TRUE;
  }
  void Opened(LONG s) {
    // The sum reacts up to a window late, so the sound's start is set back by the window and the
    // attack. With the stock gate at 44100 Hz, opening at 10000 puts it at 9559.
    const LONG lSound = std::max<LONG>(s - m_lWindow - m_lAttack, 0);
    // An opening that falls within the hold time of the last one reports no silence before it.
    // Otherwise the silence starts no earlier than the hold's end: last sound at 5000, hold 1000,
    // closed at 5600 and next sound at 9000 give (6000, 9000).
    if (lSound < m_lEarliest) return;
    m_lSilence = std::max(m_lSilence, m_lEarliest);
    if (m_lSilence < lSound) {
      m_a.push_back(m_lSilence);
      m_a.push_back(lSound);
    }
    m_lEarliest = lSound + m_lHold;
  }

  float m_fOpen, m_fClose;
  LONG m_lAttack, m_lHold, m_lRelease, m_lWindow;
  std::vector<double> m_aRing;
  int m_nRing = 0;
  double m_dValue = 0, m_dH = 0;
  EState m_eState = kClosed;
  LONG m_lCountdown = 0, m_lSilence = 0, m_lEarliest = 0;
  BOOL m_bProvisional = FALSE, m_bStarted = FALSE;
  std::vector<LONG> m_a;
};

// Pulse finder: 10 ms chunks whose peak rises above the last one's by more
// than the trigger level, no closer than the minimum length to the last rise.
class CFindPulseFx : public CAudFxImp {
 public:
  CFindPulseFx(LONG lRate, const AudPulseParams& p)
      : m_lChunk(std::max<LONG>(1, lRate / 100)),
        m_fTrigger((float)DbToLinear(p.nTriggerLevel)),
        m_lMin(MsToSamples(p.nMinLength, lRate)) {}
  BOOL IsAnalysisOnly() const override { return TRUE; }
  BOOL BeginRange(CAudEvent*, LONG, LONG a, LONG, const CFxCtx&) override {
    Reset(a);
    return TRUE;
  }
  BOOL ProcessBlock(CFxCtx& ctx) override {
    if (!m_bStarted) Reset(ctx.lFirst);
    for (LONG k = 0; k < ctx.nCount; ++k) {
      m_fPeak = std::max(m_fPeak, std::fabs(ctx.pIn[k]));
      // The count carries over from block to block, so chunks may span two blocks. An unfinished
      // chunk at the end of the range is not judged.
      if (++m_lInChunk < m_lChunk) continue;
      const LONG P = ctx.lPos + k + 1;
      const float fRise = m_fPeak - m_fPrev;
      if (fRise > m_fTrigger) {
        if ((LONGLONG)P - m_lLast > m_lMin) {
          m_a.push_back(P);
          // Floats may go beyond full scale, hence the cap; a rise of 0.5 is stored as 16383.
          m_a.push_back((LONG)std::min(32767.0f, fRise * 32767.0f));
        }
        // Set for rejected rises too, so a run of rises that follow each other closely yields only
        // its first.
        m_lLast = P;
      }
      m_fPrev = m_fPeak;
      m_fPeak = 0.0f;
      m_lInChunk = 0;
    }
    return TRUE;
  }
  const std::vector<LONG>& Points() const { return m_a; }

 private:
  void Reset(LONG a) {
    m_fPrev = m_fPeak = 0.0f;
    m_lInChunk = 0;
    // Placed just far enough before the range that a rise in its very first chunk passes the
    // minimum length test.
    m_lLast = (LONGLONG)a - m_lMin - 1;
    m_bStarted = TRUE;
  }
  LONG m_lChunk;
  float m_fTrigger;
  LONG m_lMin;
  float m_fPrev = 0.0f, m_fPeak = 0.0f;
  LONG m_lInChunk = 0;
  LONGLONG m_lLast = 0;
  BOOL m_bStarted = FALSE;
  std::vector<LONG> m_a;
};

}  // namespace

const AudFadeParams* AudGetStockFade(int nType) { return nType >= 0 && nType <= 7 ? kFades[nType] : nullptr; }
const AudGateParams* AudGetStockGate(int) { return &kGate; }
const AudPulseParams* AudGetStockPulse(int) { return &kPulse; }

// The base owns the implementation its constructor was given; copying is deleted, so it is freed
// once.
CAudFx::~CAudFx() { delete m_pImp; }

BOOL CAudFx::Apply(CDict<int, CAudTrack*>* pTracks, int bPerEvent, LONG lFirst, LONG lEnd) {
  if (!m_pImp || !pTracks) return AudFail(E_INVALIDARG), FALSE;
  if (lEnd == -1) {
    lEnd = 0;
    for (int i = 0; i < pTracks->GetCount(); ++i)
      if (CAudTrack* t = pTracks->GetValueAt(i)) lEnd = std::max(lEnd, t->GetDuration());
  }
  if (lFirst < 0 || lEnd < lFirst) return AudFail(E_INVALIDARG), FALSE;
  // An empty range succeeds before formats and parameters are looked at.
  if (lFirst == lEnd || pTracks->IsEmpty()) return TRUE;
  CFxCtx ctx;
  ctx.lFirst = lFirst;
  ctx.lEnd = lEnd;
  ctx.bPerEvent = bPerEvent ? TRUE : FALSE;
  BOOL bHaveFormat = FALSE;
  for (int i = 0; i < pTracks->GetCount(); ++i) {
    CAudTrack* t = pTracks->GetValueAt(i);
    WAVEFORMATEX wf{};
    // A null track is refused here, which lets the later loops use each entry without a test.
    if (!t || !t->GetImp()->GetWaveFormat(&wf, sizeof wf) || (wf.wBitsPerSample != 16 && wf.wBitsPerSample != 24))
      return AudFail(AUDERR_BADFORMAT), FALSE;
    if (!bHaveFormat) {
      ctx.wf = wf;
      ctx.pDoc = t->GetDocument();
      bHaveFormat = TRUE;
    }
  }
  ctx.nBits = ctx.wf.wBitsPerSample;
  if (FAILED(AudFail(m_pImp->Validate(ctx)))) return FALSE;
  try {
    // Room for a block rounded up to the converters' groups of four.
    ctx.aIn.resize(CAudFxImp::kBlock + 4);
    // An in-place effect gets pOut equal to pIn below and needs no second buffer; the others must
    // not overwrite input they have yet to read.
    if (!m_pImp->IsInPlace()) ctx.aOut.resize(CAudFxImp::kBlock + 4);
    // Three bytes per sample covers the wider of the two accepted formats, 24 bits.
    ctx.aBytes.resize((size_t)(CAudFxImp::kBlock + 4) * 3);
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY), FALSE;
  }
  ctx.pIn = ctx.aIn.data();
  ctx.pOut = m_pImp->IsInPlace() ? ctx.pIn : ctx.aOut.data();

  for (int i = 0; i < pTracks->GetCount(); ++i)
    if (!pTracks->GetValueAt(i)->GetImp()->ApplyFx(m_pImp, ctx)) return FALSE;
  ctx.bFirstPass = FALSE;
  const bool bWrite = !m_pImp->IsAnalysisOnly();
  if (ctx.nTotal == 0) return TRUE;
  if (bWrite) {
    std::string strName;
    WAVEFORMATEX wf = ctx.wf;
    wf.cbSize = 0;
    // The file is opened only now because its size in frames must be known, and that size has to
    // fit a LONG.
    if (!ctx.pDoc || FAILED(ctx.pDoc->MakeTempName(strName, "MX"))) return AudFail(AUDERR_WRITE), FALSE;
    // Once the output region's file holds the name it deletes itself unless
    // pasted; before, a failure gives the empty reservation back.
    if (ctx.nTotal > 0x7FFFFFFF || !ctx.out.OpenOutput(strName.c_str(), (LONG)ctx.nTotal, &wf)) {
      ctx.out.Release();
      CAudDocument::DiscardTempName(strName);
      return AudFail(AUDERR_WRITE), FALSE;
    }
  }
  CAudProgress progress(27002, 0);
  ctx.pProgress = &progress;
  BOOL bOk = TRUE;
  for (int i = 0; bOk && i < pTracks->GetCount(); ++i) bOk = pTracks->GetValueAt(i)->GetImp()->ApplyFx(m_pImp, ctx);
  // The output is closed even when a track failed, and a failed close fails the whole run.
  if (bWrite && !ctx.out.CloseOutput()) bOk = FALSE;
  return bOk;
}

BOOL CAudFx::Apply(CAudTrack* pTrack, int bPerEvent, LONG lFirst, LONG lEnd) {
  if (!pTrack) return AudFail(E_INVALIDARG), FALSE;
  CDict<int, CAudTrack*> tracks;
  tracks.SetAt(pTrack->GetTrackNumber(), pTrack);
  return Apply(&tracks, bPerEvent, lFirst, lEnd == -1 ? pTrack->GetDuration() : lEnd);
}

BOOL CAudFx::Apply(CAudDocument* pDoc, LONG lEventStart, CAudEvent* pEvent, LONG lFirst, LONG lEnd) {
  if (!pEvent) return AudFail(E_INVALIDARG), FALSE;
  // The clip's audio starts before its position by its anchor and hot spot.
  const LONG lAudioStart = lEventStart - pEvent->GetAnchorPoint() - pEvent->GetHotSpot();
  const LONG lEventEnd = lAudioStart + pEvent->GetDuration();
  // Both bounds are clipped to the clip's audio. A clip at 1000 with anchor 200, hot spot 50 and
  // duration 500 covers 750 to 1250. A range that begins after the clip's end is then refused by
  // the main Apply.
  if (lEnd == -1 || lEnd > lEventEnd) lEnd = lEventEnd;
  if (lFirst < lAudioStart) lFirst = lAudioStart;
  CAudTrack track;
  track.SetDocument(pDoc);
  if (!track.Add(lEventStart, pEvent)) return FALSE;
  CDict<int, CAudTrack*> tracks;
  tracks.SetAt(0, &track);
  const BOOL bOk = Apply(&tracks, TRUE, lFirst, lEnd);
  track.SetDocument(nullptr);
  return bOk;
}

CAudFxFade::CAudFxFade(const AudFadeParams* pSegments) : CAudFx(new CFadeFx(pSegments)) {}
CAudFxNormalize::CAudFxNormalize() : CAudFx(new CNormalizeFx) {}
CAudFxReverse::CAudFxReverse() : CAudFx(new CReverseFx) {}
CAudFxEq::CAudFxEq(LONG lRate, const EqParams* pBands) : CAudFx(new CEqFx(lRate, pBands)) {}
// The parameters are copied, and a null pointer selects the stock record.
CAudFxGate::CAudFxGate(LONG lRate, const AudGateParams* pParams)
    : CAudFx(new CGateFx(lRate, pParams ? *pParams : kGate)) {}
CAudFxFindPulse::CAudFxFindPulse(LONG lRate, const AudPulseParams* pParams)
    : CAudFx(new CFindPulseFx(lRate, pParams ? *pParams : kPulse)) {}

const std::vector<LONG>& CAudFxGate::GetTransitionPoints() const {
  // The cast holds because this class's constructor creates a CGateFx. The reference lives as long
  // as the effect object, and a later run changes the list behind it.
  return static_cast<const CGateFx*>(m_pImp)->Points();
}

const std::vector<LONG>& CAudFxFindPulse::GetPulsePoints() const {
  return static_cast<const CFindPulseFx*>(m_pImp)->Points();
}
