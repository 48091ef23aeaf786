#include "CAudioTrackStrip.h"

#include <algorithm>
#include <new>

#include "CTarvConsoleView.h"
#include "CTrack.h"
#include "StripSections.h"

CAudioTrackStrip::CAudioTrackStrip(CTarvConsoleView* pView, int nTrack) : CTrackStrip(pView, 1, nTrack) {
  m_nWidth = 60;
}

BOOL CAudioTrackStrip::CreateControls(BOOL bWithName) {
  if (!CTrackStrip::CreateControls(bWithName)) return FALSE;
  FindTrack(m_nTrack);
  ResetEventCursor();
  const int line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  const int w = m_nWidth - 4;
  if (m_bin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(2, 0, 2 + w, 50), this, IDC_EFFECTS)) {
    RegisterControl(&m_bin, (EStripControlIds)IDC_EFFECTS);
    m_bin.SetBkColor(m_crBack);
    m_bin.SetFrameColor(m_crBack);
  }
  m_pFirstSection = new (std::nothrow) CPatchSection(m_bin.m_hWnd ? &m_bin : nullptr, w, -1);
  if (m_pFirstSection) m_pFirstSection->Show();
  m_pFirstControl = &m_bin;
  CreateButtons(line, w);
  static const char* const kLabels[] = {"-INF", "0"};
  static const float kValues[] = {0.0f, 127.0f};
  CreatePanAndVolume(w, "dB", kLabels, kValues, 2);
  CreateSourceSelector(line + 2, w);
  CRect r;
  int height = 2;
  for (CBaseSection* s : {m_pNameSection, m_pFirstSection})
    if (s) {
      s->GetRect(&r);
      height += r.Height();
    }
  height += 2 + LowerSectionsHeight(line);
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + m_nWidth, m_rcStrip.top + height);
  FinishCreate();
  return TRUE;
}

void CAudioTrackStrip::SetOrigin(int x, int y, BOOL bUpdateWidths) {
  CTrackStrip::SetOrigin(x, y, bUpdateWidths);
  if (!m_bCreated || !m_hWnd) return;
  if (m_pFirstSection) {
    CPoint at(2, m_rcLayout.top);
    m_pFirstSection->MoveTo(&at);
  }
  LayoutLowerSections(std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12));
  if (bUpdateWidths) UpdateSectionWidths();
}

void CAudioTrackStrip::UpdateSectionWidths() {
  CTrackStrip::UpdateSectionWidths();
  const int w = m_rcStrip.Width() - 4;
  for (CBaseSection* s : {m_pFirstSection, m_pSecondSection, static_cast<CBaseSection*>(m_pMainSection)})
    if (s) s->SetWidth(w);
}

BOOL CAudioTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = GetControlId((HWND)lParam);
  const int code = HIWORD(wParam);
  if (id == IDC_STRIP_NONE) return FALSE;
  if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
  return OnTrackCommand(id, code);
}

void CAudioTrackStrip::OnUpdate(CView*, LPARAM lHint, CObject* pHint) { OnTrackUpdate((int)lHint, (LPARAM)pHint); }
