/*
 * Keeps one chord library for the run in g_pLibrary, which GetChordLibrary loads on first use and
 * DiscardChordLibrary drops. Loading prefers the user's file over the installed one, while
 * StoreChordInGroup changes a group in memory. Nothing here writes to the disk until
 * SaveChordLibrary is called.
 */
#include "ChordLibrary.h"

#include <sys/stat.h>

#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "ChordDiagram.h"
#include "CWaitCursor.h"
#include "SongFile.h"
#include "win32/Win32Settings.h"

namespace {
constexpr char kFileName[] = "CHORDS.LIW";
CSeq* g_pLibrary = nullptr;

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string ChordLibraryPath() { return FmGetSettingsDir() + "/" + kFileName; }

std::string ChordLibraryReadPath() {
  const std::string user = ChordLibraryPath();
  if (Exists(user)) return user;
  const std::string installed = FmGetDataDir() + "/" + kFileName;
  return Exists(installed) ? installed : user;
}

CSeq* LoadChordLibrary(LPCSTR pszPath) {
  CSeq* seq = CSeq::Create();
  if (!seq) return nullptr;
  if (pszPath && Exists(pszPath)) {
    const int r = SeqLoadSongFile(seq, pszPath);
    if (SeqFileResultIsError(r)) {
      // A library that cannot be read is an empty one.
      CSeq::Destroy(seq);
      // A failed read may have filled part of the song, so a fresh one replaces it; a missing file
      // leaves the first one empty without an error.
      seq = CSeq::Create();
    }
  }
  return seq;
}

BOOL SaveChordLibrary(CSeq* pLibrary, LPCSTR pszPath) {
  if (!pLibrary || !pszPath) return FALSE;
  return !SeqFileResultIsError(SeqSaveSongFile(pLibrary, pszPath));
}

BOOL StoreChordInGroup(CStream* pGroup, const CEvent& chord) {
  if (!pGroup) return FALSE;
  CEvent rec(chord);
  rec.SetTime(0);
  const char* name = chord.GetText();
  // The first chord whose name is not below the new one.
  int lo = 0, hi = pGroup->GetEventCount();
  // Halving works only while the group is already in CompareChordNames order, which inserting at
  // the found place keeps.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const CEvent e = pGroup->GetEventAt(mid);
    if (CompareChordNames(e.GetText(), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  int at = lo;
  for (; at < pGroup->GetEventCount(); ++at) {
    const CEvent e = pGroup->GetEventAt(at);
    if (CompareChordNames(e.GetText(), name) != 0) break;
    if (ChordGridsEqual(e, chord)) return pGroup->SetEvent(at, rec);
  }
  // Here at is just past the last chord of that name, or equal to lo when there is none.
  return pGroup->InsertEvent(at, rec);
}

int FirstFreeChordGroup(CSeq* pLibrary) {
  int n = 0;
  while (pLibrary && pLibrary->GetTrack(n)) ++n;
  return n;
}

CSeq* GetChordLibrary() {
  if (!g_pLibrary) {
    AfxBeginWaitCursor();
    g_pLibrary = LoadChordLibrary(ChordLibraryReadPath().c_str());
    AfxEndWaitCursor();
  }
  return g_pLibrary;
}

void DiscardChordLibrary() {
  // Pointers that GetChordLibrary returned earlier must not be used after this.
  CSeq::Destroy(g_pLibrary);
  g_pLibrary = nullptr;
}
