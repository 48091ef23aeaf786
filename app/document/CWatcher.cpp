/*
 * Brings changes that an outside editor makes to a wave file back into the clip's audio event.
 * CheckAll calls Check on each watcher; Check compares the file's write time with the last one
 * seen, asks the user unless an answer for all was given, and calls Reload. Between checks the
 * clip's notifications keep the watched index right, with -1 meaning that the event is gone. The
 * answers for all are kept in CWatcherArray and cleared at the start of each pass.
 */
#include "CWatcher.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "AfxRes.h"
#include "CAudEvent.h"
#include "CEvent.h"
#include "CModifyEvent.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CYesNoAllDlg.h"
#include "DocHints.h"
#include "DocRes.h"

namespace {
// The file's last write in nanoseconds; FALSE when it cannot be read.
BOOL LastWrite(const std::string& path, long long* pTime) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FALSE;
  *pTime = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  return TRUE;
}
}  // namespace

CWaveWatcher::CWaveWatcher(CStream* pClip, int nIndex, std::string strPath, pid_t nEditor)
    : m_pClip(pClip), m_nIndex(nIndex), m_strPath(std::move(strPath)), m_nEditor(nEditor) {
  // This is the baseline for later checks. If the file cannot be read now, the time stays 0 and
  // the first readable one counts as a change.
  LastWrite(m_strPath, &m_nLastWrite);
  if (m_pClip) {
    m_pClip->Advise(this);
    m_pClip->AdviseEvents(this);
  }
}

CWaveWatcher::~CWaveWatcher() {
  if (m_pClip) {
    m_pClip->UnadviseEvents(this);
    m_pClip->Unadvise(this);
  }
  if (!m_strPath.empty()) unlink(m_strPath.c_str());
  // An editor still running is left to itself; one that ended is reaped.
  EditorRuns();
}

BOOL CWaveWatcher::EditorRuns() {
  if (m_nEditor <= 0 || m_bEditorEnded) return FALSE;
  int status = 0;
  // WNOHANG returns at once: 0 while the child runs, its pid when it has ended, -1 on an error. A
  // reaped pid may be given to another process, so m_bEditorEnded stops further calls.
  const pid_t r = waitpid(m_nEditor, &status, WNOHANG);
  if (r == 0) return TRUE;
  // Ended, or no longer this program's child to ask about.
  m_bEditorEnded = TRUE;
  return FALSE;
}

BOOL CWaveWatcher::Reload() {
  CSeq* seq = m_pClip->GetSeq();
  if (!seq || !seq->m_pAudDoc || m_nIndex < 0 || m_nIndex >= m_pClip->GetEventCount()) return FALSE;
  CEvent copy = m_pClip->GetEventAt(m_nIndex);
  CAudEvent* audio = copy.GetAudEvent();
  if (!audio) return FALSE;
  audio->DeleteAll();
  if (!audio->ImportRiffWave(seq->m_pAudDoc, m_strPath.c_str(), nullptr, 0, FALSE)) return FALSE;
  // The replacement is no move of the watched event: its index is kept by
  // hand while the clip reports the exchange.
  m_pClip->UnadviseEvents(this);
  // A local takes the new index, so a failed exchange leaves m_nIndex as it was.
  int index = m_nIndex;
  const BOOL ok = CModifyEvent::DoUndoable(m_pClip, m_nIndex, m_pClip, copy, nullptr, FALSE, &index, nullptr);
  if (ok) m_nIndex = index;
  m_pClip->AdviseEvents(this);
  if (ok)
    if (CTarvelinDoc* doc = CTarvelinDoc::FromSeq(seq)) doc->NotifyViews(nullptr, HINT_TRACK_CONTENTS, -1);
  return ok;
}

BOOL CWaveWatcher::Check() {
  if (m_nIndex < 0 || !m_pClip) return FALSE;
  long long written = 0;
  if (!LastWrite(m_strPath, &written)) return FALSE;
  if (written > m_nLastWrite) {
    // Stored before the question, so that after a No the same write is not asked about again.
    m_nLastWrite = written;
    CWatcherArray& all = CWatcherArray::Get();
    BOOL reload = all.m_bYesToAll;
    if (!all.m_bYesToAll && !all.m_bNoToAll) {
      CEvent e = m_pClip->GetEventAt(m_nIndex);
      CAudEvent* audio = e.GetAudEvent();
      const std::string name = audio ? audio->GetDescription() : std::string();
      CString caption, question;
      caption.Format(AfxLoadResString(IDS_WATCH_CAPTION).c_str(), name.c_str());
      question.Format(AfxLoadResString(IDS_WATCH_CHANGED).c_str(), name.c_str());
      const int answer = CYesNoAllDlg::Ask(question, caption);
      if (answer == CYesNoAllDlg::IDYESALL) all.m_bYesToAll = TRUE;
      if (answer == CYesNoAllDlg::IDNOALL) all.m_bNoToAll = TRUE;
      reload = answer == IDYES || answer == CYesNoAllDlg::IDYESALL;
    }
    // The event may have been removed while the question box was open; the index is then -1.
    if (reload && m_nIndex >= 0) Reload();
  }
  // Asked after the file comparison, so a write made before the editor closed is still offered.
  return EditorRuns();
}

void CWaveWatcher::OnStreamDestroyed(CStream* pClip) {
  if (pClip != m_pClip) return;
  m_pClip->UnadviseEvents(this);
  m_pClip = nullptr;
  m_nIndex = -1;
}

void CWaveWatcher::OnEventsInserted(CStream* pClip, int nIndex, int nCount) {
  if (pClip != m_pClip || m_nIndex < 0) return;
  // With 5 watched, two events inserted at 5 move it to 7; inserted at 6 they leave it at 5.
  if (nIndex <= m_nIndex) m_nIndex += nCount;
}

void CWaveWatcher::OnEventsRemoved(CStream* pClip, int nIndex, int nCount) {
  if (pClip != m_pClip || m_nIndex < 0) return;
  // With 5 watched, removing two events from 4 takes it away (-1); removing two from 1 moves it to
  // 3.
  if (m_nIndex >= nIndex && m_nIndex < nIndex + nCount)
    m_nIndex = -1;
  else if (nIndex + nCount <= m_nIndex)
    m_nIndex -= nCount;
}

void CWaveWatcher::OnEventsExchanged(CStream* pClip, int nIndexA, int nIndexB) {
  if (pClip != m_pClip || m_nIndex < 0) return;
  if (m_nIndex == nIndexA)
    m_nIndex = nIndexB;
  else if (m_nIndex == nIndexB)
    m_nIndex = nIndexA;
}

CWatcherArray& CWatcherArray::Get() {
  static CWatcherArray watchers;
  return watchers;
}

void CWatcherArray::Add(std::unique_ptr<CWatcher> pWatcher) {
  if (pWatcher) m_watchers.push_back(std::move(pWatcher));
}

void CWatcherArray::CheckAll() {
  if (m_bChecking) return;
  m_bChecking = TRUE;
  m_bYesToAll = m_bNoToAll = FALSE;
  for (size_t i = 0; i < m_watchers.size();) {
    if (m_watchers[i]->Check()) {
      ++i;
      continue;
    }
    // The next watcher takes the finished one's place.
    std::unique_ptr<CWatcher> done = std::move(m_watchers[i]);
    // The watcher is destroyed at the end of this round, after the array has closed the gap.
    m_watchers.erase(m_watchers.begin() + (std::ptrdiff_t)i);
  }
  m_bChecking = FALSE;
}
