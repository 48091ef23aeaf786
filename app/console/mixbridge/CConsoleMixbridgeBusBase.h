// The strips of a Mixbridge driver's buses and bus returns: an effects bin,
// mute and phase, pan and attenuator, one volume fader per audio channel
// and a level meter, every move sent to the driver at once. Bus strips are
// of strip kind 6, return strips of kind 7.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "CBaseConsoleControl.h"
#include "CBaseConsoleStrip.h"
#include "CMeterCtrl.h"
#include "CPeakIndicator.h"
#include "CPatchPointCtrlEx.h"
#include "IMixbridgeMeterStrip.h"
#include "Mixbridge.h"
#include "StripSections.h"

class CMixbridgeConsoleView;

class CConsoleMixbridgeBusBase : public CBaseConsoleStrip, public IMixbridgeMeterStrip {
public:
  enum EBusControlIds {
    IDC_EFFECTS = 501, IDC_MUTE = 539, IDC_VOLUME = 541, IDC_VOLUME_RIGHT = 542, IDC_PAN = 543,
    IDC_PAN_VALUE = 544, IDC_ATTEN = 545, IDC_ATTEN_VALUE = 546, IDC_PEAK = 1200, IDC_METER = 1202,
    IDC_PHASE = 1216, IDC_VOLUME_VALUE = 1219, IDC_VOLUME_RIGHT_VALUE = 1220,
  };
  // Flags of the setters: 1 sends the value to the driver, 2 moves the control.
  enum { kSend = 1, kMove = 2 };

  CConsoleMixbridgeBusBase(CMixbridgeConsoleView* pView, IUnknown* pObject, IMixbridgeMixer* pMixer, int nIndex,
                           int nKind);
  ~CConsoleMixbridgeBusBase() override;

  BOOL CreateControls(BOOL bWithName) override;
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL ChangeLayout(int, int) override { return FALSE; }
  int GetMeterRange() override { return 24; }
  int GetMeterStep() override { return 2; }
  void SetOrigin(int x, int y, BOOL bRepaint) override;
  void UpdateSectionWidths() override;
  void FocusStrip(BOOL bFromLeft) override;
  BOOL FocusNextControl(int nControlId) override;
  BOOL FocusPrevControl(int nControlId) override;
  void GetFaderControls(CPtrList* pList) override;
  void GetAllControls(CPtrList*) override {}
  int GetStripNumber() override { return m_nIndex; }
  int GetTrackNumber() override { return -1; }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnRButtonDown(UINT, CPoint) override {}

  bool ReadMeterLevels(float* pOut) override;
  void UpdateMeters(const float* pLevels) override;
  // A bus or return strip shows a peak lamp in place of its meter while
  // peaks only are asked for (a channel strip keeps its meter).
  void SetPeaksOnly(BOOL b) override;

  BOOL CreateBusControls(const CString& name);
  // The property pages of the bin's selected effect in a frame owned by
  // the strip; FALSE when any step fails (nothing is shown).
  BOOL ShowEffectPages();
  int GetBusChannelCount();
  BOOL GetBusMute();
  BOOL GetBusPhase();
  BOOL SetVolume(BOOL bRight, float pos, int flags);
  BOOL SetPan(float pan, int flags);
  BOOL SetAttenuation(float pos, int flags);
  BOOL SetMute(BOOL on, int flags);
  BOOL SetPhase(BOOL on, int flags);

  int GetIndex() const { return m_nIndex; }
  BOOL IsStereo() const { return m_nChannels == 2; }
  IMixbridgeBus* GetBus() const { return m_pBus; }
  CPatchPointCtrlEx& GetBin() { return m_bin; }
  CBaseConsoleFader& GetVolumeFader(BOOL bRight) { return bRight ? m_right : m_left; }
  CBaseConsoleZoomFader* GetPanFader() { return m_pPan.get(); }
  CBaseConsoleZoomFader* GetAttenFader() { return m_pAtten.get(); }
  CBaseConsoleButton& GetMuteButton() { return m_mute; }
  CBaseConsoleButton& GetPhaseButton() { return m_phase; }
  CFakeEdit& GetLabel(int id);
  CMeterCtrl* GetMeter() { return m_pMeter.get(); }
  CPeakIndicator* GetPeakLamp() { return m_pLamp.get(); }

protected:
  // The channel strip's own parts around the shared ones: above the bin,
  // and between the bin and mute and phase; each returns the next y.
  virtual int CreateTopControls(int y) { return y; }
  virtual int CreateSendControls(int y) { return y; }
  virtual int PlaceTopControls(int y) { return y; }
  virtual void PlaceSendControls(int) {}
  // A channel keeps an attenuator over its presets when the range cannot be read.
  virtual BOOL AttenuatorWithoutRange() { return FALSE; }
  virtual std::vector<CWnd*> FocusOrder();
  // The meter or, for a bus or return asked for peaks only, the lamp; an
  // old one goes first, a meter keeping its range and step.
  void MakeMeterOrLamp();
  // "Bus " or "Channel " and the control's tip.
  CString Tip(LPCSTR what) const;

  IMixbridgeMixer* m_pMixer = nullptr;
  IUnknown* m_pObject = nullptr;
  IMixbridgeBus* m_pBus = nullptr;
  int m_nIndex;
  CMixbridgeConsoleView* m_pConsole;
  LONG m_nChannels = 0;
  std::vector<float> m_levels;
  CBaseConsoleFader m_left, m_right;
  std::unique_ptr<CBaseConsoleZoomFader> m_pPan, m_pAtten;
  CBaseConsoleButton m_mute{2}, m_phase{2};
  CFakeEdit m_leftValue, m_rightValue, m_panValue, m_attenValue;
  CPatchPointCtrlEx m_bin;
  CPatchSection* m_pBinSection = nullptr;
  CMutePhaseSection* m_pMutePhaseSection = nullptr;
  CZoomFaderLabelVertPairSection* m_pPanSection = nullptr;
  std::unique_ptr<CMeterCtrl> m_pMeter;
  std::unique_ptr<CPeakIndicator> m_pLamp;
  std::atomic<bool> m_bShowsLevels{false};   // a meter or lamp stands
  int m_nMeterRange = 60, m_nMeterStep = 6;
  CRect m_rcMeter{0, 0, 0, 0};
  int m_nFaderW = 36;
  BOOL m_bHasVolume = FALSE;
};

class CConsoleMixbridgeBusStrip : public CConsoleMixbridgeBusBase {
public:
  CConsoleMixbridgeBusStrip(CMixbridgeConsoleView* pView, IUnknown* pObject, IMixbridgeMixer* pMixer, int nIndex)
      : CConsoleMixbridgeBusBase(pView, pObject, pMixer, nIndex, 6) {}
};

class CConsoleMixbridgeBusReturnStrip : public CConsoleMixbridgeBusBase {
public:
  CConsoleMixbridgeBusReturnStrip(CMixbridgeConsoleView* pView, IUnknown* pObject, IMixbridgeMixer* pMixer, int nIndex)
      : CConsoleMixbridgeBusBase(pView, pObject, pMixer, nIndex, 7) {}
  void GetFaderControls(CPtrList*) override {}
};
