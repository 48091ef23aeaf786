#include "CFaderValue.h"

#include <algorithm>

#include "AfxGdi.h"

void CFaderValue::SetMax(float v) {
  m_fMax = v <= m_fMin ? m_fMin + 1.0f : v;
  if (m_fValue > m_fMax) m_fValue = (m_fMax + m_fMin) / 2.0f;
}

void CFaderValue::SetMin(float v) {
  m_fMin = v >= m_fMax ? m_fMax - 1.0f : v;
  if (m_fValue < m_fMin) m_fValue = (m_fMax + m_fMin) / 2.0f;
}

void CFaderValue::SetHi(float v) {
  m_fHi = (m_fMin <= v && v <= m_fMax && v >= m_fLo) ? v : m_fMax;
  if (m_fValue > m_fHi) m_fValue = m_fHi;
}

void CFaderValue::SetLo(float v) {
  m_fLo = (m_fMin <= v && v <= m_fMax && v <= m_fHi) ? v : m_fMin;
  if (m_fValue < m_fLo) m_fValue = m_fLo;
}

float CFaderValue::Fraction(float fValue) const {
  const float span = m_fMax - m_fMin;
  return span == 0.0f ? 0.0f : (fValue - m_fMin) / span;
}

float CFaderValue::ClampToLimits(float fValue) const {
  return std::clamp(fValue, std::min(m_fLo, m_fHi), std::max(m_fLo, m_fHi));
}

float CFaderValue::ClampToRange(float fValue) const {
  return std::clamp(fValue, std::min(m_fMin, m_fMax), std::max(m_fMin, m_fMax));
}

BOOL CFaderValue::StepKey(UINT ch, float* pTo) const {
  switch (ch) {
    case VK_OEM_PLUS:
    case VK_ADD: *pTo = m_fValue + 1.0f; return TRUE;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: *pTo = m_fValue - 1.0f; return TRUE;
    case VK_OEM_6: *pTo = m_fValue + (m_fMax - m_fMin) / 10.0f; return TRUE;
    case VK_OEM_4: *pTo = m_fValue - (m_fMax - m_fMin) / 10.0f; return TRUE;
    default: return FALSE;
  }
}

void CFaderValue::Tell(CWnd* pWnd, WORD nCode, BOOL bSend) {
  CWnd* parent = pWnd && pWnd->m_hWnd ? pWnd->GetParent() : nullptr;
  if (!parent) return;
  const WPARAM w = MAKEWPARAM(pWnd->GetDlgCtrlID(), nCode);
  if (bSend)
    parent->SendMessage(WM_COMMAND, w, (LPARAM)pWnd->m_hWnd);
  else
    parent->PostMessage(WM_COMMAND, w, (LPARAM)pWnd->m_hWnd);
}
