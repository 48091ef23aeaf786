// The strip of a track, shared by the MIDI and the audio track strip: mute,
// solo and record-arm buttons, pan and volume, the record-source selector,
// the effects bin and the input meter, and what moving each of them does to
// the track.
//
// Setter flags: bit 1 applies the value to the track, bit 2 shows it on the
// control. A control's own move passes 1, the chase and the document's
// notifications 2, remote control 3. Values become MIDI values by rounding
// up. The stored volume and pan of the track change only while the song is
// stopped at time 0; elsewhere a move is heard at once as a controller.
#pragma once

#include <optional>

#include "CMenuButton.h"
#include "CPatchPointCtrl.h"
#include "CTarvConsoleControl.h"
#include "CTarvConsoleStrip.h"

class CBaseSection;
class CMeterCtrl;
class CPeakIndicator;
class CTrackMainSection;

class CTrackStrip : public CTarvConsoleStrip {
public:
  enum {
    IDC_EFFECTS = 501,
    IDC_PATCH = 502,
    IDC_CHORUS = 537,
    IDC_REVERB = 538,
    IDC_MUTE = 539,
    IDC_SOLO = 540,
    IDC_VOLUME = 541,
    IDC_RIGHT_VOLUME = 542,
    IDC_PAN = 543,
    IDC_PEAK = 1200,
    IDC_RIGHT_PEAK = 1201,
    IDC_METER = 1202,
    IDC_ARM = 1204,
    IDC_SOURCE = 1205,
    IDC_CHANNEL = 1206,
    IDC_PORT = 1208,
    IDC_BANK = 1209,
  };
  // Item data of the record-source menu.
  enum { SourceNone = 0, SourceAudio = 1, SourceOmni = 2, SourceChannel = 3 };

  CTrackStrip(CTarvConsoleView* pView, int nKind, int nTrack);
  ~CTrackStrip() override;

  // ---- operations added, in slot order
  virtual void SetVolume(float value, int flags, CTarvConsoleControl* pControl, BOOL bChanged);
  virtual void SetPan(float value, int flags, CTarvConsoleControl* pControl, BOOL bChanged);
  virtual void SetMute(int value, int flags);
  virtual void SetSolo(int value, int flags);
  virtual int GetRecordInput();
  virtual DWORD GetRecordInputMask();

  // The volume and pan tips ("Volume = -3.1 dB", "Pan = 64") of the values
  // last set; FALSE for another control or before a value was set.
  BOOL GetToolTipText(UINT id, void* pTip, LRESULT* pResult) override;

  void SetRecordArm(int value, int flags, BOOL bSync);
  void FillInputMenu();
  void ShowInput();
  void OnInputChosen();
  void UpdateMetering(BOOL bOn);

  // ---- the strip base's operations
  int GetStripNumber() override { return m_nTrack; }
  void Paint(CDC* pDC) override;
  void OnPlayStart() override;
  void OnPlayStop() override;
  BOOL ChangeLayout(int nWhat, int nHow) override;
  void GetFaderControls(CPtrList* pList) override;
  void GetAllControls(CPtrList* pList) override;
  void SetInputMetering(BOOL b) override;
  void SetOutputMetering(BOOL b) override { m_bOutputMetering = b; }
  void SetPeaksOnly(BOOL b) override;
  void SetMeterLevel(float dB) override;
  void StartMetering() override;
  void StopMetering() override;
  void ResetMeter() override;
  int GetMeterRange() override;
  int GetMeterStep() override;
  void SetMeterRange(int n) override;
  void SetMeterStep(int n) override;
  CTarvConsoleControl* GetControl(int nId) override;
  // By the control's id: the faders with flags 3, the buttons as numbers;
  // then the control's own OnValueChanged (its group follows).
  void ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) override;
  // Volume, pan and the sends follow the track's controllers of its channel.
  void Chase(LONG time, BOOL bForce, int nReserved) override;
  // Writes the controls' values at the time into the track (at time 0 volume
  // and pan are stored in the track instead).
  void Snapshot(CDuperSwapper* pSwapper, int nReserved, LONG time, CSet<CStream*>* pClips) override;
  // The strip's effect sends (at most kMaxSendControls), fader-type
  // controls with their controller, and the channel each one's controller
  // goes on (the track's unless the strip says otherwise).
  static constexpr int kMaxSendControls = 16;
  virtual int GetSendControls(CTarvConsoleControl** pOut) { return 0; }
  virtual int GetSendChannel(int nSend) { return BindingChannel(); }

  CMeterCtrl* GetMeter() const { return m_pMeter; }
  CPeakIndicator* GetPeakLamp() const { return m_pPeak; }
  CMenuButton& GetSourceSelector() { return m_source; }
  CTarvConsoleFader& GetVolumeControl() { return m_volume; }
  CTarvConsolePanFader& GetPanControl() { return m_pan; }
  CTarvConsoleButton& GetMuteButton() { return m_mute; }
  CTarvConsoleButton& GetSoloButton() { return m_solo; }
  CTarvConsoleButton& GetArmButton() { return m_arm; }
  CPatchPointCtrl& GetEffectsBin() { return m_bin; }
  // The bin's selected effect in its property view (owner: a track's insert).
  void ShowSelectedEffect() { m_bin.ShowSelectedEffect(0); }
  BOOL IsMonitorRegistered() const { return m_bMonitorRegistered; }

  // A control's window by id; null for ids the strip does not have.
  virtual CWnd* ControlWnd(int nId);

protected:
  // ---- the steps every track strip's CreateControls shares
  // Mute ("A" on an archived track), solo and record arm in their section.
  void CreateButtons(int nLine, int nWidth);
  // Pan (centre 64) and the volume fader with its main section; the
  // markings' caption and their (label, value) pairs.
  void CreatePanAndVolume(int nWidth, LPCSTR pszCaption, const char* const* pLabels, const float* pValues, int nMarks);
  void CreateSourceSelector(int nRow, int nWidth);
  // Reads Now, chases to it and sets the arm button from the track.
  void FinishCreate();
  // From the strip's bottom up: the record source, the row above it when
  // given (a row as high as the source's), the fader, pan and the buttons;
  // the top of the buttons' section.
  int LayoutLowerSections(int nLine, CWnd* pAboveSource = nullptr);
  // The natural height of the lower sections.
  int LowerSectionsHeight(int nLine) const;
  // The notifications the track strips share (buttons, pan, volume, name,
  // effects bin, meter, record source); FALSE for other ids.
  BOOL OnTrackCommand(int nId, int nCode);
  // The hints the track strips share.
  void OnTrackUpdate(int nHint, LPARAM lParam);
  // A fader-type control's value to the track by id (flags as the setters).
  virtual void ApplyFader(int nId, float value, int flags, CTarvConsoleControl* pControl);
  // The chase's scan: controllers 0 and 1 are volume and pan, each found
  // value (or -1) in pFound, same order; the cursor position after the time.
  void ScanChase(LONG time, BOOL bForce, const int* pControllers, int* pFound, int nCount, int* pEnd);
  // Shows a chased value unless the control records.
  void ShowChased(int nId, int value);
  void ShowControllerReadout(CTarvConsoleControl& c);
  void OnFaderMove(CTarvConsoleControl& c, int nId);
  // The widget of a fader-type control: its mouse flags and right-click
  // point.
  UINT FaderMouseFlags(int nId);
  BOOL FaderRightClickPoint(int nId, CPoint& p);

  // Binds a control to this strip: its id, controller and the channel.
  void BindControl(CTarvConsoleControl& c, int nId, int nController);
  // Sends a controller on the track's output at once.
  void SendController(int nController, int nValue);
  // The selected record source's item data (-500 when none is selected).
  int SelectedSourceKind();
  void DestroyMeters();
  BOOL CreateMeter();
  BOOL CreatePeakLamp();
  void Unregister();
  // The "MIDI Ch." text of a mask with several channels.
  static CString ChannelListText(DWORD dwMask);

  CTarvConsoleButton m_mute;
  CTarvConsoleButton m_solo;
  CTarvConsoleButton m_arm;
  CTarvConsolePanFader m_pan;
  CTarvConsoleFader m_volume;
  CMeterCtrl* m_pMeter = nullptr;
  CPeakIndicator* m_pPeak = nullptr;
  CMenuButton m_source;
  CPatchPointCtrl m_bin;
  CBaseSection* m_pFirstSection = nullptr;
  CBaseSection* m_pSecondSection = nullptr;
  CTrackMainSection* m_pMainSection = nullptr;
  int m_nMeterRange = 60;
  int m_nMeterStep = 6;
  int m_nButtonHeight = 0;
  BOOL m_bMonitorRegistered = FALSE;
  // The MIDI values the volume and pan tips show (none: the plain name yet).
  std::optional<int> m_nVolumeTip;
  std::optional<int> m_nPanTip;
};
