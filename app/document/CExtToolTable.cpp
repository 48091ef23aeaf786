/*
 * Reads the external tools from the registry and gives each accepted one the next command id;
 * lookup, enabling, running and the menu all go by that id. Filling the menu loads the table if
 * needed, while Find and the calls built on it see only what has already been loaded. Running a
 * known tool first makes sure of the private temporary folder, which is kept until the program
 * ends.
 */
#include "CExtToolTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "CBaseApp.h"
#include "CMenu.h"
#include "win32/Win32Registry.h"

namespace {
constexpr const char kToolsKey[] = "SOFTWARE\\Tarvelin Music Software\\Tools Menu";

// Fails for a missing value, one that is not REG_SZ or one longer than nMax bytes, and then leaves
// out unchanged. The text is cut at the first NUL, since a registry string may be stored with or
// without one.
BOOL ReadText(HKEY key, const char* name, std::string& out, DWORD nMax) {
  std::string buf(nMax, '\0');
  DWORD type = 0, cb = nMax;
  if (RegQueryValueEx(key, name, nullptr, &type, (LPBYTE)buf.data(), &cb) != ERROR_SUCCESS || type != REG_SZ)
    return FALSE;
  buf.resize(cb);
  size_t nul = buf.find('\0');
  if (nul != std::string::npos) buf.resize(nul);
  out = buf;
  return TRUE;
}
}  // namespace

CExtToolTable& CExtToolTable::Get() {
  static CExtToolTable table;
  return table;
}

// Pointers from Find and menu text references to loaded tools are invalid after this.
void CExtToolTable::Reset() {
  m_tools.clear();
  m_bLoaded = FALSE;
  m_bMenuFilled = FALSE;
}

int CExtToolTable::Load() {
  if (m_bLoaded) return (int)m_tools.size();
  HKEY root = nullptr;
  // m_bLoaded stays FALSE here, so a later call looks for the key again.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kToolsKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return 0;
  UINT id = kFirstId;
  char name[256];
  // i walks the subkeys, while id moves on only for an accepted tool, so skipped subkeys leave no
  // gap in the ids.
  for (DWORD i = 0; id <= kLastId; i++) {
    DWORD cch = sizeof name;
    if (RegEnumKeyEx(root, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyEx(root, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    std::string type, text, exe, dir, args, help, status;
    DWORD topic = (DWORD)-1;
    BOOL ok = ReadText(sub, "Type", type, 32) && type == "Generic" && ReadText(sub, "MenuText", text, 128) &&
              ReadText(sub, "ExePath", exe, 260);
    if (ok) {
      ReadText(sub, "CurrentDirectory", dir, 260);
      ReadText(sub, "Args", args, 260);
      ReadText(sub, "HelpFilePath", help, 260);
      ReadText(sub, "StatusBarText", status, 256);
      DWORD type4 = 0, cb = sizeof topic;
      // A value of another type may have overwritten topic, so it is set back to -1.
      if (RegQueryValueEx(sub, "HelpFileTopic", nullptr, &type4, (LPBYTE)&topic, &cb) != ERROR_SUCCESS ||
          type4 != REG_DWORD)
        topic = (DWORD)-1;
    }
    RegCloseKey(sub);
    // A program given by a relative path, or one that is no executable file,
    // is never started: the tool is left out.
    if (!ok || !CGenericTool::IsUsableExePath(exe)) continue;
    Entry& e = m_tools[id++];
    e.strMenuText = text;
    e.pTool = std::make_unique<CGenericTool>(exe, args, dir);
    e.pTool->m_strHelpFile = help;
    e.pTool->m_nHelpTopic = (int)topic;
    e.pTool->m_strStatusText = status;
  }
  RegCloseKey(root);
  m_bLoaded = TRUE;
  return (int)m_tools.size();
}

const CExtTool* CExtToolTable::Find(UINT nId) const {
  auto it = m_tools.find(nId);
  return it == m_tools.end() ? nullptr : it->second.pTool.get();
}

const std::string& CExtToolTable::GetMenuText(UINT nId) const {
  static const std::string kNone;
  auto it = m_tools.find(nId);
  return it == m_tools.end() ? kNone : it->second.strMenuText;
}

BOOL CExtToolTable::IsToolCommandEnabled(UINT nId, CTarvelinDoc* pDoc, BOOL bPlaying) const {
  const CExtTool* t = Find(nId);
  return t && t->CanRun(pDoc, bPlaying);
}

BOOL CExtToolTable::ExecuteToolCommand(CTarvelinDoc* pDoc, UINT nId) const {
  const CExtTool* t = Find(nId);
  return t && !GetToolTempFolder().empty() && t->Run(pDoc);
}

void CExtToolTable::LoadToolsMenu(CMenu* pMenu) {
  if (m_bMenuFilled || !pMenu) return;
  Load();
  if (!m_bLoaded) return;   // no tools key yet: looked for again next time
  m_bMenuFilled = TRUE;
  if (m_tools.empty()) return;
  // Reached only with at least one tool, so an empty list leaves the menu as it was.
  pMenu->RemoveMenu(kFirstId, MF_BYCOMMAND);
  for (const auto& [id, e] : m_tools) pMenu->AppendMenu(MF_STRING, id, e.strMenuText.c_str());
}

std::string ToolTempBase(const std::string& strSetting, const char* pszTmpDir) {
  // "/tmp//" becomes "/tmp", but "/" alone is kept.
  auto trimmed = [](std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  if (!strSetting.empty()) return trimmed(strSetting);
  if (pszTmpDir && *pszTmpDir) return trimmed(pszTmpDir);
  return "/tmp";
}

namespace {
// The private folder and what is in it go when the program ends; nothing
// outside it is touched and no link inside is followed.
struct ToolTempFolder {
  std::string path;
  ~ToolTempFolder() {
    if (path.empty()) return;
    int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (dir >= 0) {
      // fdopendir takes over the descriptor and closedir closes it; close is needed only when
      // fdopendir fails.
      if (DIR* d = fdopendir(dir)) {
        while (dirent* e = readdir(d))
          if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) unlinkat(dirfd(d), e->d_name, 0);
        closedir(d);
      } else {
        close(dir);
      }
    }
    rmdir(path.c_str());
  }
};
}  // namespace

const std::string& GetToolTempFolder() {
  static ToolTempFolder folder;
  static BOOL tried = FALSE;
  if (!folder.path.empty() || tried) return folder.path;
  // There is one attempt per run: after a failure the path stays empty and ExecuteToolCommand
  // refuses every tool.
  tried = TRUE;
  CString setting;
  if (auto* app = dynamic_cast<CBaseApp*>(AfxGetApp())) setting = app->GetIniString("ToolTempFileDir", "");
  std::string tmpl = ToolTempBase(setting.GetString(), getenv("TMPDIR")) + "/fretmora-tools-XXXXXX";
  // mkdtemp replaces the X's in place, and the path is kept only on success, so the destructor
  // acts only on a folder made here.
  if (mkdtemp(tmpl.data())) folder.path = tmpl;
  return folder.path;
}
