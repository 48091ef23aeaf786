#include "CSongLoadContext.h"

#include <algorithm>
#include <mutex>

#include "CTrack.h"
#include "SongFile.h"

namespace {

std::recursive_mutex g_LoadLock;
// Set for the thread that holds the load lock.
thread_local CSongLoadContext* t_pCurrent = nullptr;

}  // namespace

CSongLoadContext* CSongLoadContext::Current() { return t_pCurrent; }

CSongLoadContext::Scope::Scope(const char* pszPath, SeqSongLoadReport* pReport)
    : m_pContext(nullptr), m_pOuter(nullptr) {
  g_LoadLock.lock();
  m_pOuter = t_pCurrent;
  try {
    m_pContext = new CSongLoadContext;
  } catch (...) {
    g_LoadLock.unlock();
    throw;
  }
  CSongLoadContext& c = *m_pContext;
  c.bHasPath = pszPath != nullptr;
  c.path = pszPath ? pszPath : "";
  c.missingAudio = c.repeatsTruncated = c.badAudioFormat = c.missingVideo = c.levelsCurrent = 0;
  c.trackRepeats = new (std::nothrow) CDict<CTrack*, LONG>(16);
  c.legacyKey = 0;
  for (BYTE& b : c.eventKindCodes) b = 0xFF;
  c.sharedClips.RemoveAll();
  c.createdTracks.clear();
  c.fileTrackNumbers.clear();
  c.pReport = pReport;
  t_pCurrent = &c;
}

CSongLoadContext::Scope::~Scope() {
  CSongLoadContext& c = *m_pContext;
  c.missingAudio = c.repeatsTruncated = c.badAudioFormat = c.missingVideo = c.levelsCurrent = -1;
  c.bHasPath = FALSE;
  c.path.clear();
  delete c.trackRepeats;
  c.trackRepeats = nullptr;
  c.sharedClips.RemoveAll();
  c.createdTracks.clear();
  c.pReport = nullptr;
  t_pCurrent = m_pOuter;
  delete m_pContext;
  g_LoadLock.unlock();
}

void CSongLoadContext::NoteKeptChunk(int nId) {
  for (int n : keptChunks)
    if (n == nId) return;
  keptChunks.push_back(nId);
  if (pReport) pReport->keptChunks.push_back(nId);
}

void CSongLoadContext::NoteFileTrack(int nNumber) {
  if (std::find(fileTrackNumbers.begin(), fileTrackNumbers.end(), nNumber) == fileTrackNumbers.end())
    fileTrackNumbers.push_back(nNumber);
}

std::vector<CTrack*> CSongLoadContext::FileTracksInOrder() const {
  std::vector<int> numbers = fileTrackNumbers;
  for (CTrack* t : createdTracks)
    if (std::find(numbers.begin(), numbers.end(), t->m_nNumber) == numbers.end()) numbers.push_back(t->m_nNumber);
  std::sort(numbers.begin(), numbers.end());
  std::vector<CTrack*> v;
  for (int n : numbers) {
    CTrack* made = nullptr;
    for (CTrack* t : createdTracks)
      if (t->m_nNumber == n) made = t;
    v.push_back(made);
  }
  return v;
}
