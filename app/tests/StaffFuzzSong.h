// A small song made from bytes for the staff engine's fuzz target and its
// property test: timebase, options, meters, keys, tracks (some split), notes,
// lyrics and pedal events; then every line of it laid out. Whatever the bytes,
// each voice must fill its measure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffLayout.h"
#include "CStream.h"
#include "CTrack.h"

namespace stafffuzz {

class CBytes {
 public:
  CBytes(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
  int Next() { return m_n ? (m_n--, *m_p++) : 0; }
  int Word() { return Next() | (Next() << 8); }
  bool More() const { return m_n > 0; }

 private:
  const uint8_t* m_p;
  size_t m_n;
};

class CQuietLayout : public CStaffLayout {
 protected:
  void ShowMessage(UINT) override {}
};

// The first fault found in the laid-out line, or "" when every voice of
// every staff of records 1 .. measures-in-line fills its measure.
inline std::string CheckLine(const CStaffLayout& l) {
  for (int r = 1; r <= l.m_nMeasuresInLine; r++) {
    const MeasureRecord& m = l.m_Measures[r];
    for (int s = 0; s < l.m_nStaves; s++) {
      if (!m.pVoices[s]) return "a staff without a voice";
      for (const VoiceNode* v = m.pVoices[s]; v; v = v->pNext) {
        int t = 0;
        for (const RhythmSlot* slot = v->pSlots; slot; slot = slot->pNext) {
          if (slot->nDuration <= 0 && m.Length32() > 0) return "an empty slot";
          t += slot->nScale == STAFF_SCALE_TRIPLET ? slot->nDuration * 2 : slot->nDuration * 3;
        }
        if (t != m.Length32() * 3)
          return "record " + std::to_string(r) + " staff " + std::to_string(s) + ": a voice of " +
                 std::to_string(t) + "/3 32nds in a measure of " + std::to_string(m.Length32());
      }
    }
  }
  return "";
}

// Builds the song and lays out every line; the first fault, or "".
inline std::string LayOutBytes(const uint8_t* data, size_t size) {
  CBytes b(data, size);
  static const int kTimebases[] = {96, 120, 192, 240, 480, 960};
  CSeq* seq = CSeq::Create();
  if (!seq) return "";
  const int tb = kTimebases[b.Next() % 6];
  seq->SetTimebase(tb);
  CStaffDoc doc(nullptr);
  CStaffOptions& o = doc.m_Options;
  o.SetTimebase(tb);
  int flags = b.Next();
  o.SetResolution(flags & 3);
  o.m_bDurationFill = (flags >> 2) & 1;
  o.m_bDurationTrim = (flags >> 3) & 1;
  o.m_bChanSeparateVoices = (flags >> 4) & 1;
  o.m_bShowPedalEvents = (flags >> 5) & 1;
  SetPreScanMeasures(1 + (flags >> 6) * 7);
  CMeterKeyMap* map = seq->GetMeterKeyMap();
  int nMeters = b.Next() % 4;
  for (int i = 0; i <= nMeters; i++) {
    int beats = 1 + b.Next() % 16, exp = b.Next() % 5, key = b.Next() % 15 - 7;
    // The staff view refuses meters longer than 16 quarter notes.
    while (beats * (32 >> exp) > 128) beats--;
    CMeterEntry e{i == 0 ? 1 : 2 + b.Next() % 20, beats, exp, key, 0, 0, 0};
    if (i == 0) map->Reset(e);
    else map->Insert(e);
  }
  const int nTracks = 1 + b.Next() % 3;
  auto* tracks = new CDict<int, CTrack*>;
  for (int n = 1; n <= nTracks; n++) {
    CTrack* t = CTrack::Create(seq, n);
    CStream::Create(t, 0, TRUE);
    int c = b.Next();
    if (c & 1) t->m_nClef = (LONGLONG)(((ULONGLONG)(40 + c % 40) << 32) | (DWORD)(LONG)CLEF_AUTOMATIC);
    else if (c & 2) t->m_nClef = (signed char)(c >> 2);
    t->m_nKeyPlus = b.Next() % 25 - 12;
    tracks->SetAt(n, t);
  }
  LONG time = 0;
  for (int i = 0; i < 600 && b.More(); i++) {
    int kind = b.Next();
    CStream* clip = seq->GetTrack(1 + kind % nTracks)->GetClip(0);
    time += (b.Next() * tb) / 64;
    CEvent e;
    if ((kind >> 4) == 1) {
      e.InitText(CEvent::Lyric, (b.Next() & 1) ? "la-" : "lu");
    } else if ((kind >> 4) == 2) {
      e.InitChannel(CEvent::Control, 64, b.Next() & 127);
    } else {
      e.Init(CEvent::Note, 0);
      e.SetKey(b.Next() & 127);
      e.SetVelocity(1 + (b.Next() & 127) % 127);
      e.SetNoteDuration((WORD)(1 + b.Word() % (8 * tb)));
      e.SetChannel(b.Next() % 3);
      e.SetEnharmonic(kind & 3);
    }
    e.SetTime((DWORD)time);
    clip->AddEvent(e);
  }
  std::string fault;
  {
    CQuietLayout layout;
    layout.AttachSong(seq, &doc);
    static const SHORT metrics[7][2] = {{12, 8}, {12, 16}, {12, 8}, {10, 20}, {24, 28}, {18, 8}, {20, 16}};
    layout.SetGlyphMetrics(metrics);
    if (layout.BuildStaffList(tracks)) {
      const int last = map->TicksToMeasure(time) + 2;
      for (int F = 1; F <= last && fault.empty();) {
        layout.m_lTimeLeft = map->MbtToTicks(F, 1, 0);
        WORD w = layout.LayoutLine(STAFF_LAYOUT_ALL, F, 1200, nullptr);
        if (w != STAFF_LAYOUT_ALL) {
          fault = "layout failed";
          break;
        }
        fault = CheckLine(layout);
        if (fault.empty() && layout.m_nHeaders > 0) {
          // One track again, as the view lays out after a change of one track.
          w = layout.LayoutLine(layout.m_Headers[0].nTrack, F, 1200, nullptr);
          if (w == STAFF_LAYOUT_FAILED) fault = "layout of one track failed";
          else fault = CheckLine(layout);
        }
        if (!fault.empty()) fault = "line at measure " + std::to_string(F) + ": " + fault;
        F += layout.m_nMeasuresInLine > 0 ? layout.m_nMeasuresInLine : 1;
      }
    }
    layout.FreeAllLayout();
  }
  CSeq::Destroy(seq);
  SetPreScanMeasures(16);
  return fault;
}

}  // namespace stafffuzz
