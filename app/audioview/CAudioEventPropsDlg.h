// Audio Event Properties: an audio event's start as a time and as a sample
// (each follows the other when it loses the focus), its level, its name,
// and, to read only, its length and anchor. Both start fields measure the
// event's start: the first sample of its audio in the song.
#pragma once

#include "CGenDialog.h"
#include "CPropPlain.h"
#include "CPropTime.h"

class CAudEvent;
class CEvent;
class CSeq;

class CAudioEventPropsDlg : public CGenDialog {
 public:
  // The event's record (its payload read), its start sample and its song;
  // nFocusId, when not 0, the control that has the focus on opening.
  CAudioEventPropsDlg(const CEvent& event, LONG lStartSample, CSeq* pSeq, CWnd* pParent = nullptr, int nFocusId = 0);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The "&Sample:" field's text taken into the time (on its focus loss),
  // and the reverse; a text that does not parse changes nothing.
  void SyncFromSample();
  void SyncFromTime();

  CPropTime m_time;
  CPropInt m_sample;
  CPropInt m_level;
  CPropText m_name;
  CPropInt m_anchor;
  LONG m_lLength;
  LONG m_lLastTicks, m_lLastSample;
  BOOL m_bSync = TRUE;
  int m_nFocusId;
};
