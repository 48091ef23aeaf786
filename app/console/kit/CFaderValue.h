// The value of a fader of the console kit: a range (m_fMin at one end of
// the travel), limits inside it into which user changes are clamped, and
// the value, with the rules the fader families share.
#pragma once

#include "CWatchedValue.h"
#include "CWnd.h"

class CFaderValue {
 public:
  virtual ~CFaderValue() = default;

  // The maximum stays above the minimum and the minimum below the maximum:
  // a value at or past the other end gives that end + or - 1. A value left
  // outside the new range goes to its middle.
  void SetMax(float v);
  void SetMin(float v);
  // Accepted inside the range and on the right side of the other limit,
  // else the range's end; the value follows into the limit.
  void SetHi(float v);
  void SetLo(float v);
  float GetMin() const { return m_fMin; }
  float GetMax() const { return m_fMax; }
  float GetHi() const { return m_fHi; }
  float GetLo() const { return m_fLo; }
  // The fraction of the range a value stands at; 0 for a range of no width.
  float Fraction(float fValue) const;
  float ClampToLimits(float fValue) const;
  // Into the range, whichever way it runs.
  float ClampToRange(float fValue) const;
  // The value a step key moves to: plus and minus 1, the brackets a tenth
  // of the range; FALSE for any other key.
  BOOL StepKey(UINT ch, float* pTo) const;
  // WM_COMMAND to the window's parent (id low, code high, the window as
  // lParam), sent or posted.
  static void Tell(CWnd* pWnd, WORD nCode, BOOL bSend);
  // The byte to set whenever the value changes (see CWatchedValue).
  void WatchValue(uint8_t* pWatcher) { m_fValue.Watch(pWatcher); }

  float m_fMin = 0.0f, m_fMax = 1.0f;
  float m_fLo = 0.0f, m_fHi = 1.0f;
  CWatchedValue m_fValue = 0.5f;
};
