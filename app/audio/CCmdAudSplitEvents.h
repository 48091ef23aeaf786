// Split: cuts every selected audio event at one time, or at two (the
// Scissors tool's band), in samples of the song's audio. An event is cut
// only where the time lies strictly inside it; its head stays in place and
// each tail becomes an event of its own.
#pragma once

#include "CCmdAudBase.h"
#include "CPropTime.h"
#include "IAudioSplitCommand.h"
#include "IForEach.h"

class CCmdAudSplitEvents : public CCmdAudBase,
                           public IForEachEvent,
                           public IForEachStream,
                           public IAudioSplitCommand {
 public:
  CCmdAudSplitEvents();
  UINT GetCommandId() override { return 32955; }
  // The script form: one time argument, as the recorded line writes it.
  LPCSTR GetKslName() override { return "EditAudioSplit"; }
  // The text of the waveform view's context menu item.
  LPCSTR GetName() override;
  // Asks for the time in the active waveform view's time format (the
  // song's Now without one), then splits there.
  BOOL Execute(CTrkEvtSelection* pSel) override;
  // The two-time entry of the Scissors tool.
  BOOL SplitAt(CTrkEvtSelection* pSel, LONG lTimeA, LONG lTimeB) override;
  // The script form's one argument: the split time (ticks, from Now).
  int GetScriptProperties(CProperty** ppOut, int nMax) override;
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnEvent(CTrkEvtSelection* pSel, CStream* pClip, int nIndex) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;

  LONG m_lFirst = 0, m_lSecond = 0;  // samples, first <= second
  // Whether the times were given (else the script's time is taken).
  BOOL m_bTimesSet = FALSE;
  CPropTime m_scriptTime;
};
