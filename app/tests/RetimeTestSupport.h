// Helpers of the tests of the commands that re-time and clean up a song
// (Tempo Change, Fit to Time, Fit Improvisation, Deglitch, Interpolate): a
// song's tempo map as pairs, a command filed as the menu files it, and undo
// and redo giving the song's bytes back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CCommand.h"
#include "CTempoMap.h"
#include "UndoTestSupport.h"

namespace retimetest {

using Tempos = std::vector<std::pair<LONG, DWORD>>;

inline Tempos TempoList(CSeq* s) {
  Tempos out;
  const CTempoMap* m = s->GetTempoMap();
  for (int i = 0; i < m->GetCount(); i++) out.push_back({m->GetEntry(i)->nTick, m->GetEntry(i)->nTempo});
  return out;
}

inline void SetTempos(CSeq* s, const Tempos& tempos) {
  CTempoMap* m = s->GetTempoMap();
  ASSERT_TRUE(m->SetCount((int)tempos.size()));
  for (int i = 0; i < (int)tempos.size(); i++)
    ASSERT_TRUE(m->SetEntry(i, CTempoEntry{tempos[(size_t)i].first, tempos[(size_t)i].second, 0}, FALSE));
  m->RecalcElapsed(0);
}

// Do on the document's selection; a done command goes to the history.
inline BOOL Run(undotest::CTestDoc& doc, CCommand* cmd) {
  const BOOL ok = cmd->Do(doc.GetSelection());
  if (ok && cmd->CanUndo()) {
    doc.m_history.Add(cmd);
    return TRUE;
  }
  delete cmd;
  return ok;
}

// Undo gives back the bytes before, redo the bytes after.
inline void ExpectUndoRedo(undotest::CTestDoc& doc, const std::string& before) {
  const std::string after = undotest::Bytes(doc.m_pSeq);
  ASSERT_TRUE(doc.m_history.Undo());
  EXPECT_EQ(undotest::Bytes(doc.m_pSeq), before);
  ASSERT_TRUE(doc.m_history.Redo());
  EXPECT_EQ(undotest::Bytes(doc.m_pSeq), after);
}

inline void SelectRange(undotest::CTestDoc& doc, std::vector<int> tracks, LONG from, LONG thru) {
  CTrkEvtSelection* sel = doc.GetSelection();
  sel->SelectNone();
  for (int t : tracks) sel->SelectTrack(t, TRUE);
  sel->SetTimeRange(from, thru);
}

// A clip of the events on a track (made when missing).
inline CStream* ClipOf(CSeq* s, int nTrack, const std::vector<CEvent>& events) {
  CTrack* t = s->GetTrack(nTrack) ? s->GetTrack(nTrack) : CTrack::Create(s, nTrack);
  CStream* c = CStream::Create(t, 0, TRUE);
  for (const CEvent& e : events) undotest::AddEvent(c, e);
  return c;
}

}  // namespace retimetest
