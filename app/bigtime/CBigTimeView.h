// The Big Time view: the song's Now time in very large digits, as
// measure:beat:tick or SMPTE (a left click switches), in the face, size and
// colour the font dialog of a right click chose for every Big Time view
// (registry "Big Time"). Minimised it shows "measure:beat" in the small
// screen font and repaints only when one of them changes. The layout
// record is the frame's placement alone (44 bytes).
#pragma once

#include "CAppView.h"
#include "CGdiObject.h"
#include "CString.h"

class CBigTimeView : public CAppView {
  DECLARE_DYNCREATE(CBigTimeView)
 public:
  CBigTimeView();
  ~CBigTimeView() override;

  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;

  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void OnDestroy() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;

  // Reads "FontName", "FontSize" and "FontColor" (defaults "Arial", 30,
  // red); writes them back.
  void LoadFontSettings();
  void SaveFontSettings() const;
  // Makes the view's font (the fall-back face at 8 points when the stored
  // one cannot be made) and works out the frame's size around
  // "10000:99:000"; with bSizeFrame an unmaximised frame takes that size.
  void SetupFont(BOOL bSizeFrame);
  // The font dialog of a right click; TRUE when a font was chosen.
  BOOL ChooseBigTimeFont();
  // The text the view shows for a time in its current format.
  CString FormatTime(LONG lNow) const;

  enum { FORMAT_MBT = 0, FORMAT_SMPTE = 1 };
  CFont m_font;
  BOOL m_bHaveFont = FALSE;
  int m_nFontSize = 30;  // points
  COLORREF m_crFont = RGB(255, 0, 0);
  int m_nFormat = FORMAT_MBT;
  BOOL m_bMinimized = FALSE;
  CString m_strFace;
  CSize m_sizeFrame;
  int m_nDrawnMeasure = 0, m_nDrawnBeat = 0;
  // Paint handler calls: what a player's repaints cost shows in it.
  int m_nPaints = 0;

 private:
  void MeasureAndBeat(LONG lTicks, int* pnMeasure, int* pnBeat) const;
};
