/*
 * Keeps the state of one song load and makes it reachable through Current on the loading thread. A
 * Scope holds the global lock for its lifetime, installs a fresh context and puts the outer one
 * back at the end, so loads nest on one thread and exclude each other between threads.
 */
#include "CSongLoadContext.h"

#include <map>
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
    // A constructor that throws gets no destructor call, so the lock is released by hand.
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

void CSongLoadContext::NoteFileTrack(int nNumber) { fileTrackNumbers.insert(nNumber); }

std::vector<CTrack*> CSongLoadContext::FileTracksInOrder() const {
  // The map sorts by track number and keeps a null for a number without a track: numbers 1, 2, 3
  // with tracks 3 and 1 created give track 1, null, track 3. When two tracks share a number, the
  // later one wins.
  std::map<int, CTrack*> byNumber;
  for (int n : fileTrackNumbers) byNumber.emplace(n, nullptr);
  for (CTrack* t : createdTracks) byNumber[t->m_nNumber] = t;
  std::vector<CTrack*> v;
  v.reserve(byNumber.size());
  for (const auto& e : byNumber) v.push_back(e.second);
  return v;
}
