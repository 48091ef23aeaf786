/*
 * Turns a track's lyric events into one editable text and turns an edited text back into events.
 * Reading pairs notes with lyrics and joins the syllables, recording the character range of each;
 * writing cuts the text at blanks and hyphens and lays the pieces on the notes of a copy of the
 * track, which an undo step then commits. Both directions use the same minimum gap between notes,
 * so syllables land on the notes they were read from.
 */
#include "LyricsText.h"

#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "CUndoDupeAndSwap.h"
#include "CodePage.h"

namespace {
constexpr char kPlaceholder[] = "-";

BOOL IsLead(BOOL bDbcs, char c) { return bDbcs && IsDBCSLeadByteEx(CP_932, (BYTE)c); }

// The notes of a track in time order over all its clips.
class CNoteCursor {
 public:
  explicit CNoteCursor(CTrack* pTrack) {
    m_tracks.Add(pTrack->m_nNumber, pTrack);
    m_pIter = new CTrackEventIter(m_tracks);
  }
  // The iterator was built from m_tracks and goes first; the dictionary is destroyed only after
  // this body has run.
  ~CNoteCursor() { delete m_pIter; }
  CNoteCursor(const CNoteCursor&) = delete;
  CNoteCursor& operator=(const CNoteCursor&) = delete;

  // The first note at or after a tick: its tick and clip; FALSE when none.
  // The merged table is rebuilt first, since insertions shift positions.
  BOOL FirstNoteFrom(LONG t, LONG* pTick, CStream** ppClip) {
    for (int p = m_pIter->Reset(t); p < m_pIter->m_nTotal; ++p) {
      LONG at = 0;
      const CEvent* e = m_pIter->GetEventRef(p, &at);
      if (!e || e->GetType() != CEvent::Note || at < t) continue;
      int index = 0;
      m_pIter->GetAt(p, ppClip, &index);
      *pTick = at;
      return TRUE;
    }
    return FALSE;
  }
  CTrackEventIter& Iter() { return *m_pIter; }

 private:
  CDict<int, CTrack*> m_tracks;
  CTrackEventIter* m_pIter;
};
}  // namespace

// Adding 8 rounds to the nearest tick: a timebase of 120 gives 128 / 16 = 8, and 480 gives 488 /
// 16 = 30.
LONG LyricsMinimumGap(int nTimebase) { return (nTimebase + 8) / 16; }

std::vector<LyricsSyllableIn> ReadLyricSyllables(CTrack* pTrack) {
  std::vector<LyricsSyllableIn> out;
  if (!pTrack) return out;
  const LONG gap = LyricsMinimumGap(pTrack->m_pSeq ? pTrack->m_pSeq->m_nTimebase : 120);
  CNoteCursor cursor(pTrack);
  CTrackEventIter& it = cursor.Iter();
  int p = it.Reset(0);
  BOOL first = TRUE;
  LONG lastTick = 0;
  // Each pass yields one syllable, and p carries on from pass to pass. It ends when a walk finds
  // neither a note nor a lyric.
  for (;;) {
    BOOL haveNote = FALSE, haveLyric = FALSE;
    LONG noteTick = 0;
    LyricsSyllableIn s{0, ""};
    // A walk ends after the element it used or on one it leaves for the
    // next walk.
    for (; p < it.m_nTotal; ++p) {
      LONG t = 0;
      const CEvent* e = it.GetEventRef(p, &t);
      if (!e) continue;
      if (e->GetType() == CEvent::Lyric) {
        // A lyric belongs to the pending note only within the gap. With a gap of 8 and a note at
        // 0, a lyric at 4 is taken, while one at 8 leaves p where it is: the note becomes "-" and
        // the next walk starts with the lyric.
        if (!haveNote || t - noteTick < gap) {
          const char* text = e->GetText();
          s = {t, text ? text : ""};
          haveLyric = TRUE;
          ++p;
        }
        break;
      }
      if (e->GetType() != CEvent::Note) continue;
      if (!haveNote) {
        // Further notes of a chord already served are skipped here. The flag is needed because
        // lastTick starts at 0, which would otherwise swallow a first note lying closer than the
        // gap to the start.
        if (first || t - lastTick >= gap) {
          haveNote = TRUE;
          noteTick = t;
        }
      } else if (t - noteTick >= gap) {
        break;
      }
    }
    if (!haveLyric && !haveNote) break;
    if (!haveLyric) s = {noteTick, kPlaceholder};
    first = FALSE;
    lastTick = s.nTick;
    out.push_back(std::move(s));
  }
  return out;
}

void BuildLyricsText(const std::vector<LyricsSyllableIn>& syllables, BOOL bJapanese, BOOL bDbcs, std::string* pText,
                     std::vector<LyricSyllable>* pTable) {
  std::string& out = *pText;
  out.clear();
  if (pTable) pTable->clear();
  BOOL hyphen = FALSE;
  BOOL firstSyllable = TRUE;
  for (const LyricsSyllableIn& s : syllables) {
    size_t b = s.strText.find_first_not_of(' ');
    const std::string text = b == std::string::npos ? std::string() : s.strText.substr(b);
    const BOOL placeholder = text == kPlaceholder;
    if (!firstSyllable && !hyphen && !out.empty() && out.back() != '\n') {
      const char before = out.back();
      out += ' ';
      if (!bJapanese && (before == '!' || before == '.' || before == ':' || before == '?')) out += ' ';
    }
    firstSyllable = FALSE;
    // A placeholder leaves the flag alone, so a word held over a note without a lyric stays
    // joined: "Hel-", "-", "lo" gives "Hel--lo", which splits into the same three syllables again.
    if (!placeholder) hyphen = !text.empty() && text.back() == '-';
    const int start = (int)out.size();
    int end = start;
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\r') continue;
      if (c == '\n') {
        out += "\r\n";
        continue;
      }
      if (c == ' ') {
        const char next = i + 1 < text.size() ? text[i + 1] : 0;
        // Blanks at the end, before a line break or before another blank are dropped, since the
        // separator is added by the next syllable.
        if (next == 0 || next == '\r' || next == '\n' || next == ' ') continue;
      }
      if (IsLead(bDbcs, c) && i + 1 < text.size()) {
        out += c;
        out += text[++i];
      } else {
        out += c;
      }
      // Line breaks skip this step, so "la\n" at the start of the text gives "la\r\n" but the
      // range [0, 2).
      end = (int)out.size();
    }
    if (end > start && pTable) pTable->push_back({s.nTick, start, end});
  }
}

// Cuts at blanks, hyphens and line feeds; "Hel-lo world\r\n" gives "Hel-", "lo" and "world\n". A
// hyphen with nothing before it becomes a lone "-", and repeated blanks add nothing.
std::vector<std::string> SplitLyricsText(const char* pszText, BOOL bJapanese, BOOL bDbcs) {
  std::vector<std::string> out;
  std::string cur;
  auto end = [&](const char* tail) {
    cur += tail;
    out.push_back(cur);
    cur.clear();
  };
  for (const char* p = pszText ? pszText : ""; *p; ++p) {
    const char c = *p;
    if (c == ' ') {
      if (!cur.empty()) end("");
    } else if (c == '-') {
      end("-");
    } else if (c == '\t' && bJapanese) {
      end("-");
    } else if (c == '\n') {
      // Further line feeds are added to the syllable before them; those ahead of the first
      // syllable are dropped.
      if (!cur.empty()) end("\n");
      else if (!out.empty()) out.back() += '\n';
    } else if (c == '\r') {
    } else if (IsLead(bDbcs, c) && p[1]) {
      cur += c;
      cur += *++p;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

int WriteLyricSyllables(CTarvelinDoc* pDoc, CTrack* pTrack, const std::vector<std::string>& syllables,
                        int nUndoNameId) {
  if (!pDoc || !pTrack) return 1;
  CSeq* seq = pDoc->GetSeq();
  BOOL linked = FALSE;
  for (int i = 0; i < pTrack->GetClipCount(); ++i)
    if (pTrack->GetClip(i)->HasLinkedClipInSong()) linked = TRUE;
  CTrack* copy = nullptr;
  // All edits below go to the copy. Until Commit succeeds, each failure path has to delete the
  // snapshot.
  CUndoDupeAndSwap* snap = CUndoDupeAndSwap::CreateForStream(nUndoNameId, pDoc->GetSelection(), pTrack, &copy);
  if (!snap || !copy) {
    delete snap;
    return 1;
  }
  CPlaybackSuspend suspend(seq);
  BOOL ok = TRUE;
  // A track without a clip, or one sharing storage with another clip of
  // the song, gets a clip of its own for the lyrics; the shared storage of
  // the others is separated before their lyrics go, so the other clips of
  // the link keep theirs.
  CStream* made = nullptr;
  if (copy->GetClipCount() == 0 || linked) {
    made = CStream::Create(copy, 0, TRUE);
    ok = made && snap->m_pSwapper->AddCreatedStream(made);
  }
  for (int c = 0; ok && c < copy->GetClipCount(); ++c) {
    CStream* clip = copy->GetClip(c);
    if (clip != made && clip->HasLinkedClipInSong() && !clip->Unlink()) ok = FALSE;
  }
  // The index moves on only when the clip stays, because destroying one shifts the next into its
  // place. The event loop inside works the same way.
  for (int c = 0; ok && c < copy->GetClipCount();) {
    CStream* clip = copy->GetClip(c);
    BOOL had = clip->GetEventCount() > 0;
    for (int i = 0; ok && i < clip->GetEventCount();) {
      if (clip->GetEventRef(i)->GetType() == CEvent::Lyric) ok = clip->RemoveEvents(i, 1);
      else ++i;
    }
    // Only a clip emptied by this removal goes, and the last remaining clip is kept so that the
    // syllables have somewhere to be stored.
    if (ok && had && clip != made && clip->GetEventCount() == 0 && copy->GetClipCount() > 1) {
      snap->m_pSwapper->ForgetStream(clip);
      CStream::Destroy(clip);
      continue;
    }
    ++c;
  }
  const LONG gap = LyricsMinimumGap(seq->m_nTimebase);
  const LONG quarter = seq->m_nTimebase > 0 ? seq->m_nTimebase : 120;
  LONG t = 0;
  BOOL notesLeft = TRUE;
  CNoteCursor cursor(copy);
  for (size_t i = 0; ok && i < syllables.size(); ++i) {
    CStream* noteClip = nullptr;
    LONG at = 0;
    // Later syllables search from one gap past the previous one: at timebase 120, with notes at 0,
    // 5 and 120, the second syllable looks from 8 and lands on 120. Once the notes run out, the
    // rest follow a quarter apart.
    if (notesLeft && cursor.FirstNoteFrom(i == 0 ? 0 : t + gap, &at, &noteClip)) {
      t = at;
    } else {
      notesLeft = FALSE;
      noteClip = nullptr;
      if (i > 0) t += quarter;
    }
    if (t > CEvent::MaxTime) t = CEvent::MaxTime;
    // The placeholder has already used up its note by now, so it moves t on without storing an
    // event.
    if (syllables[i] == kPlaceholder) continue;
    // The clip made for the lyrics comes first, then the note's own clip, then one covering the
    // tick, and finally the last clip.
    CStream* clip = made ? made : noteClip ? noteClip : copy->FindClipAt(t);
    if (!clip && copy->GetClipCount() > 0) clip = copy->GetClip(copy->GetClipCount() - 1);
    if (!clip) {
      ok = FALSE;
      break;
    }
    CEvent e;
    e.InitText(CEvent::Lyric, syllables[i].c_str());
    e.SetTime((DWORD)t);
    if (!e.GetText() || !clip->InsertEvent(clip->FindFirstAtOrAfter(t), e)) ok = FALSE;
  }
  if (!ok || !snap->Commit()) {
    delete snap;
    return 1;
  }
  return 0;
}

std::string WithoutLyricHyphens(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // "Hel- lo" becomes "Hello", and "la - la" becomes "la la" because the blank before the hyphen
    // stays.
    if (text[i] == '-') {
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}
