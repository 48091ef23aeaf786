/*
 * Answers the engine's questions about effects from the sink's filter list, the configuration and
 * the wave devices, and makes the effect objects through one template. The sink is read through
 * the owner's pointer at each call, so a sink set after construction is seen, and a null one
 * counts as an empty list.
 */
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
HRESULT Make(I** out) {
  if (!out) return AudFail(E_POINTER);
  *out = new (std::nothrow) T();
  // On this path the caller's pointer has already been set to null.
  if (!*out) return AudFail(E_OUTOFMEMORY);
  DXPinWhileObjectsLive();
  return S_OK;
}

}  // namespace

int CFxFactory::GetPlugInCount() { return *m_ppSink ? (*m_ppSink)->GetFilterCount() : 0; }

HRESULT CFxFactory::GetPlugInInfo(int index, FXPLUGININFO* info) {
  // The sink is tested first because the count comes from it. With 3 filters, indexes 0 to 2 pass.
  if (!*m_ppSink || !info || index < 0 || index >= (*m_ppSink)->GetFilterCount()) return AudFail(E_INVALIDARG);
  (*m_ppSink)->GetFilterInfo(index, info);
  return S_OK;
}

HRESULT CFxFactory::CreateFxInsert(IFxInsert** out) { return Make<sonadrive::CFxInsert>(out); }
HRESULT CFxFactory::CreateFxLoop(IFxLoop** out) { return Make<sonadrive::CFxLoop>(out); }
HRESULT CFxFactory::CreateFxMaster(IFxMaster** out) { return Make<sonadrive::CFxMaster>(out); }
HRESULT CFxFactory::CreateMixAutomation(IMixAutomation** out) { return Make<sonadrive::CMixAutomation>(out); }

int CFxFactory::GetFxLoopCount() { return theDXConfig ? theDXConfig->m_nNumAuxBusses : 0; }

int CFxFactory::GetFxMasterCount() { return theWaveDevices.GetOutputRecordCount(); }

HRESULT CFxFactory::DisableTakeVault() {
  // The settings page clears and disables its take-vault option.
  if (theDXConfig) theDXConfig->m_bNoTakeVault = TRUE;
  return S_OK;
}
