// The "Video Settings" page of the video properties: the clip's start time
// in the song and its trim-in and trim-out in SMPTE frames (editable for an
// AVI clip only), and the decoder's own property sheet.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropTime.h"

class CTarvelinDoc;
class CVideoClip;

class CVideoSettingsPropPage : public CGenPropertyPage {
 public:
  CVideoSettingsPropPage(CTarvelinDoc* pDoc, CVideoClip* pClip);

  BOOL OnSetActive() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CTarvelinDoc* m_pDoc;
  CVideoClip* m_pClip;
  CPropTime m_start{0, 0, 0x7FFFFFFF};   // ticks
  CPropFrames m_trimIn, m_trimOut;
};
