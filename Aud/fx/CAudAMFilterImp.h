// The work of one CAudAMFilter run: the private graph, the run loops and
// the placing of the results. It counts the frames its source delivers for
// the progress report.
#pragma once

#include <memory>

#include "CAudAMFilter.h"
#include "CPlugInSrc.h"

class CAudEvent;
class CAudProgress;
class CAudioSource;
class CPlugInDst;
class ITarvelinPlugIn;

class CAudAMFilterImp final : public ISourceAdvise {
 public:
  CAudAMFilterImp(CAudDocument* doc, IBaseFilter* plugIn, aud::IFxChain* chain);
  virtual ~CAudAMFilterImp();
  CAudAMFilterImp(const CAudAMFilterImp&) = delete;
  CAudAMFilterImp& operator=(const CAudAMFilterImp&) = delete;

  HRESULT Apply(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first, LONG end,
                EAMFilterMixMode mode);
  HRESULT ApplyFilters(CAudTrack* track, int number);
  void OnFramesDelivered(LONG frames) override { m_llDone += frames; }

 private:
  HRESULT BuildGraph(int inChannels, int outChannels);
  HRESULT BuildPlugInPath(const CMediaType& in, const CMediaType& out, int inChannels, int outChannels);
  HRESULT BuildChainPath(const CMediaType& in, const CMediaType& out);
  HRESULT MakeType(int channels, CMediaType* mt) const;
  HRESULT ConnectSource(IPin* to, int channels, BOOL convert);
  HRESULT RunPerEvent(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first, LONG end,
                      int outChannels);
  HRESULT RunMixed(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first, LONG end);
  // One pass of the graph over the source's [first, end).
  HRESULT RunOnce(CAudioSource* source, LONG first, LONG end);
  HRESULT ReplaceInPlace(CAudEvent* event, LONG partStart, LONG partEnd, LONG outStart, LONG frames);
  // A new clip over output i's frames [outStart, outStart + frames), added to track at position.
  HRESULT AddNewClip(int output, LONG outStart, LONG frames, CAudTrack* track, LONG position);
  HRESULT MaterialOf(CDict<int, CAudTrack*>* tracks);
  void TearDown();

  CAudDocument* m_pDoc;
  IBaseFilter* m_pPlugIn = nullptr;        // with a reference
  aud::IFxChain* m_pChain = nullptr;            // its owner outlives the run
  ITarvelinPlugIn* m_pTarvelin = nullptr;  // with a reference, when the effect has that face
  IGraphBuilder* m_pGraph = nullptr;
  IMediaControl* m_pControl = nullptr;
  IMediaEvent* m_pEvents = nullptr;
  CPlugInSrc* m_pSrc = nullptr;
  CPlugInDst* m_pDst = nullptr;
  IPin* m_pXformIn = nullptr;
  IPin* m_pXformOut = nullptr;
  LONG m_lRate = 44100;
  int m_nBits = 16;
  int m_nPasses = 1;
  std::unique_ptr<CAudProgress> m_pProgress;
  LONGLONG m_llTotal = 0;
  LONGLONG m_llDone = 0;
  BOOL m_bBuilt = FALSE;
};
