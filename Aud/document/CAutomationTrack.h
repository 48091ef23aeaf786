// An envelope: points in sample time, each with a value and a shape that
// says how the value moves on to the next point. Clips keep their volume and
// pan envelopes in it; the driver steps it sample by sample while it plays
// (Seek, then ComputeDeltas: value += d1, d1 += d2 per sample, exact since
// every curve is quadratic).
//
// While automatic clean-up is on, every change ends with Cleanup: at least
// one point (a start point {0, default, 0} in an empty envelope) and a last
// point of shape 0. No lock: the user interface edits with playback stopped.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

class CFile;
class IAutomationColl;

// Shapes of the segment from a point to the next.
enum {
  AUTOSHAPE_SLOW = -2,   // v = A + t^2 (B - A)
  AUTOSHAPE_HOLD = 0,    // the value stays until the next point
  AUTOSHAPE_LINEAR = 1,  // also -1
  AUTOSHAPE_FAST = 2     // v = B - (1 - t)^2 (B - A)
};

struct AutomationPoint {
  LONG lSample;
  float fValue;
  LONG nShape;

  // Prepares stepping from sample s towards next: value(s + 1) = value + d1,
  // d1 grows by d2 each sample. Unknown shapes leave the outputs unchanged.
  void ComputeDeltas(LONG s, const AutomationPoint& next, double* pValue, double* pD1, double* pD2) const;
};

class CAutomationTrack {
 public:
  // Whether an override ends when playback passes to another point.
  enum EHoldMode : int { HOLD_UNTIL_STOP = 0, HOLD_UNTIL_NEXT_POINT = 1 };

  explicit CAutomationTrack(float fDefault);
  // Everything but the parent.
  CAutomationTrack(const CAutomationTrack& o);
  CAutomationTrack& operator=(const CAutomationTrack&) = delete;
  virtual ~CAutomationTrack() = default;

  void SetParent(IAutomationColl* p);
  IAutomationColl* GetParent() const { return m_pParent; }

  int GetSize() const { return (int)m_a.size(); }
  const AutomationPoint& operator[](int i) const { return m_a[(size_t)i]; }
  AutomationPoint& ElementAt(int i) { return m_a[(size_t)i]; }
  // i may be the count (appends).
  BOOL SetAt(int i, const AutomationPoint& p);
  LONG GetEndSample() const { return m_a.empty() ? 0 : m_a.back().lSample; }
  float GetDefaultValue() const { return m_fDefault; }

  // The value at s in the segment of point i (0.0 past the points).
  float InterpolatePoints(LONG s, int i) const;
  // The value at s; *pnIndex the last point at or before s (-1 before the first).
  float GetValueAtSample(LONG s, int* pnIndex = nullptr) const;
  void ComputeDeltas(LONG s, int i, double* pValue, double* pD1, double* pD2) const;

  // Playback cursor.
  void Seek(LONG s, BOOL bRelative);
  float GetCurrentValue() const { return m_bOverride ? m_fOverride : m_fCurrent; }
  LONG GetPlaySample() const { return m_lPlaySample; }
  int GetPlayIndex() const { return m_nPlayIndex; }
  LONG GetNextChangePosition() const;
  void SetOverrideValue(float f) {
    m_bOverride = TRUE;
    m_fOverride = f;
  }
  void StopOverride() { m_bOverride = FALSE; }
  BOOL IsOverrideActive() const { return m_bOverride; }
  EHoldMode GetHoldMode() const { return m_eHold; }
  void SetHoldMode(EHoldMode e) { m_eHold = e; }

  void SetAutoCleanup(BOOL b);
  BOOL GetAutoCleanup() const { return m_bAutoCleanup; }
  void Cleanup();

  // A point at s with the value the envelope has there; its index, or -1
  // when the array cannot grow. *pbInserted FALSE when one was there.
  int InsertAtSample(LONG s, BOOL* pbInserted = nullptr);
  // A point at an existing sample replaces it.
  int Insert(const AutomationPoint& p, BOOL* pbInserted = nullptr);
  void RemoveAt(int i, int n = 1);
  void RemoveAll();

  // Editing in step with the audio. Ranges [from, to) in samples.
  BOOL Copy(LONG a, LONG b, CAutomationTrack* pDest) const;
  BOOL Cut(LONG a, LONG b, CAutomationTrack* pDest, BOOL bShift);
  BOOL Delete(LONG a, LONG b, BOOL bShift);
  BOOL Paste(LONG p, const CAutomationTrack* pSource, BOOL bInsert);
  // The source's part [from, to) over this envelope's [p, p + to - from).
  BOOL Paste(LONG p, const CAutomationTrack* pSource, LONG lFrom, LONG lTo);
  // Multiplies by the other envelope's values, clamped to [min, max].
  HRESULT MergeMultiply(const CAutomationTrack* pOther, float fMin, float fMax);

  // The cursor state and the points, little-endian 32-bit fields (the
  // default value and the clean-up flag are not written).
  void Save(CFile* pFile) const;
  // Reads what Save wrote. A count of 0 or less keeps the points. FALSE, with
  // the envelope as it was, for a short record or a count the bytes left
  // cannot hold. File exceptions pass to the caller. No clean-up.
  BOOL Load(CFile* pFile);

 private:
  int IndexForSample(LONG s) const;
  BOOL InsertPoints(int i, int n);
  void Shift(int nFirst, LONG lDelta);

  std::vector<AutomationPoint> m_a;
  IAutomationColl* m_pParent = nullptr;
  int m_nPlayIndex = -1;
  LONG m_lPlaySample = 0;
  BOOL m_bOverride = FALSE;
  float m_fDefault;
  float m_fOverride = 0.0f;
  float m_fCurrent = 0.0f;
  EHoldMode m_eHold = HOLD_UNTIL_NEXT_POINT;
  BOOL m_bAutoCleanup = TRUE;
};
