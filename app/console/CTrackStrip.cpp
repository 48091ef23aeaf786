/*
 * Joins one track to its strip of console controls: mute, solo, arm, pan, volume, record source
 * and input meter. Values run both ways through the Set methods, whose flag 1 writes to the track
 * or sends an event and whose flag 2 shows the value in the control. User actions arrive in
 * OnTrackCommand, document changes in OnTrackUpdate, and the song's own controller events through
 * Chase. The arming methods, the source selector and the metering methods share the track's armed
 * state and the selected source. The Create methods come first, then FinishCreate, which brings
 * the controls to the current song time.
 */
#include "CTrackStrip.h"

#include <cmath>
#include <new>

#include "AudGainLaws.h"
#include "CAudChannels.h"
#include "CDC.h"
#include "CDuperSwapper.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTrackEventIter.h"
#include "DocHints.h"
#include "CEvent.h"
#include "CGdiObject.h"
#include "CMeterCtrl.h"
#include "COffscreenDC.h"
#include "CPeakIndicator.h"
#include "CTarvConsoleView.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "ConsoleRes.h"
#include "SeqEngine.h"
#include "StripSections.h"

CTrackStrip::CTrackStrip(CTarvConsoleView* pView, int nKind, int nTrack)
    : CTarvConsoleStrip(pView, nKind), m_bin(pView ? (CDocument*)pView->GetDoc() : nullptr, pView) {
  m_nTrack = nTrack;
  m_volume.WatchValue(&m_chaseShown[0]);
  m_pan.WatchValue(&m_chaseShown[1]);
}

// The monitor request goes first, so that the console is not left with a pointer to a dying strip.
// DestroyMeters has to run before the main section is deleted, because it clears the meter
// pointers held there.
CTrackStrip::~CTrackStrip() {
  Unregister();
  DestroyMeters();
  delete m_pFirstSection;
  delete m_pSecondSection;
  delete m_pMainSection;
  m_pFirstSection = m_pSecondSection = nullptr;
  m_pMainSection = nullptr;
}

// Ties a control to the track, channel and controller it records to. Controller -1 marks a control
// without one, such as a button, and OnTrackCommand uses that to tell buttons from faders.
void CTrackStrip::BindControl(CTarvConsoleControl& c, int nId, int nController) {
  c.m_pStrip = this;
  c.m_nId = nId;
  c.m_nRecordTrack = m_nTrack;
  c.m_nRecordController = nController;
  c.m_nRecordSubIndex = BindingChannel();
}

void CTrackStrip::SendController(int nController, int nValue) {
  if (!m_pTrack) return;
  CEvent e;
  e.Init(CEvent::Control | BindingChannel(), 0);
  e.SetCtrlNum(nController);
  e.SetCtrlValue(nValue);
  SeqSendTrackEvent(m_pTrack, e, 0, 0);
}

namespace {
// Rounds a fader position up to a whole controller value: 63.2 becomes 64, and within 0 to 127
// only an exact 0 gives 0.
int Up(float v) { return (int)std::ceil(v); }
}  // namespace

// With flag 1 the target depends on the transport. Stopped at time 0 the value becomes the track's
// stored volume and the views get hint 10; at any other time, or while playing, it goes out as
// controller 7 and the stored volume stays as it is. Flag 2 moves the fader without writing
// anything.
void CTrackStrip::SetVolume(float value, int flags, CTarvConsoleControl*, BOOL) {
  const int v = Up(value);
  if ((flags & 1) && m_pTrack) {
    CSeq* seq = GetSeq();
    if (seq && seq->GetNow() == 0 && !IsTransportPlaying()) {
      m_pTrack->SetVolume(v);
      if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 10, m_nTrack);
    } else {
      SendController(7, v);
    }
  }
  if (flags & 2) m_volume.SetValue(value, 0);
  // The tip is put into words only when it is shown.
  m_nVolumeTip = m_nKind == 1 ? Up(m_volume.GetValue()) : v;
  if (m_volume.m_hWnd) SetControlToolTipCallback(&m_volume);
}

// Follows the same rule as SetVolume, with controller 10 for the sent value.
void CTrackStrip::SetPan(float value, int flags, CTarvConsoleControl*, BOOL) {
  const int v = Up(value);
  if ((flags & 1) && m_pTrack) {
    CSeq* seq = GetSeq();
    if (seq && seq->GetNow() == 0 && !IsTransportPlaying()) {
      m_pTrack->SetPan(v);
      if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 10, m_nTrack);
    } else {
      SendController(10, v);
    }
  }
  if (flags & 2) m_pan.SetValue(value, 0);
  m_nPanTip = v;
  if (m_pan.m_hWnd) SetControlToolTipCallback(&m_pan);
}

// Returns FALSE while no value has been set yet or for another control. A strip of kind 1 shows
// decibels, from the volume's gain times the gain of velocity 103; other kinds show the plain
// number.
BOOL CTrackStrip::GetToolTipText(UINT id, void* pTip, LRESULT*) {
  auto* out = static_cast<CString*>(pTip);
  if (!out) return FALSE;
  if (id == IDC_VOLUME && m_nVolumeTip) {
    CString value;
    if (m_nKind == 1) CBaseConsoleView::GainToDbText(value, AudMidiVolToGain(*m_nVolumeTip) * AudMidiVelToGain(103));
    else value.Format("%d", *m_nVolumeTip);
    *out = Str(IDS_STRIP_VOLUME) + " = " + value;
    return TRUE;
  }
  if (id == IDC_PAN && m_nPanTip) {
    out->Format("%s = %d", (LPCSTR)Str(IDS_STRIP_PAN), *m_nPanTip);
    return TRUE;
  }
  return FALSE;
}

// The track stores the value it is given even when it is archived; only the button is then forced
// to checked and disabled.
void CTrackStrip::SetMute(int value, int flags) {
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetMute(value);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 6, m_nTrack);
  }
  if ((flags & 2) && m_mute.m_hWnd) {
    // An archived track is silent whatever its mute says.
    const BOOL archived = m_pTrack && m_pTrack->m_bArchive;
    m_mute.SetCheck(archived ? 1 : value);
    m_mute.EnableWindow(!archived);
  }
}

void CTrackStrip::SetSolo(int value, int flags) {
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetSolo(value);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 6, m_nTrack);
  }
  if ((flags & 2) && m_solo.m_hWnd) m_solo.SetCheck(value);
}

int CTrackStrip::GetRecordInput() { return m_pTrack ? m_pTrack->m_nRecInput : -1; }

DWORD CTrackStrip::GetRecordInputMask() { return m_pTrack ? m_pTrack->m_nRecInputMask : 0; }

// Returns kNone while the selector has no window. That differs from SourceNone, which is the data
// of a real menu item.
int CTrackStrip::SelectedSourceKind() { return m_source.m_hWnd ? m_source.GetSelectedData() : CMenuButton::kNone; }

// The arm state changes only while the transport stands still; otherwise the button is put back to
// m_bArmed. With bSync the monitor request follows the state: a registered, armed strip drops its
// request first, and a new one is added at the end if the strip is armed with an audio source.
// Disarming therefore leaves the strip unregistered.
void CTrackStrip::SetRecordArm(int value, int flags, BOOL bSync) {
  const BOOL rolling = IsTransportPlaying() || IsTransportRecording();
  if (bSync && IsTransportPlaying()) {
    if (m_arm.m_hWnd) m_arm.SetCheck(m_bArmed);
    return;
  }
  if (bSync && !IsTransportRecording() && m_bMonitorRegistered && m_bArmed) Unregister();
  if (!rolling) {
    int kind = CMenuButton::kNone;
    // The source is read and the track armed under m_csStrips. The views are told after the lock
    // is left, so their handlers do not run inside it.
    if (m_pConsole) EnterCriticalSection(&m_pConsole->m_csStrips);
    kind = SelectedSourceKind();
    if ((flags & 1) && m_pTrack) m_pTrack->SetRecordArm(value);
    if (m_pConsole) LeaveCriticalSection(&m_pConsole->m_csStrips);
    if ((flags & 1) && m_pTrack)
      if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 6, m_nTrack);
    // Arming gives a track without a source a default one.
    if (kind == SourceNone && value) ShowInput();
    if (flags & 2) {
      if (m_arm.m_hWnd) m_arm.SetCheck(value);
      // UpdateMetering looks at the track's own m_bArmed, so the track must already hold the new
      // state here.
      if (m_bInputMetering) UpdateMetering(value);
    }
    // Remembered as the state to put the button back to when it is pressed while the transport
    // runs.
    m_bArmed = value;
  } else {
    if (m_arm.m_hWnd) m_arm.SetCheck(m_bArmed);
  }
  if (bSync && !rolling && value && SelectedSourceKind() == SourceAudio && !m_bMonitorRegistered && m_pConsole) {
    m_pConsole->AddMonitorRequest(this);
    m_bMonitorRegistered = TRUE;
  }
}

// Can be called repeatedly: the flag lets a request be removed once per registration.
void CTrackStrip::Unregister() {
  if (!m_bMonitorRegistered) return;
  if (m_pConsole) m_pConsole->RemoveMonitorRequest(this);
  m_bMonitorRegistered = FALSE;
}

// The order of the items is a contract with ShowInput and OnInputChosen, which compute positions
// from it: none, the audio inputs, omni, then channels 1 to 16. With 2 inputs, none is 0, the
// inputs are 1 and 2, omni is 3 and the channels are 4 to 19. The items are appended, so a refill
// needs ResetContent first.
void CTrackStrip::FillInputMenu() {
  if (!m_source.m_hWnd) return;
  m_source.SetToolTipPrefix(Str(IDS_STRIP_RECORD_SOURCE));
  m_source.SetItemData(m_source.AddItem(0, Str(IDS_STRIP_NONE)), SourceNone);
  const int inputs = CAudChannels::GetInputCount();
  for (int i = 0; i < inputs; ++i) m_source.SetItemData(m_source.AddItem(0, CAudChannels::GetInputDescription(i)), SourceAudio);
  m_source.SetItemData(m_source.AddItem(0, Str(IDS_STRIP_MIDI_OMNI)), SourceOmni);
  for (int c = 1; c <= 16; ++c) {
    CString s;
    s.Format(Str(IDS_STRIP_MIDI_CH), c);
    m_source.SetItemData(m_source.AddItem(0, s), SourceChannel);
  }
}

// Bit 0 stands for channel 1, so mask 0x0005 gives the prefix followed by " 1, 3".
CString CTrackStrip::ChannelListText(DWORD dwMask) {
  CString s = Str(IDS_STRIP_MIDI_CH_PREFIX);
  BOOL first = TRUE;
  for (int b = 0; b < 16; ++b) {
    if (!(dwMask & (1u << b))) continue;
    CString n;
    n.Format(first ? " %d" : ", %d", b + 1);
    s += n;
    first = FALSE;
  }
  return s;
}

// Shows the track's record source without changing it. An audio input wins over the MIDI mask, and
// the omni bit 31 wins over the channel bits 0 to 15.
void CTrackStrip::ShowInput() {
  if (!m_source.m_hWnd || !m_pTrack) return;
  const int inputs = CAudChannels::GetInputCount();
  const int input = GetRecordInput();
  const DWORD mask = GetRecordInputMask();
  if (input != -1) {
    m_source.SelectByPosition(input + 1);
    return;
  }
  if (mask & 0x80000000u) {
    m_source.SelectByPosition(inputs + 1);
    return;
  }
  const DWORD channels = mask & 0xFFFFu;
  if (channels == 0) {
    m_source.SelectByPosition(0);
    return;
  }
  // Clearing the lowest set bit leaves zero just when a single channel is set. With 2 inputs and
  // mask 0x8, b becomes 3 and position 7 is channel 4.
  if ((channels & (channels - 1)) == 0) {
    int b = 0;
    while (!(channels & (1u << b))) ++b;
    m_source.SelectByPosition(inputs + b + 2);
    return;
  }
  // Several channels have no menu item of their own, so their list is shown as text.
  m_source.SetText(ChannelListText(channels));
}

// Turns the chosen menu position back into the track's input or mask, the reverse of ShowInput.
// The input count has to be the one the menu was filled with, or the positions shift; hint 26
// refills the menu.
void CTrackStrip::OnInputChosen() {
  if (!m_pTrack) return;
  const int s = m_source.GetSelectedIndex();
  const int kind = m_source.GetSelectedData();
  if (s == CMenuButton::kNone) return;
  const int inputs = CAudChannels::GetInputCount();
  // Monitoring is suspended while the input and mask change, since the two are set by separate
  // calls and would disagree in between. Each path through the switch reaches the resume call
  // below.
  if (m_pConsole) m_pConsole->SuspendMonitoringLocked();
  switch (kind) {
    case SourceNone:
      m_pTrack->SetRecordInput(-1);
      m_pTrack->SetRecordInputMask(0, 0xFFFFFFFFu);
      break;
    case SourceAudio:
      // Item 0 is "none", so the first audio input, number 0, is at position 1.
      m_pTrack->SetRecordInput(s - 1);
      m_pTrack->SetRecordInputMask(0, 0xFFFFFFFFu);
      break;
    case SourceOmni:
      m_pTrack->SetRecordInputMask(0x80000000u, 0xFFFFFFFFu);
      m_pTrack->SetRecordInput(-1);
      break;
    case SourceChannel:
      // With 2 inputs, position 7 gives 1 << 3, which is channel 4.
      m_pTrack->SetRecordInputMask(1u << (s - inputs - 2), 0xFFFFFFFFu);
      m_pTrack->SetRecordInput(-1);
      break;
    default: break;
  }
  if (m_pConsole) m_pConsole->ResumeMonitoringLocked();
  // Flag 2 alone refreshes the arm button from the track, and bSync FALSE leaves the monitor
  // request to the code below.
  if (kind == SourceNone) SetRecordArm(m_pTrack->m_bArmed, 2, FALSE);
  if (kind == SourceAudio) {
    if (m_pTrack->m_bArmed) {
      if (m_bInputMetering) UpdateMetering(TRUE);
      StartMetering();
      if (!m_bMonitorRegistered && m_pConsole) {
        m_pConsole->AddMonitorRequest(this);
        m_bMonitorRegistered = TRUE;
      }
    }
  } else {
    // Just audio sources are metered and monitored here, so any other kind takes down the meter
    // and the monitor request.
    StopMetering();
    DestroyMeters();
    Unregister();
  }
  if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 6, m_nTrack);
}

// Makes the meter hidden; UpdateMetering gives it to the main section, which shows it. Range and
// step come from the members, so they survive a meter being destroyed and made again. On failure
// m_pMeter is null.
BOOL CTrackStrip::CreateMeter() {
  m_pMeter = new (std::nothrow) CMeterCtrl;
  if (!m_pMeter) return FALSE;
  if (!m_pMeter->Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), this, IDC_METER)) {
    delete m_pMeter;
    m_pMeter = nullptr;
    return FALSE;
  }
  RegisterControl(m_pMeter, (EStripControlIds)IDC_METER);
  SetControlToolTip(m_pMeter, Str(IDS_STRIP_CHANNEL_METER));
  m_pMeter->SetUserColour(m_crBack);
  m_pMeter->SetHorizontal(FALSE);
  m_pMeter->SetFloor(-60.0f);
  m_pMeter->SetCeiling(0.0f);
  m_pMeter->SetRange(m_nMeterRange);
  m_pMeter->SetScaleStep(m_nMeterStep);
  m_pMeter->SetStereo(FALSE);
  m_pMeter->SetScaleBetween(FALSE);
  m_pMeter->SetShowScale(TRUE);
  m_pMeter->SetClipCount(1);
  m_pMeter->SetPeakHold(TRUE);
  m_pMeter->SetClipLamps(TRUE);
  return TRUE;
}

BOOL CTrackStrip::CreatePeakLamp() {
  m_pPeak = new (std::nothrow) CPeakIndicator(0.0f);
  if (!m_pPeak) return FALSE;
  if (!m_pPeak->Create(nullptr, "", WS_CHILD, CRect(0, 0, 12, 12), this, IDC_PEAK)) {
    delete m_pPeak;
    m_pPeak = nullptr;
    return FALSE;
  }
  RegisterControl(m_pPeak, (EStripControlIds)IDC_PEAK);
  SetControlToolTip(m_pPeak, Str(IDS_STRIP_PEAK));
  // The high byte 0x02 marks palette-relative colours in a COLORREF; the two values are red and
  // green.
  m_pPeak->Setup(FALSE, 0x020000FF, 0x0200FF00, TRUE, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

// Removes whichever of meter and lamp exists and does nothing if there is neither. The meter's
// range and step are saved first for the next CreateMeter.
void CTrackStrip::DestroyMeters() {
  if (m_pMeter) {
    m_nMeterRange = m_pMeter->GetRange();
    m_nMeterStep = m_pMeter->GetScaleStep();
    // The map is keyed by window handle, so the entry has to go while m_hWnd still holds it;
    // destroying the window clears the handle.
    m_controlIds.erase(m_pMeter->m_hWnd);
    m_pMeter->DestroyWindow();
    delete m_pMeter;
    m_pMeter = nullptr;
  }
  if (m_pPeak) {
    m_controlIds.erase(m_pPeak->m_hWnd);
    m_pPeak->DestroyWindow();
    delete m_pPeak;
    m_pPeak = nullptr;
  }
  // The main section keeps plain pointers to both and would otherwise use deleted objects at its
  // next layout.
  if (m_pMainSection) {
    m_pMainSection->SetMeter(nullptr);
    m_pMainSection->SetPeakLamp(nullptr);
  }
}

// Makes the display match the state: a meter or a lamp if bOn is set, the track is armed and the
// source is audio, else neither. At most one of the two exists, because changing from one to the
// other destroys the old one first. If the new one cannot be made, the strip is left with none.
void CTrackStrip::UpdateMetering(BOOL bOn) {
  if (bOn && m_pTrack && m_pTrack->m_bArmed && SelectedSourceKind() == SourceAudio) {
    if (m_bPeaksOnly) {
      if (m_pMeter || !m_pPeak) {
        DestroyMeters();
        if (!CreatePeakLamp()) return;
      }
      if (m_pMainSection) m_pMainSection->SetPeakLamp(m_pPeak);
    } else {
      if (m_pPeak || !m_pMeter) {
        DestroyMeters();
        if (!CreateMeter()) return;
      }
      if (m_pMainSection) m_pMainSection->SetMeter(m_pMeter);
    }
    if (m_pMainSection) {
      m_pMainSection->ShowWithMeter(TRUE);
      m_pMainSection->Reposition();
    }
    StartMetering();
    return;
  }
  StopMetering();
  DestroyMeters();
}

// Draws a dotted frame around the strip of the current track. Right and bottom are exclusive in a
// client rectangle, so a strip 60 wide and 200 high gets its lines at x 59 and y 199.
void CTrackStrip::Paint(CDC* pDC) {
  CTarvConsoleStrip::Paint(pDC);
  CTarvelinDoc* doc = GetDoc();
  if (!doc || doc->GetCurrentTrack() != m_nTrack || !m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  const int w = rc.Width(), h = rc.Height();
  CPen pen(PS_DOT, 1, GetSysColor(COLOR_BTNTEXT));
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(0, 1);
  pDC->LineTo(0, h - 1);
  pDC->LineTo(w - 1, h - 1);
  pDC->LineTo(w - 1, 1);
  pDC->LineTo(0, 1);
  // The pen must be out of the DC before it is destroyed at the end of the method.
  pDC->SelectObject(old);
}

// The source cannot be chosen while the song plays; OnPlayStop opens the selector again.
void CTrackStrip::OnPlayStart() {
  CTarvConsoleStrip::OnPlayStart();
  if (m_source.m_hWnd) m_source.SetClickable(FALSE);
}

void CTrackStrip::OnPlayStop() {
  if (m_source.m_hWnd) m_source.SetClickable(TRUE);
}

BOOL CTrackStrip::ChangeLayout(int nWhat, int nHow) { return ChangeBinSection(m_pFirstSection, nWhat, nHow); }

// The list stores void pointers, so each control is converted to CBaseConsoleControl* first.
// Whoever reads the list must cast back to exactly that type, as a base's address can differ from
// that of the whole object.
void CTrackStrip::GetFaderControls(CPtrList* pList) {
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_pan));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_volume));
}

void CTrackStrip::GetAllControls(CPtrList* pList) {
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_mute));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_solo));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_arm));
  GetFaderControls(pList);
}

void CTrackStrip::SetInputMetering(BOOL b) {
  m_bInputMetering = b;
  UpdateMetering(b);
}

// The old display always goes, because it has the wrong form. A new one is made at once if the
// strip is metering now; otherwise the flag waits for the next UpdateMetering.
void CTrackStrip::SetPeaksOnly(BOOL b) {
  m_bPeaksOnly = b;
  if (m_bInputMetering && m_pTrack && m_pTrack->m_bArmed && SelectedSourceKind() == SourceAudio) {
    DestroyMeters();
    UpdateMetering(TRUE);
  } else {
    DestroyMeters();
  }
}

// The level goes to whichever display exists. The meter is set to mono, so its second level is a
// plain 0.
void CTrackStrip::SetMeterLevel(float dB) {
  if (m_pMeter) m_pMeter->SetLevels(dB, 0.0f);
  else if (m_pPeak) m_pPeak->SetLevel(dB);
}

void CTrackStrip::StartMetering() {
  if (m_pMeter) m_pMeter->Reset(TRUE);
}

void CTrackStrip::StopMetering() {
  if (m_pMeter) m_pMeter->Reset(FALSE);
  else if (m_pPeak) m_pPeak->SetOn(FALSE);
}

void CTrackStrip::ResetMeter() {
  if (m_pMeter) m_pMeter->ResetPeaks();
}

// A live meter holds the current range, so it is asked first and the answer kept; without a meter
// the last known range is returned. GetMeterStep works alike.
int CTrackStrip::GetMeterRange() {
  if (m_pMeter) m_nMeterRange = m_pMeter->GetRange();
  return m_nMeterRange;
}

int CTrackStrip::GetMeterStep() {
  if (m_pMeter) m_nMeterStep = m_pMeter->GetScaleStep();
  return m_nMeterStep;
}

// Stored even without a meter, so that the next CreateMeter applies it.
void CTrackStrip::SetMeterRange(int n) {
  m_nMeterRange = n;
  if (m_pMeter) m_pMeter->SetRange(n);
}

void CTrackStrip::SetMeterStep(int n) {
  m_nMeterStep = n;
  if (m_pMeter) m_pMeter->SetScaleStep(n);
}

CTarvConsoleControl* CTrackStrip::GetControl(int nId) {
  switch (nId) {
    case IDC_MUTE: return &m_mute;
    case IDC_SOLO: return &m_solo;
    case IDC_VOLUME: return &m_volume;
    case IDC_PAN: return &m_pan;
    case IDC_ARM: return &m_arm;
    default: return nullptr;
  }
}

// ---- what the track strips share

namespace {
constexpr int kPanHeight = 16;
// The high bit of GetKeyState says that the key is down; the low bit is the toggle state and is
// masked off.
BOOL CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
BOOL AppsKeyDown() { return (GetKeyState(VK_APPS) & 0x8000) != 0; }
}  // namespace

// Unlike GetControl this also knows the windows that hold no value, such as the name and the
// effects bin.
CWnd* CTrackStrip::ControlWnd(int nId) {
  switch (nId) {
    case IDC_STRIP_NAME: return &m_nameLabel;
    case IDC_EFFECTS: return &m_bin;
    case IDC_MUTE: return &m_mute;
    case IDC_SOLO: return &m_solo;
    case IDC_ARM: return &m_arm;
    case IDC_PAN: return &m_pan;
    case IDC_VOLUME: return &m_volume;
    case IDC_SOURCE: return &m_source;
    default: return nullptr;
  }
}

// Makes mute, solo and arm from one table and hands them to the second section. It also sets
// m_nButtonHeight, on which both layout methods below depend.
void CTrackStrip::CreateButtons(int nLine, int nWidth) {
  const BOOL archived = m_pTrack && m_pTrack->m_bArchive;
  struct Button {
    CTarvConsoleButton& b;
    int id;
    LPCSTR face;
    UINT tip, name;
    int onKind;
  } buttons[] = {{m_mute, IDC_MUTE, archived ? "A" : "M", IDS_STRIP_MUTE, IDS_STRIP_MUTE_NAME, 4},
                 {m_solo, IDC_SOLO, "S", IDS_STRIP_SOLO, IDS_STRIP_SOLO_NAME, 6},
                 {m_arm, IDC_ARM, "R", IDS_STRIP_ARM, IDS_STRIP_ARM_NAME, 7}};
  const int buttonW = 16;
  m_nButtonHeight = nLine + 4;
  for (Button& b : buttons) {
    if (b.b.Create(b.face, WS_CHILD | WS_VISIBLE, CRect(0, 0, buttonW, m_nButtonHeight), this, (UINT)b.id, 0)) {
      RegisterControl(&b.b, (EStripControlIds)b.id);
      SetControlToolTip(&b.b, Str(b.tip));
      if (m_pFont) b.b.SetFont(m_pFont, TRUE);
      if (m_pView)
        b.b.SetBackgroundImages(m_pView->GetBackgroundImage(0, &b.b), m_pView->GetBackgroundImage(b.onKind, &b.b));
    }
    // Name, range and binding are set even if the window could not be made, so the control object
    // stays usable for values and recording.
    b.b.SetName(TrackText(b.name, m_nTrack));
    b.b.SetRange(0, 1);
    BindControl(b.b, b.id, -1);
  }
  if (m_pTrack) {
    // Flag 2 just shows the track's state; writing it back would notify the views for nothing. The
    // arm button itself is brought up to date by FinishCreate.
    SetMute(m_pTrack->m_bMute, 2);
    SetSolo(m_pTrack->m_bSolo, 2);
    m_bArmed = m_pTrack->m_bArmed;
  }
  m_pSecondSection = new (std::nothrow) CMuteSoloArmSection(&m_mute, &m_solo, &m_arm, buttonW, m_nButtonHeight, nWidth);
  if (m_pSecondSection) m_pSecondSection->Show();
}

// Pan is bound to controller 10 with the centre 64 as default, volume to controller 7 with 127.
// pLabels and pValues must each hold at least nMarks entries.
void CTrackStrip::CreatePanAndVolume(int nWidth, LPCSTR pszCaption, const char* const* pLabels, const float* pValues,
                                     int nMarks) {
  const DWORD child = WS_CHILD | WS_VISIBLE;
  if (m_pan.Create(nullptr, "", child, CRect(2, 0, 2 + nWidth, kPanHeight), this, IDC_PAN)) {
    RegisterControl(&m_pan, (EStripControlIds)IDC_PAN);
    m_pan.Init(0, 127, 0, 0, 127, 0, GetSysColor(COLOR_BTNFACE), nullptr);
    m_pan.SetDefault(64);
    SetControlToolTip(&m_pan, Str(IDS_STRIP_PAN));
    m_pan.SetStep(1.0f / 128);
  }
  m_pan.SetName(TrackText(IDS_STRIP_PAN_NAME, m_nTrack));
  static_cast<CBaseConsoleControl&>(m_pan).SetRange(0, 127);
  BindControl(m_pan, IDC_PAN, 10);
  if (m_volume.Create(nullptr, "", child, CRect(2, 0, 35, CTrackMainSection::kHeight), this, IDC_VOLUME)) {
    RegisterControl(&m_volume, (EStripControlIds)IDC_VOLUME);
    m_volume.Init(0, 127, 0, 0, 127);
    m_volume.SetCapColour(GetSysColor(COLOR_BTNFACE));
    m_volume.SetDefault(127);
    SetControlToolTip(&m_volume, Str(IDS_STRIP_VOLUME));
    m_volume.SetMarkingsCaption(pszCaption);
    m_volume.SetMarkingCount(nMarks);
    for (int i = 0; i < nMarks; ++i) m_volume.SetMarking(i, pLabels[i], pValues[i], 0);
  }
  m_volume.SetName(TrackText(IDS_STRIP_VOLUME_NAME, m_nTrack));
  static_cast<CBaseConsoleControl&>(m_volume).SetRange(0, 127);
  BindControl(m_volume, IDC_VOLUME, 7);
  // The section starts without meter and lamp; UpdateMetering supplies them when they exist.
  m_pMainSection = new (std::nothrow) CTrackMainSection(&m_volume, nullptr, nullptr, nWidth, -1);
  if (m_pMainSection) m_pMainSection->ShowWithMeter(FALSE);
}

void CTrackStrip::CreateSourceSelector(int nRow, int nWidth) {
  if (m_source.Create("", WS_CHILD | WS_VISIBLE, CRect(2, 0, 2 + nWidth, nRow), this, IDC_SOURCE)) {
    RegisterControl(&m_source, (EStripControlIds)IDC_SOURCE);
    if (m_pFont) m_source.SetFont(m_pFont, FALSE);
    m_source.SetToolTipPrefix(Str(IDS_STRIP_SOURCE_PREFIX));
    // The menu has to be filled before ShowInput can select a position in it.
    FillInputMenu();
    ShowInput();
    // A strip made during playback has missed OnPlayStart, so the selector is locked here.
    if (IsTransportPlaying()) m_source.SetClickable(FALSE);
  }
  m_pLastControl = &m_source;
}

// Belongs after the controls are made and bound. The chase time is set to the current time first,
// so the forced chase does not count as a jump back. Arming with bSync then adds the monitor
// request if the track needs one.
void CTrackStrip::FinishCreate() {
  CSeq* seq = GetSeq();
  m_timeChase = seq ? seq->GetNow() : 0;
  Chase(m_timeChase, TRUE, 0);
  if (m_pTrack) SetRecordArm(m_pTrack->m_bArmed, 2, TRUE);
}

// Adds up the rows and gaps that LayoutLowerSections uses. With a line of 14 the buttons are 18
// high and the sum is 58 plus the main section's height. The optional row above the source is not
// included and adds another nLine + 2.
int CTrackStrip::LowerSectionsHeight(int nLine) const {
  return m_nButtonHeight + 2 + kPanHeight + 2 + CTrackMainSection::kHeight + 2 + (nLine + 2) + 2;
}

// Places the rows from the bottom up and returns the top of the button row, where the upper part
// of the strip has to end. With a client bottom of 400 and a line of 14, the source takes 382 to
// 398 and the next row up ends at 380.
int CTrackStrip::LayoutLowerSections(int nLine, CWnd* pAboveSource) {
  CRect client;
  GetClientRect(&client);
  const int w = client.Width() - 4, row = nLine + 2;
  const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  int bottom = client.bottom - 2;
  if (m_source.m_hWnd) m_source.SetWindowPos(nullptr, 2, bottom - row, w, row, keep);
  bottom -= row + 2;
  if (pAboveSource && pAboveSource->m_hWnd) {
    pAboveSource->SetWindowPos(nullptr, 2, bottom - row, w, row, keep);
    bottom -= row;
  }
  if (m_pMainSection) {
    CPoint at(2, bottom - CTrackMainSection::kHeight);
    m_pMainSection->MoveTo(&at);
  }
  bottom -= CTrackMainSection::kHeight + 2;
  if (m_pan.m_hWnd) m_pan.SetWindowPos(nullptr, 2, bottom - kPanHeight, w, kPanHeight, keep);
  bottom -= kPanHeight + 2;
  if (m_pSecondSection) {
    CPoint at(2, bottom - m_nButtonHeight);
    m_pSecondSection->MoveTo(&at);
  }
  return bottom - m_nButtonHeight;
}

void CTrackStrip::ApplyFader(int nId, float value, int flags, CTarvConsoleControl* pControl) {
  if (nId == IDC_VOLUME) SetVolume(value, flags, pControl, TRUE);
  else if (nId == IDC_PAN) SetPan(value, flags, pControl, TRUE);
}

// Finds the latest value of each controller up to the given time, with -1 for none. Events before
// m_nChaseAnchor were handled by an earlier chase, so with an anchor of 40 and an end of 45 just
// events 44 down to 40 are read. The caller stores *pEnd as the next anchor.
void CTrackStrip::ScanChase(LONG time, BOOL bForce, const int* pControllers, int* pFound, int nCount, int* pEnd) {
  for (int k = 0; k < nCount; ++k) pFound[k] = -1;
  if (!m_pCursor) ResetEventCursor();
  const int p = m_pCursor ? m_pCursor->SeekAfterTime(time) : 0;
  *pEnd = p;
  const BOOL back = time < m_timeChase;
  // After a jump back the values shown may lie in the future, so the search covers everything from
  // the first event.
  if (back) m_nChaseAnchor = 0;
  if (p == m_nChaseAnchor && !back && !bForce) return;
  // Only the track's own channel moves its controls.
  const int channel = BindingChannel();
  int left = nCount;
  // Running backwards, the first match is the latest event, so later matches for that controller
  // are ignored and the loop can stop once all are found.
  for (int i = p - 1; i >= m_nChaseAnchor && i >= 0 && left > 0; --i) {
    LONG t = 0;
    const CEvent* e = m_pCursor->GetEventRef(i, &t);
    if (!e || e->GetType() != CEvent::Control || e->GetChannel() != channel) continue;
    for (int k = 0; k < nCount; ++k)
      if (pControllers[k] == e->GetCtrlNum() && pFound[k] == -1) {
        pFound[k] = e->GetCtrlValue();
        --left;
      }
  }
  // The first two are volume and pan: from the start of the track the
  // stored values stand in for missing events.
  if (m_nChaseAnchor == 0 && m_pTrack && nCount >= 2) {
    if (pFound[0] == -1) pFound[0] = m_pTrack->m_nVolume;
    if (pFound[1] == -1) pFound[1] = m_pTrack->m_nPan;
  }
  // A forced chase leaves no value open: volume falls back to 127, pan to 64 and the sends to 0.
  // This also replaces a stored volume or pan of -1.
  if (bForce) {
    static const int kDefaults[] = {127, 64};
    for (int k = 0; k < nCount; ++k)
      if (pFound[k] == -1) pFound[k] = k < 2 ? kDefaults[k] : 0;
  }
}

// Shows a chased value with flag 2, so nothing is sent. A value of -1 means nothing was found, and
// a control being recorded keeps its own value.
void CTrackStrip::ShowChased(int nId, int value) {
  CTarvConsoleControl* c = GetControl(nId);
  if (!c || value == -1 || c->m_bRecording) return;
  const BOOL changed = c->GetValue() != (float)value;
  if (nId == IDC_VOLUME) SetVolume((float)value, 2, c, changed);
  else if (nId == IDC_PAN) SetPan((float)value, 2, c, changed);
  else ApplyFader(nId, (float)value, 2, c);
}

void CTrackStrip::ShowControllerReadout(CTarvConsoleControl& c) {
  if (m_pConsole && m_pTrack)
    m_pConsole->ShowControllerReadout(&c, c.m_nRecordController, m_pTrack->m_nPort, m_pTrack->m_nChannel);
}

UINT CTrackStrip::FaderMouseFlags(int nId) {
  if (nId == IDC_VOLUME) return m_volume.GetMouseFlags();
  // The cast gives null for a missing window or one of another type, and both then yield 0.
  if (auto* s = dynamic_cast<CMFC_PanFader*>(ControlWnd(nId))) return s->GetMouseFlags();
  return 0;
}

BOOL CTrackStrip::FaderRightClickPoint(int nId, CPoint& p) {
  if (nId == IDC_VOLUME) return m_volume.GetRightClickPoint(p);
  if (auto* s = dynamic_cast<CMFC_PanFader*>(ControlWnd(nId))) return s->GetRightClickPoint(p);
  return FALSE;
}

// With Ctrl held the move skips OnValueChanged; if fader recording is on, an event with the
// current time is added directly. In both cases flag 1 sends the value on without setting the
// fader again, as it already stands there.
void CTrackStrip::OnFaderMove(CTarvConsoleControl& c, int nId) {
  if (!(FaderMouseFlags(nId) & MK_CONTROL)) {
    c.OnValueChanged(c.GetValue());
  } else if (m_pConsole && m_pConsole->IsFaderRecording()) {
    CSeq* seq = GetSeq();
    c.AddRecordEvent(seq ? seq->GetNow() : 0, c.GetValue());
  }
  ApplyFader(nId, c.GetValue(), 1, &c);
  ShowControllerReadout(c);
}

// Handles a control's notification and returns FALSE for ids it does not know. Controls bound to a
// controller take the shared fader path; the buttons and other windows are handled by id.
BOOL CTrackStrip::OnTrackCommand(int id, int code) {
  const BOOL appsKey = AppsKeyDown();
  auto contextMenu = [&](CWnd* w, CBaseConsoleControl* c, BOOL button) {
    CRect r;
    w->GetWindowRect(&r);
    ShowControlContextMenu(&r, c, button);
  };
  CTarvConsoleControl* control = GetControl(id);
  CWnd* wnd = ControlWnd(id);
  if (control && wnd && control->m_nRecordController != -1) {
    // A fader-type control: volume, pan and the concrete strip's sends.
    CTarvConsoleControl& c = *control;
    // The actions capture locals by reference, so they are valid just for the duration of this
    // call. Unlike move, remote applies the value without reporting or recording it.
    SFaderActions act;
    act.readout = [&] { ShowControllerReadout(c); };
    act.move = [&] { OnFaderMove(c, id); };
    act.remote = [&] { ApplyFader(id, c.GetValue(), 1, &c); };
    act.clickPoint = [&](CPoint& p) { return FaderRightClickPoint(id, p); };
    OnFaderNotification(c, *wnd, code, act);
    return TRUE;
  }
  switch (id) {
    case IDC_MUTE:
    case IDC_SOLO:
    case IDC_ARM: {
      CTarvConsoleButton& b = id == IDC_MUTE ? m_mute : id == IDC_SOLO ? m_solo : m_arm;
      // The button has already changed its check when this runs. The check is read again for
      // OnValueChanged, because SetRecordArm may have put it back. Ctrl leaves OnValueChanged out.
      auto click = [&](BOOL ctrl) {
        const int state = b.GetCheck();
        if (id == IDC_MUTE) SetMute(state, 1);
        else if (id == IDC_SOLO) SetSolo(state, 1);
        else SetRecordArm(state, 3, TRUE);
        if (!ctrl) b.OnValueChanged((float)b.GetCheck());
      };
      switch (code) {
        case 0: click(CtrlDown()); break;
        case 8:
          if (m_pConsole) {
            CRect r;
            b.GetWindowRect(&r);
            m_pConsole->OnButtonContextMenu(&b, r.left, r.top);
          }
          break;
        case 0x100:
          if ((GetKeyState(VK_RETURN) & 0x8000) != 0) click(CtrlDown());
          else if (appsKey) contextMenu(&b, &b, TRUE);
          break;
        case 0x8000:
          if (b.GetValueSource() != 1) break;
          // An archived track's mute button is forced to checked, so its check says nothing about
          // the mute and is not written to the track.
          if (id == IDC_MUTE && !(m_pTrack && m_pTrack->m_bArchive)) SetMute(b.GetCheck(), 1);
          else if (id == IDC_SOLO) SetSolo(b.GetCheck(), 1);
          else if (id == IDC_ARM) SetRecordArm(b.GetCheck(), 3, TRUE);
          break;
        default: break;
      }
      return TRUE;
    }
    case IDC_STRIP_NAME:
      if (code == 0) EditName(-1, m_pTrack);
      else if (code == 0x100) EditName((int)m_nameLabel.GetLastKey(), m_pTrack);
      return TRUE;
    case IDC_EFFECTS:
      if (code == 0x100 && appsKey) contextMenu(&m_bin, nullptr, FALSE);
      else if (code == CPatchPointCtrl::kNotifyOpen) ShowSelectedEffect();
      return TRUE;
    case IDC_METER:
      if (code == 0x201 && m_pConsole) m_pConsole->ResetMetersExcept(this);
      return TRUE;
    case IDC_SOURCE:
      if (code == 0x100) {
        if (appsKey) contextMenu(&m_source, nullptr, FALSE);
      } else if (code >= (int)CMenuButton::kFirstItemId) {
        OnInputChosen();
      }
      return TRUE;
    default: return FALSE;
  }
}

void CTrackStrip::Chase(LONG time, BOOL bForce, int) {
  if (!m_bChaseEnabled) return;
  // Volume and pan must stay the first two, since ScanChase applies the stored track values and
  // the defaults by position. The arrays have room for kMaxSendControls sends.
  CTarvConsoleControl* controls[2 + kMaxSendControls] = {&m_volume, &m_pan};
  const int n = 2 + GetSendControls(controls + 2);
  int controllers[2 + kMaxSendControls], found[2 + kMaxSendControls];
  for (int k = 0; k < n; ++k) controllers[k] = controls[k]->m_nRecordController;
  int end = 0;
  ScanChase(time, bForce, controllers, found, n, &end);
  // Nothing is sent: the chase only shows what the song plays.
  for (int k = 0; k < n; ++k) ShowChased(controls[k]->m_nId, found[k]);
  // Kept for the next chase: the anchor limits its search, and the time lets it detect a jump
  // back.
  m_nChaseAnchor = end;
  m_timeChase = (int)time;
}

// Writes the current control values into copies of the track's clips at the given time. Clips
// starting later are passed over: at time 960, of clips at 0, 480 and 1920, the first two are
// copied and the copy of the first becomes the target. An early return leaves the remaining steps
// undone.
void CTrackStrip::Snapshot(CDuperSwapper* pSwapper, int, LONG time, CSet<CStream*>*) {
  if (!m_pTrack || !pSwapper) return;
  CTarvConsoleControl* sends[kMaxSendControls];
  const int nSends = GetSendControls(sends);
  if (time == 0) {
    // Stopped at 0 this stores both values in the track.
    SetVolume(m_volume.GetValue(), 1, &m_volume, TRUE);
    SetPan(m_pan.GetValue(), 1, &m_pan, TRUE);
  }
  const int c = BindingChannel();
  CStream* target = nullptr;
  for (int i = 0; i < m_pTrack->GetClipCount(); ++i) {
    CStream* clip = m_pTrack->GetClip(i);
    if (clip->GetStartTime() > time) continue;
    CStream* copy = nullptr;
    if (!DupeClip(pSwapper, &copy, clip)) return;
    // Old events of the same controllers at this time are taken out of every copy, or they would
    // compete with the values written below. At time 0 volume and pan are not written as events,
    // so theirs stay.
    if (time != 0) {
      RemoveControllerAt(copy, time, 10, c);
      RemoveControllerAt(copy, time, 7, c);
    }
    for (int k = 0; k < nSends; ++k) RemoveControllerAt(copy, time, sends[k]->m_nRecordController, GetSendChannel(k));
    // A copy without events is dropped and cannot become the target.
    if (copy->GetEventCount() == 0) {
      pSwapper->ForgetStream(copy);
      continue;
    }
    if (!target) target = copy;
  }
  // No clip can take the events, so a new one starting at 0 is made in a copy of the track.
  if (!target) {
    CTrack* trackCopy = nullptr;
    if (!pSwapper->DupeTrack(m_nTrack, &trackCopy) || !trackCopy) return;
    target = CStream::Create(trackCopy, 0, TRUE);
    if (!target || !pSwapper->AddCreatedStream(target)) return;
  }
  if (time != 0) {
    m_volume.WriteValueEvent(time, target);
    m_pan.WriteValueEvent(time, target);
  }
  for (int k = 0; k < nSends; ++k) sends[k]->WriteValueEvent(time, target);
}

// Brings the strip in line with a document change. Values are set with flag 2 alone, since flag 1
// would change the track and notify the views again. Controls that are being recorded are left
// out.
void CTrackStrip::OnTrackUpdate(int nHint, LPARAM param) {
  switch (nHint) {
    case 5:
      if (m_pTrack) SetName(m_pTrack->m_strName.c_str());
      break;
    case 6:
      ShowInput();
      if (!m_pTrack) break;
      if (!m_solo.m_bRecording) SetSolo(m_pTrack->m_bSolo, 2);
      if (!m_mute.m_bRecording && m_mute.m_hWnd) {
        m_mute.SetWindowText(m_pTrack->m_bArchive ? "A" : "M");
        SetMute(m_pTrack->m_bMute, 2);
      }
      if (!m_arm.m_bRecording) SetRecordArm(m_pTrack->m_bArmed, 2, TRUE);
      break;
    case 10: {
      if (IsTransportPlaying() || !m_pTrack) break;
      CSeq* seq = GetSeq();
      const LONG now = seq ? seq->GetNow() : 0;
      // A stored volume is shown if no volume event precedes the current time; after such an event
      // the event's value counts. Pan follows the same rule, and -1 means that nothing is stored.
      if (m_pTrack->m_nVolume != -1 && !m_volume.m_bRecording && !HasControllerBefore(now, 7))
        SetVolume((float)m_pTrack->m_nVolume, 2, &m_volume, TRUE);
      if (m_pTrack->m_nPan != -1 && !m_pan.m_bRecording && !HasControllerBefore(now, 10))
        SetPan((float)m_pTrack->m_nPan, 2, &m_pan, TRUE);
      break;
    }
    case 26:
      m_source.ResetContent();
      FillInputMenu();
      ShowInput();
      break;
    default: OnStripUpdate(nHint, param); break;
  }
}

// Sets a value as if the user had done so: flag 3 writes it and shows it, then OnValueChanged
// reports it. A control that is not the strip's own under its id is refused, so another strip's
// fader cannot change this track.
void CTrackStrip::ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) {
  if (!pControl || GetControl(pControl->m_nId) != pControl) return;
  switch (pControl->m_nId) {
    case IDC_MUTE: SetMute((int)value, 3); break;
    case IDC_SOLO: SetSolo((int)value, 3); break;
    case IDC_ARM: SetRecordArm((int)value, 3, TRUE); break;
    case IDC_VOLUME: SetVolume(value, 3, pControl, changed); break;
    case IDC_PAN: SetPan(value, 3, pControl, changed); break;
    default: ApplyFader(pControl->m_nId, value, 3, pControl); break;
  }
  pControl->OnValueChanged(value);
}
