// A clip: one stretch of a track's events, kept in an event store that linked
// clips share. Times in the store are relative to the clip's start, so moving
// a clip is one addition and linked clips at different places need no copy.
//
// Clips are made and destroyed only through Create, Clone and Destroy.
// A track owns its clips; a store lives while one clip uses it.
//
// Threads: the song model takes no locks. The user-interface thread edits;
// while recording the input thread appends to recording clips, which another
// thread may be reading. The store's growth therefore never frees a block in
// place: a replaced block is retired and freed only once no reader holds a
// CStream::ReadGuard (see CStream.cpp), so readers that bracket their walk
// with a guard never touch freed memory. Serialising two writers is left to
// the engine's locks.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "CEvent.h"
#include "CSet.h"
#include "win32/Win32Types.h"

class CStream;
class CTrack;
class CSeq;

// Told when a clip is destroyed.
class IStreamAdviseSink {
 public:
  virtual void OnStreamDestroyed(CStream* pClip) = 0;

 protected:
  ~IStreamAdviseSink() = default;
};

// Told of every insertion, removal and exchange of records of a clip's store.
class IStreamEventsAdviseSink {
 public:
  virtual void OnEventsInserted(CStream* pClip, int nIndex, int nCount) = 0;
  virtual void OnEventsRemoved(CStream* pClip, int nIndex, int nCount) = 0;
  virtual void OnEventsExchanged(CStream* pClip, int nIndexA, int nIndexB) = 0;

 protected:
  ~IStreamEventsAdviseSink() = default;
};

class CStream {
 public:
  // The shared event store.
  class Imp;

  // A reader on another thread than the store's writer opens a guard around
  // its reads; blocks replaced meanwhile are kept until every guard closed.
  class ReadGuard {
   public:
    ReadGuard();
    ~ReadGuard();
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;
  };
  // Frees retired blocks when no guard is open (also done on every growth).
  static void ReclaimRetiredBlocks();
  // Number of retired blocks not yet freed (for tests and diagnostics).
  static int GetRetiredBlockCount();

  enum CloneMode { CloneEmpty = 0, CloneLinked = 1, CloneCopy = 2 };

  // --- creation and lifetime ---
  static CStream* Create(CTrack* pTrack, int nHint, BOOL bAddToTrack);
  CStream* Clone(CTrack* pTrack, int nMode, BOOL bAlwaysTrue = TRUE);
  static void Destroy(CStream* pClip);
  void AddToTrack(BOOL bFlag);
  void MoveToTrack(CTrack* pNewTrack, BOOL bMoveInArrays);
  void Swap(CStream* pOther);

  // --- owners ---
  CTrack* GetTrack() const { return m_pTrack; }
  // FALSE while a copy of the clip's events is being built for it.
  BOOL HasStore() const { return m_pImp != nullptr; }
  CSeq* GetSeq() const;
  BOOL IsInTrack() const { return m_bInTrack; }
  Imp* GetImp() const { return m_pImp; }

  // --- linking ---
  int CountLinkedInSong() const;
  BOOL HasLinkedClipInSong() const { return CountLinkedInSong() != 0; }
  // Number of clips (in any song) that use this clip's store, this one included.
  int GetShareCount() const;
  BOOL IsLinkedTo(const CStream* pOther) const { return pOther && pOther->m_pImp == m_pImp; }
  BOOL Unlink();
  static BOOL UnlinkClips(const CSet<CStream*>& clips);
  void UnshareWithOtherSongs();

  // --- sinks ---
  BOOL Advise(IStreamAdviseSink* pSink);
  BOOL Unadvise(IStreamAdviseSink* pSink);
  BOOL AdviseEvents(IStreamEventsAdviseSink* pSink);
  BOOL UnadviseEvents(IStreamEventsAdviseSink* pSink);

  // --- finding and reading (absolute ticks; store indices) ---
  int GetEventCount() const;
  int GetCapacity() const;
  int FindFirstAtOrAfter(LONG t) const;
  int FindFirstAfter(LONG t) const;
  const CEvent* GetEventRef(int nIndex, LONG* pTime = nullptr) const;
  CEvent& GetEvent(CEvent& out, int nIndex) const;
  CEvent GetEventAt(int nIndex) const {
    CEvent e;
    GetEvent(e, nIndex);
    return e;
  }
  LONG GetEventTime(int nIndex) const;
  const CEvent* GetEventSpan(int nIndex, LONG* pStart, LONG* pEnd) const;
  LONG GetStart() const { return m_nStart; }
  LONG GetStartTime() const;
  LONG GetEndTime();
  LONG GetLastEventTime() const;
  const CEvent* FindFirstNote() const;
  BOOL GetNoteKeyStats(LONG from, LONG to, int* pLow, int* pHigh, int* pSum, int* pCount) const;
  BOOL GetAllNoteKeyStats(int* pLow, int* pHigh, int* pSum, int* pCount) const;
  int GetAudioCount() const;
  // Changes whenever a record of the clip's store is added, removed,
  // replaced or moved in time (also by another clip linked to it), and is
  // never the same for two stores: with the clip's start it tells whether
  // what a view drew of the clip's records is still what they are.
  DWORD GetEditSerial() const;
  // Event records of the store that this build read but cannot use (wave
  // events while the audio engine is absent), as the file held them, with
  // their count and the form of the chunk they came from (a clip chunk's or
  // an old event list's). The song-file writer puts them back after the
  // store's own records in a chunk of the same form. Adding fails (FALSE)
  // for want of memory only.
  enum KeptForm { KeptClipRecords = 0, KeptOldListRecords = 1 };
  BOOL AddKeptRecords(const BYTE* p, size_t nSize, DWORD nRecords, int nForm);
  const std::vector<BYTE>& GetKeptRecords() const;
  DWORD GetKeptRecordCount() const;
  int GetKeptRecordForm() const;

  const char* GetName() const;
  void SetName(const char* psz);
  COLORREF GetColor() const;
  void SetColor(COLORREF c);

  // --- editing (FALSE: out of memory, nothing changed) ---
  BOOL InsertEvent(int nIndex, const CEvent& rec, int n = 1);
  BOOL AddEvent(const CEvent& rec);
  // n records (absolute times, in this order) at the end: the same as n
  // calls of InsertEvent at the end, for loaders that decode a run at once.
  BOOL AppendEvents(const CEvent* pRecs, int n);
  BOOL SetEvent(int nIndex, const CEvent& rec);
  BOOL RemoveEvents(int nIndex, int n);
  BOOL RemoveAllEvents();
  BOOL InsertEventsFrom(CStream* pSource, int nCount, LONG nOffset);
  void SortEvents();
  void InsertTime(LONG t, LONG n);
  void SetStartTime(LONG t);
  void SetStartSampleTime(LONG lSample);
  void HoldCapacity(BOOL bHold);
  // While the capacity is held, makes room behind the clip for nMore records
  // past its count at once, for a loader that knows how many will come; the
  // capacity the clip reports does not change. FALSE when the capacity is
  // not held or memory fails (the clip is as it was, and grows as it must).
  BOOL ReserveWhileHeld(int nMore);
  // For a loader that decodes records straight into the store: the cleared
  // slots past the count that the block already holds, their number in
  // *pnRoom, while the capacity is held, the store is this clip's alone, no
  // event sink listens and the clip has its start (it holds a record). Null
  // (room 0) otherwise: append the usual way. The loader writes whole
  // records there, without payload, their times relative to the clip's start;
  // CommitAppendRoom(n) then makes the first n of them the clip's, the same
  // as appending them one by one. The room never needs the block to move.
  CEvent* GetAppendRoom(int* pnRoom);
  void CommitAppendRoom(int n);
  // Sets the start field itself (rescaling a song's times); nothing else moves.
  void SetStartField(LONG t) {
    m_nStart = t < 0 ? 0 : t;
    m_bEndStale = TRUE;
  }
  // Removes every wave event. With bKeepPayloads the records are cleared
  // first, so that the audio clips, which another owner holds, stay alive.
  int StripWaveEvents(BOOL bKeepPayloads);

  // Marks the cached end time for recomputation.
  void SetEndStale() { m_bEndStale = TRUE; }

  // Fields the engine and recording read and write directly.
  int m_nRecordPass;  // loop-recording pass that made the clip; 0 otherwise
  int m_nPlayCursor;  // next record to play (playback pump, chase)

 private:
  CStream();
  ~CStream();
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  friend class Imp;
  // Store-level edits: they reach every clip of the store.
  BOOL StoreInsert(int i, const CEvent& rec, LONG rel, int n);
  BOOL StoreAppend(const CEvent& rec, LONG rel);
  void StoreReplace(int i, const CEvent& rec, LONG rel);
  BOOL StoreRemove(int i, int n);
  // Sharing: join a store, leave one (deleting it after its last clip), or
  // give pClip a copy of this clip's store as its only member.
  BOOL JoinStore(Imp* pImp);
  void LeaveStore(Imp* pImp);
  BOOL CopyStoreFor(CStream* pClip, Imp** ppNew) const;
  // Moves this clip from pOld to *ppCopy, making the copy first when null.
  BOOL MoveToCopyOf(Imp* pOld, Imp** ppCopy);
  LONG MakeRelative(LONG T);
  void NotifyInserted(int i, int n);
  void NotifyRemoved(int i, int n);
  void NotifyExchanged(int a, int b);
  void ResetTrackEventCount();
  void AddAudioToBridge();
  void RemoveAudioFromBridge();
  void TimeShift(LONG relFrom, LONG d);
  void RebuildBridges();

  CTrack* m_pTrack;
  BOOL m_bInTrack;
  LONG m_nStart;
  LONG m_nEndTime;
  BOOL m_bEndStale;
  Imp* m_pImp;
  CSet<IStreamAdviseSink*> m_Sinks;
  BOOL m_bNotifying;
  CSet<IStreamEventsAdviseSink*> m_EventSinks;
  BOOL m_bNotifyingEvents;
};

// The loop-recording pass under way, counted from 1 (one more than the loop
// points the input processing has seen since recording started).
int GetRecordPassCount();
// The input processing counts loop points; recording resets the count.
void SeqCountRecordLoopPoint();
void SeqResetRecordLoopPoints();
