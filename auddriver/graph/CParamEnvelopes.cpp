/*
 * Keeps a collection of automation envelopes, one per parameter, and carries out the value reads,
 * overrides, point insertion and mode changes on it. Create has to succeed first: until then
 * GetCount is 0, so the value calls reject every index. Changes take the owner's lock, while the
 * value reads take none. The static helpers do the point, clear and mode work on a collection
 * passed in; the member versions lock and then call them with their own.
 */
#include "CParamEnvelopes.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AudError.h"
#include "GraphStringIds.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "win32/Resources.h"
#include "win32/Win32Module.h"

namespace sonadrive {

namespace {

// A string of the driver's table, from the module the graph is built into.
void LoadDriverString(UINT nId, char* buf, int cb) {
  // Resolved once from this function's own address, so the strings come from the module that holds
  // this code and not from the host's executable.
  static const HINSTANCE self = ModuleFromAddress((const void*)&LoadDriverString);
  if (LoadString(self, nId, buf, cb) <= 0 && cb > 0) buf[0] = 0;
}

}  // namespace

// A second call replaces the collection and loses its envelopes. If the allocation fails the
// pointer stays null, which the count and null checks of the other methods turn into errors.
HRESULT CParamEnvelopes::Create(int nCount, const float* pDefaults) {
  CAutoLock lock(m_pLock);
  delete m_pColl;
  m_pColl = new (std::nothrow) CAutomationColl(nCount, pDefaults);
  if (!m_pColl) return AudFail(E_OUTOFMEMORY);
  m_pColl->Seek(0, FALSE);
  return S_OK;
}

void CParamEnvelopes::FillInfo(FILTERPARAMINFO* pInfo, const char* pszName) {
  std::memset(pInfo, 0, sizeof *pInfo);
  pInfo->anReserved[0] = 1;
  pInfo->anReserved[1] = 4;
  pInfo->anReserved[2] = 2;
  pInfo->afReserved[0] = 1.0f;
  pInfo->afReserved[1] = 0.5f;
  LoadDriverString(IDS_DX_PARAM_UNITS, pInfo->szUnits, (int)sizeof pInfo->szUnits);
  std::snprintf(pInfo->szName, sizeof pInfo->szName, "%s", pszName);
}

void CParamEnvelopes::FormatName(UINT nId, char* pszName, int cb, int nFirst, int nSecond) {
  char format[64];
  LoadDriverString(nId, format, (int)sizeof format);
  std::snprintf(pszName, (size_t)cb, format, nFirst, nSecond);
}

HRESULT CParamEnvelopes::CopyName(const char* pszName, WCHAR** ppName, ULONG* pLength) {
  const size_t n = std::strlen(pszName) + 1;
  WCHAR* w = static_cast<WCHAR*>(CoTaskMemAlloc(n * sizeof(WCHAR)));
  if (!w) return AudFail(E_OUTOFMEMORY);
  // The cast through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (size_t c = 0; c < n; c++) w[c] = (WCHAR)(unsigned char)pszName[c];
  *ppName = w;
  *pLength = (ULONG)n;
  return S_OK;
}

HRESULT CParamEnvelopes::GetValue(ULONG nIndex, float* pValue) const {
  if (!pValue || nIndex >= GetCount()) return AudFail(E_INVALIDARG);
  *pValue = m_pColl->GetAt((int)nIndex)->GetCurrentValue();
  return S_OK;
}

HRESULT CParamEnvelopes::GetValues(const ULONG* pIndexes, ULONG nCount, float* pValues) const {
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = GetValue(pIndexes[i], &pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CParamEnvelopes::SetValue(ULONG nIndex, float fValue, BOOL bLive) {
  CAutoLock lock(m_pLock);
  if (nIndex >= GetCount()) return AudFail(E_INVALIDARG);
  CAutomationTrack* e = m_pColl->GetAt((int)nIndex);
  e->SetOverrideValue(fValue);
  // Stopped, the envelope stays in force.
  if (!bLive) e->StopOverride();
  return S_OK;
}

// The lock spans the whole list, so no block is mixed between two of its values; SetValue takes it
// again, which a critical section allows its owning thread. A bad index ends the loop with the
// earlier values already set.
HRESULT CParamEnvelopes::SetValues(const ULONG* pIndexes, ULONG nCount, const float* pValues, BOOL bLive) {
  CAutoLock lock(m_pLock);
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = SetValue(pIndexes[i], pValues[i], bLive);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CParamEnvelopes::AddPointsTo(CAutomationColl* pColl, const ULONG* pIndexes, ULONG nCount,
                                     const AUTOMATIONPOINTREC* pPoints, LONGLONG llRate) {
  if (!pIndexes || !pPoints || !pColl) return AudFail(E_INVALIDARG);
  for (ULONG n = nCount; n-- > 0;) {
    if (pIndexes[n] >= (ULONG)pColl->GetCount()) return AudFail(E_INVALIDARG);
    // With UNITS at 10,000,000 a second, half a second at 44100 Hz gives 5,000,000 * 44100 /
    // 10,000,000 = 22050 samples. Multiplying first keeps the precision; the division drops the
    // fraction.
    const LONGLONG s = pPoints[n].llTime * llRate / UNITS;
    const AutomationPoint pt{(LONG)s, pPoints[n].fValue, pPoints[n].nShape};
    if (pColl->GetAt((int)pIndexes[n])->Insert(pt) < 0) return AudFail(E_OUTOFMEMORY);
  }
  return S_OK;
}

void CParamEnvelopes::ClearColl(CAutomationColl* pColl) {
  if (!pColl) return;
  // Emptied envelopes need their default point back, hence the Cleanup straight after the removal.
  pColl->RemoveAll();
  pColl->Cleanup();
}

HRESULT CParamEnvelopes::SetModeOf(CAutomationColl* pColl, const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  if (!pIndexes || !pColl) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    if (pIndexes[i] >= (ULONG)pColl->GetCount()) return AudFail(E_INVALIDARG);
    CAutomationTrack* e = pColl->GetAt((int)pIndexes[i]);
    if (bFollow) {
      e->StopOverride();
      e->SetHoldMode(CAutomationTrack::HOLD_UNTIL_NEXT_POINT);
    } else {
      // Holding freezes the parameter where it stands: the value in force now becomes the
      // override, so the switch itself causes no jump.
      e->SetOverrideValue(e->GetCurrentValue());
      e->SetHoldMode(CAutomationTrack::HOLD_UNTIL_STOP);
    }
  }
  return S_OK;
}

HRESULT CParamEnvelopes::AddPoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints,
                                   LONGLONG llRate) {
  CAutoLock lock(m_pLock);
  return AddPointsTo(m_pColl, pIndexes, nCount, pPoints, llRate);
}

HRESULT CParamEnvelopes::Clear() {
  CAutoLock lock(m_pLock);
  ClearColl(m_pColl);
  return S_OK;
}

HRESULT CParamEnvelopes::SetMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  CAutoLock lock(m_pLock);
  return SetModeOf(m_pColl, pIndexes, nCount, bFollow);
}

void CParamEnvelopes::Cleanup() {
  CAutoLock lock(m_pLock);
  if (m_pColl) m_pColl->Cleanup();
}

}  // namespace sonadrive
