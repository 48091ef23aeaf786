// Track > Property > Status: 0 mutes, 1 unmutes, -1 (the menu's form)
// toggles each track from its own state; another value fails.
#pragma once

#include "CCmdSetTrackProperty.h"

class CCmdTrackMute : public CCmdSetTrackProperty {
 public:
  CCmdTrackMute();
  UINT GetCommandId() override { return 32916; }
  const TrackPropDef& Def() const override;
  std::string RecordedText(CTrkEvtSelection* pSel) const override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
};

// The same rule for the archive flag (the KSL TrackArchive).
class CCmdTrackArchive : public CCmdSetTrackProperty {
 public:
  CCmdTrackArchive();
  UINT GetCommandId() override { return 32917; }
  const TrackPropDef& Def() const override;
  std::string RecordedText(CTrkEvtSelection* pSel) const override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;
};
