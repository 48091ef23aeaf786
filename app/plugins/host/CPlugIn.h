// One installed effect plug-in as a plug-in manager lists it: its class, its
// kind (the interface a menu command creates it as), the names a menu shows,
// its help and where it is offered. The audio and the MIDI entry differ only
// in the command they make.
#pragma once

#include "Afx.h"
#include "win32/Guid.h"

class CCommand;

class CPlugIn {
 public:
  CPlugIn(REFCLSID clsid, REFIID kind, LPCSTR pszName);
  virtual ~CPlugIn();
  // A new undoable command that applies the plug-in offline; FALSE (and
  // nothing made) for another kind or when the object cannot be created.
  virtual BOOL CreateCommand(UINT nCommandId, CCommand** ppCommand) = 0;

  CLSID m_clsid;
  IID m_kind;
  CString m_strName;       // after grouping: the label of the plug-in's group
  CString m_strShortName;  // after grouping: the item's text inside its group
  CString m_strDescription;
  CString m_strHelpFile;
  DWORD m_dwHelpTopic;     // -1: none
  BOOL m_bInBins;          // offered in the effects bins (real-time use)
  BOOL m_bInMenu;          // offered in the program's menus (offline use)
  // The group the entry belongs to after grouping (members share it and
  // their m_strName), -1 for an ungrouped entry.
  int m_nGroup;
  CString m_strSortKey;    // what the sorted insertion compared
};

// A DirectShow audio filter (kind IBaseFilter), or a real-time effect of the
// wave-device driver (kind IUnknown, which makes no command).
class CAudioPlugIn : public CPlugIn {
 public:
  using CPlugIn::CPlugIn;
  BOOL CreateCommand(UINT nCommandId, CCommand** ppCommand) override;
};

// An MFX MIDI plug-in (kind IMfxEventFilter).
class CMidiPlugIn : public CPlugIn {
 public:
  using CPlugIn::CPlugIn;
  BOOL CreateCommand(UINT nCommandId, CCommand** ppCommand) override;
};
