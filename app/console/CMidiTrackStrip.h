// The track console's strip of a MIDI track (port 0 or above): from top to
// bottom the name, the effects bin of the track's MIDI plug-ins, the port,
// channel, bank and patch selectors, the chorus and reverb sends, mute, solo
// and record arm, pan, the volume fader with the input meter, and the
// record-source selector. Moves send controllers on the track's port and
// channel at once (7 volume, 10 pan, 91 reverb, 93 chorus); while the song
// plays the strip follows the track's controller events of its channel.
//
// The selectors name ports, banks and patches through the instrument of the
// track's port and channel. A fill argument of -1 keeps the selection.
#pragma once

#include <functional>
#include <optional>

#include "CTrackStrip.h"

class CMidiTrackStrip : public CTrackStrip {
public:
  CMidiTrackStrip(CTarvConsoleView* pView, int nTrack);
  ~CMidiTrackStrip() override;

  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  CTarvConsoleControl* GetControl(int nId) override;
  void SetStripNumber(int nTrack) override;
  // The bin shows the track's plug-in chain; a track without one gets it
  // with its first plug-in.
  void BindEffectsBin();
  void SetBackColor(COLORREF cr) override;
  BOOL GetToolTipText(UINT id, void* pTip, LRESULT* pResult) override;
  BOOL FocusNextControl(int nId) override;
  BOOL FocusPrevControl(int nId) override;
  void GetAllControls(CPtrList* pList) override;
  int GetNameHeight() override;
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void UpdateSectionWidths() override;

  void SetChorus(float value, int flags, CTarvConsoleControl* pControl, BOOL bChanged);
  void SetReverb(float value, int flags, CTarvConsoleControl* pControl, BOOL bChanged);

  // ---- the output selectors
  void FillPortMenu(int nPort);
  void FillChannelMenu(int nSelection);
  void FillBankMenu(int nPort, int nChannel, int nBank);
  void FillPatchMenu(int nPort, int nChannel, int nBank, int nSelection);
  void SetPort(int nPort, int nChannel, int flags);
  void SetChannel(int nChannel, int flags);
  void SetBank(int nBank, int flags);
  void SetPatch(int nPatch, int flags);
  // The port's text for a channel: "%d-" and the instrument's name, or the
  // port's own name while the default instrument plays it.
  static CString PortText(int nPort, int nChannel);
  // The patch browser, which the program installs: it browses the patches of
  // the instrument on the track's port and channel and gives the bank (-1:
  // none) and patch chosen; FALSE when it was cancelled. Until it is
  // installed a right click on the patch selector does nothing.
  static std::function<BOOL(CTrack* pTrack, CWnd* pParent, int* pnBank, int* pnPatch)> s_browsePatches;

  CMenuButton& GetPortSelector() { return m_port; }
  CMenuButton& GetChannelSelector() { return m_channel; }
  CMenuButton& GetBankSelector() { return m_bank; }
  CMenuButton& GetPatchSelector() { return m_patch; }
  CTarvConsoleVertFader& GetChorusSend() { return m_chorus; }
  CTarvConsoleVertFader& GetReverbSend() { return m_reverb; }
  CWnd* ControlWnd(int nId) override;
  int GetSendControls(CTarvConsoleControl** pOut) override;

private:
  // The text of a bank no menu item holds: the number, and "-" with the
  // name of the instrument's patch list for it when that has one.
  CString BankText(int nPort, int nChannel, int nBank) const;
  void ApplyFader(int nId, float value, int flags, CTarvConsoleControl* pControl) override;
  void ApplySelectorChoice(int nId, int nCode);
  void SetSend(CTarvConsoleVertFader& send, UINT nTip, float value, int flags);

  CMenuButton m_port;
  CMenuButton m_channel;
  CMenuButton m_bank;
  CMenuButton m_patch;
  CTarvConsoleVertFader m_chorus;
  CTarvConsoleVertFader m_reverb;
  // The values the send tips show, put into words when shown.
  std::optional<int> m_nChorusTip;
  std::optional<int> m_nReverbTip;
};
