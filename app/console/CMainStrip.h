// The track console's strip of one main bus of the sound card: the bus's
// master effects bin, its output meter and peak lamps, and a left and a right
// fader (one for a mono bus). Bus b is addressed as controller 40 + b/8 on
// channel 2(b mod 8) (left, or mono) and 2(b mod 8) + 1 (right) of output
// port -1; the bus volume lives in the audio engine and reaches the song
// only as events of the console automation track, which the strip chases.
#pragma once

#include <optional>

#include "CMeterCtrl.h"
#include "CPatchPointCtrl.h"
#include "CPeakIndicator.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleStrip.h"

class CBaseSection;

class CMainStrip : public CTarvConsoleStrip {
public:
  enum { IDC_EFFECTS = 501, IDC_LEFT = 541, IDC_RIGHT = 542, IDC_LEFT_PEAK = 1200, IDC_RIGHT_PEAK = 1201, IDC_METER = 1202 };
  static constexpr int kDefaultVolume = 103;

  CMainStrip(CTarvConsoleView* pView, int nBus, BOOL bMono);
  ~CMainStrip() override;

  // Bus addressing.
  static int BusController(int nBus) { return 40 + nBus / 8; }
  static int BusChannel(int nBus, BOOL bRight) { return 2 * (nBus % 8) + (bRight ? 1 : 0); }

  void SetBus(int nBus);
  void SetLeftVolume(float value, int flags, CTarvConsoleControl* pControl, BOOL bChanged);
  void SetRightVolume(float value, int flags, CTarvConsoleControl* pControl, BOOL bChanged);

  BOOL CreateControls(BOOL bWithName) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The faders' tips ("Main 1 Left Volume = -3.1 dB") of the values last set.
  BOOL GetToolTipText(UINT id, void* pTip, LRESULT* pResult) override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void Chase(LONG time, BOOL bForce, int nReserved) override;
  void ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) override;
  void Snapshot(CDuperSwapper* pSwapper, int nReserved, LONG time, CSet<CStream*>* pClips) override;
  CTarvConsoleControl* GetControl(int nId) override;
  void SetStripNumber(int nTrack) override;
  int GetStripNumber() override { return m_nBus; }
  void StartMetering() override;
  void StopMetering() override;
  void ResetMeter() override;
  void SetMeterLevels(float left, float right) override;
  int GetMeterRange() override { return m_meter.GetRange(); }
  int GetMeterStep() override { return m_meter.GetScaleStep(); }
  void SetMeterRange(int n) override { m_meter.SetRange(n); }
  void SetMeterStep(int n) override { m_meter.SetScaleStep(n); }
  void SetOutputMetering(BOOL b) override;
  void SetPeaksOnly(BOOL b) override;
  void SetInputMetering(BOOL) override {}
  void GetFaderControls(CPtrList* pList) override;
  void GetAllControls(CPtrList* pList) override { GetFaderControls(pList); }
  BOOL ChangeLayout(int nWhat, int nHow) override;
  void SetBackColor(COLORREF cr) override;
  int GetNameHeight() override;
  void SetOrigin(int x, int y, BOOL bUpdateWidths) override;
  void UpdateSectionWidths() override;
  BOOL FocusNextControl(int nId) override;
  BOOL FocusPrevControl(int nId) override;

  // The fader's markings: 13 while the gain law's top is exactly 8.0, else 9.
  static void SetDbMarkings(CMFC_Fader2& fader);
  static int FaderWidth();

  BOOL IsMono() const { return m_bMono; }
  int GetBus() const { return m_nBus; }
  CTarvConsoleFader& GetLeftFader() { return m_left; }
  CTarvConsoleFader& GetRightFader() { return m_right; }
  CMeterCtrl& GetMeter() { return m_meter; }
  CPeakIndicator& GetLeftPeak() { return m_leftPeak; }
  CPeakIndicator& GetRightPeak() { return m_rightPeak; }
  CPatchPointCtrl& GetEffectsBin() { return m_bin; }
  // The bin's selected effect in its property view (owner: the main bus's insert).
  void ShowSelectedEffect() { m_bin.ShowSelectedEffect(2); }

private:
  void SendBusVolume(BOOL bRight, int nValue);
  void SetVolumeOf(BOOL bRight, float value, int flags);
  void OnFaderMove(CTarvConsoleFader& f);
  void ShowGainReadout(CTarvConsoleFader& f);
  void PlacePeaks();

  CBaseSection* m_pBinSection = nullptr;
  CPatchPointCtrl m_bin;
  CTarvConsoleFader m_left;
  CTarvConsoleFader m_right;
  // The values the faders' tips show, put into words when shown (none: the
  // plain name yet).
  std::optional<int> m_nLeftTip;
  std::optional<int> m_nRightTip;
  CMeterCtrl m_meter;
  CPeakIndicator m_leftPeak{0.0f};
  CPeakIndicator m_rightPeak{0.0f};
  BOOL m_bMono;
  int m_nBus;
  void* m_pMasterInsert = nullptr;
  int m_nFaderTop = 0;
};
