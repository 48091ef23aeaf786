// The mixer of one aux bus: sums the stereo float signals that tracks send
// to the bus and applies the bus master volume and balance; its output (the
// aux return) goes, through the bus's effects, to a return input of a main
// mixer.
//
// Parameters (IFilterAutomation): 0 the master volume (gain 0..1), 1 the
// master balance (0 left, 0.5 centre, 1 right). The summing loop is chosen
// per count of inputs that sound in the block from compiled variants, and
// chosen again only when that set changes; silent inputs stay out of it.
#pragma once

#include <vector>

#include "CBaseAudioMixer.h"
#include "CParamEnvelopes.h"
#include "IFxFactory.h"

namespace sonadrive {

class CAuxMixer : public CBaseAudioMixer, public IFilterAutomation {
 public:
  // One summing loop: the sources' interleaved stereo frames from nStart
  // for nCount frames into the output (stereo, or mono as L x gL + R x gR),
  // the gains stepped by their increments after each frame.
  struct LoopArgs {
    const float* const* ppSrc;
    int nSources;
    float* pOut;
    int nStart, nCount;
    float gL, gR, dL, dR;
  };
  typedef void (*SumLoop)(const LoopArgs& a);

  CAuxMixer(CFilterGraph* pGraph, int nInputs, int nOutputPort, int nBus, HRESULT* phr);
  ~CAuxMixer() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;

  int GetBus() const { return m_nBus; }
  int GetOutputPort() const { return m_nOutputPort; }
  void SetInputSource(int nIndex, int nTrack);
  // The input fed by the track (the lowest), or null.
  CAudioMixerIPin* GetInputPinForSource(int nTrack) const;
  // How often the summing loop was chosen anew (for tests).
  int GetLoopChoices() const { return m_nLoopChoices; }

  HRESULT SetupPins() override;
  HRESULT Pause() override;
  HRESULT Mix(IMediaSample* pOut) override;
  HRESULT CheckInputType(int nIndex, const CMediaType* pmt) override;
  HRESULT CheckOutputType(const CMediaType* pmt) override;
  int GetInputChannels(int) override { return 2; }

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

  BOOL FormatParamName(ULONG nIndex, char* pszName, int cb) const;

 private:
  BOOL IsLive() const;
  void GainsNow(float* pL, float* pR) const;

  int m_nOutputPort;
  int m_nBus;
  int m_nLastChannels = 2;
  // Sized for every input at setup: Mix never allocates.
  std::vector<int> m_aActive;            // the inputs that sounded in the last block
  int m_nActive = -1;
  std::vector<const float*> m_aSources;  // their data in this block
  std::vector<int> m_aSourceTrack;
  SumLoop m_pfnLoop = nullptr;
  int m_nLoopChoices = 0;
  CParamEnvelopes m_params{&m_csMix};
};

}  // namespace sonadrive
