// The state that the chunk readers of one song load share. One load runs at
// a time in the process: a second load on another thread waits until the
// first has ended (CSongLoadContext::Scope holds the lock for the load). A
// load that a chunk reader starts inside a load on the same thread (a song
// embedded in a song) gets a context of its own and gives the outer one back
// when it ends.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "CDict.h"
#include "win32/Win32Types.h"

class CTrack;
class CStream;
class CSeq;
struct SeqSongLoadReport;

struct CSongLoadContext {
  // The file's path as the caller gave it; empty for memory files.
  std::string path;
  BOOL bHasPath = FALSE;
  // Flags: 0 during a load once cleared, -1 outside a load.
  int missingAudio = -1;
  int repeatsTruncated = -1;
  int badAudioFormat = -1;
  int missingVideo = -1;
  int levelsCurrent = -1;
  // Track -> repeat count from the old repeat chunk.
  CDict<CTrack*, LONG>* trackRepeats = nullptr;
  // Key of the whole song from old files, in sharps (negative: flats).
  int legacyKey = 0;
  BYTE eventKindCodes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  // Store key of the file -> the first clip read for that store.
  CDict<DWORD, CStream*> sharedClips;
  // Tracks this load created, in the order of creation; the chunks that
  // give settings by track position apply them to these only.
  std::vector<CTrack*> createdTracks;
  // The numbers of the tracks the file's track chunks name.
  std::set<int> fileTrackNumbers;
  // Where the caller wants to hear of replaced bags; may be null.
  SeqSongLoadReport* pReport = nullptr;

  // The ids of the chunks kept unread by this load, each once.
  std::vector<int> keptChunks;

  // Notes that a chunk of the id was kept unread (also in the report).
  void NoteKeptChunk(int nId);

  // The context of the load running on this thread, or null.
  static CSongLoadContext* Current();

  // Takes the process-wide load lock for one load (waiting for a load on
  // another thread to end), and sets the context up; gives it back cleared.
  class Scope {
   public:
    Scope(const char* pszPath, SeqSongLoadReport* pReport);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    CSongLoadContext& Get() { return *m_pContext; }

   private:
    CSongLoadContext* m_pContext;
    CSongLoadContext* m_pOuter;
  };

  // Notes a track number that a track chunk of the file names.
  void NoteFileTrack(int nNumber);
  // The file's tracks in ascending number (those its track chunks name and
  // those this load made), each as the track this load made for it, or null
  // where the song held that number already: the positions of the per-track
  // lists, which apply to the tracks this load made only.
  std::vector<CTrack*> FileTracksInOrder() const;
};
