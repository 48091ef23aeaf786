/*
 * Serves a panel's requests from the document, view and frame it was built with, the application
 * shell, and one command catalogue shared by all hosts. Scripts go to the interpreter, settings
 * are looked up through ReadSetting, and recorded takes become a command in the document's undo
 * history. Methods that need a document, shell or catalogue test for it first and fall back to
 * zero, null, an empty string or no action.
 */
#include "CDialvaneHostApp.h"

#include <algorithm>
#include <new>

#include "AppViews.h"
#include "CCmdWidgetRecord.h"
#include "CAppShell.h"
#include "CFrameWnd.h"
#include "CRegKey.h"
#include "CTarvelinDoc.h"
#include "CTrkEvtSelection.h"
#include "COngoingProcessDlg.h"
#include "DocHints.h"
#include "Ksl.h"
#include "SeqEngine.h"
#include "win32/Win32Profile.h"

namespace {
// The hint a track's stored volume or pan changed with.
constexpr int kHintTrackMix = 10;
}  // namespace

IPanelCommandCatalogue* CDialvaneHostApp::s_pCatalogue = nullptr;

CDialvaneHostApp::CDialvaneHostApp(CTarvelinDoc* pDoc, CView* pView, CFrameWnd* pFrame)
    : m_pDoc(pDoc), m_pView(pView), m_pFrame(pFrame) {}

// The registry value, or nDefault without one, serves as the default for the INI lookup, so an INI
// entry wins. With nDefault 128, 64 in the registry and 32 in the INI file, the result is 32.
int CDialvaneHostApp::ReadSetting(LPCSTR pszName, int nDefault) {
  int value = nDefault;
  CRegKey key("", FALSE, REGHIVE_CURRENT_USER);
  if (key.IsOpen()) value = (int)key.GetDword(pszName, (DWORD)nDefault);
  if (CBaseApp* app = CBaseApp::Get()) return (int)app->GetIniInt(pszName, value);
  return (int)GetPrivateProfileInt("WINTARV", pszName, value, "TARVELIN.INI");
}

void CDialvaneHostApp::NotifyTrackChanged(int nTrack) {
  if (!m_pDoc) return;
  m_pDoc->NotifyViews(m_pView, HINT_TRACK_SETTINGS, nTrack);
  m_pDoc->NotifyViews(m_pView, kHintTrackMix, nTrack);
}

void CDialvaneHostApp::UpdateTitle() {
  if (m_pFrame) m_pFrame->OnUpdateFrameTitle(TRUE);
}

int CDialvaneHostApp::RunScript(const char* pszProgram, char* pszResult, int nResultSize, int, int) {
  if (!m_pDoc || !pszProgram) return 0;
  // Emptied up front, so the caller finds a valid string even if the program writes no result.
  if (pszResult && nResultSize > 0) pszResult[0] = 0;
  // Text from a panel is text from outside: no DLL calls, no files saved.
  // The interpreter keeps one byte of the buffer for its terminator.
  return KslRunProgram(m_pDoc, pszProgram, pszResult, pszResult ? nResultSize : 0, nullptr, nullptr, TRUE);
}

int CDialvaneHostApp::RunAliasScript(const char* pszProgram, const char* pszName, int* pValue) {
  if (!m_pDoc || !pszProgram) return 0;
  // As RunScript: text from outside, no DLL calls, no files saved.
  return KslRunProgram(m_pDoc, pszProgram, nullptr, 0, pszName, pValue, TRUE);
}

int CDialvaneHostApp::RunBinding(DWORD dwBinding) {
  // Only what the user's catalogue holds runs; any other word does nothing.
  if (!s_pCatalogue || !s_pCatalogue->IsCatalogued(dwBinding)) return 0;
  return s_pCatalogue->Run(dwBinding);
}

void CDialvaneHostApp::FillCommandList(CComboBox* pList, DWORD dwValue) {
  if (s_pCatalogue) s_pCatalogue->FillCommandList(pList, dwValue);
}

int CDialvaneHostApp::GetSelectedCommand(CComboBox* pList, DWORD* pValue) {
  // Without a catalogue the result is 0 and *pValue is left untouched.
  if (!s_pCatalogue) return 0;
  s_pCatalogue->GetSelectedCommand(pList, pValue);
  return 1;
}

HWND CDialvaneHostApp::GetActiveWindow() { return ::GetActiveWindow(); }

DWORD CDialvaneHostApp::GetLayoutDocValue() { return m_pDoc ? (DWORD)m_pDoc->GetCurrentTrack() : 0; }

BOOL CDialvaneHostApp::EnsureTrackExists(int nTrack) {
  return m_pDoc && ::EnsureTrackExists(m_pDoc->GetSeq(), nTrack, TRUE, TRUE, nullptr);
}

void CDialvaneHostApp::SetModified() {
  if (m_pDoc) m_pDoc->SetModifiedFlag(TRUE);
}

CString CDialvaneHostApp::GetLastOpenedPath() { return ::GetLastOpenedPath(); }

CSeq* CDialvaneHostApp::GetPlayingSong() {
  CAppShell* shell = CAppShell::Get();
  return shell && shell->m_bPlaying ? SeqGetPlaySong() : nullptr;
}

// Recording uses the same song as playback; only the shell flag tested differs from
// GetPlayingSong.
CSeq* CDialvaneHostApp::GetRecordingSong() {
  CAppShell* shell = CAppShell::Get();
  return shell && shell->m_bRecording ? SeqGetPlaySong() : nullptr;
}

void CDialvaneHostApp::SetPanelRecording(BOOL bRecording) {
  if (CAppShell* shell = CAppShell::Get()) shell->m_bPanelRecording = bRecording;
}

// Runs the takes through one command on the document's selection. The takes remain the caller's,
// while the command ends up with the undo history or is deleted here.
void CDialvaneHostApp::CommitRecording(void* pRecordedMoves) {
  if (!pRecordedMoves || !m_pDoc) return;
  auto* cmd = new (std::nothrow) CCmdWidgetRecord(static_cast<CPanel::RecordTake*>(pRecordedMoves));
  if (!cmd) return;
  // A command that fails or cannot be undone is kept out of the history.
  const BOOL done = cmd->Do(m_pDoc->GetSelection()) && cmd->CanUndo();
  // The takes go with the call: the command keeps no pointer to them.
  cmd->m_pTakes = nullptr;
  // Add is reached only when the command succeeded. If Add refuses it, ownership stays here and
  // the command is deleted.
  if (!done || !m_pDoc->GetUndoHistory().Add(cmd)) delete cmd;
}

CString CDialvaneHostApp::GetPanelFolder() {
  CAppShell* shell = CAppShell::Get();
  return shell ? shell->m_pathPanels.GetCurrent() : CString();
}

int CDialvaneHostApp::GetMaxPanelUndoSteps() {
  // The inner lookup supplies the default for the outer one: the panel's own limit counts first,
  // then the general MaxUndoSteps, then 128.
  return ReadSetting("MaxPanelUndoSteps", ReadSetting("MaxUndoSteps", 128));
}

// Stored values outside -8 to 89 are pulled to the nearer end, so 100 gives 89.
int CDialvaneHostApp::GetBaseOctave() { return std::clamp(ReadSetting("BaseOctave", 0), -8, 89); }

BOOL CDialvaneHostApp::GetShowWidgetBitmaps() { return ReadSetting("PanelsShowWidgetBitmaps", 1) > 0; }

BOOL CDialvaneHostApp::GetCompilationEnable() { return ReadSetting("DialvaneCompilationEnable", 0) > 0; }

void CDialvaneHostApp::ShowProgress(int nValue1, int nValue2, int nValue3, int nValue4) {
  // nValue4 isn't passed on.
  ShowPercentDone(nullptr, (DWORD)nValue1, (DWORD)nValue2, nullptr, (UINT)nValue3);
}

// Without a document or selection both ends read 0, the same as an empty range at the song's
// start.
long CDialvaneHostApp::GetSelectionFrom() {
  CTrkEvtSelection* s = m_pDoc ? m_pDoc->GetSelection() : nullptr;
  return s ? s->GetFrom() : 0;
}

long CDialvaneHostApp::GetSelectionThru() {
  CTrkEvtSelection* s = m_pDoc ? m_pDoc->GetSelection() : nullptr;
  return s ? s->GetThru() : 0;
}
