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

class CMenu;
class CTarvelinDoc;

class CExtToolTable {
 public:
  enum { kFirstId = 0xDD01, kLastId = 0xDDFF };

  static CExtToolTable& Get();

  // Reads the tools once; later calls do nothing. The number of tools.
  int Load();
  // Forgets the tools and the filled menu (tests; a later Load reads the
  // settings again).
  void Reset();
  const CExtTool* Find(UINT nId) const;
  const std::string& GetMenuText(UINT nId) const;

  BOOL IsToolCommandEnabled(UINT nId, CTarvelinDoc* pDoc, BOOL bPlaying) const;
  // Runs the tool once the tools' temporary folder is known (nothing runs
  // without it).
  BOOL ExecuteToolCommand(CTarvelinDoc* pDoc, UINT nId) const;

  // Fills the Tools menu at its first pop-up while the program runs: any
  // item of the first tool id goes, then each tool is appended under its
  // id. Later calls change nothing.
  void LoadToolsMenu(CMenu* pMenu);

 private:
  struct Entry {
    std::string strMenuText;
    std::unique_ptr<CExtTool> pTool;
  };
  std::map<UINT, Entry> m_tools;
  BOOL m_bLoaded = FALSE;
  BOOL m_bMenuFilled = FALSE;
};

// The tools' temporary folder: a private folder (0700) made once a run under
// the profile's "ToolTempFileDir", else TMPDIR, else the system's folder, and
// removed with what is in it when the program ends. Empty when none can be
// made.
const std::string& GetToolTempFolder();
// Where the private folder is made ("ToolTempFileDir", TMPDIR, the system's
// folder, each less a trailing '/').
std::string ToolTempBase(const std::string& strSetting, const char* pszTmpDir);
