// A laid-out fixture line for the staff tools, offscreen at timebase 120 in
// 4/4 and G major: a treble staff (track 0) with a lyric, a chord name, a
// hairpin and a note tied over the bar line; a piano pair split at middle C
// (track 1) with a pedal press; a five-line percussion staff (track 2); a
// six-string guitar with tablature (track 3). Points are worked out from the
// layout records, so that a case names a staff, a time and a pitch.
#pragma once

#include <vector>

#include "CDocCommandHooks.h"
#include "CPercussionMap.h"
#include "CStaffOptions.h"
#include "CStaffTool.h"
#include "CStaffPalette.h"
#include "CTrackTuning.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "StaffHitTest.h"
#include "StaffViewTestSupport.h"

namespace stafftoolstest {

using staffviewtest::StaffViewTest;

constexpr int kTreble = 0, kPiano = 1, kDrums = 2, kGuitar = 3;
constexpr int G4 = 67, B4 = 71, D5 = 74, C5 = 72, C3 = 48;

class StaffToolsTest : public StaffViewTest {
 protected:
  void SetUp() override {
    StaffViewTest::SetUp();
    ResetPercussionStepping();
    CMeterEntry e{1, 4, 2, 1, 0, 0, 0};
    m_seq->GetMeterKeyMap()->Reset(e);
    m_seq->SetTimebase(120);
    Track(kTreble)->m_nClef = CLEF_TREBLE;
    Note(kTreble, 0, B4, 120);
    Note(kTreble, 240, D5, 120);
    Note(kTreble, 360, G4, 240);  // tied over the bar line
    Text(kTreble, CEvent::Lyric, 0, "la");
    Text(kTreble, CEvent::Chord, 240, "G");
    CEvent pin;
    pin.Init(CEvent::Hairpin, 480);
    pin.SetNoteDuration(240);
    Add(kTreble, pin);
    Track(kPiano)->m_nClef = (LONGLONG)(((ULONGLONG)60 << 32) | (DWORD)(LONG)CLEF_AUTOMATIC);
    Note(kPiano, 0, C5, 480);
    Note(kPiano, 0, C3, 480);
    CEvent pedal;
    pedal.InitChannel(CEvent::Control, 64, 127);
    pedal.SetTime(480);
    Add(kPiano, pedal);
    Track(kDrums)->m_nClef = CLEF_PERC_FIVE_LINE;
    Note(kDrums, 0, 36, 120);
    CTrackTuning* tu = CTrackTuning::Create();
    tu->SetStringCount(6);
    const int open[6] = {64, 59, 55, 50, 45, 40};
    for (int s = 1; s <= 6; s++) tu->SetStringNote(s, open[s - 1]);
    tu->m_nFrets = 19;
    tu->m_bTablature = TRUE;
    Track(kGuitar)->SetTuning(tu);
    Track(kGuitar)->m_nClef = CLEF_TREBLE_8VB;
    CEvent g;
    g.Init(CEvent::Note, 0);
    g.SetKey(45 + 2);  // string 5, fret 2
    g.SetVelocity(90);
    g.SetNoteDuration(120);
    g.SetTabString(5);
    Add(kGuitar, g);
    m_view = Open({kTreble, kPiano, kDrums, kGuitar}, 1100, 1600);
    ASSERT_NE(nullptr, m_view);
    m_view->m_bSnapping = FALSE;
    m_nSavedPoints = m_view->m_nDisplayPointSize;
    m_savedDrop = CDocCommandHooks::Get().dragDropEvents;
    m_savedDelete = CDocCommandHooks::Get().deleteOnSelection;
  }
  void TearDown() override {
    // The point size is saved with the options every view starts from.
    if (m_view && m_nSavedPoints) m_view->SetPointSize(m_nSavedPoints);
    CDocCommandHooks::Get().dragDropEvents = m_savedDrop;
    CDocCommandHooks::Get().deleteOnSelection = m_savedDelete;
    for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU, VK_LBUTTON}) AfxSetAsyncKeyState(vk, false);
    if (CWnd::GetCapture()) ReleaseCapture();
    ClipCursor(nullptr);
    StaffViewTest::TearDown();
  }
  void Add(int nTrack, const CEvent& e) {
    CStream* c = Track(nTrack)->GetClip(0);
    c->AddEvent(e);
    c->SortEvents();
  }
  void Text(int nTrack, int nType, LONG t, const char* psz) {
    CEvent e;
    e.InitText(nType, psz);
    e.SetTime((DWORD)t);
    Add(nTrack, e);
  }
  CStream* Clip(int nTrack) { return Track(nTrack)->GetClip(0); }

  // --- places of the line
  int Header(int nTrack) const {
    for (int h = 0; h < m_view->m_nHeaders; h++)
      if (m_view->m_Headers[h].nTrack == nTrack) return h;
    return -1;
  }
  int FirstStaff(int nTrack) const { return m_view->m_Headers[Header(nTrack)].nFirstStaff; }
  int Record(LONG t) const {
    int r = 1;
    while (r < m_view->m_nMeasuresInLine && m_view->m_Measures[r + 1].lTick <= t) r++;
    return r;
  }
  // The client x of a time (the hit test's own conversion).
  int X(LONG t) const {
    const MeasureRecord& rec = m_view->m_Measures[Record(t)];
    const long long ppq = m_view->Options().m_nTimebase;
    return rec.x + m_view->NoteWidth() / 2 + (int)(((t - rec.lTick) * rec.scale + 2 * ppq) / (4 * ppq)) -
           m_view->ScreenXOrigin();
  }
  int StepOf(int nStaff, int nPitch) const {
    return CStaffLayout::PitchToStep(nPitch, m_view->m_Measures[1].nKey[nStaff], 0) & 0xFF;
  }
  int Y(int nStaff, int nStep) const { return m_view->StepY(m_view->m_Staves[nStaff], nStep) - m_view->m_nYOrigin; }
  CPoint At(int nStaff, LONG t, int nPitch) const { return CPoint(X(t), Y(nStaff, StepOf(nStaff, nPitch))); }
  // The middle of a band below or above a staff (client y).
  int LyricY(int s) const { return m_view->m_Staves[s].nInkBottom + 2 - m_view->m_nYOrigin; }
  int ExpressionY(int s) const {
    return m_view->m_Staves[s].nInkBottom + 2 * m_view->StaffSpace() + 2 - m_view->m_nYOrigin;
  }
  int ChordY(int s) const { return m_view->m_Staves[s].nInkTop - 2 * m_view->StaffSpace() - m_view->m_nYOrigin; }
  int PedalY(int s) const { return m_view->m_Staves[s].nInkBottom + m_view->StaffSpace() - m_view->m_nYOrigin; }

  int Hit(CPoint p, CStaffHit* h, BOOL bSearch = TRUE, BOOL bChromatic = FALSE, BOOL bSnap = FALSE) {
    return HitTestStaff(m_view, m_view->m_nFirstMeasure, p.x, p.y, h, bSearch, bChromatic, bSnap, FALSE);
  }

  // --- the mouse
  void Press(CPoint p, UINT flags = 0) {
    AfxSetAsyncKeyState(VK_LBUTTON, true);
    m_view->OnLButtonDown(flags | MK_LBUTTON, p);
  }
  void MoveTo(CPoint p, UINT flags = 0) { m_view->OnMouseMove(flags | MK_LBUTTON, p); }
  void Release(CPoint p, UINT flags = 0) {
    m_view->OnLButtonUp(flags, p);
    AfxSetAsyncKeyState(VK_LBUTTON, false);
  }
  void Click(CPoint p, UINT flags = 0) {
    Press(p, flags);
    Release(p, flags);
  }
  // The steps that can be undone.
  int Steps() { return m_doc->GetUndoHistory().GetPos(); }
  // The notes of a clip as (time, key, duration).
  struct NoteAt {
    LONG t;
    int key;
    int dur;
    bool operator==(const NoteAt& o) const { return t == o.t && key == o.key && dur == o.dur; }
  };
  std::vector<NoteAt> Notes(int nTrack) {
    std::vector<NoteAt> v;
    CStream* c = Clip(nTrack);
    for (int i = 0; i < c->GetEventCount(); ++i) {
      LONG t = 0;
      const CEvent* e = c->GetEventRef(i, &t);
      if (e->GetType() == CEvent::Note) v.push_back({t, e->GetKey(), e->GetNoteDuration()});
    }
    return v;
  }
  std::vector<std::pair<LONG, int>> Pedals(int nTrack) {
    std::vector<std::pair<LONG, int>> v;
    CStream* c = Clip(nTrack);
    for (int i = 0; i < c->GetEventCount(); ++i) {
      LONG t = 0;
      const CEvent* e = c->GetEventRef(i, &t);
      if (e->GetType() == CEvent::Control && e->GetCtrlNum() == 64) v.push_back({t, e->GetCtrlValue()});
    }
    return v;
  }
  int IndexOf(int nTrack, LONG t, int nKey) {
    CStream* c = Clip(nTrack);
    for (int i = 0; i < c->GetEventCount(); ++i) {
      LONG et = 0;
      const CEvent* e = c->GetEventRef(i, &et);
      if (e->GetType() == CEvent::Note && et == t && e->GetKey() == nKey) return i;
    }
    return -1;
  }
  // The line laid out and painted again after the test changed the song.
  void Relaid() {
    m_view->Relayout();
    m_view->Invalidate();
    AfxPumpMessages();
  }

  CStaffView* m_view = nullptr;
  int m_nSavedPoints = 0;
  std::function<BOOL(CTrkEvtSelection*, const CSet<int>*, LONG, int, int, UINT, int)> m_savedDrop;
  std::function<BOOL(CTrkEvtSelection*)> m_savedDelete;
};

}  // namespace stafftoolstest
