#include "CUndoHistory.h"

#include <utility>
#include <vector>

#include "CAudDataCompactor.h"
#include "CCommand.h"
#include "CRegKeyBase.h"
#include "CUndoAction.h"
#include "CUndoHistoryDlg.h"
#include "ResString.h"
#include "UndoRes.h"

namespace {
// The application's settings root; the settings key class of the program
// puts the same path in front of its sub-keys.
const char kAppRoot[] = "Software\\Tarvelin Music Software\\Tarvelin Fretmora\\2.0";
const char kUndoKey[] = "Undo";
const char kMaxSteps[] = "MaxUndoSteps";
constexpr int kDefaultMaxSteps = 128;

// The wait cursor of a long undo or redo.
struct CWaitCursorScope {
  CWaitCursorScope() { CCommand::BeginWait(); }
  ~CWaitCursorScope() { CCommand::EndWait(); }
};
}  // namespace

CUndoHistory::CUndoHistory() : CWArray<CUndoAction*>(16), m_nPos(0), m_nMaxSteps(ReadMaxSteps()) {}

CUndoHistory::~CUndoHistory() { Clear(); }

int CUndoHistory::ReadMaxSteps() {
  CRegKeyBase key(kAppRoot, kUndoKey, FALSE, REGHIVE_CURRENT_USER);
  DWORD v = key.GetDword(kMaxSteps, kDefaultMaxSteps);
  // A value the dialog could not have written reads as the default.
  if (v < 1 || v > 0x7fffffff) return kDefaultMaxSteps;
  return (int)v;
}

void CUndoHistory::WriteMaxSteps(int nMax) {
  CRegKeyBase key(kAppRoot, kUndoKey, TRUE, REGHIVE_CURRENT_USER);
  key.SetDword(kMaxSteps, (DWORD)nMax);
}

BOOL CUndoHistory::AddDone(CUndoAction* pAction, BOOL bDone) {
  if (!bDone) {
    delete pAction;
    return FALSE;
  }
  if (!Add(pAction)) {
    pAction->Undo();
    delete pAction;
    return FALSE;
  }
  return TRUE;
}

BOOL CUndoHistory::Add(CUndoAction* pAction) {
  // A compaction still waiting for the disk keeps the actions before it
  // aside and gives them back if it fails: that happens before this one
  // goes on top.
  CAudDataCompactor::Settle();
  while (GetSize() > m_nPos) {
    CUndoAction* p = GetAt(m_nPos);
    RemoveAt(m_nPos);
    delete p;
  }
  if (m_nMaxSteps < GetSize() + 1) RemoveOldest();
  CWArray<CUndoAction*>::Add(pAction);
  m_nPos++;
  return TRUE;
}

BOOL CUndoHistory::RemoveOldest() {
  if (GetSize() == 0) return FALSE;
  CUndoAction* p = GetAt(0);
  RemoveAt(0);
  delete p;
  if (m_nPos >= 1) m_nPos--;
  return TRUE;
}

void CUndoHistory::Swap(CUndoHistory& other) {
  std::vector<CUndoAction*> mine, theirs;
  for (int i = 0; i < GetSize(); i++) mine.push_back(GetAt(i));
  for (int i = 0; i < other.GetSize(); i++) theirs.push_back(other.GetAt(i));
  RemoveAll();
  other.RemoveAll();
  for (CUndoAction* p : theirs) CWArray<CUndoAction*>::Add(p);
  for (CUndoAction* p : mine) other.CWArray<CUndoAction*>::Add(p);
  std::swap(m_nPos, other.m_nPos);
}

void CUndoHistory::Clear() {
  while (RemoveOldest()) {
  }
}

BOOL CUndoHistory::GetUndoIndex(int* pnIndex) const {
  if (m_nPos < 1) return FALSE;
  *pnIndex = m_nPos - 1;
  return TRUE;
}

BOOL CUndoHistory::GetRedoIndex(int* pnIndex) const {
  if (m_nPos >= GetSize()) return FALSE;
  *pnIndex = m_nPos;
  return TRUE;
}

BOOL CUndoHistory::CanUndo() const {
  int i;
  return GetUndoIndex(&i) && GetAt(i)->CanUndo();
}

BOOL CUndoHistory::CanRedo() const {
  int i;
  return GetRedoIndex(&i) && GetAt(i)->CanRedo();
}

BOOL CUndoHistory::Undo() {
  int i;
  if (!GetUndoIndex(&i) || !GetAt(i)->CanUndo()) return FALSE;
  // An audition's own undo must find the song as it left it.
  if (CCommand::RefuseWhileAuditioning()) return FALSE;
  CWaitCursorScope wait;
  if (!GetAt(i)->Undo()) return FALSE;
  m_nPos--;
  return TRUE;
}

BOOL CUndoHistory::Redo() {
  int i;
  if (!GetRedoIndex(&i) || !GetAt(i)->CanRedo()) return FALSE;
  if (CCommand::RefuseWhileAuditioning()) return FALSE;
  CWaitCursorScope wait;
  if (!GetAt(i)->Redo()) return FALSE;
  m_nPos++;
  return TRUE;
}

void CUndoHistory::GetUndoMenuText(std::string& strOut) const {
  strOut = GetCachedResString(nullptr, IDS_UNDO_PREFIX);
  int i;
  if (GetUndoIndex(&i)) strOut += GetAt(i)->GetName();
  strOut += GetCachedResString(nullptr, IDS_UNDO_SUFFIX);
}

void CUndoHistory::GetRedoMenuText(std::string& strOut) const {
  strOut = GetCachedResString(nullptr, IDS_REDO_PREFIX);
  int i;
  if (GetRedoIndex(&i)) strOut += GetAt(i)->GetName();
  strOut += GetCachedResString(nullptr, IDS_REDO_SUFFIX);
}

void CUndoHistory::RunDialog() {
  CUndoHistoryDlg dlg(this);
  dlg.m_nSel = GetSize() - m_nPos;
  dlg.m_maximum.m_nValue = m_nMaxSteps;
  if (dlg.DoModal() != IDOK) return;
  ApplyDialogResult(dlg.m_nSel, dlg.m_maximum.m_nValue, dlg.m_bClear);
}

void CUndoHistory::ApplyDialogResult(int nUndone, int nMaxSteps, BOOL bClear) {
  if (nMaxSteps >= 1 && nMaxSteps != m_nMaxSteps) {
    m_nMaxSteps = nMaxSteps;
    WriteMaxSteps(nMaxSteps);
  }
  if (bClear) {
    Clear();
    return;
  }
  CWaitCursorScope wait;
  while (GetSize() > m_nMaxSteps) RemoveOldest();
  // Trimming can take undone actions too (when everything was undone):
  // count again, and hold the chosen state to what is left.
  int n = GetSize() - m_nPos;
  if (nUndone > GetSize()) nUndone = GetSize();
  if (nUndone < 0) nUndone = 0;
  while (n > nUndone) {
    if (!Redo()) break;
    n--;
  }
  while (n < nUndone) {
    if (!Undo()) break;
    n++;
  }
}
