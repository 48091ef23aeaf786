// The dense line the staff benchmarks run over: a song of staves of eighth
// notes (a treble clef each, keys moving by fifths) over a full line of
// measures, laid out by a painter of the caller's at 26 points.
#pragma once

#include <cstdlib>

#include "Afx.h"
#include "CEvent.h"
#include "CMeterKeyMap.h"
#include "CSeq.h"
#include "CStaffDoc.h"
#include "CStaffToolHost.h"
#include "CStream.h"
#include "CTrack.h"
#include "win32/Win32Settings.h"

// A staff host whose client area is a rectangle of the caller's.
class CStaffBenchHost : public CStaffToolHost {
 public:
  CRect rect{0, 0, 100, 100};
  void GetPaintRect(CRect* p) const override { *p = rect; }
};

// The song's tracks, made in seq; null without the notation font.
inline CDict<int, CTrack*>* MakeStaffBenchSong(CSeq*& seq, CStaffDoc& doc, int staves, int measures) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  AfxEnsureApplication();
  if (!AfxSetNotationFontFile(FmFindDataFile("VNXNOTE.TTR").c_str())) return nullptr;
  seq = CSeq::Create();
  seq->SetTimebase(480);
  seq->GetMeterKeyMap()->Reset(CMeterEntry{1, 4, 2, 0, 0, 0, 0});
  doc.m_Options.SetTimebase(480);
  auto* tracks = new CDict<int, CTrack*>;
  for (int t = 0; t < staves; t++) {
    CTrack* track = CTrack::Create(seq, t);
    track->m_nClef = CLEF_TREBLE;
    CStream* clip = CStream::Create(track, 0, TRUE);
    for (int i = 0; i < (measures + 2) * 8; i++) {
      CEvent e;
      e.Init(CEvent::Note, (DWORD)(i * 240));
      e.SetKey(60 + (i * 5 + t) % 19);
      e.SetVelocity(100);
      e.SetNoteDuration(230);
      clip->AddEvent(e);
    }
    clip->SortEvents();
    tracks->SetAt(t, track);
  }
  return tracks;
}

// Lays the song's first line out, wide enough for all its measures; the
// line's width in pixels, 0 when the layout fails.
template <class Painter>
int LayOutStaffBenchLine(Painter& p, CSeq* seq, CStaffDoc& doc, CDict<int, CTrack*>* tracks) {
  p.AttachSong(seq, &doc);
  p.m_nFirstVisibleStaff = 0;
  if (!p.CreateFonts(nullptr, FALSE) || !p.BuildStaffList(tracks)) return 0;
  if (p.LayoutLine(STAFF_LAYOUT_ALL, 1, 1 << 20, nullptr) == STAFF_LAYOUT_FAILED) return 0;
  const MeasureRecord& last = p.m_Measures[p.m_nMeasuresInLine];
  return last.x + (int)(((long long)last.scale * last.Length32() + 16) >> 5);
}
