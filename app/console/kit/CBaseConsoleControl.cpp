/*
 * Joins the mix-in's value, source, ranges and group link to three kinds of widget. SetValue notes
 * the source first, then moves the widget and returns what it took, so code run by the move can
 * already read the source. Group code is reached through a pointer the control does not own, which
 * the destructor clears by leaving the group.
 */
#include "CBaseConsoleControl.h"

#include "CBaseConsoleGroupMgr.h"

CBaseConsoleControl::CBaseConsoleControl() = default;

CBaseConsoleControl::~CBaseConsoleControl() {
  // Only the mix-in is left here: the group asks nothing of the widget.
  if (m_pGroup) m_pGroup->RemoveControl(this, FALSE);
  m_pGroup = nullptr;
}

float CBaseConsoleControl::SetValue(float value, int source) {
  m_nValueSource = source;
  return value;
}

void CBaseConsoleControl::SetRange(float min, float max) {
  // After SetRange(0, 127), a later SetRange(0, 100) leaves the normal range at 0..127, so group
  // mapping keeps its span. Calling SetNormalRange directly does not set the flag.
  if (!m_bNormalRangeSet) {
    SetNormalRange(min, max);
    m_bNormalRangeSet = TRUE;
  }
}

void CBaseConsoleControl::GetNormalRange(float* pMin, float* pMax) {
  if (pMin) *pMin = m_fNormalMin;
  if (pMax) *pMax = m_fNormalMax;
}

void CBaseConsoleControl::SetNormalRange(float min, float max) {
  m_fNormalMin = min;
  m_fNormalMax = max;
}

void CBaseConsoleControl::SetGroup(CBaseConsoleGroupMgr* pGroup) {
  if (pGroup && m_pGroup) m_pGroup->RemoveControl(this, TRUE);
  m_pGroup = pGroup;
}

void CBaseConsoleControl::SetFaderRange(CFaderValue& w, float min, float max) {
  // Limits that stood at the old ends move to the new ones; limits inside
  // the range are the strip's own and stay, brought into the new range.
  const bool loAtEnd = w.m_fLo == w.m_fMin, hiAtEnd = w.m_fHi == w.m_fMax;
  // The end that widens or shifts away goes first: from 0..1 to 5..10, a minimum of 5 would pass
  // the old maximum, so 10 is set before it.
  if (min >= w.m_fMax) {
    w.SetMax(max);
    w.SetMin(min);
  } else {
    w.SetMin(min);
    w.SetMax(max);
  }
  w.m_fLo = loAtEnd ? w.m_fMin : w.ClampToRange(w.m_fLo);
  w.m_fHi = hiAtEnd ? w.m_fMax : w.ClampToRange(w.m_fHi);
  w.m_fValue = w.ClampToLimits(w.m_fValue);
}

void CBaseConsoleControl::TellFaderGroup(float value) {
  if (m_pGroup) m_pGroup->ControlMoved(this, value, 0.0f, 0.0f, 0.0f);
}

void CBaseConsoleControl::TellButtonGroup(float value) {
  float lo = 0.0f, hi = 0.0f;
  GetNormalRange(&lo, &hi);
  // The cast yields null for no group as well as for a group of another kind, so both are skipped.
  if (auto* g = dynamic_cast<CBaseConsoleBtnGroupMgr*>(m_pGroup)) g->ButtonMoved(this, (int)value, (int)lo, (int)hi);
}

// ---- the fader kind

float CBaseConsoleFader::SetValue(float value, int source) { return MoveWidget(*this, value, source); }

void CBaseConsoleFader::SetRange(float min, float max) {
  CBaseConsoleControl::SetRange(min, max);
  SetFaderRange(*this, min, max);
  Layout();
}

void CBaseConsoleFader::GetRange(float* pMin, float* pMax) {
  if (pMin) *pMin = GetMin();
  if (pMax) *pMax = GetMax();
}

// ---- the zoom-fader kind

float CBaseConsoleZoomFader::SetValue(float value, int source) { return MoveWidget(*this, value, source); }

// Takes the ends as given; the current position is not brought into them here.
void CBaseConsoleZoomFader::SetRange(float min, float max) {
  CBaseConsoleControl::SetRange(min, max);
  m_fMin = min;
  m_fMax = max;
}

void CBaseConsoleZoomFader::GetRange(float* pMin, float* pMax) {
  if (pMin) *pMin = m_fMin;
  if (pMax) *pMax = m_fMax;
}

// ---- the button kind

float CBaseConsoleButton::SetValue(float value, int source) {
  CBaseConsoleControl::SetValue(value, source);
  SetCheck((int)value);
  return (float)GetCheck();
}

// Clamping comes first, so a range of 0..127 is recorded as 0..1.
void CBaseConsoleButton::SetRange(float min, float max) { CBaseConsoleControl::SetRange(ClampUnit(min), ClampUnit(max)); }

void CBaseConsoleButton::GetRange(float* pMin, float* pMax) {
  if (pMin) *pMin = 0.0f;
  if (pMax) *pMax = 1.0f;
}

void CBaseConsoleButton::SetNormalRange(float min, float max) {
  CBaseConsoleControl::SetNormalRange(ClampUnit(min), ClampUnit(max));
}
