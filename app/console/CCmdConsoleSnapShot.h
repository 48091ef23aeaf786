// "Snapshot": the current value of every recordable control of the track
// console written into the song at Now as controller events, one undo step.
// The body works clip by clip through the swapper Prepare receives.
#pragma once

#include "CCommand.h"

class CTarvConsoleView;

class CCmdConsoleSnapShot : public CCommand {
public:
  explicit CCmdConsoleSnapShot(CTarvConsoleView* pConsole) : m_pConsole(pConsole) {}

  LPCSTR GetName() override { return "Snapshot"; }
  UINT GetCommandId() override { return (UINT)-1; }
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  CTarvConsoleView* m_pConsole;
  CDuperSwapper* m_pSnapSwapper = nullptr;
};
