/*
 * Holds two unowned manager pointers and fills a menu by passing it to each installed manager, or
 * by deleting the anchor item of one that is null. A null menu is ignored.
 */
#include "IPlugInCommands.h"

#include "Afx.h"

namespace {
IPlugInCommands* g_pAudio = nullptr;
IPlugInCommands* g_pMidi = nullptr;

// The anchors' texts, as the menu resources hold them.
void DeleteAnchor(CMenu* pMenu, LPCSTR pszAnchor) {
  // Looks through this menu's own items only, not inside its submenus.
  for (int i = 0; i < pMenu->GetMenuItemCount(); i++) {
    CString text;
    pMenu->GetMenuString((UINT)i, text, MF_BYPOSITION);
    if (text == pszAnchor) {
      pMenu->DeleteMenu((UINT)i, MF_BYPOSITION);
      // Stops at the first match; the deletion has already shifted the later positions down.
      return;
    }
  }
}
}  // namespace

IPlugInCommands* IPlugInCommands::GetAudioInstance() { return g_pAudio; }
IPlugInCommands* IPlugInCommands::GetMidiInstance() { return g_pMidi; }
void IPlugInCommands::SetAudioInstance(IPlugInCommands* pManager) { g_pAudio = pManager; }
void IPlugInCommands::SetMidiInstance(IPlugInCommands* pManager) { g_pMidi = pManager; }

void IPlugInCommands::BuildMenus(CMenu* pMenu, BOOL bForBins) {
  if (!pMenu) return;
  if (g_pAudio) g_pAudio->BuildMenu(pMenu, bForBins);
  else DeleteAnchor(pMenu, "AUDIO PLUGIN ROOT");
  if (g_pMidi) g_pMidi->BuildMenu(pMenu, bForBins);
  else DeleteAnchor(pMenu, "MIDI PLUGIN ROOT");
}
