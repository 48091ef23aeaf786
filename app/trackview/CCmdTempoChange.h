// Edit > Tempo Change: rewrites the tempo map within the selected range by
// one of six methods (a stepped ramp, one tempo, a gradual change by steps
// or along a curve, a scaling to a new end or length, an amount added, a
// percentage), optionally varying the written tempos at random and then
// removing repeated equal tempos. Its values are the program's block
// (CCmdTempoChangeProps), edited on the Tempo Change page of the
// preset-and-audition sheet. It has no script form.
#pragma once

#include "CCommand.h"
#include "CCmdTempoChangeProps.h"
#include "win32/Guid.h"

class CTempoBatch;
class CTempoMap;

class CCmdTempoChange : public CCommand {
 public:
  // Increments of the gradual curve, whole beats per minute.
  static constexpr int kCurveSteps = 35;
  static const int kCurve[kCurveSteps];

  CCmdTempoChange();
  UINT GetCommandId() override { return 33276; }

  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL CanAudition() override { return m_bCanAudition; }
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  // The class identifier under which the preset store keeps the command's
  // presets (the sheet is given it; GetPresetClassId stays the base's).
  virtual GUID GetTempoChangeClassId();

  static CCmdTempoChangeProps& Props() { return CCmdTempoChangeProps::Get(); }

  BOOL m_bCanAudition;
  CTempoMap* m_pTempoMap;  // the duplicate song's, while the body runs

 private:
  // The tempo in force at a tick.
  LONG TempoAt(LONG nTick) const;
  // A tempo to write, varied at random when the values say so, within the
  // edits' limits.
  LONG Randomized(LONG nTempo) const;
  // A tempo written at a tick (randomized) through the batch; "Out of
  // memory." and FALSE when it cannot be.
  BOOL InsertTempo(CTempoBatch& batch, LONG nTick, LONG nTempo);
  BOOL Commit(CTempoBatch& batch);
  // Thru + 1 keeps the tempo after the range: v goes there unless an entry does.
  BOOL KeepTempoAfter(LONG nTempo);
  void RemoveRange();

  BOOL SingleTempo(LONG nTempo);
  BOOL Ramp();
  BOOL GradualSteps(LONG nFrom, LONG nTo);
  BOOL GradualCurve(LONG nFrom, LONG nTo);
  BOOL ScaleToSelection();
  // Each tempo in force in the range plus an amount (bPercent: plus the
  // percentage of itself). Refused with one message, nothing changed, when
  // any would leave the limits.
  BOOL ChangeEach(LONG nAmount, BOOL bPercent);
  void RemoveRedundant();

  LONG m_nFrom = 0;
  LONG m_nThru = 0;
};
