// Songs built in a test or a benchmark and laid out by the staff engine
// without a window, with a fixed glyph metric (note width 12, staff space 8)
// unless the fonts are created; and a text dump of the layout records.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffLayout.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrackTuning.h"

namespace stafftest {

// The engine with its hooks recorded.
class CTestLayout : public CStaffLayout {
 public:
  std::vector<UINT> messages;
  int closes = 0;
  void CloseFrame() override { closes++; }
  void ShowMessage(UINT id) override { messages.push_back(id); }
  using CStaffLayout::m_bClosing;
};

// A note width of 12 and a staff space of 8; the other glyphs in proportion.
inline const SHORT kFakeMetrics[7][2] = {{12, 8}, {12, 16}, {12, 8}, {10, 20}, {24, 28}, {18, 8}, {20, 16}};

// A song and the layout (or a painter, which derives from it) that shows it.
template <class TLayout>
class StaffSongOf {
 public:
  explicit StaffSongOf(int nTimebase = 480) : seq(CSeq::Create()), doc(nullptr) {
    seq->SetTimebase(nTimebase);
    doc.m_Options.SetTimebase(nTimebase);
    doc.m_Options.SetResolution(2);
    doc.m_Options.m_bDurationFill = 1;
    doc.m_Options.m_bDurationTrim = 1;
    doc.m_Options.m_bChanSeparateVoices = 1;
    for (int i = 0; i < CStaffOptions::FONT_DESC_COUNT; i++) doc.m_Options.SetFontDefaults(i);
    layout.AttachSong(seq, &doc);
    layout.SetGlyphMetrics(kFakeMetrics);
  }
  ~StaffSongOf() {
    layout.FreeAllLayout();
    CSeq::Destroy(seq);
  }
  StaffSongOf(const StaffSongOf&) = delete;
  StaffSongOf& operator=(const StaffSongOf&) = delete;

  int PPQ() const { return seq->m_nTimebase; }
  // The meter (and key) from a measure on.
  bool Meter(int nMeasure, int nBeats, int nBeatExp, int nKey = 0) {
    CMeterEntry e{nMeasure, nBeats, nBeatExp, nKey, 0, 0, 0};
    CMeterKeyMap* map = seq->GetMeterKeyMap();
    return nMeasure == 1 ? map->Reset(e) : map->Insert(e);
  }
  CTrack* Track(int n) {
    CTrack* t = seq->GetTrack(n);
    if (!t) {
      t = CTrack::Create(seq, n);
      CStream::Create(t, 0, TRUE);
    }
    return t;
  }
  CStream* Clip(int n) { return Track(n)->GetClip(0); }
  LONG Tick(int nMeasure, int nBeat = 1, int nTick = 0) const {
    return seq->GetMeterKeyMap()->MbtToTicks(nMeasure, nBeat, nTick);
  }
  void Note(int nTrack, LONG t, int nPitch, int nDur, int nChannel = 0, int nVel = 100, int nSpelling = 0) {
    CEvent e;
    e.Init(CEvent::Note, (DWORD)t);
    e.SetChannel(nChannel);
    e.SetKey(nPitch);
    e.SetVelocity(nVel);
    e.SetNoteDuration((WORD)nDur);
    e.SetEnharmonic(nSpelling);
    Clip(nTrack)->AddEvent(e);
  }
  void Text(int nTrack, int nType, LONG t, const char* psz) {
    CEvent e;
    e.InitText(nType, psz);
    e.SetTime((DWORD)t);
    Clip(nTrack)->AddEvent(e);
  }
  // Shows the tracks (in number order) and lays out from the measure.
  WORD Show(std::vector<int> tracks, int nFirst = 1, int nWidth = 100000) {
    auto* d = new CDict<int, CTrack*>;
    for (int n : tracks) {
      // The notes were added in any order; a clip keeps its events by time.
      for (int c = 0; c < Track(n)->GetClipCount(); c++) Track(n)->GetClip(c)->SortEvents();
      d->SetAt(n, Track(n));
    }
    if (!layout.BuildStaffList(d)) return STAFF_LAYOUT_FAILED;
    layout.m_lTimeLeft = Tick(nFirst);
    return layout.LayoutLine(STAFF_LAYOUT_ALL, nFirst, nWidth, nullptr);
  }

  CSeq* seq;
  CStaffDoc doc;
  TLayout layout;
};
using StaffSong = StaffSongOf<CTestLayout>;

// One staff of one record: voices separated by " | ", slots by blanks; a
// slot is "r" (rest) or "n" (chord) with its duration, "t" before it for a
// triplet, and for a chord its steps in brackets, each with "b" "#" "x" "\""
// or "n" when its accidental is printed, "~" when tied forward, "^" when
// tied back; a shared rest ends in "=".
inline std::string DumpStaff(const CStaffLayout& l, int r, int s) {
  std::string out;
  for (const VoiceNode* v = l.m_Measures[r].pVoices[s]; v; v = v->pNext) {
    if (!out.empty()) out += " | ";
    bool first = true;
    for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
      if (!first) out += ' ';
      first = false;
      if (slot->nScale == STAFF_SCALE_TRIPLET) out += 't';
      out += slot->pNotes ? 'n' : 'r';
      out += std::to_string(slot->nDuration);
      if (slot->pNotes) {
        out += '[';
        for (const NoteNode* n = slot->pNotes; n; n = n->pNext) {
          if (n != slot->pNotes) out += ',';
          out += std::to_string(n->nStep);
          if (!(n->nAccidental & ACC_HIDDEN)) {
            char c = (char)n->nAccidental;
            out += c == ' ' ? 'n' : c;
          }
          if (n->nFlags & NOTE_TIE_BACK) out += '^';
          if (n->nFlags & NOTE_TIE_FORWARD) out += '~';
        }
        out += ']';
      }
      if (slot->pSharedRest) out += '=';
    }
  }
  return out;
}

}  // namespace stafftest
