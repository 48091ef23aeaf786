// The track console's strip of an audio track (a negative port): the track
// strip's controls, a send per aux bus of the audio engine (a level knob
// and an on/off button) and the menu of the track's audio output. Levels and
// pan reach the engine's mixing graph at once as controllers on the track's
// output (7 volume, 10 pan, 91 send level and 94 send pan, the send's index
// as channel); the send switches and the output change the song.
//
// Control ids: 503 to 518 the send knobs, 519 to 534 the send buttons (send
// n at 502 + n and 518 + n); the rest are the track strip's, 1207 the output
// menu. At most 16 sends are shown, whatever the engine offers: the id
// ranges and the 16 channels of a send's controllers hold no more.
#pragma once

#include <cstdint>
#include <vector>

#include "CTrackStrip.h"

class CTrackAuxSection;

class CAudioTrackStrip final : public CTrackStrip {
public:
  enum {
    IDC_SEND_LEVEL = 502,    // + n, n = 1..16
    IDC_SEND_ENABLE = 518,   // + n
    IDC_OUTPUT = 1207,
    kMaxSends = 16,
  };

  // One aux send: its knob and, unless the bus asks for none, its switch.
  class CAuxSendCluster {
  public:
    // Reads "TileConsoleAuxSends" of "Console View" (the flag only ever
    // drops to 0 while the program runs).
    CAuxSendCluster();
    // The section first, then the button, then the knob.
    ~CAuxSendCluster();
    CAuxSendCluster(const CAuxSendCluster&) = delete;
    CAuxSendCluster& operator=(const CAuxSendCluster&) = delete;

    CTarvConsoleKnob m_knob;
    CTarvConsoleButton m_button{2};
    BOOL m_bWantButton = TRUE;
    CTrackAuxSection* m_pSection = nullptr;
    // The level the knob's tip shows (none: the plain name yet).
    std::optional<int> m_nLevelTip;
  };

  // The process-wide tiling flag: 1 tiles the sends four to a column, 0
  // puts them all in one.
  static BOOL s_bTileAuxSends;
  static int SendsPerColumn() { return s_bTileAuxSends ? 4 : 16; }

  CAudioTrackStrip(CTarvConsoleView* pView, int nTrack);
  ~CAudioTrackStrip() override;

  // Flags as every strip setter: 1 applies (to the engine or the song), 2
  // moves the control.
  void SetSendLevel(float value, int nIndex, int flags, CTarvConsoleControl* pControl, BOOL bNotify);
  void SetSendEnable(int nState, int nIndex, int flags);
  void SetSendPan(float value, int nIndex, int flags, CTarvConsoleControl* pControl, BOOL bNotify);
  void SetOutput(int nPort, int flags);

  int GetSendCount() const { return (int)m_sends.size(); }
  CAuxSendCluster* GetSend(int i) const { return i >= 0 && i < GetSendCount() ? m_sends[(size_t)i] : nullptr; }
  CMenuButton& GetOutputMenu() { return m_output; }
  // The base's, then the output menu.
  void DisableControls() override;
  void EnableControls() override;
  // The send area's columns and rows as laid out.
  int GetSendColumns() const;
  int GetSendRows() const;

  // ---- the strip's operations
  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void SetStripNumber(int nTrack) override;
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void UpdateSectionWidths() override;
  void SetBackColor(COLORREF cr) override;
  int GetNameHeight() override;
  BOOL FocusNextControl(int nId) override;
  BOOL FocusPrevControl(int nId) override;
  void GetFaderControls(CPtrList* pList) override;
  void GetAllControls(CPtrList* pList) override;
  // The send knobs' tips ("Aux 2 Send Level = -INF"), the record source's
  // and the output's; the track strip's for the rest.
  BOOL GetToolTipText(UINT id, void* pTip, LRESULT* pResult) override;
  CTarvConsoleControl* GetControl(int nId) override;
  CWnd* ControlWnd(int nId) override;
  void OnPlayStart() override;
  void OnPlayStop() override;
  void ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) override;
  // Volume and pan from controllers 7 and 10 of any channel, send k's level
  // and pan from 91 and 94 on channel k; a send level the song does not
  // give is the engine's.
  void Chase(LONG time, BOOL bForce, int nReserved) override;
  // The snapshot is the track strip's, with the send levels on their
  // channels.
  int GetSendControls(CTarvConsoleControl** pOut) override;
  int GetSendChannel(int nSend) override { return nSend; }

  // The volume fader's dB markings: their labels and positions.
  static void SetVolumeMarkings(CMFC_Fader2& fader);

protected:
  void ApplyFader(int nId, float value, int flags, CTarvConsoleControl* pControl) override;

private:
  // Refills the output menu with the engine's audio outputs.
  void FillOutputMenu();
  // Index of a send by its knob or button id; -1 for other ids.
  static int SendOfKnob(int nId) { return nId > IDC_SEND_LEVEL && nId <= IDC_SEND_LEVEL + kMaxSends ? nId - IDC_SEND_LEVEL - 1 : -1; }
  static int SendOfButton(int nId) {
    return nId > IDC_SEND_ENABLE && nId <= IDC_SEND_ENABLE + kMaxSends ? nId - IDC_SEND_ENABLE - 1 : -1;
  }
  // The send section's rows (sends or the sends per column, the fewer).
  int SendAreaHeight() const;
  // The focus order: control ids, the sends' expanded.
  std::vector<int> FocusOrder() const;
  // Sends a controller with the channel given.
  void SendTrackController(int nController, int nChannel, int nValue);

  // Playing on over one clip unchanged since the last chase: the chase in
  // short; FALSE when the chase must go the whole way.
  BOOL ChaseOnward(LONG time);
  // The chase the whole way: every clip's walk, from the start when the
  // time went back or nothing was chased yet.
  void ChaseClips(LONG time, BOOL bForce);
  // Where a chase keeps what an event gives: 0 the volume, 1 the pan, then
  // the sends' levels and the sends' pans; -1 for any other event.
  static int ChaseSlot(const CEvent* e, int sends);
  // Shows what a chase found: v holds the volume, the pan, the send levels
  // and the send pans (-1: none), given the sends that have a level or pan.
  void ShowChaseValues(const int* v, int sends, uint32_t given, BOOL bForce);
  // Takes what the controls show into the strip's copy of it
  // (m_chaseShown) after showing what a chase found.
  void NoteShown(const int* v, int sends, uint32_t given);
  // The chase's walks, one a clip: the first clip's in the strip's chase
  // line (m_walkFirst), the others' in m_walkMore.
  SWalk& Walk(int i) { return i == 0 ? m_walkFirst : m_walkMore[(size_t)i - 1]; }
  void ResetWalks(int n) {
    m_nWalks = n;
    m_walkFirst = SWalk{};
    m_walkMore.assign(n > 1 ? (size_t)n - 1 : 0, SWalk{});
  }
  std::vector<CAuxSendCluster*> m_sends;
  std::vector<SWalk> m_walkMore;           // the walks of the clips after the first
  CMenuButton m_output;
  int m_nSendSectionHeight = 34;
};
