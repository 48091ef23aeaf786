/*
 * Builds the sorted, grouped list of MIDI plug-ins from the engine's own list, behind a single
 * instance made on demand.
 */
#include "CMidiPlugInManager.h"

#include "CPlugIn.h"
#include "IMfxEventFilter.h"
#include "PlugInHostRes.h"
#include "SeqMidiPlugInManager.h"

namespace {
CMidiPlugInManager* g_pInstance = nullptr;
}  // namespace

CMidiPlugInManager* CMidiPlugInManager::GetInstance() {
  if (!g_pInstance) g_pInstance = new CMidiPlugInManager;
  return g_pInstance;
}

void CMidiPlugInManager::Terminate() {
  // The shared pointer is cleared before the base class ends its work, so a later GetInstance
  // makes a new manager.
  if (g_pInstance == this) g_pInstance = nullptr;
  CPlugInManager::Terminate();
}

UINT CMidiPlugInManager::GetAnchorStringId() { return IDS_MIDI_PLUGIN_ANCHOR; }
UINT CMidiPlugInManager::GetTitleStringId() { return IDS_MIDI_PLUGIN_TITLE; }

BOOL CMidiPlugInManager::Enumerate() {
  // The engine's list is read again at each step, as the engine reads it.
  for (int i = 0; i < seq::CMidiPlugInManager::GetCount() && m_PlugIns.GetCount() < kMaxEntries; i++) {
    CLSID clsid;
    // An unreadable entry is skipped and does not count towards kMaxEntries, which limits the
    // stored entries.
    if (!seq::CMidiPlugInManager::GetClsid(i, &clsid)) continue;
    char name[129] = {};
    seq::CMidiPlugInManager::GetName(clsid, name, sizeof name);
    auto* p = new CMidiPlugIn(clsid, IID_IMfxEventFilter, name);
    ReadPlugInValues(p);
    p->m_bInBins = TRUE;
    p->m_bInMenu = TRUE;
    InsertSorted(p, name);
  }
  GroupByPrefix();
  return TRUE;
}
