// A song document without windows for the script benchmark and the script
// fuzz target: it owns a song, a history and a selection holder. The song
// holds notes in clips of equal size, dealt to the tracks in turn; every
// track is selected over the given time range.
#pragma once

#include "CEvent.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "ISongDocument.h"

struct SelectedNotesLayout {
  int nTracks = 1;
  int nClipEvents = 8;
  int nEvents = 8;
  LONG nClipSpacing = 100000;  // ticks between a track's clips
  LONG nNoteSpacing = 120;     // ticks between the notes of a clip
  WORD wDuration = 60;
  LONG nSelectThru = 100000;
};

class CSelectedNotesDoc : public ISongDocument {
 public:
  explicit CSelectedNotesDoc(const SelectedNotesLayout& l) : m_pSeq(CSeq::Create()), m_holder(this) {
    for (int n = 0; n < l.nTracks; n++) CTrack::Create(m_pSeq, n);
    for (int made = 0, clip = 0; made < l.nEvents; clip++) {
      CStream* c = CStream::Create(m_pSeq->GetTrack(clip % l.nTracks), 0, TRUE);
      for (int i = 0; i < l.nClipEvents && made < l.nEvents; i++, made++) {
        CEvent e;
        e.Init(CEvent::Note, (DWORD)(clip / l.nTracks * l.nClipSpacing + i * l.nNoteSpacing));
        e.SetKey(60 + i % 8);
        e.SetVelocity(100);
        e.SetNoteDuration(l.wDuration);
        c->AddEvent(e);
      }
    }
    m_holder.Reset(m_pSeq);
    for (int n = 0; n < l.nTracks; n++) m_holder.GetSelection()->SelectTrack(n, TRUE);
    m_holder.GetSelection()->SetTimeRange(0, l.nSelectThru);
  }
  ~CSelectedNotesDoc() override {
    m_history.Clear();
    m_holder.Reset(nullptr);
    CSeq::Destroy(m_pSeq);
  }
  CSelectedNotesDoc(const CSelectedNotesDoc&) = delete;
  CSelectedNotesDoc& operator=(const CSelectedNotesDoc&) = delete;

  CSeq* GetSeq() override { return m_pSeq; }
  void NotifyViews(CView*, int nHint, LPARAM lParam) override { m_holder.OnDocHint(nHint, lParam); }
  CUndoHistory& GetUndoHistory() override { return m_history; }
  CSelectionHolder& GetSelectionHolder() override { return m_holder; }

  CSeq* m_pSeq;
  CUndoHistory m_history;
  CSelectionHolder m_holder;
};
