// The mixing graph of one audio document: its track source ("Source"), one
// main mixer per output port in use ("Mixer") and the renderer ("Render"),
// built into the document's own filter graph manager; the transport that
// runs it (preroll, run, pump, stop, position); and the mix parameters of
// every main mixer's track inputs through one IFilterAutomation.
//
// A graph is never changed while it streams: every teardown stops it first.
// Building and teardown run on the caller's thread.
#pragma once

#include <vector>

#include "CDict.h"
#include "IFxFactory.h"
#include "dshow/CCritSec.h"
#include "dshow/CUnknown.h"

class CAudDocument;
class CAudTrack;

namespace sonadrive {

class CMainMixer;

class CFilterGraph : public CUnknown, public IFilterAutomation {
 public:
  CFilterGraph(CAudDocument* pDoc, HRESULT* phr);
  ~CFilterGraph() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  CAudDocument* GetDocument() const { return m_pDoc; }
  // Samples; where the next preroll starts.
  LONG GetStartPosition() const { return m_lStartPos; }

  // IFilterAutomation: volume (even) and pan (odd) of every main mixer's
  // track inputs, the mixers in ascending output order.
  HRESULT GetParamCount(ULONG* pCount) override;
  HRESULT GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) override;
  HRESULT GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) override;
  HRESULT GetParamValue(ULONG nIndex, float* pValue) override;
  HRESULT SetParamValue(ULONG nIndex, float fValue) override;
  HRESULT GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) override;
  HRESULT SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) override;
  HRESULT AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) override;
  HRESULT ClearEnvelopes(const ULONG*, ULONG) override { return E_NOTIMPL; }
  HRESULT SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) override;
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }

  CMainMixer* GetMainMixerAt(int i) const;
  int GetMainMixerCount() const { return m_mainMixers.GetCount(); }

 private:
  // The main mixer and its local index of a global parameter index.
  CMainMixer* MapParam(ULONG nIndex, ULONG* pLocal) const;

  CDict<int, CMainMixer*> m_mainMixers;
  LONG m_lStartPos = 0;
  CAudDocument* m_pDoc;
};

}  // namespace sonadrive
