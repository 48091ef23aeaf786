// The snap-to-grid setting of an editing view and the arithmetic that
// applies it. The grid restarts at every measure of the song's meter: a
// point past the next measure's start is replaced by that start. Lengths
// are ticks in the grid's own timebase; the special lengths are -1 (unset,
// or the "Events" choice), 0 (the "<none>" choice) and timebase x 4000 (one
// measure, whatever the meter).
#pragma once

#include <functional>

#include "win32/Win32Types.h"

class CAudEvent;
class CTarvelinDoc;
class CSeq;
class CWnd;

class CSnapGrid {
 public:
  CSnapGrid(BOOL bAllowNone, BOOL bAllowEvents);
  ~CSnapGrid();
  CSnapGrid(const CSnapGrid&) = delete;
  CSnapGrid& operator=(const CSnapGrid&) = delete;

  // The number of ticks per measure-length marker at a timebase.
  static LONG MeasureValue(int nTimebase) { return (LONG)nTimebase * 4000; }

  void SetOwner(CTarvelinDoc* pDoc) { m_pDoc = pDoc; }
  // Snapping is on and the length is a real step (2 ticks or more).
  BOOL IsActive() const { return m_bOn && m_nLength >= 2; }

  // The nearest grid point to max(t, 0), never beyond the next measure.
  LONG SnapTime(LONG t) const;
  // A length rounded to whole steps (the measure found as if it were a time).
  LONG SnapLength(LONG nLength) const;
  // The step at a time: 0 when the grid is not active, else the smaller of
  // the length and the length of the measure holding max(t, 0).
  LONG GetStep(LONG t) const;
  // Rescales the length (rounded) when the grid is in the old timebase.
  void OnTimebaseChange(int nOld, int nNew);

  void EnableZeroCrossing(BOOL bOn);
  // The nearest zero crossing to a sample position within 2048 samples
  // either way (the backward one when both are as near). The position is
  // first taken into 0 .. the event's length, and comes back so when
  // nothing is found, the window is empty or the samples cannot be read;
  // unchanged when zero-crossing snapping is off.
  LONG SnapToZeroCrossing(const CAudEvent* pEvent, LONG nPos);
  // The same over any source: nLength samples, read by fnRead(lo, hi, buf)
  // for samples lo .. hi - 1.
  typedef std::function<BOOL(LONG lo, LONG hi, LONG* pBuf)> SampleReader;
  LONG SnapToZeroCrossing(LONG nLength, const SampleReader& fnRead, LONG nPos);

  // Runs the Snap dialog on this grid (table entries nFirst..nLast, -1 for
  // the table's ends; the mode flag and the screen position may be null);
  // on OK the chosen length is stored. TRUE when confirmed.
  BOOL DoSnapDialog(int nFirst, int nLast, BOOL* pbMoveTo, const POINT* pAt, CWnd* pParent = nullptr);

  CTarvelinDoc* m_pDoc = nullptr;
  LONG m_nLength = -1;
  int m_nTimebase = 120;
  BOOL m_bOn = TRUE;
  BOOL m_bAllowNone;
  BOOL m_bZeroCrossing = FALSE;
  BOOL m_bAllowEvents;
  LONG* m_pSamples = nullptr;  // kZeroCrossingSamples while zero-crossing snapping is on

  static constexpr int kZeroCrossingWindow = 2048;
  static constexpr int kZeroCrossingSamples = 2 * kZeroCrossingWindow + 1;

 private:
  // The start of the measure holding t (t >= 0), the next measure's start
  // and the step there.
  void MeasureFrame(LONG t, LONG* pM0, LONG* pM1, LONG* pStep) const;
  CSeq* Song() const;
};
