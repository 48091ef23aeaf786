// The external tools of the Tools menu by command id (56577 and up, at most
// 255), read once from the program's own settings: the key "SOFTWARE\Tarvelin
// Music Software\Tools Menu" of the local-machine hive, one subkey a tool.
// Only "Generic" tools with a menu text and a usable program path are
// taken; any other subkey is skipped, whoever wrote it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "CGenericTool.h"

class CTarvelinDoc;

class CExtToolTable {
 public:
  enum { kFirstId = 0xDD01, kLastId = 0xDDFF };

  static CExtToolTable& Get();

  // Reads the tools once; later calls do nothing. The number of tools.
  int Load();
  // Forgets the tools (tests; a later Load reads the settings again).
  void Reset();
  const CGenericTool* Find(UINT nId) const;
  const std::string& GetMenuText(UINT nId) const;

  BOOL IsToolCommandEnabled(UINT nId, CTarvelinDoc* pDoc, BOOL bPlaying) const;
  BOOL ExecuteToolCommand(CTarvelinDoc* pDoc, UINT nId) const;

 private:
  struct Entry {
    std::string strMenuText;
    std::unique_ptr<CGenericTool> pTool;
  };
  std::map<UINT, Entry> m_tools;
  BOOL m_bLoaded = FALSE;
};
