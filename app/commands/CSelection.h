// A selection over one song: its watchers, the base behaviour of every
// selection operation, and the time-map iterations, which only need the
// range.
#pragma once

#include <functional>

#include "CBaseSelection.h"
#include "CSet.h"
#include "IForEach.h"
#include "win32/Win32Types.h"

class CSeq;
class CStream;
class CDuperSwapper;
class CTrkEvtSelection;
class ISelectionAdviseSink;

class CSelection : public CBaseSelection {
 public:
  CSelection(CSeq* pSeq, ISongDocument* pDoc);
  ~CSelection() override;

  virtual LONG GetFrom() const { return 0; }
  virtual LONG GetThru() const { return 0; }
  virtual LONG GetFromSample() const { return 0; }
  virtual LONG GetThruSample() const { return 0; }
  virtual BOOL IsEventSelectionEmpty() const { return TRUE; }
  void SelectNone() override = 0;
  void SelectAll() override = 0;
  void SelectTrack(int nTrack, BOOL bSelect) override = 0;
  BOOL IsTrackSelected(int nTrack, BOOL bEventsOnly) override = 0;
  CSelection* CloneForSong(CSeq* pSeq) override = 0;
  virtual BOOL SupportsTracks() const { return FALSE; }
  virtual BOOL SupportsTimeRange() const { return TRUE; }
  virtual BOOL IsOneLinkedGroupSelected() { return FALSE; }
  void SetSampleRange(LONG nFrom, LONG nThru) override = 0;
  void SetFilterActive(BOOL bOn) override = 0;
  BOOL IsFilterActive() const override = 0;
  virtual void SelectByFilter() {}
  void SetTimeRange(LONG nFrom, LONG nThru) override = 0;
  virtual void SelectLinkedClips() {}
  virtual void ApplyEventFilter() {}
  virtual void SetSampleRangeAndSelect(LONG nFrom, LONG nThru);
  virtual void SetSong(CSeq* pSeq) { m_pSeq = pSeq; }
  virtual void RescaleTimes(int nOld, int nNew) {}
  virtual void UpdateRangeIfDirty() {}
  virtual BOOL IsAnythingSelected() { return FALSE; }
  virtual BOOL IsTrackSelected(int nTrack) { return FALSE; }
  virtual BOOL ForEachTrack(IForEachTrack* p) { return TRUE; }
  virtual BOOL HasSelectedEvents() const { return FALSE; }
  virtual BOOL IsStreamSelected(CStream* pClip) { return FALSE; }
  virtual BOOL ForEachStream(IForEachStream* p, BOOL bPerClip) { return TRUE; }
  virtual BOOL HasEventsToEdit() const { return FALSE; }
  virtual BOOL GetSelectedEventExtent(CStream* pClip, int nIndex, int nMode, LONG* pFrom, LONG* pThru) {
    return FALSE;
  }
  virtual BOOL ForEachEvent(IForEachEvent* p, BOOL bPerClip) { return TRUE; }
  virtual BOOL HasTempoInRange();
  virtual BOOL IsTempoSelected(int nIndex);
  virtual BOOL ForEachTempo(IForEachTempo* p);
  virtual BOOL HasMeterKeyInRange();
  virtual BOOL IsMeterKeySelected(int nIndex);
  virtual BOOL ForEachMeter(IForEachMeter* p);
  virtual BOOL HasMarkerInRange();
  virtual BOOL IsMarkerSelected(int nIndex);
  virtual BOOL ForEachMarker(IForEachMarker* p);
  virtual BOOL CreateUndoSnapshot(CDuperSwapper** ppSnapshot, CTrkEvtSelection** ppDup) = 0;
  virtual void ReplaceStream(CStream* pClip, CStream* pOther) {}
  virtual void OnStreamSwapped(CSelection* pShadow, CStream* pLive, CStream* pCopy, BOOL bFirst) = 0;
  virtual void SwapRange(CSelection* pOther) {}

  BOOL AddAdviseSink(ISelectionAdviseSink* pSink);
  BOOL RemoveAdviseSink(ISelectionAdviseSink* pSink);
  CSeq* GetSeq() const { return m_pSeq; }
  ISongDocument* GetDoc() const { return m_pDoc; }

  CSeq* m_pSeq;
  ISongDocument* m_pDoc;  // a shadow song's selection keeps the live song's document
  CSet<ISelectionAdviseSink*> m_sinks;
  BOOL m_bNotifying;

 protected:
  // The three time maps by number (0 tempo, 1 meter/key, 2 markers): entry
  // count, tick, and whether the tick lies in From..Thru.
  int EntryCount(int nMap) const;
  LONG EntryTick(int nMap, int nIndex) const;
  BOOL IsEntrySelected(int nMap, int nIndex) const;
  BOOL AnyEntryInRange(int nMap) const;
  BOOL ForEachEntry(int nMap, const std::function<int(int)>& fnVisit);
  // Tells every watcher that the selection goes (the most derived
  // destructor calls it while the selection is still whole).
  void NotifyDestroyed();
};
