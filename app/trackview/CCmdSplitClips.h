// Split Clips: cuts every selected clip in two at one time, at the starts
// of every so many measures, at every marker, or before each stretch of
// silence. The part before the time stays the clip; the rest becomes a new
// clip of the same track; neither stays linked to the clips it shared its
// events with. A wave event under a split time is cut there. The settings
// belong to the program's run; the command has no script form.
#pragma once

#include <vector>

#include "CCommand.h"
#include "CPropPlain.h"
#include "CPropTime.h"
#include "IForEach.h"

class CCmdSplitClips : public CCommand, public IForEachStream {
 public:
  enum ESplitType { AtTime = 0, Repeatedly = 1, AtMarkers = 2, WhenSilent = 3 };
  struct CSettings {
    CPropEnum m_type{AtTime, AtTime, WhenSilent};
    CPropTime m_time{0, 0, 2147483647};
    CPropInt m_startMeasure{1, 1, 2147483647};
    CPropInt m_every{8, 1, 2147483647};
    CPropInt m_silence{1, 1, 2147483647};
  };
  static CSettings& Settings();

  LPCSTR GetName() override;
  LPCSTR GetKslName() override { return ""; }
  UINT GetCommandId() override { return 32786; }
  // The dialog on the settings (the time starts at Now); FALSE on Cancel.
  BOOL Execute(CTrkEvtSelection* pSel) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  // The split times of the last run, in the order they were made (tests).
  std::vector<LONG> m_passes;

 private:
  BOOL Pass(CTrkEvtSelection* pSel, LONG t);
  // Cuts a clip before event i into a new clip; FALSE when memory fails.
  BOOL SplitBefore(CStream* pClip, int i);
  int SplitAtSilences(CStream* pClip);
  LONG m_nTime = 0;
  BOOL m_bSilence = FALSE;
};
