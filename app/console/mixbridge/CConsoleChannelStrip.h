// The Mixbridge strip of one input channel of a card's mixer: the input
// source, the effects chain, one send to a bus chosen from a menu (pre/post,
// mute, pan and level), and the channel's own mute, phase, pan, attenuator,
// volume (two faders for a stereo channel, both on the channel's one
// volume) and meter. Strip kind 5. It keeps no value of its own but the
// current send bus: every value lives in the driver.
#pragma once

#include <memory>
#include <vector>

#include "CConsoleMixbridgeBusBase.h"
#include "CMenuButton.h"

class CConsoleChannelStrip : public CConsoleMixbridgeBusBase {
public:
  enum EChannelControlIds {
    IDC_SOURCE = 1205, IDC_SEND_BUS = 1211, IDC_SEND_PREPOST = 1212, IDC_SEND_MUTE = 1213, IDC_SEND_PAN = 1214,
    IDC_SEND_LEVEL = 1215, IDC_SEND_PAN_VALUE = 1217, IDC_SEND_LEVEL_VALUE = 1218,
  };

  CConsoleChannelStrip(CMixbridgeConsoleView* pView, IMixbridgeMixer* pMixer, IMixbridgeChannel* pChannel, int nIndex);
  ~CConsoleChannelStrip() override;

  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void UpdateSectionWidths() override;
  void GetFaderControls(CPtrList* pList) override;
  BOOL FocusNextControl(int nControlId) override;
  BOOL FocusPrevControl(int nControlId) override;
  int GetChannelIndex() const { return m_nIndex; }

  // Bit 1 (kSend) the driver, bit 2 (kMove) the control; a failed driver
  // call stops there.
  BOOL ApplySource(int nSource, int flags);
  BOOL ApplySendPrePost(BOOL pre, int flags);
  BOOL ApplySendMute(BOOL on, int flags);
  BOOL ApplySendPan(float pan, int flags);
  BOOL ApplySendLevel(float pos, int flags);
  // The bus menu's checked item becomes the send bus; the send controls
  // are read again (the level's range stays that of the first bus).
  void SwitchSendBus();

  CMenuButton& GetSourceMenu() { return m_source; }
  CMenuButton& GetBusMenu() { return m_busMenu; }
  CBaseConsoleButton& GetSendPrePost() { return m_sendPre; }
  CBaseConsoleButton& GetSendMuteButton() { return m_sendMute; }
  CBaseConsoleZoomFader* GetSendPan() { return m_pSendPan.get(); }
  CBaseConsoleZoomFader* GetSendLevel() { return m_pSendLevel.get(); }
  CFakeEdit& GetSendPanValue() { return m_sendPanValue; }
  CFakeEdit& GetSendLevelValue() { return m_sendLevelValue; }
  IUnknown* GetSendBus() const { return m_nBus >= 0 ? m_buses[(size_t)m_nBus] : nullptr; }

protected:
  int CreateTopControls(int y) override;
  int CreateSendControls(int y) override;
  int PlaceTopControls(int y) override;
  void PlaceSendControls(int y) override;
  BOOL AttenuatorWithoutRange() override { return TRUE; }
  std::vector<CWnd*> FocusOrder() override;

private:
  void ReadSends();
  IMixbridgeChannel* Channel() const { return static_cast<IMixbridgeChannel*>(m_pObject); }

  CMenuButton m_source, m_busMenu;
  std::vector<IUnknown*> m_sources, m_buses;   // referenced; item data is the index
  int m_nBus = -1;
  CBaseConsoleButton m_sendPre{2}, m_sendMute{2};
  std::unique_ptr<CBaseConsoleZoomFader> m_pSendPan, m_pSendLevel;
  CFakeEdit m_sendPanValue, m_sendLevelValue;
  CZoomFaderLabelPairSection* m_pSendSection = nullptr;
};
