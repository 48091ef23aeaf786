// A song document's selection: the tracks selected as a whole, the selected
// events of each clip (index ranges per clip, CEvtSel) and the time range
// From..Thru in ticks (both ends inclusive) and in samples (Thru exclusive).
// The selection keeps itself valid while the song changes: records follow
// their clips' edits, a destroyed clip's record goes, and the holder applies
// track renumbering, shifting and time-base changes. Commands run on it, and
// it duplicates what it covers for a command's snapshot.
#pragma once

#include <functional>

#include "CDict.h"
#include "CSelection.h"
#include "CStream.h"

class CEvtSel;
class CRangeSet;
class CTrack;

class CTrkEvtSelection : public CSelection, public IStreamAdviseSink {
 public:
  CTrkEvtSelection(CSeq* pSeq, ISongDocument* pDoc);
  ~CTrkEvtSelection() override;

  LONG GetFrom() const override { return m_nFrom; }
  LONG GetThru() const override { return m_nThru; }
  LONG GetFromSample() const override { return m_nFromSample; }
  LONG GetThruSample() const override { return m_nThruSample; }
  BOOL IsEventSelectionEmpty() const override;
  void SelectNone() override;
  void SelectAll() override;
  void SelectTrack(int nTrack, BOOL bSelect) override;
  BOOL IsTrackSelected(int nTrack, BOOL bEventsOnly) override;
  CSelection* CloneForSong(CSeq* pSeq) override;
  BOOL SupportsTracks() const override { return TRUE; }
  BOOL SupportsTimeRange() const override { return TRUE; }
  BOOL IsOneLinkedGroupSelected() override;
  void SetSampleRange(LONG nFrom, LONG nThru) override;
  void SetFilterActive(BOOL bOn) override;
  BOOL IsFilterActive() const override;
  void SelectByFilter() override;
  void SetTimeRange(LONG nFrom, LONG nThru) override;
  void SelectLinkedClips() override;
  void ApplyEventFilter() override;
  void SetSampleRangeAndSelect(LONG nFrom, LONG nThru) override;
  void SetSong(CSeq*) override {}
  void RescaleTimes(int nOld, int nNew) override;
  void UpdateRangeIfDirty() override;
  BOOL IsAnythingSelected() override;
  BOOL IsTrackSelected(int nTrack) override;
  BOOL ForEachTrack(IForEachTrack* p) override;
  BOOL HasSelectedEvents() const override { return !IsEventSelectionEmpty(); }
  BOOL IsStreamSelected(CStream* pClip) override;
  BOOL ForEachStream(IForEachStream* p, BOOL bPerClip) override;
  BOOL HasEventsToEdit() const override { return HasSelectedEvents(); }
  BOOL GetSelectedEventExtent(CStream* pClip, int nIndex, int nMode, LONG* pFrom, LONG* pThru) override;
  BOOL ForEachEvent(IForEachEvent* p, BOOL bPerClip) override;
  BOOL CreateUndoSnapshot(CDuperSwapper** ppSnapshot, CTrkEvtSelection** ppDup) override;
  void ReplaceStream(CStream* pClip, CStream* pOther) override;
  void OnStreamSwapped(CSelection* pShadow, CStream* pLive, CStream* pCopy, BOOL bFirst) override;
  void SwapRange(CSelection* pOther) override;

  void OnStreamDestroyed(CStream* pClip) override;

  // The tracks a view names become the track selection, with every event
  // of their clips selected and every other record cleared; the range stays.
  void SelectTrackEvents(const CSet<int>& tracks);
  BOOL SelectEvent(CStream* pClip, int nIndex);
  BOOL DeselectEvent(CStream* pClip, int nIndex);
  void SelectStream(CStream* pClip);
  void DeselectStream(CStream* pClip);
  // Every event out of the selection; the tracks and the time range stay.
  void DeselectAllEvents();
  BOOL HasLinkedClips();
  BOOL IsStreamWhollySelected(CStream* pClip, BOOL bCheckAudio);
  BOOL IsStreamInRange(CStream* pClip);
  int GetStreamCount() const { return m_evtSels.GetCount(); }
  CStream* GetStreamAt(int nIndex) const { return m_evtSels.GetKeyAt(nIndex); }
  const CRangeSet& GetStreamSelAt(int nIndex) const;
  CEvtSel* GetOrCreateEvtSel(CStream* pClip);
  CEvtSel* FindEvtSel(CStream* pClip) const;
  BOOL RecomputeRange();

  // What the holder applies for the document's hints.
  void OnTrackRemoved(int nTrack);
  void OnTracksShifted(int nFirst, int nShift);
  void OnTracksRenumbered(const int* pTable);

  CSet<int> m_tracks;
  CDict<CStream*, CEvtSel*> m_evtSels;  // owned records
  LONG m_nFrom, m_nThru;
  LONG m_nFromSample, m_nThruSample;
  BOOL m_bRangeDirty;

 private:
  // The two rules that keep ticks and samples in step.
  void SyncSamplesFromTicks();
  void SyncTicksFromSamples();
  // Selects a clip's events in the current range (both units).
  void SelectInRange(CEvtSel* pRec);
  // Gives every clip a record, sets the range, and reselects the clips of
  // the tracks that counted as selected before.
  void ReselectInRange(const std::function<void()>& fnSetRange);
  // Widens the range to a whole clip (replaces it with bReplace).
  void WidenToClip(CStream* pClip, BOOL bReplace);
  // Removes and deletes a record (the clip is no longer watched).
  void DropRecord(int nIndex);
  BOOL AddRecord(CEvtSel* pRec);
  // The sample extent of a record's selected events; FALSE when none.
  BOOL SelectedExtent(CEvtSel* pRec, LONG* pStart, LONG* pEnd);
  // Widens the range to a record's selected events; TRUE when it changed.
  BOOL ExtendRangeToEvents(CEvtSel* pRec, BOOL bWasEmpty);
  // The first clip of the song sharing pClip's store in which the event is
  // selected and in range; null when none.
  CStream* FirstSelectingClip(CStream* pClip, int nIndex);
  BOOL TrackCounts(int nTrack);
};
