/*
 * Hands a single run to a CAudAMFilterImp and turns its HRESULT into a BOOL, passing the code
 * through AudFail. The worker is deleted after the run.
 */
#include "CAudAMFilter.h"

#include <new>

#include "AudError.h"
#include "CAudAMFilterImp.h"
#include "ITarvelinPlugIn.h"


CAudAMFilter::CAudAMFilter(CAudDocument* doc, IBaseFilter* plugIn)
    : m_pImp(new (std::nothrow) CAudAMFilterImp(doc, plugIn, nullptr)) {}

CAudAMFilter::CAudAMFilter(CAudDocument* doc, aud::IFxChain* chain)
    : m_pImp(new (std::nothrow) CAudAMFilterImp(doc, nullptr, chain)) {}

CAudAMFilter::~CAudAMFilter() { delete m_pImp; }

BOOL CAudAMFilter::Apply(CDict<int, CAudTrack*>* source, CDict<int, CAudTrack*>* dest, LONG first, LONG end,
                         EAMFilterMixMode mode) {
  if (!m_pImp) return AudFail(E_UNEXPECTED), FALSE;
  const HRESULT hr = m_pImp->Apply(source, dest, first, end, mode);
  // Deleted at once, so the graph and the effect are let go before the caller continues; the null
  // pointer makes later calls fail.
  delete m_pImp;
  m_pImp = nullptr;
  return SUCCEEDED(AudFail(hr));
}

BOOL CAudAMFilter::ApplyFilters(CAudTrack* track, int number) {
  if (!m_pImp) return AudFail(E_UNEXPECTED), FALSE;
  const HRESULT hr = m_pImp->ApplyFilters(track, number);
  delete m_pImp;
  m_pImp = nullptr;
  return SUCCEEDED(AudFail(hr));
}
