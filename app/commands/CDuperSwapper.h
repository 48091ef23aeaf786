// The undo snapshot of one command or undo action. It owns a shadow song
// that holds a copy of every part of the live song the action changes:
// tracks (settings only), clips (linked copies that share the live clip's
// event store until an edit gives the live side its own), the tempo map,
// the meter/key map and the markers. The action edits the copies; Swap
// exchanges copies and live parts, and every later Swap exchanges the two
// versions back. Live tracks and clips keep their identity: only their
// contents are exchanged, and only created or deleted ones move between the
// songs.
#pragma once

#include "CDict.h"
#include "ISelectionAdviseSink.h"
#include "win32/Win32Types.h"

class CSeq;
class CTrack;
class CStream;
class CSelection;

class CDuperSwapper : public ISelectionAdviseSink {
 public:
  static CDuperSwapper* Create(CSeq* pSeq, CSelection* pSel);
  static void Destroy(CDuperSwapper* p);

  BOOL DupeTrack(int nTrack, CTrack** ppCopy);
  BOOL DupeStream(CStream* pClip, CStream** ppCopy);
  BOOL DupeStreamAndLinks(CStream* pClip, CStream** ppCopy);
  BOOL DupeAudioStreams();
  BOOL DupeTempoMap();
  BOOL DupeMeterKeyMap();
  BOOL DupeMarkers();
  void ForgetTrack(CTrack* pCopy);
  BOOL AddCreatedTrack(CTrack* pNew);
  void ForgetStream(CStream* pCopy);
  BOOL AddCreatedStream(CStream* pNew);

  // Exchanges the two versions and tells the views. Every move is checked
  // first (a moving track's number is free in the other song, a clip that
  // moves alone finds its track there): when one would fail nothing is
  // exchanged, no view is told, and the result is FALSE.
  BOOL Swap(BOOL bFirstSwap);

  void OnSelectionDestroyed(CSelection* pSel) override;

  CSeq* GetShadowSeq() const { return m_pShadowSeq; }
  CSeq* GetSeq() const { return m_pSeq; }

  CSeq* m_pShadowSeq;  // owned
  CSeq* m_pSeq;
  CDict<CSelection*, CSelection*> m_selections;  // live selection to its shadow selection (owned)
  BOOL m_bChanged;
  CDict<CTrack*, CTrack*> m_tracks;    // live track to copy; null: moves between the songs
  CDict<CStream*, CStream*> m_streams;  // live clip to copy; null: moves between the songs
  BOOL m_bTempoDuped;
  BOOL m_bMeterKeyDuped;
  BOOL m_bMarkersDuped;
  // Drag and drop moves material between views that redraw themselves:
  // with m_bNotifyViews off a swap tells no view; with m_bNoRemoveHints
  // the views hear no track-removed or clip-removed hint (the other hints
  // still come).
  BOOL m_bNotifyViews = TRUE;
  BOOL m_bNoRemoveHints = FALSE;
  // Where a clip stood in its live track when a swap took it out, so that
  // the swap that brings it back puts it there again (a track's clip order
  // is part of the song).
  CDict<CStream*, int> m_clipPlaces;

 private:
  CDuperSwapper();
  virtual ~CDuperSwapper();
  CDuperSwapper(const CDuperSwapper&) = delete;
  CDuperSwapper& operator=(const CDuperSwapper&) = delete;

  // The song a track or clip does not lie in.
  CSeq* OtherSong(CSeq* pSeq) const { return pSeq == m_pSeq ? m_pShadowSeq : m_pSeq; }
  BOOL CheckMoves() const;
};
