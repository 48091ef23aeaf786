/*
 * Holds the two installed manager pointers for the whole program; setting one replaces the
 * previous pointer without deleting it, and null uninstalls it.
 */
#include "CPlugInManager.h"

namespace {
CPlugInManager* g_pAudio = nullptr;
CPlugInManager* g_pMidi = nullptr;
}  // namespace

CPlugInManager* CPlugInManager::GetAudioInstance() { return g_pAudio; }
CPlugInManager* CPlugInManager::GetMidiInstance() { return g_pMidi; }
void CPlugInManager::SetAudioInstance(CPlugInManager* pManager) { g_pAudio = pManager; }
void CPlugInManager::SetMidiInstance(CPlugInManager* pManager) { g_pMidi = pManager; }
