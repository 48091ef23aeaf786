// Edit > Audio > Combine: joins the selected audio events of each track. Its
// body visits every selected track, then every selected clip.
#pragma once

#include "CCmdAudBase.h"
#include "IForEach.h"

class CCmdAudJoinEvents : public CCmdAudBase, public IForEachTrack, public IForEachStream {
 public:
  CCmdAudJoinEvents();
  UINT GetCommandId() override { return 32853; }

  BOOL Body(CTrkEvtSelection* pDupSel) override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
  int OnStream(CTrkEvtSelection* pSel, CStream* pClip) override;
  int m_nTracks;
  int m_nClips;
};
