// The root of the selections: the document whose song a selection covers,
// and the operations every song selection answers.
#pragma once

#include "win32/Win32Types.h"

class CSeq;
class ISongDocument;

class CBaseSelection {
 public:
  explicit CBaseSelection(ISongDocument* pDoc) : m_pSongProvider(pDoc) {}
  virtual ~CBaseSelection() = default;
  CBaseSelection(const CBaseSelection&) = delete;
  CBaseSelection& operator=(const CBaseSelection&) = delete;

  // Nothing selected (the range collapses to the song's Now time) / all of
  // the song: every event, every track, the whole length.
  virtual void SelectNone() = 0;
  virtual void SelectAll() = 0;
  virtual void SelectTrack(int nTrack, BOOL bSelect) = 0;
  // A track selected as a whole (unless bEventsOnly) or through events of its clips.
  virtual BOOL IsTrackSelected(int nTrack, BOOL bEventsOnly) = 0;
  // A new selection over another song with the same choice; null on failure.
  virtual CBaseSelection* CloneForSong(CSeq* pSeq) = 0;
  // The time range in samples (Thru exclusive) or ticks (both ends inclusive).
  virtual void SetSampleRange(LONG nFrom, LONG nThru) = 0;
  virtual void SetTimeRange(LONG nFrom, LONG nThru) = 0;
  // The process-wide event filter switch.
  virtual void SetFilterActive(BOOL bOn) = 0;
  virtual BOOL IsFilterActive() const = 0;

  ISongDocument* m_pSongProvider;  // not owned; may be null (a selection without a document)
};
