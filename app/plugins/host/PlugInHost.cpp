/*
 * Fills both plug-in managers at start-up before publishing them through IPlugInCommands, and at
 * exit withdraws them before they are ended.
 */
#include "PlugInHost.h"

#include "CAudioPlugInManager.h"
#include "CMidiPlugInManager.h"
#include "CShellHooks.h"

BOOL InitPlugInManagers() {
  CAudioPlugInManager* audio = CAudioPlugInManager::GetInstance();
  CMidiPlugInManager* midi = CMidiPlugInManager::GetInstance();
  if (!audio->Init() || !midi->Init()) return FALSE;
  audio->Enumerate();
  midi->Enumerate();
  IPlugInCommands::SetAudioInstance(audio);
  IPlugInCommands::SetMidiInstance(midi);
  return TRUE;
}

void TerminatePlugInManagers() {
  // Terminate deletes the managers, so the published pointers are cleared first; a menu could
  // otherwise reach a deleted object.
  IPlugInCommands::SetAudioInstance(nullptr);
  IPlugInCommands::SetMidiInstance(nullptr);
  CAudioPlugInManager::GetInstance()->Terminate();
  CMidiPlugInManager::GetInstance()->Terminate();
}

void InstallPlugInHost() {
  CShellHooks& hooks = CShellHooks::Get();
  hooks.initPlugInManagers = [] { return InitPlugInManagers(); };
  hooks.shutdownPlugInsAndViews = [] { TerminatePlugInManagers(); };
}
