// The "Info" page of the video properties: the trimmed length, frames,
// current frame, frame rate, native and current size, the file, and the
// sound track's format; "More..." shows the video renderer's own sheet.
#pragma once

#include "CGenPropertyPage.h"
#include "CString.h"

class CTarvelinDoc;
class CVideoClip;

class CVideoInfoPropPage : public CGenPropertyPage {
 public:
  CVideoInfoPropPage(CTarvelinDoc* pDoc, CVideoClip* pClip) : CGenPropertyPage(IDD), m_pDoc(pDoc), m_pClip(pClip) {}
  enum { IDD = 576 };

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  CTarvelinDoc* m_pDoc;
  CVideoClip* m_pClip;
  CString m_strDuration;
  long m_lFrames = 0;
  LONGLONG m_llCurrentFrame = 0;
  double m_dFramesPerSecond = 0;
  long m_lNativeWidth = 0, m_lNativeHeight = 0, m_lWidth = 0, m_lHeight = 0;
};
