/*
 * Carries a fixed text and id to the host's advise on each Update and remembers a cancel for the
 * rest of the report.
 */
#include "CAudProgress.h"

#include "AudLibrary.h"
#include "win32/Resources.h"

CAudProgress::CAudProgress(UINT stringId, DWORD id) : m_dwId(id) {
  char buf[256];
  int n = LoadString(AudGetModule(), stringId, buf, sizeof buf);
  // A failed load gives an empty text.
  m_strText.assign(buf, n > 0 ? (size_t)n : 0);
}

CAudProgress::CAudProgress(LPCSTR text, DWORD id) : m_strText(text ? text : ""), m_dwId(id) {}

CAudProgress::~CAudProgress() {
  if (CAudProgressAdvise* advise = AudGetProgressAdvise()) advise->OnProgress(0, 0, m_strText.c_str(), m_dwId);
}

BOOL CAudProgress::Update(LONG done, LONG total) {
  // A cancel sticks: the advise is not asked again until the destructor's closing call.
  if (m_bAborted) return FALSE;
  CAudProgressAdvise* advise = AudGetProgressAdvise();
  if (advise && !advise->OnProgress(done, total, m_strText.c_str(), m_dwId)) m_bAborted = TRUE;
  return !m_bAborted;
}
