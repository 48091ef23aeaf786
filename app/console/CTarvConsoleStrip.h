// The strip base of the track console: a strip bound to a track number of
// the song, with a time-ordered cursor over that track's events for the
// controller chase, the in-place edit of its name, and the operations through
// which the console, fader recording, snapshots and remote control reach any
// of its strips.
//
// The chase: m_timeChase is the time (ticks) of the last chase and
// m_nChaseAnchor the cursor position it reached, so that a song playing
// forward scans only the events passed since the previous chase.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "CBaseConsoleStrip.h"
#include "CWatchedValue.h"
#include "CDict.h"
#include "CSet.h"
#include "ITarvConsoleRecorder.h"

class CBaseSection;
class CDuperSwapper;
class CSeq;
class CStream;
class CTarvConsoleView;
class CTarvelinDoc;
class CTrack;
class CTrackEventIter;

class CTarvConsoleStrip : public CBaseConsoleStrip, public ITarvControlStrip {
public:
  CTarvConsoleStrip(CTarvConsoleView* pView, int nKind);
  ~CTarvConsoleStrip() override;

  // ---- operations added to the strip base, in slot order
  virtual void SetChaseEnabled(BOOL b) { m_bChaseEnabled = b; }
  virtual void Snapshot(CDuperSwapper* pSwapper, int nReserved, LONG time, CSet<CStream*>* pClips) = 0;
  // Adds the clips of the bound track that start at or before the time and
  // are not in the set yet; TRUE when it added any.
  virtual BOOL CollectClips(LONG time, CSet<CStream*>* pClips);
  virtual void Chase(LONG time, BOOL bForce, int nReserved) = 0;
  void ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) override = 0;
  virtual CTarvConsoleControl* GetControl(int nId) = 0;

  ITarvConsoleRecorder* GetRecorder() override;
  int GetTrackNumber() override { return m_nTrack; }

  // Binds the number; the track pointer changes only when the song has it.
  void FindTrack(int nTrack);
  // A fresh cursor over the bound track, at time 0.
  void ResetEventCursor();
  // Binds the console automation track (-1: none, and no cursor).
  void BindAutomationTrack(int nTrack);
  // The in-place name edit: key -1 (a command), Return, F2, or the virtual
  // key of a letter or digit, whose character becomes the edit's first.
  void EditName(int nKey, CTrack* pTrack);
  // The copy of a clip in the swapper (made with its links when unknown).
  BOOL DupeClip(CDuperSwapper* pSwapper, CStream** ppCopy, CStream* pClip);
  // Removes the clip's controller events of the channel at exactly the time.
  static BOOL RemoveControllerAt(CStream* pClip, LONG time, int nController, int nChannel);
  // A controller event of the track's channel at a cursor position from the
  // chase anchor up to the time.
  BOOL HasControllerBefore(LONG time, int nController);

  // ChangeLayout's switch of the section that holds the effects bin: how 0
  // hides it, how 2 shows it; what 1 is accepted and does nothing.
  BOOL ChangeBinSection(CBaseSection* pSection, int nWhat, int nHow);

  // The hints every strip of the track console follows the same way: Now
  // moved (the chase), the track's events changed (a new cursor), the
  // screen colours. FALSE for other codes.
  BOOL OnStripUpdate(int nHint, LPARAM lParam);

  // Tab along an order of control ids: the focus goes to the first control
  // after (before) the given one that has a window. 1 when it moved, 0 when
  // none is left (the strip hands the focus on), -1 for an id not in the
  // order.
  int FocusAlong(const std::vector<int>& order, int nId, BOOL bNext, const std::function<CWnd*(int)>& controlWnd);

  // What a fader-type control (fader, knob, pan) reports: 7 focus, 0x100 key
  // (Apps opens its menu, any other key moves it), 0x101 and 0x202 release,
  // 0x201 grab and move, 0x200 drag (and 0x203, when it moves the control,
  // a double click), 0x204 its menu at the click point, 0x8000 a value set
  // from outside (applied when remote control set it).
  struct SFaderActions {
    std::function<void()> readout;   // the tool bar's readout of the value
    std::function<void()> move;      // the user moved it
    std::function<void()> remote;    // remote control set it
    std::function<BOOL(CPoint&)> clickPoint;
    BOOL bDoubleClickMoves = TRUE;
  };
  void OnFaderNotification(CTarvConsoleControl& c, CWnd& w, int nCode, const SFaderActions& a);
  // The control menu of a control (or the strip's, without one) over its
  // window, as the keyboard opens it.
  void ContextMenuOver(CWnd& w, CBaseConsoleControl* pControl, BOOL bButton);
  // A button's right click: its menu at its top-left corner.
  void ButtonMenuOver(class CTarvConsoleButton& b);

  // The snapshot's clip of the automation track: the controllers (number,
  // channel) at exactly the time are taken out of the listed clips that
  // start by then (a clip left empty is forgotten and leaves the list), and
  // the first clip left is the one; without one the track is copied into
  // the shadow song with a new clip. Null when that cannot be made.
  CStream* AutomationSnapshotClip(CDuperSwapper* pSwapper, CSet<CStream*>* pClips, LONG time,
                                  std::initializer_list<std::pair<int, int>> controllers);

  CTarvConsoleView* GetConsole() const { return m_pConsole; }
  CTarvelinDoc* GetDoc() const;
  CSeq* GetSeq() const;
  CTrack* GetTrack() const { return m_pTrack; }
  BOOL IsChaseEnabled() const { return m_bChaseEnabled; }
  // The channel controls are bound to: the track's, 0 when it has none.
  int BindingChannel() const;

  // The transport as the strips see it.
  static BOOL IsTransportPlaying();
  static BOOL IsTransportRecording();
  // A string of the console's table.
  static CString Str(UINT nId);
  // The string with the track number (from 0) shown from 1.
  static CString TrackText(UINT nId, int nTrack);

protected:
  // A controller event of that number on the channel.
  static BOOL IsControllerOf(const class CEvent* pEvent, int nController, int nChannel);

  // The chase's walk through a clip: the first event after the last chase,
  // and what the clip was then (its store's edit serial, start and event
  // count): while they hold, the walk stands where it stood.
  struct SWalk {
    CStream* clip = nullptr;
    int next = 0;
    DWORD serial = 0;
    LONG start = 0;
    int count = 0;
    // Where the walk's next reads were last (the clip's store and the next
    // record): fetched early with the clip, read only through the clip once
    // it shows it is unchanged.
    const void* store = nullptr;
    const CEvent* at = nullptr;
  };

  // First what a chase reads each tick, in the cache line of the base's
  // chase fields: the track, the cursor, the switch, how many walks there
  // are and the walk through the track's first clip.
  CTrack* m_pTrack = nullptr;
  CTrackEventIter* m_pCursor = nullptr;
  BOOL m_bChaseEnabled = TRUE;
  int m_nWalks = 0;
  SWalk m_walkFirst;
  // What the controls a chase moves show, as it last read them: the volume,
  // the pan, then the send levels. Each control sets its byte to
  // CWatchedValue::kChanged whenever its value changes (whoever moved it),
  // so a byte that holds anything else is the control's whole value, and
  // an event giving that value needs no look at the control.
  static constexpr int kChaseShown = 18;
  uint8_t m_chaseShown[kChaseShown];
  // How many sends the strip has (fixed when it is made), beside them.
  uint8_t m_nChaseSends = 0;
  int m_nTrack = -1;
  CTarvConsoleView* m_pConsole;
  CDict<int, CTrack*> m_oneTrack;
};
