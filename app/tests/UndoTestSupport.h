// A song document for the command and undo tests: it owns a song, a
// history and a selection holder, and records every hint it is asked to
// send, as a view would see it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CCommand.h"
#include "CEvent.h"
#include "CMemFile.h"
#include "CSelectionHolder.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTempoMap.h"
#include "CTrack.h"
#include "CTrkEvtSelection.h"
#include "CUndoHistory.h"
#include "DocHints.h"
#include "IForEach.h"
#include "ISongDocument.h"

namespace undotest {

struct Hint {
  CView* pSender;
  int nHint;
  LPARAM lParam;
};

class CTestDoc : public ISongDocument {
 public:
  // A song given is the caller's; one made here is the document's.
  explicit CTestDoc(CSeq* pSeq = nullptr)
      : m_pSeq(pSeq ? pSeq : CSeq::Create()), m_bOwnsSeq(pSeq == nullptr), m_holder(this) {
    m_holder.Reset(m_pSeq);
  }
  ~CTestDoc() override {
    m_history.Clear();
    m_holder.Reset(nullptr);
    if (m_bOwnsSeq) CSeq::Destroy(m_pSeq);
  }
  CSeq* GetSeq() override { return m_pSeq; }
  void NotifyViews(CView* pSender, int nHint, LPARAM lParam) override {
    m_holder.OnDocHint(nHint, lParam);
    if (nHint == HINT_SELECTION_RANGE) {
      const CSelRange* r = reinterpret_cast<const CSelRange*>(lParam);
      m_lastRange[0] = {r[0].nFrom, r[0].nThru};
      m_lastRange[1] = {r[1].nFrom, r[1].nThru};
    }
    m_hints.push_back({pSender, nHint, lParam});
  }
  CUndoHistory& GetUndoHistory() override { return m_history; }
  CSelectionHolder& GetSelectionHolder() override { return m_holder; }

  // The hints as "code:param" texts (pointers as "p"), in order.
  std::vector<std::string> HintTexts() const {
    std::vector<std::string> out;
    for (const Hint& h : m_hints) {
      bool ptr = h.nHint == HINT_SELECTION_RANGE || h.nHint == HINT_CLIP_REMOVED || h.nHint == HINT_TRACKS_RENUMBERED;
      out.push_back(std::to_string(h.nHint) + ":" + (ptr ? std::string("p") : std::to_string((long)h.lParam)));
    }
    return out;
  }
  void ClearHints() { m_hints.clear(); }

  CSeq* m_pSeq;
  bool m_bOwnsSeq;
  CUndoHistory m_history;
  CSelectionHolder m_holder;
  std::vector<Hint> m_hints;
  struct {
    LONG nFrom, nThru;
  } m_lastRange[2] = {};
};

inline CEvent Note(LONG t, int key, int vel = 100, WORD dur = 60, int ch = 0) {
  CEvent e;
  e.Init(CEvent::Note | ch, (DWORD)t);
  e.SetKey(key);
  e.SetVelocity(vel);
  e.SetNoteDuration(dur);
  return e;
}

inline CEvent Ctrl(LONG t, int num, int val, int ch = 0) {
  CEvent e;
  e.InitChannel(CEvent::Control | ch, num, val);
  e.SetTime((DWORD)t);
  return e;
}

inline void AddEvent(CStream* c, const CEvent& e) { c->InsertEvent(c->FindFirstAfter((LONG)e.GetTime()), e); }

// A track with one clip of notes at the given times (keys 60, 61, ...).
inline CStream* AddClip(CSeq* s, int nTrack, std::vector<LONG> times, LONG nStart = 0) {
  CTrack* t = s->GetTrack(nTrack);
  if (!t) t = CTrack::Create(s, nTrack);
  CStream* c = CStream::Create(t, 0, TRUE);
  c->SetStartTime(nStart);
  int k = 60;
  for (LONG tm : times) AddEvent(c, Note(tm, k++));
  return c;
}

// The native file's bytes of a song.
inline std::string Bytes(CSeq* s) {
  CMemFile f;
  s->Save(f);
  return std::string(reinterpret_cast<const char*>(f.GetBufferPtr()), (size_t)f.GetLength());
}

inline std::vector<int> Keys(CStream* c) {
  std::vector<int> k;
  for (int i = 0; i < c->GetEventCount(); i++) k.push_back(c->GetEventRef(i)->GetKey());
  return k;
}

// Transposes every selected note by an amount, through the selection.
class CTransposeCmd : public CCommand, public IForEachEvent {
 public:
  enum { Id = 32900 };
  int m_nAmount = 2;
  BOOL m_bFailBody = FALSE;
  BOOL m_bFailPrepare = FALSE;
  BOOL m_bDupeTempo = FALSE;
  UINT GetCommandId() override { return Id; }
  BOOL Prepare(CTrkEvtSelection*, CDuperSwapper*) override { return !m_bFailPrepare; }
  BOOL Body(CTrkEvtSelection* pSel) override {
    if (!pSel->ForEachEvent(this, FALSE)) return FALSE;
    return !m_bFailBody;
  }
  int OnEvent(CTrkEvtSelection*, CStream* pClip, int nIndex) override {
    CEvent e;
    pClip->GetEvent(e, nIndex);
    if (e.GetType() != CEvent::Note) return FOREACH_NEXT;
    e.SetKey(e.GetKey() + m_nAmount);
    pClip->SetEvent(nIndex, e);
    m_nOffered++;
    return FOREACH_CHANGED;
  }
  int m_nOffered = 0;
};

// The menu texts the tests' main window would show.
inline BOOL TestMenuText(UINT nId, std::string& out) {
  if (nId == CTransposeCmd::Id) {
    out = "&Transpose...\tCtrl+T";
    return TRUE;
  }
  return FALSE;
}

}  // namespace undotest
