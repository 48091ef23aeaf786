// The track console: the mixing desk of one song in a child frame. It shows a
// strip per track in ascending track number (a MIDI strip for a MIDI track,
// an audio strip for an audio track), then the aux strip container when the
// audio engine offers effects, then a main strip per main bus, and follows
// every change of the song by the document's hints. At most one is open per
// song.
//
// The console automation track: an audio-kind track flagged as console
// automation and named "Console Automation Data", into which the aux and
// main strips record; it has no strip, and those strips are bound to it.
#pragma once

#include <cstdint>
#include <vector>

#include "CAppViewMixIn.h"
#include "CBaseConsoleView.h"
#include "CChildFrame.h"
#include "CToolBarConsole.h"
#include "ITarvConsoleRecorder.h"

class CAppViewFactory;
class CAuxStripContainer;
class CDuperSwapper;
class CTrkEvtSelection;
class CMainStrip;
class CSeq;
class CTarvConsoleControl;
class CTarvConsoleStrip;
class CTarvelinDoc;
class CTrackStrip;

class CTarvConsoleView : public CBaseConsoleView,
                         public CAppViewMixIn,
                         public CChildFrame::IAdviseSink,
                         public ITarvConsoleRecorder {
  DECLARE_DYNCREATE(CTarvConsoleView)
public:
  CTarvConsoleView();
  ~CTarvConsoleView() override;

  // ---- the console framework's operations
  UINT GetViewCommandId() override;
  UINT GetAcceleratorId() override;
  CBaseAppViewFactory* GetViewFactory() override;
  void GetTitle(CString& title) override;
  void GetMinimumContentSize(CSize* pSize) override;
  // The strip menu: "Set As Current Track" first on a track strip, "Add
  // Track" greyed while the transport runs; an aux strip answers for its
  // container.
  void OnStripContextMenu(CBaseConsoleStrip* pStrip, int x, int y) override;
  // A command letter, in either case, posts its command to the view; every
  // character also gets the default processing.
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  // "Remote Control...": the dialog on the context control; after OK the
  // control is bound (a kind other than None) or unbound, and the song is
  // marked modified. The dialog's answer (IDCANCEL without a control).
  void OnRemoteControl() override;
  INT_PTR RunRemoteControl(CTarvConsoleControl* pControl);
  // Kind 2 is looked up as kind 3: the container answers for its aux strips.
  CBaseConsoleControl* FindStripControl(int nKind, int nControlId, int nNumber) override;
  // Only the active song's console monitors: activation hands it over.
  void OnActiveDocumentChanged(CDocument* pActivated, CDocument* pDeactivated) override;
  void BuildStrips() override;
  void OnTransportReset() override;
  void OnPlayStart() override;
  void OnStop() override;
  void SuspendStripMeters() override;
  void ResumeStripMeters() override;
  void StartInputMonitoring(BOOL bRemember) override;
  void StopInputMonitoring() override;
  // ---- the meters: the tick (on the scheduling thread) reads the engine's
  // input and output levels into the buffer, touching no strip and taking
  // no lock; the levels reach the strips on the user-interface thread,
  // which also pumps the monitored input's data.
  int GatherLevels(float* pOut, int nMax) override;
  void ShowLevels(const float* pLevels, int nCount) override;
  void ShowInputLevels(const float* pLevels) override;
  void ShowOutputLevels(const float* pLevels) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR nId) override;

  // ---- the application view
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override { GetTitle(strTitle); }

  // ---- what the controls ask of their console
  BOOL IsFaderRecording() override { return m_bFaderRecord && s_pRecordingConsole == this; }
  CSeq* GetRecordSong() override { return GetSeq(); }
  void SetMovesRecorded() override { m_bMovesRecorded = TRUE; }

  // ---- the view
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;

  CTarvelinDoc* GetDoc() const;
  CSeq* GetSeq() const;

  // BuildStrips' result: FALSE when a strip could not be made.
  BOOL BuildAllStrips();
  // The record of the track strip showing the track, with its position in
  // the list; null when none does.
  SStripInfo* FindTrackStrip(int nTrack, int* pIndex = nullptr);
  BOOL HasTrackStrip(int nTrack) { return FindTrackStrip(nTrack) != nullptr; }
  static int GetStripNumber(CBaseConsoleStrip* pStrip);
  void SetCurrentStrip(CTarvConsoleStrip* pStrip);
  CTarvConsoleStrip* GetCurrentStrip() const { return m_pCurrentStrip; }
  void FocusNextStrip(CBaseConsoleStrip* pStrip, BOOL bInsideAux);
  void FocusPrevStrip(CBaseConsoleStrip* pStrip, BOOL bInsideAux);
  void EnsureAutomationTrack();
  int GetAutomationTrack() const { return m_nAutomationTrack; }
  // TRUE when a strip was made or replaced.
  BOOL SyncTrackStrips(int nTrack);
  BOOL SyncTrackStrip(int nTrack);
  void RemoveTrackStrip(int nTrack);
  void ShiftTrackStrips(int nFirst, int nShift);
  void RenumberTrackStrips(const int* pTable);
  // A stable order: track strips by track number, then every other strip
  // in the order it had.
  void SortStrips();
  static CTarvConsoleView* FindForSeq(CDocument* pDoc);
  void SetSurfaceTracks(int nFirstTrack, int nMainBusCode) {}
  CAuxStripContainer* GetAuxContainer() const { return m_pAuxContainer; }

  // The tool bar's readout of a moved control.
  void ShowControllerReadout(CTarvConsoleControl* pControl, int nController, int nPort, int nChannel);
  void ShowGainReadout(CTarvConsoleControl* pControl);
  CToolBarConsole& GetToolBar() { return m_toolBar; }

  // ---- fader recording: one console at a time holds the recording role;
  // while it does and its fader-record switch ("Record Automation") is on,
  // every control grabbed, and every one on hold when playback starts,
  // keeps its moves in record segments until the stop writes them.
  // Playback of the document starts: its track console takes the role
  // unless another console holds it. FALSE only when another song's
  // console holds it.
  static BOOL BeginFaderRecording(CDocument* pDoc);
  // The held recordable faders open their segments at Now.
  void OpenRecordSegments();
  // The recording console's moves are written (or dropped with bDiscard)
  // and the role is free again.
  static void EndFaderRecording(BOOL bDiscard);
  void CommitFaderRecording(BOOL bDiscard);
  // TRUE while the recording console holds moves not yet written.
  static BOOL HasRecordedMoves();
  static CTarvConsoleView* GetRecordingConsole() { return s_pRecordingConsole; }
  void SetFaderRecord(BOOL bOn) { m_bFaderRecord = bOn; }
  BOOL GetFaderRecord() const { return m_bFaderRecord; }
  BOOL GetMovesRecorded() const { return m_bMovesRecorded; }
  void OnStopped() override;
  // A strip's control pressed and let go: a segment opens while the console
  // records fader moves and closes when the control is let go.
  void OnControlGrab(CTarvConsoleControl* pControl);
  void OnControlRelease(CTarvConsoleControl* pControl);
  // ---- input monitoring: an armed track strip with an audio input asks
  // for it (the new count comes back) and lets it go; a change of a track's
  // record input is bracketed by the suspend and resume, which hold the
  // strip lock between them.
  int AddMonitorRequest(CTrackStrip* pStrip);
  int RemoveMonitorRequest(CTrackStrip* pStrip);
  int GetMonitorRequests() const { return m_nMonitorRequests; }
  void SuspendMonitoringLocked();
  void ResumeMonitoringLocked();

  // ---- the console's commands on the song
  // Every strip writes its recording controls' values at Now into the
  // song through the swapper (the main and aux strips' clips of the
  // automation track copied first); nothing when a copy fails.
  void TakeSnapshot(CDuperSwapper* pSwapper, CTrkEvtSelection* pSel);
  // "Snapshot": the automation track made when missing, then the values as
  // one undo step; FALSE when nothing entered the history.
  BOOL RunSnapshot();
  // "Insert Track" before the number: kind 0 MIDI (port 0), 1 audio (the
  // last audio output), as one undo step of the shift and the port.
  // Refused with a beep while the transport plays, and for an audio track
  // when the engine has no audio output.
  BOOL InsertTrack(int nTrack, int nKind);
  // "Module Manager": which strips take part in the row; after OK the row
  // is laid out again and the song marked modified. The dialog's answer.
  INT_PTR RunModuleManager();
  // The number a track inserted from the strip menu takes: the context
  // track strip's own; else one past the strip before the first strip that
  // is no track strip (not counting the head of the list); else 2.
  int GetInsertNumber();
  // "Audio" (kind 1) or "MIDI" (kind 0) of the strip menu's "Add Track".
  void InsertTrackFromMenu(int nKind);
  // The command of a letter key (0 for none).
  static UINT CommandOfKey(UINT ch);
  // The letter of a command's key (the tool bar's captions); empty for none.
  static CString KeyOfCommand(UINT nCommand);
  BOOL GetShowKind(int nKind) const;
  BOOL GetChaseSwitch() const { return m_bChaseSwitch; }
  // Tests: the port step of the next insertions fails.
  static void SetInsertPortFailureForTests(BOOL bFail);

  // ---- the layout in the song: six named blobs of the song (written before
  // the song is saved and when the console closes, read at the initial
  // update) and the view-layout record. Every reader is given the blob's
  // size and takes only records that fit whole.
  struct SStripInfoPersist {
    int32_t nNumber;       // track number (kinds 0, 1), bus index (4), -1 (3)
    int32_t nKind;
    int32_t bKindHidden;
    int32_t bInLayout;
    int32_t nMeterRange;   // dB
    int32_t nMeterStep;
  };
  static constexpr DWORD kStripRecord = 24, kOldStripRecord = 16;
  static constexpr DWORD kLayoutRecord = 92;
  static constexpr int kMinMeterPeriod = 20, kMaxMeterPeriod = 1000, kDefaultMeterPeriod = 40;
  static const char* const kVersionBag;
  static const char* const kStripsBag;
  static const char* const kGroupsBag;
  static const char* const kRemoteBag;
  static const char* const kAuxBag;
  static const char* const kConfigsBag;
  SStripInfoPersist MakeStripRecord(const SStripInfo* pInfo);
  // The restored records onto the strips they name; a record naming no
  // strip is passed over.
  void ApplyStripRecords();
  void SaveConsoleChunks();
  // The version, the strips (applied), the groups and the control configs.
  void ReadConsoleChunks();
  // The blobs' readers, on the bytes of one blob.
  void ReadVersionBlob(const BYTE* p, DWORD n);
  void ReadStripsBlob(const BYTE* p, DWORD n);
  void ReadGroupsBlob(const BYTE* p, DWORD n);
  void ReadControlConfigsBlob(const BYTE* p, DWORD n);
  // The remote-control bindings of this console's controls.
  void ReadRemoteBlob(const BYTE* p, DWORD n);
  // The 92-byte record: filled from the view, and applied to it.
  void MakeLayoutRecord(BYTE* p);
  void ApplyLayoutRecord(const BYTE* p);
  BOOL WriteLayout(CFile* pFile) override;
  BOOL ReadLayout(CFile* pFile, DWORD nLength) override;
  BOOL SaveLayout(CFile* pFile) override { return WriteLayout(pFile); }
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader*, DWORD nLength, int) override { return ReadLayout(pFile, nLength); }
  void PrepareToSave() override { SaveConsoleChunks(); }
  BOOL IsCurrentLayoutVersion() const { return m_bCurrentLayout; }
  int GetMeterPeriod() const { return m_nMeterPeriod; }
  const std::vector<SStripInfoPersist>& GetRestoredStrips() const { return m_restoredStrips; }

  static const GUID kGuid;
  static const GUID kOldGuid;

private:
  void FocusStripBeside(CBaseConsoleStrip* pStrip, BOOL bInsideAux, BOOL bNext);
  void DeliverByTrack(CView* pSender, int nHint, LPARAM lParam);
  void Deliver(CBaseConsoleStrip* pStrip, CView* pSender, int nHint, LPARAM lParam);
  void TellAutomationTrack();
  CTarvConsoleStrip* MakeTrackStrip(CTrack* pTrack);
  void InvalidateFrame(CBaseConsoleStrip* pStrip);
  void DeleteStrip(CBaseConsoleStrip* pStrip);
  void PlaceAll();
  void InstallCommands();
  void SetDocModified();
  void ToggleStripKind(int nKind);
  void OnHideModule();
  // Start (0), end (1) or snap-to (2) of the context control from its value.
  void SetContextControlFromValue(int nWhich);
  void ToggleChase();
  // "Edit Automation Data...": a piano roll on the context control's record
  // track, controller and channel.
  void EditAutomationData();
  void RelayoutAfterOptions();

  CToolBarConsole m_toolBar;
  int m_nToolBarCx = 0, m_nToolBarCy = 0;
  int m_nAutomationTrack = -1;
  BOOL m_bChaseSwitch = TRUE;
  BOOL m_bFaderRecord = FALSE;
  BOOL m_bMovesRecorded = FALSE;
  int m_nMonitorRequests = 0;
  CTarvConsoleStrip* m_pCurrentStrip = nullptr;
  CAuxStripContainer* m_pAuxContainer = nullptr;
  BOOL m_bShowMidi = TRUE, m_bShowAudio = TRUE, m_bShowAux = TRUE, m_bShowMains = TRUE;

  std::vector<SStripInfoPersist> m_restoredStrips;
  BOOL m_bCurrentLayout = FALSE;

  // The main meters were reset for the idle transport (once, not per tick).
  BOOL m_bMainsIdleReset = FALSE;

  static CTarvConsoleView* s_pRecordingConsole;
};
