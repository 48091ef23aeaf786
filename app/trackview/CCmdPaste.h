// Edit > Paste: pastes the clipboard song at a time and a track, once or
// several times one interval apart, as new clips or into the clips there,
// with the clipboard's tempo changes, meter/key changes and markers. What
// is already there is kept (blend), wiped over the pasted span first
// (replace) or moved later by it (slide); the last two run a slide-or-wipe
// command first, and the two are done, undone and redone as one step.
//
// The twenty construction values, in order: sample times, time, track
// (0-based), existing, split audio, one track, repetitions, align to
// measures, interval, method, events, tempos, meter/keys, markers,
// chromatic, transpose, string offset, link repetitions, show dialog, for
// drag.
#pragma once

#include "CCommand.h"
#include "CDict.h"

class CCmdSlideOrWipe;
class CEvent;
class CSeq;
class CStream;
class CTrack;
class CSelection;

class CCmdPaste : public CCommand {
 public:
  enum { kValueCount = 20, kShowDialog = 18 };
  enum Existing { Blend = 0, Replace = 1, Slide = 2 };
  enum Method { NewClips = 0, IntoExistingClips = 1 };

  explicit CCmdPaste(const int (&anValues)[kValueCount]);
  ~CCmdPaste() override;
  UINT GetCommandId() override { return 57637; }
  LPCSTR GetKslName() override { return "EditPaste40"; }

  // The values the menu handler passes, in constructor order.
  static const int kMenuDefaults[kValueCount];

  BOOL ShowsDialog() const { return m_bShowDialog; }
  // The command is enabled while the clipboard holds a song.
  static BOOL CanPaste();

  BOOL Execute(CTrkEvtSelection* pSel) override;
  KslValue* ExecuteFromScript(KslValue* pResult, CTrkEvtSelection* pSel, int nTokens, char** ppTokens,
                              KslContext* pCtx) override;
  // Drag and drop: replace or slide first, then the paste with what was
  // pasted selected; bNotify FALSE keeps the views out of the swap.
  BOOL PasteForDrag(CTrkEvtSelection* pSel, BOOL bNotify);
  BOOL Prepare(CTrkEvtSelection* pSel, CDuperSwapper* pSnapshot) override;
  BOOL Body(CTrkEvtSelection* pDupSel) override;
  BOOL Undo() override;
  BOOL Redo() override;

  // The destination of a clipboard track; -1 when it goes nowhere (a track
  // map without it).
  int DestinationTrack(int nClipTrack) const;
  // A note moved by the transposition (chromatic or in scale steps of the
  // key signature of pSong at the note's time) and the string offset.
  void TransposeNote(CEvent& e, const CSeq* pSong) const;

  int m_anValues[kValueCount];  // as constructed
  BOOL m_bSampleTimes;
  LONG m_Time;
  int m_nTrack;
  int m_Existing;
  BOOL m_bSplitAudio;
  BOOL m_bOneTrack;
  int m_nRepetitions;
  BOOL m_bAlignToMeasures;
  LONG m_Interval;
  int m_Method;
  BOOL m_bEvents, m_bTempos, m_bMeterKeys, m_bMarkers;
  BOOL m_bLinkRepetitions;
  BOOL m_bShowDialog;
  BOOL m_bChromatic;
  int m_nTranspose;
  int m_nStringOffset;
  const CDict<int, int>* m_pTrackMap = nullptr;  // not owned
  BOOL m_bForDrag;
  BOOL m_bNotifyViews = TRUE;
  CCmdSlideOrWipe* m_pSlideOrWipe = nullptr;  // owned
  CTrkEvtSelection* m_pDupSel = nullptr;
  CSelection* m_pSavedSel = nullptr;  // owned

 private:
  BOOL RunSlideOrWipe(CTrkEvtSelection* pSel);
  BOOL CheckAudioFormat(const CSeq* pSong) const;
  BOOL FinishAndRun(CTrkEvtSelection* pSel);
  BOOL PasteEvents(CSeq* pSong);
  BOOL PasteMaps(CSeq* pSong);
  // The destination track in the shadow song, made when the live song has
  // none; null (with a message for a number past 255) on failure.
  CTrack* TakeTrack(CSeq* pSong, int nNumber, const CTrack* pProps);
  // An event of the clipboard, moved by repetition r's offset, into a clip.
  BOOL AppendMoved(CStream* pTarget, CEvent& e, const CStream* pFrom, int nIndex, int r);
  LONG OffsetTicks(int r) const;
  LONG OffsetSamples(int r) const;
  // For a drag, what was pasted is selected: a whole clip (nIndex -1) or one event.
  void SelectPasted(CStream* pClip, int nIndex = -1);
  BOOL TimeFault();

  CSeq* m_pLive = nullptr;
  LONG m_lTimeTicks = 0, m_lIntervalTicks = 0;
  LONG m_lTimeSamples = 0, m_lIntervalSamples = 0;
  CStream* m_pOneClip = nullptr;
};
