/*
 * Keeps the entries of one kind of plug-in in a sorted array whose index is also the offset of
 * each entry's menu command, so an id becomes an entry again by subtraction. A derived manager
 * supplies the id range and the menu strings. The array is filled first, then grouped, and only
 * then built into menus, because an insertion shifts the ids of the entries behind it. A chosen
 * command comes back through the same lookup to be enabled, described, run or given help.
 */
#include "CPlugInManager.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "CAppShell.h"
#include "CCommand.h"
#include "CDocCmdRules.h"
#include "CPlugIn.h"
#include "CRegKeyBase.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "com/ObjBase.h"
#include "dshow/DShow.h"
#include "IMfxEventFilter.h"
#include "win32/Win32Module.h"

namespace {

bool IsAlnum(char c) { return std::isalnum((unsigned char)c) != 0; }
bool IsSpace(char c) { return std::isspace((unsigned char)c) != 0; }

// Class ids in a fixed order for the tie of equal names.
int CompareClsid(REFCLSID a, REFCLSID b) { return std::memcmp(&a, &b, sizeof(CLSID)); }

}  // namespace

CPlugInManager::CPlugInManager() : m_bComStarted(FALSE) {}

CPlugInManager::~CPlugInManager() { DeleteAll(); }

// A second call does not start COM again, so the single CoUninitialize in Terminate stays matched.
// S_FALSE, COM already started on this thread, counts as success and needs that call too.
BOOL CPlugInManager::Init() {
  if (m_bComStarted) return TRUE;
  m_bComStarted = SUCCEEDED(CoInitialize(nullptr));
  return m_bComStarted;
}

void CPlugInManager::DeleteAll() {
  for (int i = 0; i < m_PlugIns.GetCount(); i++) delete m_PlugIns.GetAt(i);
  m_PlugIns.RemoveAll();
}

// The entries go while COM still runs. The object then deletes itself, so it must live on the heap
// and may not be touched after the call.
void CPlugInManager::Terminate() {
  DeleteAll();
  if (m_bComStarted) CoUninitialize();
  m_bComStarted = FALSE;
  delete this;
}

// The ids in use end with the list, not with GetLastCommandId: a first id of 1000 and 3 entries
// accept 1000 to 1002, and an empty list accepts none.
BOOL CPlugInManager::IsPlugInCommand(UINT nId) {
  const UINT first = GetFirstCommandId();
  return nId >= first && nId < first + (UINT)m_PlugIns.GetCount();
}

CPlugIn* CPlugInManager::FindByCommand(UINT nId) {
  return IsPlugInCommand(nId) ? m_PlugIns.GetAt((int)(nId - GetFirstCommandId())) : nullptr;
}

CPlugIn* CPlugInManager::FindByClsid(REFCLSID clsid) {
  for (int i = 0; i < m_PlugIns.GetCount(); i++)
    if (m_PlugIns.GetAt(i)->m_clsid == clsid) return m_PlugIns.GetAt(i);
  return nullptr;
}

namespace {
// The entry's names as a bin shows them: the group's label (or the name)
// and the item's own text (the short name, else the name).
void NamesOf(const CPlugIn* p, std::string* pName, std::string* pName2) {
  if (pName) *pName = p->m_strName.GetString();
  if (pName2) *pName2 = p->m_strShortName.IsEmpty() ? p->m_strName.GetString() : p->m_strShortName.GetString();
}
}  // namespace

BOOL CPlugInManager::DescribeCommand(UINT nId, CLSID* pClsid, std::string* pName, std::string* pName2) {
  CPlugIn* p = FindByCommand(nId);
  if (!p) return FALSE;
  if (pClsid) *pClsid = p->m_clsid;
  NamesOf(p, pName, pName2);
  return TRUE;
}

BOOL CPlugInManager::DescribeClsid(REFCLSID clsid, std::string* pName, std::string* pName2) {
  CPlugIn* p = FindByClsid(clsid);
  if (!p) return FALSE;
  NamesOf(p, pName, pName2);
  return TRUE;
}

// Nothing is enabled while recording. A base filter needs a document with a selection, a MIDI
// event filter needs neither, and an entry of another kind stays disabled.
BOOL CPlugInManager::IsCommandEnabled(UINT nId, CTarvelinDoc* pDoc) {
  CPlugIn* p = FindByCommand(nId);
  if (!p || CDocCmdRules::IsRecording()) return FALSE;
  if (p->m_kind == IID_IBaseFilter) return pDoc && CDocCmdRules::HasSelection(pDoc);
  return p->m_kind == IID_IMfxEventFilter;
}

// The command is owned here until Add accepts it; when Add refuses, it is deleted like one that
// failed or cannot be undone.
void CPlugInManager::RunCommand(UINT nId, CTarvelinDoc* pDoc) {
  CPlugIn* p = FindByCommand(nId);
  CCommand* cmd = nullptr;
  if (!p || !pDoc || !p->CreateCommand(nId, &cmd) || !cmd) return;
  // The history keeps a command that ran and can be undone; every other
  // outcome ends it here.
  if (cmd->Execute(pDoc->GetSelection()) && cmd->CanUndo() && pDoc->GetUndoHistory().Add(cmd)) return;
  delete cmd;
}

BOOL CPlugInManager::ShowHelp(UINT nId) {
  CPlugIn* p = FindByCommand(nId);
  if (!p || p->m_strHelpFile.IsEmpty()) return FALSE;
  std::string name = (LPCSTR)p->m_strHelpFile;
  // The help's own name, whatever folder a registration gives: it is looked
  // for beside the plug-in's library, and only documents are opened.
  for (char& c : name)
    if (c == '\\') c = '/';
  // Only the part after the last slash counts: "C:\Help\Reverb.HTML" becomes "Reverb.HTML", and
  // its ending, lowered to "html", passes the test below.
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  if (name.empty() || name[0] == '.' || (ext != "html" && ext != "htm" && ext != "txt" && ext != "pdf")) return FALSE;
  std::string folder = GetLibraryFolder();
  char key[80];
  std::snprintf(key, sizeof key, "CLSID\\%s\\InprocServer32", GuidToString(p->m_clsid).c_str());
  CRegKeyBase server(key, FALSE, HKEY_CLASSES_ROOT);
  std::string module;
  server.GetStringCS("", "", module);
  const size_t modSlash = module.rfind('/');
  if (modSlash != std::string::npos) folder = module.substr(0, modSlash);
  return WinHelp(nullptr, (folder + "/" + name).c_str(), HELP_CONTENTS, 0);
}

void CPlugInManager::ReadPlugInValues(CPlugIn* pPlugIn) {
  CRegKeyBase root("TarvelinPlugIns", FALSE, HKEY_CLASSES_ROOT);
  CRegKeyBase key(GuidToString(pPlugIn->m_clsid).c_str(), FALSE, root.GetHKey());
  key.GetStringCS("Description", "", pPlugIn->m_strDescription);
  key.GetStringCS("HelpFilePath", "", pPlugIn->m_strHelpFile);
  pPlugIn->m_dwHelpTopic = key.GetDword("HelpFileTopic", (DWORD)-1);
}

// The key is stored apart from the name because GroupByPrefix later overwrites the name. The entry
// goes before the first greater key, or before an equal key with a greater class id; a full
// duplicate lands behind the one already there.
void CPlugInManager::InsertSorted(CPlugIn* pPlugIn, LPCSTR pszKey) {
  pPlugIn->m_strSortKey = pszKey;
  int at = 0;
  for (; at < m_PlugIns.GetCount(); at++) {
    const CPlugIn* o = m_PlugIns.GetAt(at);
    const int c = _strcmpi((LPCSTR)o->m_strSortKey, pszKey);
    if (c > 0 || (c == 0 && CompareClsid(o->m_clsid, pPlugIn->m_clsid) > 0)) break;
  }
  m_PlugIns.InsertAt(at, pPlugIn);
}

// Needs the finished sorted list, as only neighbours are compared. "Studio Reverb Hall" and
// "Studio Reverb Plate" both have a space at 6 and agree up to index 14, so common is 14; stepping
// back to the end of a whole word, index 12, gives the label "Studio Reverb" and the short names
// "Hall" and "Plate".
void CPlugInManager::GroupByPrefix() {
  const int n = m_PlugIns.GetCount();
  int common = -1;            // the group's common length; -1: no group open
  std::vector<int> members;
  int nextGroup = 0;
  for (int i = 0; i < n; i++) {
    bool ends = i == n - 1;
    if (!ends) {
      const CString& a = m_PlugIns.GetAt(i)->m_strName;
      const CString& b = m_PlugIns.GetAt(i + 1)->m_strName;
      const int la = a.GetLength(), lb = b.GetLength();
      for (int pos = 0;; pos++) {
        if (pos >= lb || pos >= la) break;   // one name ends: nothing changes
        if (IsSpace(a[pos]) && IsSpace(b[pos])) {
          if (common < 0) common = 0x7FFFFFFF;
          int k = pos;
          while (k < la && k < lb && a[k] == b[k]) k++;
          // The shortest agreement of all pairs holds for the whole group, so a later member can
          // only shorten the label.
          if (k < common) common = k;
          break;
        }
        if (a[pos] != b[pos]) {
          ends = true;
          break;
        }
      }
    }
    // Entry i belongs to the open group even when its successor differs and the group closes here.
    if (common >= 0) members.push_back(i);
    if (!ends || common < 0) continue;
    const CString name = m_PlugIns.GetAt(i)->m_strName;
    int k = common;
    if (k > 0 && k < name.GetLength()) {
      while (k > 0 && IsAlnum(name[k])) k--;
      while (k > 0 && !IsAlnum(name[k])) k--;
      if (k > 0) {
        const CString label = name.Left(k + 1);
        for (int m : members) {
          CPlugIn* p = m_PlugIns.GetAt(m);
          int from = k + 1;
          while (from < p->m_strName.GetLength() && !IsAlnum(p->m_strName[from])) from++;
          p->m_strShortName = p->m_strName.Mid(from);
          p->m_strName = label;
          p->m_nGroup = nextGroup;
        }
        nextGroup++;
      }
    }
    common = -1;
    members.clear();
  }
}

// The anchor item marks the place: it is replaced by the popup, or deleted when there are no
// plug-ins. Finding the title first means the popup is already there, so a repeated call changes
// nothing.
void CPlugInManager::BuildMenu(CMenu* pMenu, BOOL bForBins) {
  if (!pMenu) return;
  CString title, anchor;
  title.LoadString(GetTitleStringId());
  anchor.LoadString(GetAnchorStringId());
  int at = -1;
  for (int i = 0; i < pMenu->GetMenuItemCount() && at < 0; i++) {
    CString text;
    pMenu->GetMenuString((UINT)i, text, MF_BYPOSITION);
    if (text == title) return;   // built before
    if (text == anchor) at = i;
  }
  if (at < 0) return;
  if (m_PlugIns.IsEmpty()) {
    pMenu->DeleteMenu((UINT)at, MF_BYPOSITION);
    return;
  }
  std::vector<int> offered;
  for (int i = 0; i < m_PlugIns.GetCount(); i++) {
    const CPlugIn* p = m_PlugIns.GetAt(i);
    if (bForBins ? p->m_bInBins : p->m_bInMenu) offered.push_back(i);
  }
  CMenu popup;
  popup.CreatePopupMenu();
  std::unique_ptr<CMenu> group;
  int ungrouped = 0;
  bool anyGroup = false;
  auto endGroup = [&](const CPlugIn* p) {
    popup.AppendMenu(MF_POPUP, (UINT_PTR)group->Detach(), (LPCSTR)p->m_strName);
    group.reset();
    anyGroup = true;
  };
  const CPlugIn* last = nullptr;
  for (size_t j = 0; j < offered.size(); j++) {
    // The id uses the index in the full list, not in offered, so that FindByCommand finds the same
    // entry: with a first id of 1000, offered entries 0 and 2 get 1000 and 1002.
    const UINT id = GetFirstCommandId() + (UINT)offered[j];
    if (id > GetLastCommandId()) break;
    const CPlugIn* p = m_PlugIns.GetAt(offered[j]);
    const CPlugIn* next = j + 1 < offered.size() ? m_PlugIns.GetAt(offered[j + 1]) : nullptr;
    // The next entry counts only if its id is still in the range, so a group is closed before the
    // loop breaks off.
    const bool sameAsNext = next && p->m_nGroup >= 0 && next->m_nGroup == p->m_nGroup &&
                            GetFirstCommandId() + (UINT)offered[j + 1] <= GetLastCommandId();
    if (!group && sameAsNext) {
      group = std::make_unique<CMenu>();
      group->CreatePopupMenu();
    }
    CString text = group ? p->m_strShortName : p->m_strName;
    if (!bForBins) text += "...";
    // Plain entries are inserted ahead of the groups, which are appended, so ungrouped is also the
    // place of the separator.
    if (group) group->AppendMenu(MF_STRING, id, (LPCSTR)text);
    else popup.InsertMenu((UINT)ungrouped++, MF_BYPOSITION | MF_STRING, id, (LPCSTR)text);
    if (group && !sameAsNext) endGroup(p);
    last = p;
  }
  if (group && last) endGroup(last);
  if (ungrouped > 0 && anyGroup) popup.InsertMenu((UINT)ungrouped, MF_BYPOSITION | MF_SEPARATOR);
  pMenu->ModifyMenu((UINT)at, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup.Detach(), (LPCSTR)title);
  pMenu->InsertMenu((UINT)at + 1, MF_BYPOSITION | MF_SEPARATOR);
}
