/*
 * Creates the plug-in's COM object and wraps it in the command that applies it, for audio and MIDI
 * entries alike.
 */
#include "CPlugIn.h"

#include "CCmdAudAMFilter.h"
#include "CCmdMidiFilter.h"
#include "IMfxEventFilter.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"

CPlugIn::CPlugIn(REFCLSID clsid, REFIID kind, LPCSTR pszName)
    : m_clsid(clsid), m_kind(kind), m_strName(pszName), m_strShortName(pszName), m_dwHelpTopic((DWORD)-1),
      m_bInBins(FALSE), m_bInMenu(FALSE), m_nGroup(-1) {}

CPlugIn::~CPlugIn() {}

BOOL CAudioPlugIn::CreateCommand(UINT nCommandId, CCommand** ppCommand) {
  // The kind is checked before anything is created, so an entry listed under another interface
  // makes no object.
  if (!ppCommand || m_kind != IID_IBaseFilter) return FALSE;
  IBaseFilter* filter = nullptr;
  if (FAILED(CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, (void**)&filter)) || !filter)
    return FALSE;
  *ppCommand = new CCmdAudAMFilter(filter, m_clsid, nCommandId);   // takes the reference
  return TRUE;
}

// As for audio, *ppCommand is written only on success; after FALSE it still holds what the caller
// put there.
BOOL CMidiPlugIn::CreateCommand(UINT nCommandId, CCommand** ppCommand) {
  if (!ppCommand || m_kind != IID_IMfxEventFilter) return FALSE;
  IMfxEventFilter* filter = nullptr;
  if (FAILED(CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IMfxEventFilter, (void**)&filter)) ||
      !filter)
    return FALSE;
  *ppCommand = new CCmdMidiFilter(filter, m_clsid, nCommandId);   // takes the reference
  return TRUE;
}
