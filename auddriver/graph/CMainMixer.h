// The mixer of one output of an audio document: every track routed to the
// output (a mono input each, 16-bit PCM or float) and every aux-bus return
// (a stereo float input each), scaled by volume and pan, summed and scaled
// by the two main volumes into one float block, stereo or mono.
//
// Parameters (IFilterAutomation): 2i volume and 2i+1 pan (balance for a
// return) of input i, 2N and 2N+1 the main volumes left and right; each an
// envelope whose value an override may replace. Gains run 0..1, pans 0 (left)
// to 1 (right). Envelope changes and parameter sets take the mix lock, so
// that none lands inside a block.
#pragma once

#include <vector>

#include "CAutomationColl.h"
#include "CBaseAudioMixer.h"
#include "IFxFactory.h"

namespace sonadrive {

class CMainMixer : public CBaseAudioMixer, public IFilterAutomation {
 public:
  CMainMixer(CFilterGraph* pGraph, int nTracks, int nAuxReturns, HRESULT* phr);
  ~CMainMixer() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  HRESULT SetInputTrack(int nIndex, int nTrackId);
  HRESULT SetInputFloat(int nIndex, int nFlag);
  // The output port this mixer serves (its main volumes are named after it).
  void SetOutputPort(int nPort) { m_nOutputPort = nPort; }
  int GetOutputPort() const { return m_nOutputPort; }
  // The option value of the output's master (0 without one), set when the
  // graph is built.
  void SetMasterOption(int nOption) { m_nMasterOption = nOption; }
  int GetMasterOption() const { return m_nMasterOption; }
  int GetTrackInputCount() const { return m_nTracks; }
  int GetAuxReturnCount() const { return m_nAux; }
  int GetInputTrack(int nIndex) const { return m_aTrackId[(size_t)nIndex]; }
  int GetInputFloat(int nIndex) const { return m_aFloat[(size_t)nIndex]; }
  CAutomationColl* GetAutomation() const { return m_pColl; }
  int GetOutputChannels() const;

  HRESULT SetupPins() override;
  HRESULT Pause() override;
  HRESULT Mix(IMediaSample* pOut) override;
  HRESULT CheckInputType(int nIndex, const CMediaType* pmt) override;
  HRESULT CheckOutputType(const CMediaType* pmt) override;
  int GetInputChannels(int nIndex) override { return nIndex < m_nTracks ? 1 : 2; }

  // IFilterAutomation
  HRESULT GetParamCount(ULONG* pCount) override;
  HRESULT GetParamInfo(ULONG nIndex, FILTERPARAMINFO* pInfo) override;
  HRESULT GetParamName(ULONG nIndex, WCHAR** ppName, ULONG* pLength) override;
  HRESULT GetParamValue(ULONG nIndex, float* pValue) override;
  HRESULT SetParamValue(ULONG nIndex, float fValue) override;
  HRESULT GetParamValues(const ULONG* pIndexes, ULONG nCount, float* pValues) override;
  HRESULT SetParamValues(const ULONG* pIndexes, ULONG nCount, const float* pValues) override;
  HRESULT AddEnvelopePoints(const ULONG* pIndexes, ULONG nCount, const AUTOMATIONPOINTREC* pPoints) override;
  HRESULT ClearEnvelopes(const ULONG* pIndexes, ULONG nCount) override;
  HRESULT SetEnvelopeMode(const ULONG* pIndexes, ULONG nCount, BOOL bFollow) override;
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT Reserved4() override { return E_NOTIMPL; }

  // The name of parameter nIndex, 8-bit ("Track3.Vol").
  BOOL FormatParamName(ULONG nIndex, char* pszName, int cb) const;

 private:
  struct Contrib {
    const BYTE* pData;
    int nIndex;
  };
  ULONG ParamCount() const { return 2u * (ULONG)GetInputCount() + 2u; }

  std::vector<int> m_aTrackId;
  std::vector<int> m_aFloat;
  // Sized for every input at setup: Mix never allocates.
  std::vector<Contrib> m_aContrib;
  std::vector<float> m_aTrackGain;   // per input, for the block being mixed
  int m_nTracks;
  int m_nAux;
  int m_nOutputPort = 0;
  int m_nMasterOption = 0;
  CAutomationColl* m_pColl = nullptr;
};

}  // namespace sonadrive
