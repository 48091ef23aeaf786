// The aux buses of the audio engine on the track console.
//
// CAuxStrip is the strip of one aux bus (an effects loop): its effects bin,
// the bus's send master level and balance, its return level and balance, a
// pre/post-fader switch for the sends and the audio output the return plays
// to, each as far as the bus's flags offer it. Levels and balances go out at
// once as controllers on audio port -1 with the bus index as channel (95
// send level, 96 send balance, 92 return level, 93 return balance); the send
// point and the output are set on the bus's loop. During playback it follows
// the console automation track, to which it is bound.
//
// CAuxStripContainer is one pseudo-strip holding an aux strip per bus: it
// stacks them, wraps them into further columns when the console is not tall
// enough, passes every strip operation on to them and writes their names
// for the song's "Aux Bus Custom Names" bag (per bus a 32-bit little-endian
// length, then that many bytes of the name).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "CMenuButton.h"
#include "CPatchPointCtrl.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleStrip.h"

class IFxLoop;

class CAuxStrip : public CTarvConsoleStrip {
public:
  enum {
    IDC_EFFECTS = 501,
    IDC_SEND_LEVEL = 600,
    IDC_RETURN_LEVEL = 700,
    IDC_SEND_BALANCE = 800,
    IDC_RETURN_BALANCE = 900,
    IDC_PRE_FADER = 1100,
    IDC_OUTPUT = 1207,
  };
  // The bus's loop flags as the strip reads them.
  enum : DWORD {
    FlagSend = 1,
    FlagReturn = 2,
    FlagEffects = 4,
    FlagNoSendBalance = 8,
    FlagNoReturnBalance = 0x10,
    FlagNoOutput = 0x20,
  };

  CAuxStrip(CTarvConsoleView* pView, int nBus);
  ~CAuxStrip() override;

  // Binds the strip to the bus's loop (holding a reference) and reads its
  // flags; a bus the song does not have leaves the flags as they were.
  void SetBus(int nBus);
  int GetBusIndex() const { return m_nBus; }
  DWORD GetFlags() const { return m_dwFlags; }
  IFxLoop* GetLoop() const { return m_pLoop; }

  // Flags as every strip setter: 1 applies, 2 moves the control.
  void SetSendLevel(float value, int flags, CTarvConsoleControl* pControl, BOOL bNotify);
  void SetSendBalance(float value, int flags, CTarvConsoleControl* pControl, BOOL bNotify);
  void SetReturnLevel(float value, int flags, CTarvConsoleControl* pControl, BOOL bNotify);
  void SetReturnBalance(float value, int flags, CTarvConsoleControl* pControl, BOOL bNotify);
  void SetPreFader(int bPre, int flags);
  void SetOutput(int nPort, int flags);

  // Whether the bus offers the control of that id.
  BOOL HasControl(int nId) const;
  CWnd* ControlWnd(int nId);
  CMenuButton& GetOutputMenu() { return m_output; }
  // The base's, then the output menu (which stays disabled without a return
  // to route).
  void DisableControls() override;
  void EnableControls() override;
  CTarvConsoleButton& GetPreFaderSwitch() { return m_pre; }
  CPatchPointCtrl& GetEffectsBin() { return m_bin; }
  // The bin's selected effect in its property view (owner: the aux loop).
  void ShowSelectedEffect() { m_bin.ShowSelectedEffect(1); }
  // The container that holds the strip (null until added).
  CBaseConsoleStrip* m_pParentStrip = nullptr;

  // ---- the strip's operations
  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL ChangeLayout(int, int) override { return FALSE; }
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void UpdateSectionWidths() override;
  void SetBackColor(COLORREF cr) override;
  int GetNameHeight() override;
  BOOL FocusNextControl(int nId) override;
  BOOL FocusPrevControl(int nId) override;
  void GetFaderControls(CPtrList* pList) override;
  void GetAllControls(CPtrList* pList) override;
  int GetStripNumber() override { return m_nBus; }
  // The console automation track, for the strip and its controls.
  void SetStripNumber(int nTrack) override;
  BOOL GetToolTipText(UINT id, void* pTip, LRESULT* pResult) override;
  void Chase(LONG time, BOOL bForce, int nReserved) override;
  void ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) override;
  // Into the automation track's clips of the shadow song at the time.
  void Snapshot(CDuperSwapper* pSwapper, int nReserved, LONG time, CSet<CStream*>* pClips) override;
  CTarvConsoleControl* GetControl(int nId) override;

private:
  void SendBusController(int nController, int nValue);
  // nTip: the control's entry in m_tips.
  void SetLevelOf(CTarvConsoleControl& c, BOOL bSection, int nController, int nTip, float value, int flags);
  void FillOutputMenu();
  std::vector<int> FocusOrder() const;
  void ShowValue(CTarvConsoleControl& c);

  CPatchPointCtrl m_bin;
  CTarvConsoleKnob m_sendLevel;
  CTarvConsoleKnob m_returnLevel;
  CTarvConsolePanFader m_sendBalance;
  CTarvConsolePanFader m_returnBalance;
  CMenuButton m_output;
  CTarvConsoleButton m_pre{1};
  // The level and balance tips, put into words when shown: the name, a
  // balance shows its number (a level its dB), the value last set.
  struct SValueTip {
    UINT id;
    LPCSTR name;
    BOOL bNumber;
    std::optional<int> value;
  };
  SValueTip m_tips[4] = {{IDC_SEND_LEVEL, "Send Level", FALSE, {}},
                         {IDC_SEND_BALANCE, "Send Balance", TRUE, {}},
                         {IDC_RETURN_LEVEL, "Return Level", FALSE, {}},
                         {IDC_RETURN_BALANCE, "Return Balance", TRUE, {}}};
  int m_nBus;
  DWORD m_dwFlags = 7;
  IFxLoop* m_pLoop = nullptr;
  CSeq* m_pSeq = nullptr;
  int m_nButtonWidth = 0;
};

class CAuxStripContainer : public CTarvConsoleStrip {
public:
  explicit CAuxStripContainer(CTarvConsoleView* pView);
  ~CAuxStripContainer() override;

  // The container owns the strips it is given and is their parent strip.
  void AddStrip(CAuxStrip* pStrip);
  int GetAuxCount() const { return (int)m_strips.size(); }
  CAuxStrip* GetAux(int i) const { return i >= 0 && i < GetAuxCount() ? m_strips[(size_t)i] : nullptr; }
  // The aux strip after (before) the given one; null at the end.
  CAuxStrip* GetNextStrip(CAuxStrip* pStrip) const;
  CAuxStrip* GetPrevStrip(CAuxStrip* pStrip) const;
  CTarvConsoleControl* GetAuxControl(int nId, int nBus) const;
  // The names record: its size, written into the buffer when one is given.
  size_t WriteCustomNames(unsigned char* pBuffer) const;
  // The names a record holds, at most nMax of them: each length is checked
  // against the bytes left and capped at 255; a bad length (negative, past
  // the end or above the cap) ends the reading with the names before it.
  static std::vector<CString> ReadCustomNames(const unsigned char* pData, size_t nSize, size_t nMax);

  // Every strip at x 2 down the container, a new column whenever the next
  // one would pass the bottom.
  void LayoutTiled(int left, int top, int right, int bottom);
  void UpdateSize();
  int GetWidth() const { return m_nContainerWidth; }
  int GetHeight() const { return m_nContainerHeight; }

  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM, LPARAM) override { return FALSE; }
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  BOOL HasPreferredSize() override { return TRUE; }
  CSize GetPreferredSize() override { return CSize(m_nContainerWidth, m_nContainerHeight); }
  BOOL ChangeLayout(int nWhat, int nHow) override;
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void FocusStrip(BOOL bFromLeft) override;
  void GetFaderControls(CPtrList* pList) override;
  void GetAllControls(CPtrList* pList) override { GetFaderControls(pList); }
  int GetStripNumber() override { return -1; }
  void SetStripNumber(int nTrack) override;
  int GetNameHeight() override { return 0; }
  void SetChaseEnabled(BOOL b) override;
  void Snapshot(CDuperSwapper* pSwapper, int nReserved, LONG time, CSet<CStream*>* pClips) override;
  BOOL CollectClips(LONG time, CSet<CStream*>* pClips) override;
  // Passed on unforced: the aux strips' own values stand.
  void Chase(LONG time, BOOL bForce, int nReserved) override;
  void ApplyControlValue(CTarvConsoleControl*, float, int) override {}
  CTarvConsoleControl* GetControl(int) override { return nullptr; }

private:
  BOOL m_bControlsCreated = FALSE;
  int m_nContainerWidth = 0;
  int m_nContainerHeight = 0;
  std::vector<CAuxStrip*> m_strips;
};
