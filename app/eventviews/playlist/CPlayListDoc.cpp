/*
 * Keeps an ordered list of songs, reads and writes it as lines of text, and has the next song
 * opened while the sequencer plays. The document owns the entries and tracks two positions,
 * m_nCurrent and m_nNext; m_nNext equal to the count means that no song follows. InsertEntry,
 * RemoveEntry and MoveEntry keep both positions on their songs, while InsertSong and RemoveSong
 * change the list alone. The commands switch the list, its repeat and the next song, and during
 * playback they also open or close songs to match. The template closes the open play list before
 * it opens another.
 */
#include "CPlayListDoc.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CArchive.h"
#include "CMDIChildWnd.h"
#include "CSeq.h"
#include "CSysxBank.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "PlayListRes.h"
#include "SeqEngine.h"
#include "SeqTransport.h"

IMPLEMENT_DYNCREATE(CPlayListDoc, CObject)

namespace {
CPlayListDocTemplate* g_pTemplate = nullptr;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The same file, whatever the spelling of its path.
bool SameFile(const std::string& a, const std::string& b) {
  // realpath also resolves links and relative parts but fails for a file that does not exist; then
  // the spellings are compared as they are.
  char ra[PATH_MAX], rb[PATH_MAX];
  if (realpath(a.c_str(), ra) && realpath(b.c_str(), rb)) return strcmp(ra, rb) == 0;
  return a == b;
}

BOOL SongHasAutoSendBanks(CTarvelinDoc* pDoc) {
  CSeq* seq = pDoc->GetSeq();
  for (int n = 0; n <= CSysxBank::MaxNumber; ++n) {
    CSysxBank* b = nullptr;
    if (seq->m_SysxBanks.Lookup(n, b) && b && b->GetSendWithSong()) return TRUE;
  }
  return FALSE;
}
}  // namespace

// Packs mode and seconds into the one number of the text format: -1 for a key, 0 for no delay,
// else the seconds. A wait of 0 seconds is therefore written just like no delay.
int CPlayListDoc::CSong::DelayValue() const {
  switch (m_eDelayMode) {
    case kWaitForKey: return -1;
    case kWaitSeconds: return m_nSeconds;
    default: return 0;
  }
}

CPlayListDoc::CPlayListDoc() {
  OnCommandId(ID_PLAYLIST_ENABLE, [this] { OnEnable(); });
  OnCommandId(ID_PLAYLIST_NEXT, [this] { OnNextSong(); });
  OnCommandId(ID_PLAYLIST_REPEAT, [this] { OnRepeat(); });
  OnUpdateCommandUI(ID_PLAYLIST_ENABLE, [this](CCmdUI* ui) { ui->SetCheck(m_bEnabled ? 1 : 0); });
  OnUpdateCommandUI(ID_PLAYLIST_NEXT, [this](CCmdUI* ui) { ui->Enable(HasNext()); });
  OnUpdateCommandUI(ID_PLAYLIST_REPEAT, [this](CCmdUI* ui) { ui->SetCheck(m_bRepeat ? 1 : 0); });
}

CPlayListDoc::~CPlayListDoc() { DeleteContents(); }

void CPlayListDoc::DeleteContents() {
  for (CSong* s : m_songs) delete s;
  m_songs.clear();
  // In an empty list, 0 is also the count, so there is no next song.
  m_nNext = m_nCurrent = 0;
}

// A line is a path, which may contain blanks, then a number: "My Songs\a b.wrk 15 0" gives the
// path "My Songs\a b.wrk" and a wait of 15 seconds. The path runs from the line's start to the
// first blank after its last dot.
std::vector<CPlayListDoc::CSong> CPlayListDoc::ParseSetText(const std::string& text) {
  std::vector<CSong> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    // Of a CR LF pair only the CR is skipped here; the LF then yields an empty line, which is
    // dropped for having no dot.
    pos = end + 1;
    size_t a = 0, b = line.size();
    while (a < b && IsBlank(line[a])) ++a;
    while (b > a && IsBlank(line[b - 1])) --b;
    line = line.substr(a, b - a);
    const size_t dot = line.rfind('.');
    if (dot == std::string::npos) continue;
    size_t pathEnd = dot;
    while (pathEnd < line.size() && !IsBlank(line[pathEnd])) ++pathEnd;
    if (pathEnd == 0) continue;
    CSong song;
    song.m_strPath = line.substr(0, pathEnd).c_str();
    size_t n = pathEnd;
    while (n < line.size() && IsBlank(line[n])) ++n;
    // Only the first number counts; what is not a number reads as 0, and a
    // wait beyond an int is the longest one.
    long long value = strtoll(line.c_str() + n, nullptr, 10);
    if (value > INT_MAX) value = INT_MAX;
    if (value < 0) song.m_eDelayMode = CSong::kWaitForKey;
    else if (value > 0) {
      song.m_eDelayMode = CSong::kWaitSeconds;
      song.m_nSeconds = (int)value;
    }
    out.push_back(song);
  }
  return out;
}

std::string CPlayListDoc::FormatSetText(const std::vector<CSong*>& songs) {
  std::string out;
  for (const CSong* s : songs) {
    out += (LPCSTR)s->m_strPath;
    // The closing 0 is a second number that ParseSetText ignores. An entry that waits for a key
    // ends in " -1 0".
    out += " " + std::to_string(s->DelayValue()) + " 0\r\n";
  }
  return out;
}

void CPlayListDoc::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    std::string text;
    char buf[4096];
    for (UINT got; (got = ar.Read(buf, sizeof buf)) > 0;) text.append(buf, got);
    // The new list is parsed before the old entries are deleted, so an exception while reading or
    // parsing leaves them in place.
    std::vector<CSong> songs = ParseSetText(text);
    DeleteContents();
    m_songs.reserve(songs.size());
    for (const CSong& s : songs) m_songs.push_back(new CSong(s));
  } else {
    const std::string text = FormatSetText(m_songs);
    if (!text.empty()) ar.Write(text.data(), (UINT)text.size());
  }
}

// Stores its own copy of the song and clamps the index. The positions and the modified flag are
// left to InsertEntry.
BOOL CPlayListDoc::InsertSong(int nIndex, const CSong& song) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetCount()) nIndex = GetCount();
  try {
    auto* copy = new CSong(song);
    m_songs.insert(m_songs.begin() + nIndex, copy);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

void CPlayListDoc::RemoveSong(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  delete m_songs[(size_t)nIndex];
  m_songs.erase(m_songs.begin() + nIndex);
}

BOOL CPlayListDoc::InsertEntry(int nIndex, const CSong& song) {
  nIndex = std::clamp(nIndex, 0, GetCount());
  // Must be read before the insertion: "none" is stored as the old count, which afterwards would
  // be the index of a real entry.
  const BOOL hadNext = HasNext();
  if (!InsertSong(nIndex, song)) return FALSE;
  // The limit matters for the first entry of an empty list, where m_nCurrent has to stay 0 and not
  // become 1.
  if (nIndex <= m_nCurrent) m_nCurrent = std::min(m_nCurrent + 1, GetCount() - 1);
  // No next entry stays none; a next entry at or after the place moves on.
  if (!hadNext) m_nNext = GetCount();
  else if (nIndex <= m_nNext) ++m_nNext;
  SetModifiedFlag(TRUE);
  return TRUE;
}

void CPlayListDoc::RemoveEntry(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const BOOL hadNext = HasNext();
  RemoveSong(nIndex);
  if (nIndex < m_nCurrent) --m_nCurrent;
  // Removing the current entry leaves the index on its successor, or on the new last entry if
  // there is none.
  m_nCurrent = std::clamp(m_nCurrent, 0, std::max(0, GetCount() - 1));
  // Removing the next entry makes its successor the next one. If it was the last, say index 3 of
  // 4, m_nNext becomes 0 with repeat on and otherwise 3, the new count, which means none.
  if (!hadNext) m_nNext = GetCount();
  else if (nIndex < m_nNext) --m_nNext;
  else if (nIndex == m_nNext && m_nNext >= GetCount()) m_nNext = m_bRepeat && GetCount() ? 0 : GetCount();
  SetModifiedFlag(TRUE);
}

// nBefore names a gap in the numbering before the move, from 0 to the count. Returns the index at
// which the entry ends up.
int CPlayListDoc::MoveEntry(int nFrom, int nBefore) {
  if (nFrom < 0 || nFrom >= GetCount()) return nFrom;
  nBefore = std::clamp(nBefore, 0, GetCount());
  // The gaps on either side of the entry are where it already is, so the document is not marked as
  // modified.
  if (nBefore == nFrom || nBefore == nFrom + 1) return nFrom;
  const BOOL hadNext = HasNext();
  // Taking the entry out shifts the later gaps down by one: moving entry 1 before 4 puts it at 3.
  const int to = nBefore > nFrom ? nBefore - 1 : nBefore;
  // Where an index lands when the entry at nFrom moves to `to`.
  auto moved = [&](int n) {
    if (n == nFrom) return to;
    // Entries between the two places close up towards the gap: for a move from 1 to 3, 2 becomes 1
    // and 3 becomes 2; from 3 to 1, 1 becomes 2 and 2 becomes 3.
    if (nFrom < n && n <= to) return n - 1;
    if (to <= n && n < nFrom) return n + 1;
    return n;
  };
  CSong* song = m_songs[(size_t)nFrom];
  m_songs.erase(m_songs.begin() + nFrom);
  m_songs.insert(m_songs.begin() + to, song);
  m_nCurrent = moved(m_nCurrent);
  m_nNext = hadNext ? moved(m_nNext) : GetCount();
  SetModifiedFlag(TRUE);
  return to;
}

// With three entries, 2 advances to 3, which means none, or wraps to 0 with repeat on. In an empty
// list m_nNext stays 0.
void CPlayListDoc::AdvanceNext() {
  if (m_nNext < GetCount()) ++m_nNext;
  if (m_bRepeat && m_nNext == GetCount()) m_nNext = 0;
}

BOOL CPlayListDoc::Playing() const {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

// A relative path is looked up beside the play list itself: for the list /sets/live.set,
// "sub\b.wrk" gives /sets/sub/b.wrk. The songs folder serves only when the list's own path has no
// slash, as before its first save.
std::string CPlayListDoc::FullPathOf(const CSong& song) const {
  std::string path = (LPCSTR)song.m_strPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (path.empty() || path[0] == '/' || drive) return path;
  std::string folder;
  const std::string self = (LPCSTR)GetPathName();
  const size_t slash = self.find_last_of('/');
  if (slash != std::string::npos) folder = self.substr(0, slash);
  else if (CAppShell* app = CAppShell::Get()) folder = (LPCSTR)app->m_pathSongs.GetFolder();
  if (folder.empty()) return path;
  return folder + "/" + path;
}

CTarvelinDoc* CPlayListDoc::FindOpenSong(int nIndex) const {
  const CSong* song = GetSong(nIndex);
  if (!song) return nullptr;
  const std::string path = FullPathOf(*song);
  for (CDocument* d : ::GetDocTemplate()->GetDocuments()) {
    auto* doc = dynamic_cast<CTarvelinDoc*>(d);
    // Documents without a path have not been saved and cannot match an entry.
    if (doc && !doc->GetPathName().IsEmpty() && SameFile((LPCSTR)doc->GetPathName(), path)) return doc;
  }
  return nullptr;
}

// Returns a reference to the stored function, so assigning to it replaces how songs are opened.
std::function<CDocument*(LPCSTR)>& CPlayListDoc::OpenSongFile() {
  static std::function<CDocument*(LPCSTR)> fn = [](LPCSTR path) { return ::GetDocTemplate()->OpenDocumentFile(path); };
  return fn;
}

std::function<BOOL()>& CPlayListDoc::AskAutoSend() {
  static std::function<BOOL()> fn = [] {
    return AfxMessageBox(AfxLoadResString(IDS_PLAYLIST_ASK_AUTOSEND).c_str(),
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  };
  return fn;
}

CTarvelinDoc* CPlayListDoc::OpenSong(int nIndex, BOOL bQuietly) {
  const CSong* song = GetSong(nIndex);
  if (!song) return nullptr;
  // A song that is already open is returned as it is, with its window and its bank answer left
  // alone.
  if (CTarvelinDoc* open = FindOpenSong(nIndex)) return open;
  const std::string path = FullPathOf(*song);
  // Opening a song can bring its window to the front, so unless bQuietly is set the earlier window
  // is remembered and activated again.
  CMDIChildWnd* active = bQuietly ? nullptr : GetActiveMDIChild();
  auto* doc = dynamic_cast<CTarvelinDoc*>(OpenSongFile()(path.c_str()));
  if (!doc) return nullptr;
  if (!bQuietly && active && active != GetActiveMDIChild()) ActivateMdiChild(active);
  // The list's songs never stop to ask about their banks: the list asks
  // once, for all of them.
  if (doc->m_nSysxAutoSendAnswer == 0) {
    // The answer is 0 until asked, then 1 for no or 2 for yes. The question waits for the first
    // song that has such banks; a song without them gets 1 and leaves the list's answer open.
    if (m_nAutoSendAnswer == 0 && SongHasAutoSendBanks(doc)) m_nAutoSendAnswer = AskAutoSend()() ? 2 : 1;
    doc->m_nSysxAutoSendAnswer = m_nAutoSendAnswer == 2 ? 2 : 1;
  }
  return doc;
}

void CPlayListDoc::CloseSong(int nIndex) {
  CTarvelinDoc* doc = FindOpenSong(nIndex);
  // A song with unsaved changes stays open, and so does the one that is playing.
  if (!doc || doc->IsModified()) return;
  CSeq* seq = doc->GetSeq();
  if (Playing() && seq == SeqGetPlaySong()) return;
  if (seq == SeqGetPlaySong()) SeqSetPendingPlaySong(nullptr);
  doc->OnCloseDocument();
}

void CPlayListDoc::PreloadNext() {
  SeqSetPendingPlaySong(nullptr);
  if (HasNext())
    if (CTarvelinDoc* doc = OpenSong(m_nNext, FALSE); doc && doc->GetSeq() != SeqGetPlaySong()) doc->GetSeq()->SetNow(0);
  UpdateAllViews(nullptr);
}

void CPlayListDoc::OnEnable() {
  m_bEnabled = !m_bEnabled;
  if (Playing()) {
    if (m_bEnabled) {
      // When the list is switched on during playback, the next song is counted from the current
      // entry.
      m_nNext = m_nCurrent;
      AdvanceNext();
      PreloadNext();
    } else {
      SeqSetPendingPlaySong(nullptr);
      // The song opened in advance is no longer needed, unless it is the current entry itself.
      if (HasNext() && m_nNext != m_nCurrent) CloseSong(m_nNext);
      m_nNext = GetCount();
    }
  }
  UpdateAllViews(nullptr);
}

void CPlayListDoc::OnNextSong() {
  // The order to stop and move on is given only if there is a song to go to.
  if (Playing() && m_bEnabled && HasNext()) SeqStopAndPlayPending();
}

void CPlayListDoc::OnRepeat() {
  m_bRepeat = !m_bRepeat;
  if (Playing()) {
    // Playback was on the last entry with nothing to follow, so repeat makes the first entry the
    // next one and opens it at once.
    if (m_bRepeat && !HasNext()) {
      m_nNext = 0;
      PreloadNext();
    } else if (!m_bRepeat && m_nNext == 0 && HasNext()) {
      SeqSetPendingPlaySong(nullptr);
      // In a list of one entry, song 0 is also the current one and stays open.
      if (m_nCurrent != 0) CloseSong(0);
      m_nNext = GetCount();
    }
  }
  UpdateAllViews(nullptr);
}

CPlayListDocTemplate::CPlayListDocTemplate(const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CBaseDocTemplate(IDR_PLAYLIST, RUNTIME_CLASS(CPlayListDoc), pFrameClass, pViewClass) {}

// Refuses while a song plays. Otherwise each open list may ask to be saved, and cancelling that
// gives up the opening and keeps the list.
CDocument* CPlayListDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
  if (CTarvelinDocTemplate::IsPlaying()()) return nullptr;
  while (!m_docList.empty()) {
    CDocument* d = m_docList.front();
    if (!d->SaveModified()) return nullptr;
    d->OnCloseDocument();
    // Takes the document off the list if closing it did not, since the loop ends only when the
    // list is empty.
    if (!m_docList.empty() && m_docList.front() == d) RemoveDocument(d);
  }
  return CBaseDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
}

// Compares the last four characters without regard to case; a null path gives FALSE.
BOOL IsPlayListPath(LPCSTR lpszPath) {
  const size_t n = lpszPath ? strlen(lpszPath) : 0;
  return n >= 4 && strcasecmp(lpszPath + n - 4, ".set") == 0;
}

CPlayListDocTemplate* GetPlayListTemplate() { return g_pTemplate; }

void SetPlayListTemplate(CPlayListDocTemplate* pTemplate) { g_pTemplate = pTemplate; }

CPlayListDoc* GetOpenPlayList() {
  if (!g_pTemplate || g_pTemplate->GetDocuments().empty()) return nullptr;
  return dynamic_cast<CPlayListDoc*>(g_pTemplate->GetDocuments().front());
}

void DestroyPlayListTemplate() {
  if (!g_pTemplate) return;
  // The documents close while their template still exists. The hook is cleared before the delete,
  // so it cannot lead to a template that is gone.
  g_pTemplate->CloseAllDocuments(TRUE);
  CTarvelinDocTemplate::OtherTemplateFor() = nullptr;
  delete g_pTemplate;
  g_pTemplate = nullptr;
}
