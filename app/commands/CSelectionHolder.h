// The document's holder of its current selection. It sees every hint of the
// document before the views and keeps the selection in step with track
// removal, shifting, renumbering and time-base changes, and it announces
// range changes with hint 12, carrying the previous and the current range.
#pragma once

#include "CSet.h"
#include "win32/Win32Types.h"

class CSeq;
class CView;
class ISongDocument;
class CTrkEvtSelection;

// The tracks that count as selected and From..Thru in ticks.
struct CSelRange {
  CSet<int> tracks;
  LONG nFrom = 0;
  LONG nThru = 0;
};

class CSelectionHolder {
 public:
  explicit CSelectionHolder(ISongDocument* pDoc);
  ~CSelectionHolder();
  CSelectionHolder(const CSelectionHolder&) = delete;
  CSelectionHolder& operator=(const CSelectionHolder&) = delete;

  // A new empty selection over the song (the document's contents changed).
  void Reset(CSeq* pSeq);
  CTrkEvtSelection* GetSelection() const { return m_pSel; }
  // The document's hints, before the views see them.
  void OnDocHint(int nHint, LPARAM lParam);
  // The current range becomes the previous one, the current one is read
  // from the selection, and hint 12 goes to every view but the sender.
  void NotifyRangeChanged(CView* pSender);

  const CSelRange& GetPrevious() const { return m_ranges[0]; }
  const CSelRange& GetCurrent() const { return m_ranges[1]; }

 private:
  ISongDocument* m_pDoc;
  CTrkEvtSelection* m_pSel;  // owned
  CSelRange m_ranges[2];     // previous, current
};
