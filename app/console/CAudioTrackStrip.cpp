#include "CAudioTrackStrip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <new>

#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CDuperSwapper.h"
#include "CEvent.h"
#include "COffscreenDC.h"
#include "CPlaybackSuspend.h"
#include "CSeq.h"
#include "CStream.h"
#include "CStreamRun.h"
#include "CTarvConsoleView.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "CWinApp.h"
#include "IFxFactory.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "StripSections.h"

namespace {
int Up(float v) { return (int)std::ceil(v); }
BOOL KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
constexpr DWORD kButtonStyle = WS_CHILD | 0x800003;
constexpr DWORD kNoSendSwitch = 0x40;   // the bus's loop flag: its sends have no on/off button
constexpr int kMuteSoloArmOrder[] = {CTrackStrip::IDC_MUTE, CTrackStrip::IDC_SOLO, CTrackStrip::IDC_ARM, CTrackStrip::IDC_PAN,
                                     CTrackStrip::IDC_VOLUME};

CString Fmt(LPCSTR f, int a) {
  CString s;
  s.Format(f, a);
  return s;
}
CString Fmt(LPCSTR f, int a, int b) {
  CString s;
  s.Format(f, a, b);
  return s;
}
}  // namespace

BOOL CAudioTrackStrip::s_bTileAuxSends = TRUE;

CAudioTrackStrip::CAuxSendCluster::CAuxSendCluster() {
  CWinApp* app = AfxGetApp();
  if (app && app->GetProfileInt("Console View", "TileConsoleAuxSends", 1) == 0) s_bTileAuxSends = FALSE;
}

CAudioTrackStrip::CAuxSendCluster::~CAuxSendCluster() {
  delete m_pSection;
  m_pSection = nullptr;
}

CAudioTrackStrip::CAudioTrackStrip(CTarvConsoleView* pView, int nTrack) : CTrackStrip(pView, 1, nTrack) {
  m_nWidth = 60;
  IFxFactory* fx = nullptr;
  const int buses = AudGetFxFactory(&fx) && fx ? fx->GetFxLoopCount() : 0;
  const int n = std::clamp(buses, 0, (int)kMaxSends);
  m_sends.reserve((size_t)n);
  for (int i = 0; i < n; ++i)
    if (auto* c = new (std::nothrow) CAuxSendCluster) m_sends.push_back(c);
  m_nChaseSends = (uint8_t)m_sends.size();
}

CAudioTrackStrip::~CAudioTrackStrip() {
  for (CAuxSendCluster* c : m_sends) delete c;
  m_sends.clear();
}

void CAudioTrackStrip::SetVolumeMarkings(CMFC_Fader2& f) {
  struct Mark {
    const char* label;
    float gain;
  };
  static const Mark kMarks[] = {{"-50", 0.00316f}, {"-30", 0.03162f}, {"-24", 0.06309f}, {"-18", 0.12589f},
                                {"-12", 0.25119f}, {"-6", 0.50119f},  {"-3", 0.70795f},  {"0", 1.0f}};
  f.SetMarkingsCaption("dB");
  f.SetMarkingCount(9);
  f.SetMarking(0, "-\xE2\x88\x9E", 0.0f, 0);   // minus infinity
  for (int i = 0; i < 8; ++i)
    f.SetMarking(i + 1, kMarks[i].label, (float)AudGainToMidiVol(kMarks[i].gain / AudMidiVelToGain(103)), 0);
}

int CAudioTrackStrip::GetSendColumns() const {
  const int n = GetSendCount(), per = SendsPerColumn();
  return n == 0 ? 0 : (n + per - 1) / per;
}

int CAudioTrackStrip::GetSendRows() const { return std::min(GetSendCount(), SendsPerColumn()); }

int CAudioTrackStrip::SendAreaHeight() const { return m_nSendSectionHeight * GetSendRows(); }

BOOL CAudioTrackStrip::CreateControls(BOOL bWithName) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (!CTrackStrip::CreateControls(bWithName)) return FALSE;
  FindTrack(m_nTrack);
  ResetEventCursor();
  const int line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  const int s = line + 4;
  const int w = m_nWidth - 4;

  // The effects bin.
  if (m_bin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(2, 0, 2 + w, 40), this, IDC_EFFECTS)) {
    RegisterControl(&m_bin, (EStripControlIds)IDC_EFFECTS);
    m_bin.SetBkColor(m_crBack);
    m_bin.SetFrameColor(m_crBack);
    m_bin.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  }
  m_pFirstSection = new (std::nothrow) CPatchSection(m_bin.m_hWnd ? &m_bin : nullptr, w, -1);
  if (m_pFirstSection) m_pFirstSection->Show();
  m_pFirstControl = &m_bin;
  SetStripNumber(m_nTrack);

  // The sends, one cluster per aux bus.
  CSeq* seq = GetSeq();
  const int trackChannel = BindingChannel();
  int clusterWidth = 0;
  for (int i = 0; i < GetSendCount(); ++i) {
    CAuxSendCluster& c = *m_sends[(size_t)i];
    c.m_knob.WatchPos(&m_chaseShown[2 + i]);
    const int n = i + 1;
    IFxLoop* loop = nullptr;
    if (seq && seq->GetFxLoop(i, &loop, nullptr) && loop && (loop->GetFlags() & kNoSendSwitch)) c.m_bWantButton = FALSE;
    if (c.m_knob.Create(WS_CHILD, CRect(0, 0, 10, 10), this, (UINT)(IDC_SEND_LEVEL + n))) {
      c.m_knob.Init(0, 127, 127, 0, 0, 127, 6, 0, 1, 0, 1, face, m_crBack);
      RegisterControl(&c.m_knob, (EStripControlIds)(IDC_SEND_LEVEL + n));
      SetControlToolTip(&c.m_knob, Fmt("Aux %d Send Level", n));
    }
    c.m_knob.SetName(Fmt("Track %d Aux %d Send Level", m_nTrack + 1, n));
    static_cast<CBaseConsoleControl&>(c.m_knob).SetRange(0, 127);
    c.m_knob.m_pStrip = this;
    c.m_knob.m_nId = IDC_SEND_LEVEL + n;
    c.m_knob.m_nRecordTrack = m_nTrack;
    c.m_knob.m_nRecordController = 91;
    c.m_knob.m_nRecordSubIndex = i;
    c.m_knob.SetValue(0.0f, 0);
    if (c.m_bWantButton) {
      if (c.m_button.Create("S", kButtonStyle, CRect(0, 0, 16, 16), this, (UINT)(IDC_SEND_ENABLE + n), 0)) {
        RegisterControl(&c.m_button, (EStripControlIds)(IDC_SEND_ENABLE + n));
        if (m_pFont) c.m_button.SetFont(m_pFont, TRUE);
        SetControlToolTip(&c.m_button, Fmt("Aux %d Send Enable", n));
      }
      c.m_button.SetName(Fmt("Track %d Aux %d Send Enable", m_nTrack + 1, n));
      c.m_button.SetRange(0, 1);
      c.m_button.m_pStrip = this;
      c.m_button.m_nId = IDC_SEND_ENABLE + n;
      c.m_button.m_nRecordTrack = m_nTrack;
      c.m_button.m_nRecordController = -1;
      c.m_button.m_nRecordSubIndex = trackChannel;
      if (m_pTrack) SetSendEnable(m_pTrack->GetUseAuxBus(i), i, 2);
    }
    CWnd* button = c.m_bWantButton && c.m_button.m_hWnd ? &c.m_button : nullptr;
    c.m_pSection = new (std::nothrow) CTrackAuxSection(c.m_knob.m_hWnd ? &c.m_knob : nullptr, button, s, -1, -1);
    if (c.m_pSection) {
      c.m_pSection->Show();
      CRect r;
      c.m_pSection->GetRect(&r);
      m_nSendSectionHeight = r.Height();
      clusterWidth = std::max(clusterWidth, (int)r.Width());
    }
    if (button && m_pView)
      c.m_button.SetBackgroundImages(m_pView->GetBackgroundImage(0, &c.m_button), m_pView->GetBackgroundImage(8, &c.m_button));
    if (c.m_knob.m_hWnd) c.m_knob.ShowWindow(SW_SHOWNA);
    if (button) c.m_button.ShowWindow(SW_SHOWNA);
  }

  // Mute, solo and record arm; pan and volume.
  CreateButtons(line, w);
  static const char* const kNoLabels[] = {nullptr};
  static const float kNoValues[] = {0.0f};
  CreatePanAndVolume(w, "dB", kNoLabels, kNoValues, 0);
  if (m_volume.m_hWnd) SetVolumeMarkings(m_volume);

  // The output menu, then the record source.
  if (m_output.Create("", WS_CHILD, CRect(2, 0, 2 + w, line + 2), this, IDC_OUTPUT)) {
    RegisterControl(&m_output, (EStripControlIds)IDC_OUTPUT);
    if (m_pFont) m_output.SetFont(m_pFont, FALSE);
    m_output.SetToolTipPrefix("Output To: ");
    FillOutputMenu();
    m_output.ShowWindow(SW_SHOWNA);
    if (m_pTrack) SetOutput(m_pTrack->m_nPort, 2);
  }
  CreateSourceSelector(line + 2, w);

  // The width: every column of sends, the buttons and the fader.
  int width = std::max(m_nWidth, GetSendColumns() * clusterWidth + 4);
  CRect r;
  if (m_pSecondSection) {
    m_pSecondSection->GetRect(&r);
    width = std::max(width, (int)r.Width() + 4);
  }
  if (m_pMainSection) width = std::max(width, m_pMainSection->GetMinWidth() + 4);
  m_nWidth = width;
  int height = 2;
  for (CBaseSection* sec : {m_pNameSection, m_pFirstSection})
    if (sec) {
      sec->GetRect(&r);
      height += r.Height();
    }
  height += SendAreaHeight() + 4 + LowerSectionsHeight(line) + (line + 2);
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + width, m_rcStrip.top + height);
  FinishCreate();
  return TRUE;
}

void CAudioTrackStrip::FillOutputMenu() {
  if (!m_output.m_hWnd) return;
  m_output.ResetContent();
  const int count = SeqGetAudioOutputCount();
  for (int p = -count; p <= -1; ++p) m_output.SetItemData(m_output.AddItem(0, SeqGetOutputPortName(p).c_str()), p);
}

void CAudioTrackStrip::SetOrigin(int x, int y, BOOL bUpdateWidths) {
  CTrackStrip::SetOrigin(x, y, bUpdateWidths);
  if (!m_bCreated || !m_hWnd) return;
  int top = m_rcLayout.top;
  if (m_pFirstSection) {
    CPoint at(2, top);
    m_pFirstSection->MoveTo(&at);
    CRect r;
    m_pFirstSection->GetRect(&r);
    top = std::max(top, (int)r.bottom);
  }
  const int per = SendsPerColumn();
  int sx = 2, sy = top;
  for (int i = 0; i < GetSendCount(); ++i) {
    CBaseSection* sec = m_sends[(size_t)i]->m_pSection;
    if (!sec) continue;
    CRect r;
    sec->GetRect(&r);
    if (i > 0 && i % per == 0) {
      sx += r.Width();
      sy = top;
    }
    CPoint at(sx, sy);
    sec->MoveTo(&at);
    sy += r.Height();
  }
  const int line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  LayoutLowerSections(line, m_output.m_hWnd ? &m_output : nullptr);
  if (bUpdateWidths) UpdateSectionWidths();
}

void CAudioTrackStrip::UpdateSectionWidths() {
  CTrackStrip::UpdateSectionWidths();
  const int w = m_rcStrip.Width() - 4;
  for (CBaseSection* s : {m_pFirstSection, m_pSecondSection, static_cast<CBaseSection*>(m_pMainSection)})
    if (s) s->SetWidth(w);
  const int face = GetSendCount() > SendsPerColumn() ? 3 : 1;
  for (CMenuButton* b : {&m_output, &m_source}) {
    if (!b->m_hWnd) continue;
    CRect r;
    b->GetWindowRect(&r);
    ScreenToClient(&r);
    b->SetWindowPos(nullptr, 0, 0, w, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pView) b->SetBackgroundImage(m_pView->GetBackgroundImage(face, b));
  }
  if (m_pan.m_hWnd) {
    CRect r;
    m_pan.GetWindowRect(&r);
    m_pan.SetWindowPos(nullptr, 0, 0, w, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

int CAudioTrackStrip::GetNameHeight() {
  int bin = 0;
  if (m_pFirstSection) {
    CRect r;
    m_pFirstSection->GetRect(&r);
    bin = r.Height();
  }
  const int h = CTrackStrip::GetNameHeight() + bin;
  m_rcStrip.bottom = m_rcStrip.top + h;
  return h;
}

void CAudioTrackStrip::SetBackColor(COLORREF cr) {
  CTrackStrip::SetBackColor(cr);
  if (!m_bCreated) return;
  m_volume.SetGroupColor(cr);
  m_bin.SetBkColor(cr);
  for (CAuxSendCluster* c : m_sends) c->m_knob.SetGroupColor(cr);
  if (m_hWnd) Invalidate(FALSE);
}

void CAudioTrackStrip::SetStripNumber(int nTrack) {
  FindTrack(nTrack);
  IFxInsert* insert = nullptr;
  aud::IFxChain* chain = nullptr;
  if (m_pTrack && m_pTrack->GetFxInsert(&insert, &chain, FALSE) && chain) m_bin.SetTarget(chain, FALSE, FALSE);
  // A track without effects gets its chain with the first one.
  m_bin.SetChainMaker(FALSE, [this] {
    IFxInsert* made = nullptr;
    aud::IFxChain* c = nullptr;
    if (!m_pTrack || !m_pTrack->GetFxInsert(&made, &c, TRUE)) c = nullptr;
    return c ? CPatchPointCtrl::CChain(c) : CPatchPointCtrl::CChain();
  });
}

void CAudioTrackStrip::OnPlayStart() {
  CTrackStrip::OnPlayStart();
  if (m_output.m_hWnd) m_output.SetClickable(FALSE);
}

void CAudioTrackStrip::OnPlayStop() {
  CTrackStrip::OnPlayStop();
  if (m_output.m_hWnd) m_output.SetClickable(TRUE);
}

// ---- the setters

void CAudioTrackStrip::SendTrackController(int nController, int nChannel, int nValue) {
  if (!m_pTrack) return;
  CEvent e;
  e.Init(CEvent::Control | (nChannel & 0x0F), 0);
  e.SetCtrlNum(nController);
  e.SetCtrlValue(std::clamp(nValue, 0, 127));
  SeqSendTrackEvent(m_pTrack, e, 0, 0);
}

void CAudioTrackStrip::SetSendLevel(float value, int nIndex, int flags, CTarvConsoleControl*, BOOL) {
  CAuxSendCluster* c = GetSend(nIndex);
  if (!c) return;
  const int v = Up(value);
  if (flags & 1) {
    SendTrackController(91, nIndex, v);
    SetDocumentModified();
  }
  if (flags & 2) c->m_knob.SetValue(value, 0);
  // The tip is put into words only when it is shown.
  c->m_nLevelTip = v;
  if (c->m_knob.m_hWnd) SetControlToolTipCallback(&c->m_knob);
}

void CAudioTrackStrip::SetSendEnable(int nState, int nIndex, int flags) {
  CAuxSendCluster* c = GetSend(nIndex);
  if (!c) return;
  if ((flags & 1) && m_pTrack) {
    // The engine rebuilds the track's routing: playback stops around it.
    CPlaybackSuspend pause(GetSeq());
    m_pTrack->SetUseAuxBus(nIndex, nState ? TRUE : FALSE);
    SetDocumentModified();
  }
  if ((flags & 2) && c->m_button.m_hWnd) c->m_button.SetCheck(nState ? 1 : 0);
}

void CAudioTrackStrip::SetSendPan(float value, int nIndex, int flags, CTarvConsoleControl*, BOOL) {
  if (nIndex < 0 || nIndex >= GetSendCount()) return;
  if (flags & 1) {
    SendTrackController(94, nIndex, Up(value));
    SetDocumentModified();
  }
}

void CAudioTrackStrip::SetOutput(int nPort, int flags) {
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetPort(nPort);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 7, m_nTrack);
  }
  if ((flags & 2) && m_output.m_hWnd) m_output.SelectByData(nPort);
}

void CAudioTrackStrip::ApplyFader(int nId, float value, int flags, CTarvConsoleControl* pControl) {
  const int k = SendOfKnob(nId);
  if (k >= 0) SetSendLevel(value, k, flags, pControl, TRUE);
  else CTrackStrip::ApplyFader(nId, value, flags, pControl);
}

// ---- controls

CTarvConsoleControl* CAudioTrackStrip::GetControl(int nId) {
  for (int i = 0; i < GetSendCount(); ++i) {
    CAuxSendCluster& c = *m_sends[(size_t)i];
    if (nId == IDC_SEND_LEVEL + i + 1) return &c.m_knob;
    if (nId == IDC_SEND_ENABLE + i + 1) return c.m_bWantButton ? &c.m_button : nullptr;
  }
  return CTrackStrip::GetControl(nId);
}

CWnd* CAudioTrackStrip::ControlWnd(int nId) {
  if (nId == IDC_OUTPUT) return &m_output;
  const int k = SendOfKnob(nId), b = SendOfButton(nId);
  if (k >= 0) return k < GetSendCount() ? &m_sends[(size_t)k]->m_knob : nullptr;
  if (b >= 0) return b < GetSendCount() && m_sends[(size_t)b]->m_bWantButton ? &m_sends[(size_t)b]->m_button : nullptr;
  return CTrackStrip::ControlWnd(nId);
}

int CAudioTrackStrip::GetSendControls(CTarvConsoleControl** pOut) {
  for (int i = 0; i < GetSendCount(); ++i) pOut[i] = &m_sends[(size_t)i]->m_knob;
  return GetSendCount();
}

void CAudioTrackStrip::GetFaderControls(CPtrList* pList) {
  for (CAuxSendCluster* c : m_sends) pList->AddTail(static_cast<CBaseConsoleControl*>(&c->m_knob));
  CTrackStrip::GetFaderControls(pList);
}

void CAudioTrackStrip::GetAllControls(CPtrList* pList) {
  for (CAuxSendCluster* c : m_sends) pList->AddTail(static_cast<CBaseConsoleControl*>(&c->m_button));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_mute));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_solo));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_arm));
  GetFaderControls(pList);
}

BOOL CAudioTrackStrip::GetToolTipText(UINT id, void* pTip, LRESULT* pResult) {
  if (const int k = SendOfKnob((int)id); k >= 0) {
    CAuxSendCluster* c = GetSend(k);
    auto* out = static_cast<CString*>(pTip);
    if (!c || !c->m_nLevelTip || !out) return FALSE;
    CString db;
    CBaseConsoleView::GainToDbText(db, AudMidiVolToGain(*c->m_nLevelTip) * AudMidiVelToGain(103));
    *out = Fmt("Aux %d Send Level", k + 1) + " = " + db;
    return TRUE;
  }
  if (id != IDC_SOURCE && id != IDC_OUTPUT) return CTrackStrip::GetToolTipText(id, pTip, pResult);
  CString text;
  if (id == IDC_SOURCE) text = m_source.GetSelectedText();
  else if (id == IDC_OUTPUT) text = m_output.GetSelectedText();
  if (text.GetLength() > 79) text = text.Left(79);
  if (auto* out = static_cast<CString*>(pTip)) *out = text;
  return !text.IsEmpty();
}

std::vector<int> CAudioTrackStrip::FocusOrder() const {
  std::vector<int> order = {IDC_STRIP_NAME, IDC_EFFECTS};
  for (int i = 0; i < GetSendCount(); ++i) {
    order.push_back(IDC_SEND_LEVEL + i + 1);
    if (m_sends[(size_t)i]->m_bWantButton && m_sends[(size_t)i]->m_button.m_hWnd) order.push_back(IDC_SEND_ENABLE + i + 1);
  }
  order.insert(order.end(), std::begin(kMuteSoloArmOrder), std::end(kMuteSoloArmOrder));
  order.push_back(IDC_OUTPUT);
  order.push_back(IDC_SOURCE);
  return order;
}

BOOL CAudioTrackStrip::FocusNextControl(int nId) {
  if (FocusAlong(FocusOrder(), nId, TRUE, [this](int id) { return ControlWnd(id); }) != 0) return TRUE;
  if (m_pConsole) m_pConsole->FocusNextStrip(this, FALSE);
  return FALSE;
}

BOOL CAudioTrackStrip::FocusPrevControl(int nId) {
  if (FocusAlong(FocusOrder(), nId, FALSE, [this](int id) { return ControlWnd(id); }) != 0) return TRUE;
  if (m_pConsole) m_pConsole->FocusPrevStrip(this, FALSE);
  return FALSE;
}

// ---- notifications

BOOL CAudioTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = GetControlId((HWND)lParam);
  const int code = HIWORD(wParam);
  if (id == IDC_STRIP_NONE) return FALSE;
  if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
  const BOOL apps = KeyDown(VK_APPS);
  const int knob = SendOfKnob(id), button = SendOfButton(id);
  if (knob >= 0 && knob < GetSendCount()) {
    CTarvConsoleKnob& k = m_sends[(size_t)knob]->m_knob;
    SFaderActions act;
    act.readout = [&] {
      if (m_pConsole) m_pConsole->ShowGainReadout(&k);
    };
    act.move = [&] {
      if (!(k.GetMouseFlags() & MK_CONTROL) && !KeyDown(VK_CONTROL)) {
        k.OnValueChanged(k.GetValue());
      } else if (m_pConsole && m_pConsole->IsFaderRecording()) {
        CSeq* seq = GetSeq();
        k.AddRecordEvent(seq ? seq->GetNow() : 0, k.GetValue());
      }
      SetSendLevel(k.GetValue(), knob, 1, &k, TRUE);
      act.readout();
    };
    act.remote = [&] { SetSendLevel(k.GetValue(), knob, 1, &k, TRUE); };
    act.clickPoint = [&](CPoint& p) { return k.GetClickPoint(&p); };
    // A send knob ignores double clicks.
    act.bDoubleClickMoves = FALSE;
    OnFaderNotification(k, k, code, act);
    return TRUE;
  }
  if (button >= 0 && button < GetSendCount() && m_sends[(size_t)button]->m_bWantButton) {
    CTarvConsoleButton& b = m_sends[(size_t)button]->m_button;
    auto click = [&]() {
      SetSendEnable(b.GetCheck(), button, 1);
      if (!KeyDown(VK_CONTROL)) b.OnValueChanged((float)b.GetCheck());
    };
    switch (code) {
      case 0: click(); break;
      case 8: ButtonMenuOver(b); break;
      case 0x100:
        if (KeyDown(VK_RETURN)) click();
        else if (apps) ContextMenuOver(b, &b, TRUE);
        break;
      case 0x8000:
        if (b.GetValueSource() == 1) SetSendEnable(b.GetCheck(), button, 1);
        break;
      default: break;
    }
    return TRUE;
  }
  if (id == IDC_OUTPUT) {
    if (code == 0x100) {
      if (apps) ContextMenuOver(m_output, nullptr, FALSE);
    } else if (code >= (int)CMenuButton::kFirstItemId && m_output.GetSelectedIndex() != CMenuButton::kNone) {
      SetOutput(m_output.GetSelectedData(), 1);
    }
    return TRUE;
  }
  const BOOL handled = OnTrackCommand(id, code);
  // The volume reads out in decibels.
  if (id == IDC_VOLUME && m_pConsole && (code == 7 || code == 0x200 || code == 0x201 || code == 0x203 || (code == 0x100 && !apps)))
    m_pConsole->ShowGainReadout(&m_volume);
  if (!handled) return code == 0x204;
  return TRUE;
}

void CAudioTrackStrip::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  switch ((int)lHint) {
    case 7:
      if (m_pTrack) SetOutput(m_pTrack->m_nPort, 2);
      break;
    case 22: {
      IFxInsert* insert = nullptr;
      aud::IFxChain* chain = nullptr;
      if (m_pTrack && m_pTrack->GetFxInsert(&insert, &chain, FALSE) && chain) m_bin.SetTarget(chain, FALSE, TRUE);
      break;
    }
    case 26:
      FillOutputMenu();
      if (m_pTrack) SetOutput(m_pTrack->m_nPort, 2);
      OnTrackUpdate(26, (LPARAM)pHint);
      break;
    default: OnTrackUpdate((int)lHint, (LPARAM)pHint); break;
  }
}

void CAudioTrackStrip::ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) {
  if (!pControl || GetControl(pControl->m_nId) != pControl) return;
  const int id = pControl->m_nId;
  const int knob = SendOfKnob(id), button = SendOfButton(id);
  if (knob >= 0) {
    SetSendLevel(value, knob, 3, pControl, changed);
  } else if (button >= 0) {
    SetSendEnable((int)value, button, 3);
  } else {
    CTrackStrip::ApplyControlValue(pControl, value, changed);
    return;   // the track strip moves the group itself
  }
  pControl->OnValueChanged(value);
}

// ---- following the song

// Only a controller has a slot; its number is then its first data byte, its
// value the second (the record's byte 5).
inline int CAudioTrackStrip::ChaseSlot(const CEvent* e, int sends) {
  if (!e || e->GetType() != CEvent::Control) return -1;
  const int ch = e->GetChannel();
  switch (e->GetData1()) {   // a controller's number
    case 7: return 0;
    case 10: return 1;
    case 91: return ch < sends ? 2 + ch : -1;
    case 94: return ch < sends ? 2 + sends + ch : -1;
    default: return -1;
  }
}

void CAudioTrackStrip::Chase(LONG time, BOOL bForce, int) {
  // Playing on, most chases end in the short one; the whole chase, with its
  // larger frame, is a call of its own.
  if (!m_bChaseEnabled || (!bForce && ChaseOnward(time))) return;
  ChaseClips(time, bForce);
}

__attribute__((noinline)) void CAudioTrackStrip::ChaseClips(LONG time, BOOL bForce) {
  const int sends = GetSendCount();
  // The work values: volume, pan, the send levels, the send pans.
  enum { kVolume = 0, kPan = 1, kLevel = 2, kValues = 2 + 2 * kMaxSends };
  const int kSendPan = kLevel + sends, used = kLevel + 2 * sends;
  int v[kValues];
  std::fill(v, v + used, -1);
  if (!m_pCursor) ResetEventCursor();
  if (!m_pTrack) FindTrack(m_nTrack);
  const LONG last = m_timeChase;
  if (time < last) m_nChaseAnchor = 0;
  auto slotOf = [sends](const CEvent* e) { return ChaseSlot(e, sends); };
  // P, the cursor position after the events at the time: the events of
  // every clip up to it. Playing on, each clip's walk goes on from the
  // first event after the last chase and reads only the events passed, the
  // latest of each kind (a later clip's event at the same time is the later
  // one, as the cursor orders them).
  const BOOL onward = time >= last && m_nChaseAnchor > 0;
  const int clips = m_pTrack ? m_pTrack->GetClipCount() : 0;
  if (m_nWalks != clips) ResetWalks(clips);
  int p = 0;
  // The times of the values found: only clips side by side need them, for
  // one clip's events come in their time order.
  const bool ordered = clips > 1;
  uint32_t walkSends = 0;   // bit k: the walk gave send k a level or a pan
  LONG at[kValues];
  if (ordered) std::fill(at, at + used, LONG(-1));
  for (int c = 0; c < clips; ++c) {
    CStream* clip = m_pTrack->GetClip(c);
    SWalk& w = Walk(c);
    const DWORD serial = clip->GetEditSerial();
    const bool same = w.clip == clip && w.serial == serial && w.start == clip->GetStart();
    const int count = same ? w.count : clip->GetEventCount();
    if (!onward) {
      w = SWalk{clip, clip->FindFirstAfter(time), serial, clip->GetStart(), count};
      p += w.next;
      continue;
    }
    // A walk that no longer stands right after the last chase (the clip
    // changed) starts again there.
    LONG t = 0;
    if (!same && (w.clip != clip || w.next > count || (w.next > 0 && clip->GetEventTime(w.next - 1) > last)))
      w = SWalk{clip, clip->FindFirstAfter(last)};
    w.serial = serial;
    w.start = clip->GetStart();
    w.count = count;
    for (; w.next < count; ++w.next) {
      const CEvent* e = clip->GetEventRef(w.next, &t);
      if (t > time) break;
      if (t <= last) {
        // Events came in behind the walk: it starts again after the last chase.
        w.next = clip->FindFirstAfter(last) - 1;
        continue;
      }
      const int k = slotOf(e);
      if (k < 0) continue;
      if (ordered) {
        if (t < at[k]) continue;
        at[k] = t;
      }
      v[k] = e->GetByte(5);
      if (k >= kLevel) walkSends |= 1u << (k >= kSendPan ? k - kSendPan : k - kLevel);
    }
    p += w.next;
  }
  const BOOL scan = !(p == m_nChaseAnchor && time >= last && !bForce);
  if (scan && !onward && m_pCursor) {
    // From the start: backwards from P, each kind's latest event once.
    m_pCursor->SeekAfterTime(time);
    int wanted = 2 * sends + 2;
    for (int i = p - 1; i >= 0 && wanted > 0; --i) {
      LONG t = 0;
      const CEvent* e = m_pCursor->GetEventRef(i, &t);
      const int k = slotOf(e);
      if (k >= 0 && v[k] == -1) {
        v[k] = e->GetByte(5);
        --wanted;
      }
    }
  }
  if (scan) {
    // A send level the song does not give is the engine's; playing on, the
    // knob already shows what the engine plays.
    if (m_pTrack && (m_nChaseAnchor == 0 || bForce))
      for (int k = 0; k < sends; ++k)
        if (v[kLevel + k] == -1) v[kLevel + k] = m_pTrack->GetAudioControllerValue(k, 91);
    if (m_nChaseAnchor == 0 && m_pTrack) {
      if (v[kVolume] == -1) v[kVolume] = m_pTrack->m_nVolume;
      if (v[kPan] == -1) v[kPan] = m_pTrack->m_nPan;
    }
    if (bForce) {
      if (v[kVolume] == -1) v[kVolume] = 127;
      if (v[kPan] == -1) v[kPan] = 64;
      for (int k = 0; k < sends; ++k) {
        if (v[kLevel + k] == -1) v[kLevel + k] = 0;
        if (v[kSendPan + k] == -1) v[kSendPan + k] = 0;
      }
    }
  }
  // Nothing is sent: the chase only shows what the song plays. A control
  // already at its value is left alone (playing, most chases find the
  // values they showed).
  if (!scan) {
    m_nChaseAnchor = p;
    m_timeChase = (int)time;
    return;
  }
  // The sends with something to show: playing on, only those the walk
  // passed (nothing else gives values then); else each one that has a value.
  uint32_t given = walkSends;
  if (!onward || bForce || m_nChaseAnchor == 0)
    for (int k = 0; k < sends; ++k)
      if (v[kLevel + k] != -1 || v[kSendPan + k] != -1) given |= 1u << k;
  ShowChaseValues(v, sends, given, bForce);
  m_nChaseAnchor = p;
  m_timeChase = (int)time;
}

void CAudioTrackStrip::ShowChaseValues(const int* v, int sends, uint32_t given, BOOL bForce) {
  // The value first: most chases find the control showing it already, and
  // then nothing else of the control is read.
  auto moves = [&](auto& c, int value) {
    return value != -1 && (bForce || c.GetValue() != (float)value) && !c.m_bRecording;
  };
  if (moves(m_volume, v[0])) SetVolume((float)v[0], 2, &m_volume, m_volume.GetValue() != (float)v[0]);
  if (moves(m_pan, v[1])) SetPan((float)v[1], 2, &m_pan, m_pan.GetValue() != (float)v[1]);
  for (; given; given &= given - 1) {
    const int k = std::countr_zero(given);
    CTarvConsoleKnob& knob = m_sends[(size_t)k]->m_knob;
    const int level = v[2 + k], pan = v[2 + sends + k];
    if (moves(knob, level)) SetSendLevel((float)level, k, 2, &knob, knob.GetValue() != (float)level);
    if (pan != -1) SetSendPan((float)pan, k, 2, nullptr, TRUE);
  }
}

// After the controls were shown what a chase found: the copy of what they
// show, for each that took part (a value that is not whole from 0 to 127
// never matches an event's).
void CAudioTrackStrip::NoteShown(const int* v, int sends, uint32_t given) {
  static_assert(2 + kMaxSends <= kChaseShown, "a byte for the volume, the pan and each send's level");
  auto note = [this](int slot, float value) {
    const bool whole = value >= 0.0f && value <= 127.0f && value == (float)(int)value;
    m_chaseShown[slot] = whole ? (uint8_t)value : CWatchedValue::kChanged;
  };
  if (v[0] != -1) note(0, m_volume.GetValue());
  if (v[1] != -1) note(1, m_pan.GetValue());
  for (; given; given &= given - 1) {
    const int k = std::countr_zero(given);
    if (v[2 + k] != -1) note(2 + k, m_sends[(size_t)k]->m_knob.GetValue());
  }
}

// How many records ahead of the walk a short chase fetches (six cache lines).
constexpr int kChaseLookAhead = 32;

__attribute__((always_inline)) inline BOOL CAudioTrackStrip::ChaseOnward(LONG time) {
  // Playing on over one clip unchanged since the last chase: the clip's walk
  // goes on, and only what the events passed give is looked at.
  SWalk& w = m_walkFirst;
  // The clip the walk stands in, its store and next record are fetched
  // while the track is asked for its clip (a fetch of memory that may have
  // gone is harmless; it is read only once the track shows it is still the
  // one).
  __builtin_prefetch(w.clip);
  __builtin_prefetch(w.store);
  __builtin_prefetch(w.at);
  if (m_nChaseAnchor <= 0 || time < m_timeChase || !m_pCursor || !m_pTrack || m_pTrack->GetClipCount() != 1 ||
      m_nWalks != 1)
    return FALSE;
  if (w.clip != m_pTrack->GetClip(0)) return FALSE;
  // The clip's records, count, start and serial come in one read.
  const SStreamRecordRun run = GetStreamRecordRun(w.clip);
  if (w.serial != run.nSerial || w.start != run.nStart) return FALSE;
  const int count = std::min(w.count, run.nCount);
  const int sends = m_nChaseSends;
  int v[2 + 2 * kMaxSends];
  v[0] = v[1] = -1;
  uint32_t given = 0;   // bit k: send k has a level or a pan; only theirs are set
  // Whether anything is to be shown: a value other than the one the
  // control shows (the strip's copy of it), or a send pan, which always
  // goes out. Most events repeat the value before them.
  bool differs = false;
  int next = w.next;
  for (; next < count; ++next) {
    const CEvent* e = &run.pRecords[next];
    if (run.nStart + (LONG)e->GetTime() > time) break;
    const int k = ChaseSlot(e, sends);
    if (k < 0) continue;
    if (k >= 2) {
      const int ch = k < 2 + sends ? k - 2 : k - 2 - sends;
      if (!(given & (1u << ch))) {
        given |= 1u << ch;
        v[2 + ch] = v[2 + sends + ch] = -1;
      }
    }
    const int value = e->GetByte(5);
    differs |= k >= 2 + sends || value != m_chaseShown[k] || value == CWatchedValue::kChanged;
    v[k] = value;
  }
  w.next = next;
  w.store = w.clip->GetImp();
  w.at = run.pRecords + w.next;
  // Playing on walks the records in order: the ones some ticks ahead are
  // fetched now, so that the walk does not wait for them then.
  __builtin_prefetch(w.at + kChaseLookAhead);
  if (differs) {
    ShowChaseValues(v, sends, given, FALSE);
    NoteShown(v, sends, given);
  }
  m_nChaseAnchor = w.next;
  m_timeChase = (int)time;
  return TRUE;
}

void CAudioTrackStrip::DisableControls() {
  CTrackStrip::DisableControls();
  if (m_output.m_hWnd) m_output.EnableWindow(FALSE);
}

void CAudioTrackStrip::EnableControls() {
  CTrackStrip::EnableControls();
  if (m_output.m_hWnd) m_output.EnableWindow(TRUE);
}
