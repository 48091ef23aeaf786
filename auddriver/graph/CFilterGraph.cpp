#include "CFilterGraph.h"

#include "AudError.h"
#include "CAudDocument.h"
#include "CMainMixer.h"
#include "DriverGraphIds.h"

namespace sonadrive {

CFilterGraph::CFilterGraph(CAudDocument* pDoc, HRESULT* phr) : CUnknown("CFilterGraph", nullptr), m_pDoc(pDoc) {}

CFilterGraph::~CFilterGraph() {}

HRESULT CFilterGraph::NonDelegatingQueryInterface(REFIID iid, void** out) {
  if (iid == IID_IFilterAutomation) return GetInterface(static_cast<IFilterAutomation*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(iid, out);
}

CMainMixer* CFilterGraph::GetMainMixerAt(int i) const {
  if (i < 0 || i >= m_mainMixers.GetCount()) return nullptr;
  return m_mainMixers.GetValueAt(i);
}

CMainMixer* CFilterGraph::MapParam(ULONG nIndex, ULONG* pLocal) const {
  for (int i = 0; i < m_mainMixers.GetCount(); i++) {
    CMainMixer* m = m_mainMixers.GetValueAt(i);
    const ULONG n = 2u * (ULONG)m->GetTrackInputCount();
    if (nIndex < n) {
      *pLocal = nIndex;
      return m;
    }
    nIndex -= n;
  }
  return nullptr;
}

HRESULT CFilterGraph::GetParamCount(ULONG* pCount) {
  if (!pCount) return AudFail(E_INVALIDARG);
  ULONG n = 0;
  for (int i = 0; i < m_mainMixers.GetCount(); i++) n += 2u * (ULONG)m_mainMixers.GetValueAt(i)->GetTrackInputCount();
  *pCount = n;
  return S_OK;
}

HRESULT CFilterGraph::GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m || !pInfo) return AudFail(E_INVALIDARG);
  return m->GetParamInfo(l, pInfo);
}

HRESULT CFilterGraph::GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m || !ppName || !pLength) return AudFail(E_INVALIDARG);
  return m->GetParamName(l, ppName, pLength);
}

HRESULT CFilterGraph::GetParamValue(ULONG nIndex, float* pValue) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m || !pValue) return AudFail(E_INVALIDARG);
  return m->GetParamValue(l, pValue);
}

HRESULT CFilterGraph::SetParamValue(ULONG nIndex, float fValue) {
  ULONG l;
  CMainMixer* m = MapParam(nIndex, &l);
  if (!m) return AudFail(E_INVALIDARG);
  return m->SetParamValue(l, fValue);
}

HRESULT CFilterGraph::GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) {
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = GetParamValue(pIndexes[i], &pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) {
  if (!pIndexes || !pValues) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    HRESULT hr = SetParamValue(pIndexes[i], pValues[i]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) {
  if (!pIndexes || !pPoints) return AudFail(E_INVALIDARG);
  for (ULONG n = nCount; n-- > 0;) {
    ULONG l;
    CMainMixer* m = MapParam(pIndexes[n], &l);
    if (!m) return AudFail(E_INVALIDARG);
    HRESULT hr = m->AddEnvelopePoints(&l, 1, &pPoints[n]);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CFilterGraph::SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) {
  if (!pIndexes) return AudFail(E_INVALIDARG);
  for (ULONG i = 0; i < nCount; i++) {
    ULONG l;
    CMainMixer* m = MapParam(pIndexes[i], &l);
    if (!m) return AudFail(E_INVALIDARG);
    HRESULT hr = m->SetEnvelopeMode(&l, 1, bFollow);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace sonadrive
