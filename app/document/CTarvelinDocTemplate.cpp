/*
 * Opens, names and closes song documents through one template object that is made on first use.
 * DoFileOpen leads into OpenDocumentFile, which either hands the path to another kind of template
 * or opens it here. Single-document mode is a file-wide flag, read from the registry when the
 * template is constructed. It decides whether the open songs close before the new one loads, or
 * only an untouched untitled one goes afterwards. DestroyDocTemplate closes the documents before
 * it deletes the template, and a later GetDocTemplate makes a fresh one.
 */
#include "CTarvelinDocTemplate.h"

#include <cstring>
#include <string>

#include "AfxMsgBox.h"
#include "AfxRes.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CAppView.h"
#include "CChildFrame.h"
#include "CFileDialog.h"
#include "CSeq.h"
#include "CSeqFileException.h"
#include "CTarvelinDoc.h"
#include "DocRes.h"
#include "SongCmdRes.h"
#include "SeqEngine.h"
#include "SongFile.h"
#include "win32/Win32Registry.h"

const char kTarvelinRootKey[] = "Software\\Tarvelin Music Software\\Tarvelin Fretmora\\2.0";

namespace {
BOOL g_bSingleDocMode = FALSE;
BOOL g_bSavedSingleDocMode = FALSE;
BOOL g_bOverridden = FALSE;
CTarvelinDocTemplate* g_pTemplate = nullptr;
const CRuntimeClass* g_pFrameClass = nullptr;
const CRuntimeClass* g_pViewClass = nullptr;

DWORD ReadSingleDocMode(DWORD dwDefault) {
  HKEY key = nullptr;
  DWORD value = dwDefault, type = 0, cb = sizeof value;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kTarvelinRootKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return dwDefault;
  // The type is checked as well as the result, because a value of another type that fits in four
  // bytes has already been copied into value by then.
  if (RegQueryValueEx(key, "SingleDocMode", nullptr, &type, (LPBYTE)&value, &cb) != ERROR_SUCCESS || type != REG_DWORD)
    value = dwDefault;
  RegCloseKey(key);
  return value;
}
}  // namespace

CTarvelinDocTemplate::CTarvelinDocTemplate(const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CBaseDocTemplate(IDR_SONGTYPE, RUNTIME_CLASS(CTarvelinDoc), pFrameClass, pViewClass) {
  g_bSingleDocMode = ReadSingleDocMode(g_bSingleDocMode) ? TRUE : FALSE;
}

std::function<bool()>& CTarvelinDocTemplate::IsPlaying() {
  static std::function<bool()> fn = [] { return SeqIsPlaying() != FALSE; };
  return fn;
}

BOOL CTarvelinDocTemplate::IsSingleDocMode() { return g_bSingleDocMode; }

BOOL CTarvelinDocTemplate::IsSingleDocModeOverridden() { return g_bOverridden; }

void CTarvelinDocTemplate::OverrideSingleDocMode(BOOL bOverride) {
  // Overrides do not nest. Only the first one saves the setting, since a second would store the
  // FALSE just set and lose the user's mode; one call with FALSE ends them all.
  if (bOverride && !g_bOverridden) {
    g_bSavedSingleDocMode = g_bSingleDocMode;
    g_bSingleDocMode = FALSE;
    g_bOverridden = TRUE;
  } else if (!bOverride && g_bOverridden) {
    g_bSingleDocMode = g_bSavedSingleDocMode;
    g_bOverridden = FALSE;
  }
}

void CTarvelinDocTemplate::SaveSingleDocMode(BOOL bValue) {
  // The mode changes in memory first, so it holds for this run even when the key cannot be
  // created.
  g_bSingleDocMode = bValue ? TRUE : FALSE;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kTarvelinRootKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  DWORD v = g_bSingleDocMode;
  RegSetValueEx(key, "SingleDocMode", 0, REG_DWORD, (const BYTE*)&v, sizeof v);
  RegCloseKey(key);
}

std::function<CDocTemplate*(LPCSTR)>& CTarvelinDocTemplate::OtherTemplateFor() {
  static std::function<CDocTemplate*(LPCSTR)> fn;
  return fn;
}

CDocument* CTarvelinDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  // The test against this keeps a hook that names the song template itself from calling this
  // method again without end.
  if (lpszPathName && OtherTemplateFor())
    if (CDocTemplate* other = OtherTemplateFor()(lpszPathName); other && other != this)
      return other->OpenDocumentFile(lpszPathName, bMakeVisible);
  if (lpszPathName && strlen(lpszPathName) > kMaxPath) {
    // A cut path could name another file: refuse it whole.
    AfxMessageBox(AfxLoadResString(IDS_SEQFILE_CANNOT_OPEN).c_str(), MB_ICONEXCLAMATION);
    return nullptr;
  }
  if (g_bSingleDocMode) {
    // Asked before any song is closed, so a refusal during playback leaves the open songs as they
    // are.
    if (IsPlaying()()) return nullptr;
    while (!m_docList.empty()) {
      CDocument* d = m_docList.front();
      if (!d->SaveModified()) return nullptr;
      d->OnCloseDocument();
      // Taking the document out of the list here, when its close left it at the front, makes sure
      // the loop moves on. A refused save prompt ends the opening, but songs closed before it stay
      // closed.
      if (!m_docList.empty() && m_docList.front() == d) RemoveDocument(d);
    }
  }
  CDocument* pDoc = CBaseDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
  if (!pDoc) return nullptr;
  // A song saved with its information open shows it again, behind the
  // song's own window.
  if (auto* song = dynamic_cast<CTarvelinDoc*>(pDoc);
      song && song->GetSeq()->m_bShowInfoOnOpen && !HasViewOfKind(song, ID_FILE_INFO)) {
    CMDIChildWnd* active = GetActiveMDIChild();
    OpenViewOfKind(song, ID_FILE_INFO);
    if (active && active != GetActiveMDIChild()) ActivateMdiChild(active);
  }
  if (auto* base = dynamic_cast<CBaseDocument*>(pDoc); base && !base->m_frames.empty()) {
    if (bMakeVisible) base->m_frames.back()->SetFocus();
  }
  // This runs after the new song has opened, so a failed open leaves the untitled song in place.
  // Only the first document of the list is considered.
  if (!g_bSingleDocMode && !m_docList.empty()) {
    CDocument* first = m_docList.front();
    if (first != pDoc && !first->IsModified() && first->GetPathName().IsEmpty()) first->OnCloseDocument();
  }
  return pDoc;
}

void CTarvelinDocTemplate::SetDefaultTitle(CDocument* pDoc) {
  if (auto* doc = dynamic_cast<CTarvelinDoc*>(pDoc)) doc->SetTitle(doc->GetDefaultTitle());
  else CBaseDocTemplate::SetDefaultTitle(pDoc);
}

std::function<BOOL(LPCSTR, std::string&)>& CTarvelinDocTemplate::AskOpenPath() {
  static std::function<BOOL(LPCSTR, std::string&)> ask;
  return ask;
}

CDocument* CTarvelinDocTemplate::DoFileOpen(LPCSTR lpszInitialDir) {
  if (AskOpenPath()) {
    std::string chosen;
    if (!AskOpenPath()(lpszInitialDir, chosen)) return nullptr;
    return OpenDocumentFile(chosen.c_str());
  }
  CFileDialog dlg(TRUE, "wrk", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER,
                  "Song Files (*.wrk;*.mid;*.rmi;*.tpl)|*.wrk;*.WRK;*.mid;*.MID;*.rmi;*.tpl|"
                  "Tarvelin (*.wrk)|*.wrk;*.WRK|MIDI File (*.mid)|*.mid;*.MID;*.mff|RIFF MIDI File (*.rmi)|*.rmi|"
                  "Template (*.tpl)|*.tpl|All Files (*.*)|*|");
  dlg.m_ofn.lpstrTitle = "Open";
  dlg.m_ofn.lpstrInitialDir = lpszInitialDir;
  if (dlg.DoModal() != IDOK) return nullptr;
  std::string path = dlg.GetPathName();
  return OpenDocumentFile(path.c_str());
}

CTarvelinDocTemplate* GetDocTemplate() {
  if (!g_pTemplate) {
    CDocTemplate::SetFrameLoader(&CChildFrame::LoadSongFrame);
    g_pTemplate = new CTarvelinDocTemplate(g_pFrameClass ? g_pFrameClass : RUNTIME_CLASS(CChildFrame),
                                           g_pViewClass ? g_pViewClass : RUNTIME_CLASS(CAppView));
  }
  return g_pTemplate;
}

void SetSongFrameAndView(const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass) {
  g_pFrameClass = pFrameClass;
  g_pViewClass = pViewClass;
  // An existing template keeps its class where null is given, while a template made later falls
  // back to the plain frame or view for it.
  if (g_pTemplate) {
    if (pFrameClass) g_pTemplate->m_pFrameClass = pFrameClass;
    if (pViewClass) g_pTemplate->m_pViewClass = pViewClass;
  }
}

void DestroyDocTemplate() {
  if (!g_pTemplate) return;
  g_pTemplate->CloseAllDocuments(TRUE);
  delete g_pTemplate;
  g_pTemplate = nullptr;
}

void EnsureExtension(CString& strPath, LPCSTR lpszExt, BOOL bReplace) {
  static const UINT kKnown[] = {IDS_EXT_WRK, IDS_EXT_TPL, IDS_EXT_BUN, IDS_EXT_MID, IDS_EXT_RMI};
  std::string path = (LPCSTR)strPath;
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  // A dot counts only after the last slash: "C:\v1.2\take" has no extension and becomes
  // "C:\v1.2\take.wrk" with ".wrk". An unknown ending is kept too, so "take.v2" becomes
  // "take.v2.wrk".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    for (UINT id : kKnown) {
      if (lstrcmpi(path.c_str() + dot, AfxLoadResString(id).c_str()) != 0) continue;
      if (bReplace) strPath = (path.substr(0, dot) + (lpszExt ? lpszExt : "")).c_str();
      return;
    }
  }
  strPath = (path + (lpszExt ? lpszExt : "")).c_str();
}
