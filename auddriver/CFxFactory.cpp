#include "CFxFactory.h"

#include <new>

#include "AudError.h"
#include "CClassFactory.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"
#include "graph/CAudAdviseSink.h"
#include "graph/CFxInsert.h"
#include "graph/CFxLoop.h"
#include "graph/CFxMaster.h"
#include "graph/CMixAutomation.h"

namespace {

template <class T, class I>
BOOL Make(I** out) {
  if (!out) return FALSE;
  *out = new (std::nothrow) T();
  if (!*out) return AudFail(E_OUTOFMEMORY), FALSE;
  DXPinWhileObjectsLive();
  return TRUE;
}

}  // namespace

int CFxFactory::GetPlugInCount() { return *m_ppSink ? (*m_ppSink)->GetFilterCount() : 0; }

HRESULT CFxFactory::GetPlugInInfo(int index, FXPLUGININFO* info) {
  if (!*m_ppSink || !info || index < 0 || index >= (*m_ppSink)->GetFilterCount()) return AudFail(E_INVALIDARG);
  (*m_ppSink)->GetFilterInfo(index, info);
  return S_OK;
}

BOOL CFxFactory::CreateFxInsert(IFxInsert** out) { return Make<sonadrive::CFxInsert>(out); }
BOOL CFxFactory::CreateFxLoop(IFxLoop** out) { return Make<sonadrive::CFxLoop>(out); }
BOOL CFxFactory::CreateFxMaster(IFxMaster** out) { return Make<sonadrive::CFxMaster>(out); }
BOOL CFxFactory::CreateMixAutomation(IMixAutomation** out) { return Make<sonadrive::CMixAutomation>(out); }

int CFxFactory::GetFxLoopCount() { return theDXConfig ? theDXConfig->m_nNumAuxBusses : 0; }

int CFxFactory::GetFxMasterCount() { return theWaveDevices.GetOutputRecordCount(); }

BOOL CFxFactory::DisableTakeVault() {
  // The settings page clears and disables its take-vault option.
  if (theDXConfig) theDXConfig->m_bNoTakeVault = TRUE;
  return TRUE;
}
