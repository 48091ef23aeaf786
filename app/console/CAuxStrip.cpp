#include "CAuxStrip.h"

#include <algorithm>

CAuxStrip::CAuxStrip(CTarvConsoleView* pView, int nAux) : CTarvConsoleStrip(pView, 2), m_nAux(nAux) { m_nWidth = 60; }

CAuxStripContainer::CAuxStripContainer(CTarvConsoleView* pView) : CTarvConsoleStrip(pView, 3) { m_nWidth = 0; }

CAuxStripContainer::~CAuxStripContainer() {
  for (CAuxStrip* s : m_strips) delete s;
  m_strips.clear();
}

void CAuxStripContainer::AddStrip(CAuxStrip* pStrip) {
  if (!pStrip) return;
  m_strips.push_back(pStrip);
  m_nWidth += pStrip->m_nWidth;
}

CAuxStrip* CAuxStripContainer::GetNextAux(CAuxStrip* pStrip) const {
  auto it = std::find(m_strips.begin(), m_strips.end(), pStrip);
  return it == m_strips.end() || it + 1 == m_strips.end() ? nullptr : *(it + 1);
}

CAuxStrip* CAuxStripContainer::GetPrevAux(CAuxStrip* pStrip) const {
  auto it = std::find(m_strips.begin(), m_strips.end(), pStrip);
  return it == m_strips.end() || it == m_strips.begin() ? nullptr : *(it - 1);
}

CTarvConsoleControl* CAuxStripContainer::FindAuxControl(int nId, int nAux) const {
  for (CAuxStrip* s : m_strips)
    if (s->GetStripNumber() == nAux) return s->GetControl(nId);
  return nullptr;
}

void CAuxStripContainer::GetAuxNames(std::vector<unsigned char>& out) const {
  for (CAuxStrip* s : m_strips) {
    const CString& name = s->GetName();
    const DWORD n = (DWORD)name.GetLength();
    for (int b = 0; b < 4; ++b) out.push_back((unsigned char)(n >> (8 * b)));
    out.insert(out.end(), (LPCSTR)name, (LPCSTR)name + n);
  }
}

void CAuxStripContainer::SetStripNumber(int nTrack) {
  m_nTrack = nTrack;
  for (CAuxStrip* s : m_strips) s->SetStripNumber(nTrack);
}

BOOL CAuxStripContainer::CreateControls(BOOL bWithName) {
  m_nWidth = 0;
  for (CAuxStrip* s : m_strips) m_nWidth += s->m_nWidth;
  if (!CTarvConsoleStrip::CreateControls(bWithName)) return FALSE;
  int x = 0;
  for (CAuxStrip* s : m_strips) {
    if (s->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(x, 0, x + s->m_nWidth, 100), this, 0))
      s->CreateControls(TRUE);
    x += s->m_nWidth;
  }
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + std::max(m_nWidth, 1), m_rcStrip.top + 100);
  return TRUE;
}

void CAuxStripContainer::SetOrigin(int x, int y, BOOL bUpdateWidths) {
  CTarvConsoleStrip::SetOrigin(x, y, bUpdateWidths);
  if (!m_bCreated || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int left = 0;
  const int top = m_rcLayout.top;
  for (CAuxStrip* s : m_strips) {
    if (!s->m_hWnd) continue;
    s->SetWindowPos(nullptr, left, top, s->m_nWidth, std::max(0, (int)client.bottom - top), SWP_NOZORDER | SWP_NOACTIVATE);
    s->SetOrigin(0, 0, bUpdateWidths);
    left += s->m_nWidth;
  }
}
