/*
 * Keeps the faders of a sound card bus and the volume in the audio engine in step, in both
 * directions. A user's move arrives in OnCommand, passes through OnFaderMove and is sent as a
 * controller event; Chase works the other way, taking values from the automation track or the
 * engine and moving the faders without sending. Both paths meet in SetVolumeOf, where flag 1 sends
 * and flag 2 moves the fader. CreateControls has to come before the layout and colour calls, which
 * do little until the windows exist. A mono strip gives its right fader and lamp no window, hence
 * the tests for it.
 */
#include "CMainStrip.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AudGainLaws.h"
#include "CAudChannels.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleView.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "ConsoleRes.h"
#include "DocHints.h"
#include "IFxFactory.h"
#include "SeqPorts.h"
#include "StripSections.h"

namespace {
// Rounds a fractional fader position up to a whole controller value: 64.0 stays 64, 64.1 becomes
// 65.
int Up(float v) { return (int)std::ceil(v); }
constexpr int kFaderHeight = 180;
constexpr int kMeterHeight = 130;
BOOL CtrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }
}  // namespace

CMainStrip::CMainStrip(CTarvConsoleView* pView, int nBus, BOOL bMono)
    : CTarvConsoleStrip(pView, 4), m_bin(pView ? (CDocument*)pView->GetDoc() : nullptr, pView), m_bMono(bMono), m_nBus(nBus) {
  m_nWidth = 60;
}

CMainStrip::~CMainStrip() {
  CSeq* seq = GetSeq();
  if (m_pMasterInsert && seq && seq->GetFxMasterCount() > 0) static_cast<IFxMaster*>(m_pMasterInsert)->Release();
  m_pMasterInsert = nullptr;
  // The section may hold the address of m_bin, so it goes here, while that member still exists;
  // members are destroyed after this body.
  delete m_pBinSection;
  m_pBinSection = nullptr;
}

int CMainStrip::FaderWidth() { return GetSystemMetrics(SM_CYSCREEN) < 700 ? 40 : 36; }

void CMainStrip::SetDbMarkings(CMFC_Fader2& f) {
  struct Mark {
    const char* label;
    float value;
    int flag;   // 0: a dB value; 1 and 2: the value is the position
  };
  // The first label is minus infinity in the symbol font.
  static const char kMinusInf[] = {'-', (char)0xA5, 0};
  static const Mark kWide[] = {{kMinusInf, 0, 1}, {"-72", -72, 0}, {"-60", -60, 0}, {"-48", -48, 0}, {"-36", -36, 0},
                               {"-24", -24, 0},   {"-18", -18, 0}, {"-12", -12, 0}, {"-6", -6, 0},   {"0", 0, 0},
                               {"6", 6, 0},       {"12", 12, 0},   {"18", 18, 0}};
  static const Mark kNarrow[] = {{kMinusInf, 0, 1}, {"-36", -36, 0}, {"-24", 25.5764f, 2}, {"-18", -18, 0}, {"-12", -12, 0},
                                 {"-6", -6, 0},     {"0", 0, 0},     {"6", 6.4f, 0},       {"10", 127, 2}};
  // The loudest position decides the scale. A gain of 8.0 is about +18 dB, the last mark of the
  // wide table; any other law gets the narrow one.
  const bool wide = AudMidiVelToGain(127) == 8.0f;
  const Mark* marks = wide ? kWide : kNarrow;
  const int n = wide ? 13 : 9;
  f.SetMarkingsCaption("dB");
  f.SetMarkingCount(n);
  for (int i = 0; i < n; ++i) {
    // A dB mark is turned into a gain and then into a position, so the marks follow the gain law:
    // -6 dB is 10^(-0.3), a gain of about 0.5. Positions given directly are cut to whole numbers,
    // 25.5764 to 25.
    const float pos = marks[i].flag == 0 ? (float)AudGainToMidiVel(std::pow(10.0f, marks[i].value / 20.0f))
                                         : (float)(int)marks[i].value;
    f.SetMarking(i, marks[i].label, pos, marks[i].flag);
  }
}

// Builds the children, then measures the strip, binds the bus and chases to the present time. A
// child window that can't be made is left out and the rest still follow; only a failure of the
// base class stops the work.
BOOL CMainStrip::CreateControls(BOOL bWithName) {
  if (!CTarvConsoleStrip::CreateControls(bWithName)) return FALSE;
  const int fw = FaderWidth();
  const int faders = m_bMono ? 1 : 2;
  m_nWidth = fw * faders + 4;
  CSeq* seq = GetSeq();
  const DWORD child = WS_CHILD | WS_VISIBLE;
  const BOOL masters = seq && seq->GetFxMasterCount() > 0;
  if (masters && m_bin.Create(nullptr, "", child, CRect(2, 0, m_nWidth - 2, 50), this, IDC_EFFECTS)) {
    RegisterControl(&m_bin, (EStripControlIds)IDC_EFFECTS);
    m_bin.SetBkColor(m_crBack);
    m_bin.SetFrameColor(m_crBack);
    m_bin.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    m_pFirstControl = &m_bin;
  }
  // Made even without a bin window, with a null control, so that layout goes through the section
  // either way. The allocation may still give null, hence the later tests of the pointer.
  m_pBinSection = new (std::nothrow) CPatchSection(m_bin.m_hWnd ? &m_bin : nullptr, m_nWidth - 4, -1);
  if (m_pBinSection) m_pBinSection->Show();

  if (m_meter.Create(nullptr, "", child, CRect(0, 0, 30 * faders, kMeterHeight), this, IDC_METER)) {
    RegisterControl(&m_meter, (EStripControlIds)IDC_METER);
    SetControlToolTip(&m_meter, Str(IDS_MAIN_METER));
  }
  m_meter.SetUserColour(m_crBack);
  m_meter.SetHorizontal(FALSE);
  m_meter.SetFloor(-24.0f);
  m_meter.SetCeiling(0.0f);
  m_meter.SetScaleBetween(!m_bMono);
  m_meter.SetShowScale(TRUE);
  m_meter.SetScaleStep(3);
  m_meter.SetRange(24);
  m_meter.SetStereo(!m_bMono);
  m_meter.SetClipCount(1);
  m_meter.SetPeakHold(TRUE);
  m_meter.SetClipLamps(TRUE);

  struct Lamp {
    CPeakIndicator& lamp;
    int id;
    UINT tip;
  } lamps[] = {{m_leftPeak, IDC_LEFT_PEAK, IDS_MAIN_LEFT_PEAK}, {m_rightPeak, IDC_RIGHT_PEAK, IDS_MAIN_RIGHT_PEAK}};
  for (int i = 0; i < faders; ++i) {
    Lamp& l = lamps[i];
    // Created without WS_VISIBLE: the lamps stay hidden until SetPeaksOnly or SetOutputMetering
    // shows them in place of the meter.
    if (!l.lamp.Create(nullptr, "", WS_CHILD, CRect(0, 0, 12, 12), this, (UINT)l.id)) continue;
    RegisterControl(&l.lamp, (EStripControlIds)l.id);
    SetControlToolTip(&l.lamp, Str(l.tip));
    l.lamp.Setup(FALSE, 0x020000FF, 0x0200FF00, TRUE, GetSysColor(COLOR_BTNFACE));
  }

  struct Fader {
    CTarvConsoleFader& f;
    int id;
    UINT tip, name;
    BOOL right;
  } list[] = {{m_left, IDC_LEFT, IDS_MAIN_LEFT, IDS_MAIN_LEFT, FALSE}, {m_right, IDC_RIGHT, IDS_MAIN_RIGHT_TIP, IDS_MAIN_RIGHT, TRUE}};
  for (int i = 0; i < faders; ++i) {
    Fader& d = list[i];
    if (d.f.Create(nullptr, "", child, CRect(2 + i * fw, 0, 2 + (i + 1) * fw, kFaderHeight), this, (UINT)d.id)) {
      RegisterControl(&d.f, (EStripControlIds)d.id);
      d.f.Init(0, 127, 0, 0, 127);
      d.f.SetCapColour(GetSysColor(COLOR_BTNFACE));
      d.f.SetDefault((float)kDefaultVolume);
      SetDbMarkings(d.f);
      SetControlToolTip(&d.f, d.tip == IDS_MAIN_RIGHT_TIP ? Str(d.tip) : TrackText(d.tip, m_nBus));
    }
    d.f.SetName(TrackText(d.name, m_nBus));
    static_cast<CBaseConsoleControl&>(d.f).SetRange(0, 127);
    d.f.m_pStrip = this;
    d.f.m_nId = d.id;
    // The address under which moves are recorded. Bus 9, for instance, has controller 41 and
    // channels 2 and 3, since 9 / 8 and 9 % 8 are both 1. It is set even if the window could not
    // be made.
    d.f.m_nRecordTrack = m_nTrack;
    d.f.m_nRecordController = BusController(m_nBus);
    d.f.m_nRecordSubIndex = BusChannel(m_nBus, d.right);
  }
  if (!m_bin.m_hWnd) m_pFirstControl = &m_left;
  m_pLastControl = m_bMono ? static_cast<CWnd*>(&m_left) : &m_right;

  CRect r;
  int height = 2;
  for (CBaseSection* s : {m_pNameSection, m_pBinSection})
    if (s) {
      s->GetRect(&r);
      height += r.Height();
    }
  // The fixed part comes to 2 + 130 + 24 + 180 + 2 = 338 pixels, to which the name and bin
  // sections add theirs.
  height += kMeterHeight + 24 + kFaderHeight + 2;
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + m_nWidth, m_rcStrip.top + height);
  SetBus(m_nBus);
  m_timeChase = seq ? seq->GetNow() : 0;
  Chase(m_timeChase, TRUE, 0);
  return TRUE;
}

void CMainStrip::SetBus(int nBus) {
  m_nBus = nBus;
  CSeq* seq = GetSeq();
  if (seq && seq->GetFxMasterCount() > 0) {
    IFxMaster* master = nullptr;
    aud::IFxChain* chain = nullptr;
    if (!seq->GetFxMaster(nBus, &master, &chain) || !master) return;
    // The song lends the insert; the strip holds a reference of its own.
    master->AddRef();
    // Released only after the new reference is taken. When the same insert comes back, the reverse
    // order could drop its last reference and destroy it in between.
    if (m_pMasterInsert) static_cast<IFxMaster*>(m_pMasterInsert)->Release();
    m_pMasterInsert = master;
    m_bin.SetTarget(chain, FALSE, FALSE);
  }
  SetName(CAudChannels::GetMainBusDescription(nBus));
}

void CMainStrip::SendBusVolume(BOOL bRight, int nValue) {
  CEvent e;
  // The channel is merged into the status: bus 3 gives 6 for the left side and 7 for the right, on
  // controller 40. The clamp below keeps the value within the seven bits of a MIDI data byte.
  e.Init(CEvent::Control | BusChannel(m_nBus, bRight), 0);
  e.SetCtrlNum(BusController(m_nBus));
  e.SetCtrlValue(std::clamp(nValue, 0, 127));
  SeqSendEvent(-1, BusChannel(m_nBus, bRight), e, 0, 0);
  // Reached through flag 1 only, so a chase, which passes flag 2 alone, does not come here.
  SetDocumentModified();
}

// Callers pick the flags by who has the value already: OnFaderMove passes 1, as the fader has
// moved itself; Chase passes 2, as nothing needs sending; ApplyControlValue passes 3, to do both.
// The tip's value is stored in each case.
void CMainStrip::SetVolumeOf(BOOL bRight, float value, int flags) {
  CTarvConsoleFader& f = bRight ? m_right : m_left;
  if (flags & 1) SendBusVolume(bRight, Up(value));
  if (flags & 2) f.SetValue(value, 0);
  (bRight ? m_nRightTip : m_nLeftTip) = Up(value);
  if (f.m_hWnd) SetControlToolTipCallback(&f);
}

BOOL CMainStrip::GetToolTipText(UINT id, void* pTip, LRESULT*) {
  auto* out = static_cast<CString*>(pTip);
  const BOOL right = id == IDC_RIGHT;
  const std::optional<int>& v = right ? m_nRightTip : m_nLeftTip;
  if (!out || (id != IDC_LEFT && !right) || !v) return FALSE;
  CString db;
  CBaseConsoleView::GainToDbText(db, AudMidiVelToGain(*v));
  *out = TrackText(right ? IDS_MAIN_RIGHT : IDS_MAIN_LEFT, m_nBus) + " = " + db;
  return TRUE;
}

void CMainStrip::SetLeftVolume(float value, int flags, CTarvConsoleControl*, BOOL) { SetVolumeOf(FALSE, value, flags); }

void CMainStrip::SetRightVolume(float value, int flags, CTarvConsoleControl*, BOOL) { SetVolumeOf(TRUE, value, flags); }

void CMainStrip::SetStripNumber(int nTrack) {
  // The number is the automation track's, not the bus's, although GetStripNumber returns the bus.
  m_left.m_nRecordTrack = m_right.m_nRecordTrack = nTrack;
  BindAutomationTrack(nTrack);
}

// Finds the latest automation value of each side before p, falls back on the engine when forced,
// and moves the faders. A side that ends at -1 has no value and is left where it stands.
void CMainStrip::Chase(LONG time, BOOL bForce, int) {
  const int p = m_nTrack != -1 && m_pCursor ? m_pCursor->SeekAfterTime(time) : 0;
  const BOOL playing = IsTransportPlaying();
  // Stopped, every chase scans the automation track from its start.
  const int start = playing && time >= m_timeChase ? m_nChaseAnchor : 0;
  const int controller = BusController(m_nBus);
  const int chLeft = BusChannel(m_nBus, FALSE), chRight = BusChannel(m_nBus, TRUE);
  int left = -1, right = -1;
  // While playing forward the scan covers just the events passed since the last chase: with the
  // anchor at 10 and p at 14 it reads 13, 12, 11 and 10. If p equals the start there is nothing
  // new.
  if (m_bChaseEnabled && !(playing && p == start) && m_pCursor) {
    for (int i = p - 1; i >= start && i >= 0; --i) {
      LONG t = 0;
      const CEvent* e = m_pCursor->GetEventRef(i, &t);
      if (!e || e->GetType() != CEvent::Control || e->GetCtrlNum() != controller) continue;
      // Going backwards, the first hit is the newest, so later hits for the same side are ignored
      // and the loop stops once each needed side has one.
      if (e->GetChannel() == chLeft && left == -1) left = e->GetCtrlValue();
      if (!m_bMono && e->GetChannel() == chRight && right == -1) right = e->GetCtrlValue();
      if (left != -1 && (m_bMono || right != -1)) break;
    }
  }
  if (bForce) {
    CSeq* seq = GetSeq();
    auto engine = [&](int ch) {
      const int v = seq ? seq->GetAudioControllerValue(-1, ch, controller) : -1;
      return v == -1 ? kDefaultVolume : v;
    };
    if (left == -1) left = engine(chLeft);
    if (right == -1 && !m_bMono) right = engine(chRight);
  }
  if (m_bChaseEnabled) {
    // A fader that is recording keeps its own position and is not pulled back to older automation.
    if (left != -1 && !m_left.m_bRecording) SetLeftVolume((float)left, 2, &m_left, m_left.GetValue() != (float)left);
    if (!m_bMono && right != -1 && !m_right.m_bRecording)
      SetRightVolume((float)right, 2, &m_right, m_right.GetValue() != (float)right);
  }
  // Both are stored even with chasing disabled, so a later chase during playback starts here and
  // does not look at the events passed meanwhile.
  m_nChaseAnchor = p;
  m_timeChase = (int)time;
}

void CMainStrip::ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) {
  if (!pControl) return;
  if (pControl->m_nId == IDC_LEFT) SetLeftVolume(value, 3, pControl, changed);
  else if (pControl->m_nId == IDC_RIGHT && !m_bMono) SetRightVolume(value, 3, pControl, changed);
  else return;
  pControl->OnValueChanged(value);
}

void CMainStrip::Snapshot(CDuperSwapper* pSwapper, int, LONG time, CSet<CStream*>* pClips) {
  const int controller = BusController(m_nBus);
  const int left = BusChannel(m_nBus, FALSE), right = BusChannel(m_nBus, TRUE);
  CStream* target = m_bMono ? AutomationSnapshotClip(pSwapper, pClips, time, {{controller, left}})
                            : AutomationSnapshotClip(pSwapper, pClips, time, {{controller, left}, {controller, right}});
  if (!target) return;
  m_left.WriteValueEvent(time, target);
  if (!m_bMono) m_right.WriteValueEvent(time, target);
}

CTarvConsoleControl* CMainStrip::GetControl(int nId) {
  if (nId == IDC_LEFT) return &m_left;
  if (nId == IDC_RIGHT && !m_bMono) return &m_right;
  return nullptr;
}

void CMainStrip::ShowGainReadout(CTarvConsoleFader& f) {
  if (m_pConsole) m_pConsole->ShowGainReadout(&f);
}

void CMainStrip::OnFaderMove(CTarvConsoleFader& f) {
  // With Ctrl held the usual value notification is skipped: the move still goes to the engine, and
  // is written as an event if the console is recording faders.
  if (!CtrlDown()) {
    f.OnValueChanged(f.GetValue());
  } else if (m_pConsole && m_pConsole->IsFaderRecording()) {
    CSeq* seq = GetSeq();
    f.AddRecordEvent(seq ? seq->GetNow() : 0, f.GetValue());
  }
  SetVolumeOf(&f == &m_right, f.GetValue(), 1);
  ShowGainReadout(f);
}

BOOL CMainStrip::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = GetControlId((HWND)lParam);
  const int code = HIWORD(wParam);
  if (id == IDC_STRIP_NONE) return FALSE;
  if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
  const BOOL appsKey = (GetKeyState(VK_APPS) & 0x8000) != 0;
  if (id == IDC_LEFT || (id == IDC_RIGHT && !m_bMono)) {
    CTarvConsoleFader& f = id == IDC_LEFT ? m_left : m_right;
    switch (code) {
      case 7: ShowGainReadout(f); break;
      case 0x100:
        if (appsKey) {
          CRect r;
          f.GetWindowRect(&r);
          ShowControlContextMenu(&r, &f, FALSE);
        } else {
          OnFaderMove(f);
        }
        break;
      case 0x101:
      case 0x202:
        if (m_pConsole) m_pConsole->OnControlRelease(&f);
        break;
      case 0x201:
        if (m_pConsole) m_pConsole->OnControlGrab(&f);
        OnFaderMove(f);
        break;
      case 0x200:
      case 0x203: OnFaderMove(f); break;
      case 0x204: {
        CPoint p;
        if (f.GetRightClickPoint(p) && m_pConsole) {
          f.ClientToScreen(&p);
          m_pConsole->OnControlContextMenu(&f, p.x, p.y);
        }
        break;
      }
      case 0x8000:
        if (f.GetValueSource() == 1) SetVolumeOf(&f == &m_right, f.GetValue(), 1);
        break;
      default: break;
    }
    return TRUE;
  }
  if (id == IDC_EFFECTS) {
    if (code == 0x100 && appsKey) {
      CRect r;
      m_bin.GetWindowRect(&r);
      ShowControlContextMenu(&r, nullptr, FALSE);
    } else if (code == CPatchPointCtrl::kNotifyOpen) {
      ShowSelectedEffect();
    }
    return TRUE;
  }
  if (id == IDC_METER) {
    if (code == 0x201 && m_pConsole) m_pConsole->ResetMetersExcept(this);
    return TRUE;
  }
  return FALSE;
}

void CMainStrip::OnUpdate(CView*, LPARAM lHint, CObject* pHint) { OnStripUpdate((int)lHint, (LPARAM)pHint); }

void CMainStrip::StartMetering() {
  if (m_meter.m_hWnd) m_meter.Reset(TRUE);
}

void CMainStrip::StopMetering() {
  if (m_meter.m_hWnd) m_meter.Reset(FALSE);
  for (CPeakIndicator* l : {&m_leftPeak, &m_rightPeak})
    if (l->m_hWnd) {
      l->SetOn(FALSE);
      l->Reset();
    }
}

void CMainStrip::ResetMeter() {
  if (m_meter.m_hWnd) m_meter.ResetPeaks();
}

void CMainStrip::SetMeterLevels(float left, float right) {
  // Levels go to whichever display is visible, the meter first; with neither visible they are
  // dropped.
  if (m_meter.m_hWnd && m_meter.IsWindowVisible()) {
    m_meter.SetLevels(left, right);
  } else if (m_leftPeak.m_hWnd && m_leftPeak.IsWindowVisible()) {
    m_leftPeak.SetLevel(left);
    if (!m_bMono && m_rightPeak.m_hWnd && m_rightPeak.IsWindowVisible()) m_rightPeak.SetLevel(right);
  }
}

void CMainStrip::SetOutputMetering(BOOL b) {
  m_bOutputMetering = b;
  const int show = b ? SW_SHOWNA : SW_HIDE;
  if (m_bPeaksOnly) {
    if (m_leftPeak.m_hWnd) m_leftPeak.ShowWindow(show);
    if (!m_bMono && m_rightPeak.m_hWnd) m_rightPeak.ShowWindow(show);
  } else if (m_meter.m_hWnd) {
    m_meter.ShowWindow(show);
  }
}

void CMainStrip::SetPeaksOnly(BOOL b) {
  m_bPeaksOnly = b;
  // The choice is stored even while metering is off, and SetOutputMetering uses it when it next
  // shows a display.
  if (!m_bOutputMetering) return;
  if (m_meter.m_hWnd) m_meter.ShowWindow(b ? SW_HIDE : SW_SHOWNA);
  if (m_leftPeak.m_hWnd) m_leftPeak.ShowWindow(b ? SW_SHOWNA : SW_HIDE);
  if (!m_bMono && m_rightPeak.m_hWnd) m_rightPeak.ShowWindow(b ? SW_SHOWNA : SW_HIDE);
}

void CMainStrip::GetFaderControls(CPtrList* pList) {
  // CPtrList keeps untyped pointers, so the cast fixes the type to which a reader must cast back;
  // the fader's own address could differ from that of its base.
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_left));
  if (!m_bMono) pList->AddTail(static_cast<CBaseConsoleControl*>(&m_right));
}

BOOL CMainStrip::ChangeLayout(int nWhat, int nHow) { return ChangeBinSection(m_pBinSection, nWhat, nHow); }

void CMainStrip::SetBackColor(COLORREF cr) {
  CTarvConsoleStrip::SetBackColor(cr);
  if (!m_bCreated) return;
  m_left.SetGroupColor(cr);
  if (!m_bMono) m_right.SetGroupColor(cr);
  m_meter.SetUserColour(cr);
  if (m_hWnd) Invalidate(FALSE);
}

int CMainStrip::GetNameHeight() {
  int bin = 0;
  if (m_pBinSection) {
    CRect r;
    m_pBinSection->GetRect(&r);
    bin = r.Height();
  }
  const int h = CTarvConsoleStrip::GetNameHeight() + bin;
  // More than a query: the strip's rectangle is cut to the name and bin, so 20 and 50 pixels leave
  // it 70 high.
  m_rcStrip.bottom = m_rcStrip.top + h;
  return h;
}

// Centres a 12 pixel lamp over each fader: at a fader width of 36 they stand at x = 14 and x = 50.
// It relies on m_nFaderTop, which SetOrigin computes.
void CMainStrip::PlacePeaks() {
  const int fw = FaderWidth();
  const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  if (m_leftPeak.m_hWnd) m_leftPeak.SetWindowPos(nullptr, 2 + fw / 2 - 6, m_nFaderTop - 20, 12, 12, keep);
  if (!m_bMono && m_rightPeak.m_hWnd) m_rightPeak.SetWindowPos(nullptr, 2 + fw + fw / 2 - 6, m_nFaderTop - 20, 12, 12, keep);
}

void CMainStrip::SetOrigin(int x, int y, BOOL bUpdateWidths) {
  CTarvConsoleStrip::SetOrigin(x, y, bUpdateWidths);
  if (!m_bCreated || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int top = m_rcLayout.top;
  if (m_pBinSection) {
    CPoint at(2, top);
    m_pBinSection->MoveTo(&at);
    CRect r;
    m_pBinSection->GetRect(&r);
    top = std::max(top, (int)r.bottom);
  }
  const int fw = FaderWidth();
  const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  // The faders hang from the bottom edge (180 pixels and a margin of 2) and the meter takes what
  // is left above. With a client height of 600 and the bin ending at 70, the faders start at 418
  // and the meter is 418 - 24 - 70 = 324 high; too small a window gives 0.
  m_nFaderTop = client.bottom - 182;
  if (m_meter.m_hWnd) {
    const int mw = m_bMono ? 30 : 60;
    m_meter.SetWindowPos(nullptr, client.Width() / 2 - 30, top, mw, std::max(0, m_nFaderTop - 24 - top), keep);
  }
  if (m_left.m_hWnd) m_left.SetWindowPos(nullptr, 2, m_nFaderTop, fw, kFaderHeight, keep);
  if (!m_bMono && m_right.m_hWnd) m_right.SetWindowPos(nullptr, 2 + fw, m_nFaderTop, fw, kFaderHeight, keep);
  PlacePeaks();
  if (bUpdateWidths) UpdateSectionWidths();
}

void CMainStrip::UpdateSectionWidths() {
  CTarvConsoleStrip::UpdateSectionWidths();
  if (m_pBinSection) m_pBinSection->SetWidth(m_rcStrip.Width() - 4);
  if (m_meter.m_hWnd && m_hWnd) {
    CRect r;
    m_meter.GetWindowRect(&r);
    ScreenToClient(&r);
    const int mw = m_bMono ? 30 : 60;
    m_meter.SetWindowPos(nullptr, m_rcStrip.Width() / 2 - mw / 2, r.top, mw, r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  PlacePeaks();
}

// Goes from the bin to the left fader, the right one if there is one, then the next strip. FALSE
// tells the caller that this strip has no further control.
BOOL CMainStrip::FocusNextControl(int nId) {
  if (nId == IDC_EFFECTS) {
    m_left.SetFocus();
  } else if (nId == IDC_LEFT && !m_bMono && m_right.m_hWnd) {
    m_right.SetFocus();
  } else if (nId == IDC_LEFT || nId == IDC_RIGHT) {
    if (m_pConsole) m_pConsole->FocusNextStrip(this, FALSE);
    return FALSE;
  }
  return TRUE;
}

BOOL CMainStrip::FocusPrevControl(int nId) {
  if (nId == IDC_RIGHT) {
    m_left.SetFocus();
  } else if (nId == IDC_LEFT) {
    if (m_bin.m_hWnd) m_bin.SetFocus();
  } else if (nId == IDC_EFFECTS) {
    if (m_pConsole) m_pConsole->FocusPrevStrip(this, FALSE);
    return FALSE;
  }
  return TRUE;
}
