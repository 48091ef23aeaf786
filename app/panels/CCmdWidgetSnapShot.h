// "Snapshot": the current value of every widget of a panel written into its
// track at the song's Now, one undoable command. The snapshot declares the
// tracks the panel's widgets are bound to, so that undo gives back exactly
// what the command wrote.
#pragma once

#include "CCommand.h"

class CPanel;

class CCmdWidgetSnapShot : public CCommand {
 public:
  explicit CCmdWidgetSnapShot(CPanel* pPanel) : m_pPanel(pPanel) {}

  LPCSTR GetName() override { return "Snapshot"; }
  UINT GetCommandId() override { return (UINT)-1; }
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;

  CPanel* m_pPanel;  // not owned
};
