#include "CExtToolTable.h"

#include "win32/Win32Registry.h"

namespace {
constexpr const char kToolsKey[] = "SOFTWARE\\Tarvelin Music Software\\Tools Menu";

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

void CExtToolTable::Reset() {
  m_tools.clear();
  m_bLoaded = FALSE;
}

int CExtToolTable::Load() {
  if (m_bLoaded) return (int)m_tools.size();
  HKEY root = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kToolsKey, 0, KEY_READ, &root) != ERROR_SUCCESS) return 0;
  UINT id = kFirstId;
  char name[256];
  for (DWORD i = 0; id <= kLastId; i++) {
    DWORD cch = sizeof name;
    if (RegEnumKeyEx(root, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY sub = nullptr;
    if (RegOpenKeyEx(root, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    std::string type, text, exe, dir, args;
    BOOL ok = ReadText(sub, "Type", type, 32) && type == "Generic" && ReadText(sub, "MenuText", text, 128) &&
              ReadText(sub, "ExePath", exe, 260);
    if (ok) {
      ReadText(sub, "CurrentDirectory", dir, 260);
      ReadText(sub, "Args", args, 260);
    }
    RegCloseKey(sub);
    // A program given by a relative path, or one that is no executable file,
    // is never started: the tool is left out.
    if (!ok || !CGenericTool::IsUsableExePath(exe)) continue;
    Entry& e = m_tools[id++];
    e.strMenuText = text;
    e.pTool = std::make_unique<CGenericTool>(exe, args, dir);
  }
  RegCloseKey(root);
  m_bLoaded = TRUE;
  return (int)m_tools.size();
}

const CGenericTool* CExtToolTable::Find(UINT nId) const {
  auto it = m_tools.find(nId);
  return it == m_tools.end() ? nullptr : it->second.pTool.get();
}

const std::string& CExtToolTable::GetMenuText(UINT nId) const {
  static const std::string kNone;
  auto it = m_tools.find(nId);
  return it == m_tools.end() ? kNone : it->second.strMenuText;
}

BOOL CExtToolTable::IsToolCommandEnabled(UINT nId, CTarvelinDoc* pDoc, BOOL bPlaying) const {
  const CGenericTool* t = Find(nId);
  return t && t->CanRun(pDoc, bPlaying);
}

BOOL CExtToolTable::ExecuteToolCommand(CTarvelinDoc* pDoc, UINT nId) const {
  const CGenericTool* t = Find(nId);
  return t && t->Run(pDoc);
}
