// Track > Property > Name: it holds the new name in place of a value.
#pragma once

#include <string>
#include "CCmdSetTrackProperty.h"

class CCmdTrackName : public CCmdSetTrackProperty {
 public:
  CCmdTrackName();
  UINT GetCommandId() override { return 32915; }
  const TrackPropDef& Def() const override;
  std::string RecordedText(CTrkEvtSelection* pSel) const override;
  int OnTrack(CTrkEvtSelection* pSel, CTrack* pTrack) override;

  std::string m_strName;

 protected:
  void SetTextValue(const char* psz) override { m_strName = psz; }
};
