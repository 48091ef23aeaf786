// The list of the installed effect plug-ins of one kind, kept for the whole
// run: filled once at start-up, read-only afterwards. From it a manager
// builds the plug-in section of a menu, gives each plug-in a command id of
// its range (first id + index in the sorted list), enables those commands,
// turns a chosen one into an undoable command and opens a plug-in's help.
#pragma once

#include "Afx.h"
#include "CWArray.h"
#include "IPlugInCommands.h"
#include "win32/Guid.h"

class CPlugIn;

class CPlugInManager : public IPlugInCommands {
 public:
  // Entries per manager: the last id of a range is never used.
  enum { kMaxEntries = 255 };

  virtual BOOL Init();
  virtual BOOL Enumerate() { return TRUE; }
  // Deletes every entry, ends COM and destroys the manager itself.
  virtual void Terminate();
  virtual UINT GetFirstCommandId() = 0;
  virtual UINT GetLastCommandId() = 0;
  virtual UINT GetAnchorStringId() = 0;
  virtual UINT GetTitleStringId() = 0;
  void BuildMenu(CMenu* pMenu, BOOL bForBins) override;

  BOOL IsPlugInCommand(UINT nId);
  CPlugIn* FindByCommand(UINT nId);
  CPlugIn* FindByClsid(REFCLSID clsid);
  BOOL DescribeCommand(UINT nId, CLSID* pClsid, std::string* pName, std::string* pName2) override;
  BOOL DescribeClsid(REFCLSID clsid, std::string* pName, std::string* pName2) override;
  BOOL IsCommandEnabled(UINT nId, CTarvelinDoc* pDoc) override;
  void RunCommand(UINT nId, CTarvelinDoc* pDoc) override;
  // Opens the entry's help file (html, txt or pdf, inside the folder of the
  // plug-in's own library) with the layer's help; FALSE when there is none.
  BOOL ShowHelp(UINT nId);

  int GetCount() const { return m_PlugIns.GetCount(); }
  CPlugIn* GetAt(int i) const { return m_PlugIns.GetAt(i); }

  // Puts the entry before the first one whose name compares greater or
  // equal (case-insensitively) to the key, ties broken by class id, so the
  // list's order never depends on the order the plug-ins were found in.
  void InsertSorted(CPlugIn* pPlugIn, LPCSTR pszKey);
  // Groups consecutive entries whose names begin with the same words: the
  // group's label becomes each member's name, the rest its short name.
  void GroupByPrefix();

 protected:
  CPlugInManager();
  virtual ~CPlugInManager();
  // Deletes the entries (the list is left empty).
  void DeleteAll();
  // The "Description", "HelpFilePath" and "HelpFileTopic" values of the
  // class's subkey of TarvelinPlugIns (defaults when absent).
  static void ReadPlugInValues(CPlugIn* pPlugIn);

  CWArray<CPlugIn*> m_PlugIns;   // owned, sorted by name

 private:
  BOOL m_bComStarted;
};
