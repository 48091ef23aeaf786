/*
 * Adds a source menu and a bus send block to the mixer strip and keeps both in step with the
 * driver. FillMenu turns driver enumerations into menu items whose data index m_sources or
 * m_buses, and those lists hold the references until the destructor. The Apply methods are the
 * common path: kSend writes to the driver and kMove updates the control, so ReadSends shows driver
 * values with kMove alone, while OnCommand passes on user changes with kSend alone. Without a bus
 * only the bus menu of the send block is made, so later code tests for windows and null pointers.
 */
#include "CConsoleChannelStrip.h"

#include <algorithm>
#include <new>

#include "CMixbridgeConsoleView.h"
#include "MixbridgeRes.h"
#include "MixbridgeStripKit.h"
#include "MixbridgeValues.h"

namespace {
// Moves a window only: the zero sizes and the null insert-after window passed with these flags are
// ignored.
constexpr UINT kKeep = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
// Gives the window's bottom edge in the parent's client coordinates, or 0 without a window. The
// Place methods call it after a move to stack the next control below the real height.
int Bottom(CWnd& w, CWnd* parent) {
  if (!w.m_hWnd) return 0;
  CRect r;
  w.GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r.bottom;
}
// Every object the walk hands out that answers IMixbridgeNamed (and, for a
// bus, reads its own name) becomes an item carrying its place in the list;
// the list keeps the references. The enumerator is released.
void FillMenu(IMixbridgeEnum* e, BOOL bOwnName, CMenuButton& menu, std::vector<IUnknown*>& objects) {
  if (!e) return;
  IUnknown* obj = nullptr;
  while (e->Next(1, &obj, nullptr) == S_OK && obj) {
    HRESULT hr = S_OK;
    // The name itself is discarded; only the result counts, and a bus that fails to give its name
    // is left out. The cast requires that a caller passing TRUE enumerates IMixbridgeBus objects.
    if (bOwnName) {
      LPOLESTR own = nullptr;
      hr = static_cast<IMixbridgeBus*>(obj)->GetName(&own);
      CoTaskMemFree(own);
    }
    IMixbridgeNamed* named = nullptr;
    if (SUCCEEDED(hr) && SUCCEEDED(obj->QueryInterface(IID_IMixbridgeNamed, (void**)&named)) && named) {
      // The query is only a test, so its reference goes back at once; the one from Next stays with
      // the object in the list.
      named->Release();
      const int item = menu.AddItem(MF_STRING, GetMixbridgeName(obj));
      // The size before push_back is the index the object is about to get: 0 for the first.
      // Rejected objects take no number, so data and index stay equal.
      menu.SetItemData(item, (int)objects.size());
      objects.push_back(obj);
    } else {
      obj->Release();
    }
    obj = nullptr;
  }
  e->Release();
}
}  // namespace

CConsoleChannelStrip::CConsoleChannelStrip(CMixbridgeConsoleView* pView, IMixbridgeMixer* pMixer,
                                           IMixbridgeChannel* pChannel, int nIndex)
    : CConsoleMixbridgeBusBase(pView, pChannel, pMixer, nIndex, 5) {}

CConsoleChannelStrip::~CConsoleChannelStrip() {
  // The section holds plain pointers to the send faders and labels, so it goes before those
  // members are destroyed.
  delete m_pSendSection;
  for (IUnknown* s : m_sources) s->Release();
  for (IUnknown* b : m_buses) b->Release();
}

BOOL CConsoleChannelStrip::CreateControls(BOOL bWithName) {
  if (!CBaseConsoleStrip::CreateControls(bWithName)) return FALSE;
  return CreateBusControls(GetMixbridgeName(m_pObject));
}

// Takes the first free y and returns the next one. With a line height of 13 the row is 15, so y =
// 10 gives 27, the same as PlaceTopControls gives for a menu 15 high.
int CConsoleChannelStrip::CreateTopControls(int y) {
  const int row = (m_pConsole ? m_pConsole->GetLineHeight() : 13) + 2;
  const int inner = mbkit::FaderColumnWidth() * (IsStereo() ? 2 : 1) + (IsStereo() ? 32 : 16);
  if (!m_source.Create("", WS_CHILD | WS_VISIBLE, CRect(2, y, 2 + inner, y + row), this, IDC_SOURCE)) return y + row;
  RegisterControl(&m_source, (EStripControlIds)IDC_SOURCE);
  if (m_pFont) m_source.SetFont(m_pFont, FALSE);
  CString prefix;
  prefix.LoadString(IDS_MIXBRIDGE_SOURCE_PREFIX);
  m_source.SetToolTipPrefix(prefix);
  IMixbridgeSourceSelect* sel = nullptr;
  if (m_pObject && SUCCEEDED(m_pObject->QueryInterface(IID_IMixbridgeSourceSelect, (void**)&sel)) && sel) {
    IMixbridgeEnum* e = nullptr;
    // FillMenu releases the enumerator. The list must be complete before the current source is
    // looked up in it.
    if (SUCCEEDED(sel->EnumSources(&e))) FillMenu(e, FALSE, m_source, m_sources);
    IUnknown* current = nullptr;
    int at = -1;
    if (SUCCEEDED(sel->GetSource(&current)) && current) {
      // The same source object by identity.
      IUnknown* a = nullptr;
      // COM gives one IUnknown pointer per object, so asking both sides for it makes the addresses
      // comparable.
      current->QueryInterface(IID_IUnknown, (void**)&a);
      for (size_t i = 0; i < m_sources.size() && a; ++i) {
        IUnknown* b = nullptr;
        m_sources[i]->QueryInterface(IID_IUnknown, (void**)&b);
        // Each hand-out is a new object of the driver: compare by name
        // when identity cannot tell.
        if (b == a || GetMixbridgeName(m_sources[i]) == GetMixbridgeName(current)) at = (int)i;
        if (b) b->Release();
        // The first entry that matches by either test wins; b is released before the loop can end.
        if (at >= 0) break;
      }
      if (a) a->Release();
      current->Release();
    }
    sel->Release();
    // Neither branch sends anything: the menu takes up what the driver reported, or shows its
    // first item when no source matched.
    if (at >= 0)
      ApplySource(at, kMove);
    else if (m_source.GetItemCount() > 0)
      m_source.SelectByPosition(0);
  }
  m_source.ShowWindow(SW_SHOWNA);
  m_pFirstControl = &m_source;
  return y + row + 2;
}

// Creates the send block from y down and returns the next free y. With a line height of 13 and y =
// 100, the buttons start at 121 and the faders at 137; the section is 15 + 1 + 15 = 31 high, so
// the result is 174. Without buses it is 121.
int CConsoleChannelStrip::CreateSendControls(int y) {
  const int lh = m_pConsole ? m_pConsole->GetLineHeight() : 13;
  const int cw = m_pConsole ? m_pConsole->GetCharWidth() : 6;
  const int row = lh + 2;
  const int inner = m_nWidth - 4;
  // Created hidden and shown only after FillMenu has added the buses.
  if (m_busMenu.Create("Bus Send:", WS_CHILD, CRect(2, y, 2 + inner, y + row), this, IDC_SEND_BUS)) {
    RegisterControl(&m_busMenu, (EStripControlIds)IDC_SEND_BUS);
    if (m_pFont) m_busMenu.SetFont(m_pFont, FALSE);
    m_busMenu.SetToolTipPrefix("Bus Send:");
  }
  IMixbridgeEnum* e = nullptr;
  if (m_pMixer && SUCCEEDED(m_pMixer->EnumBuses(&e))) FillMenu(e, TRUE, m_busMenu, m_buses);
  if (!m_buses.empty()) {
    m_nBus = 0;
    m_busMenu.SelectByPosition(0);
  }
  if (m_busMenu.m_hWnd) m_busMenu.ShowWindow(SW_SHOWNA);
  y += row;
  if (m_buses.empty()) return y + 6;

  y += 6;
  const int preW = 5 * cw + 2 * GetSystemMetrics(SM_CXEDGE);
  const int muteW = std::max(cw, lh) + 4;
  mbkit::MakeButton(this, m_pConsole, m_sendPre, IDC_SEND_PREPOST, "", CRect(3, y, 3 + preW, y + row), WS_VISIBLE,
                    "Channel Send Pre/Post", 9);
  mbkit::MakeButton(this, m_pConsole, m_sendMute, IDC_SEND_MUTE, "M",
                    CRect(3 + preW + 4, y, 3 + preW + 4 + muteW, y + row), WS_VISIBLE, "Channel Send Mute", 4);
  y += row + 1;

  m_pSendPan = mbkit::MakeZoomFader(this, IDC_SEND_PAN, -1.0f, 1.0f, 0.0f, "Pan", CRect(2, y, 2 + inner / 2, y + row),
                                    WS_VISIBLE, "Channel Send Pan");
  if (m_pSendPan) mbkit::SetPanMarks(*m_pSendPan);
  mbkit::MakeLabel(this, m_sendPanValue, IDC_SEND_PAN_VALUE, CRect(2, y + row, 2 + inner / 2, y + 2 * row), WS_VISIBLE,
                   "Channel Send Pan Current Value");
  float smin = 0.1f, smax = 2.0f;
  Channel()->GetSendLevelRange(m_buses[0], &smin, &smax);   // the presets stand for a driver that writes nothing
  // The driver works in gain and the fader in positions, so the limits are converted. They come
  // from the first bus and stay as they are when SwitchSendBus picks another.
  const float lo = GainToFaderPos(smin), hi = GainToFaderPos(smax);
  m_pSendLevel = mbkit::MakeZoomFader(this, IDC_SEND_LEVEL, lo, hi, hi, "Lvl",
                                      CRect(2 + inner / 2, y, 2 + inner, y + row), WS_VISIBLE, "Channel Send Level");
  if (m_pSendLevel) mbkit::SetDbMarks(*m_pSendLevel, smin, smax, "%.1f");
  mbkit::MakeLabel(this, m_sendLevelValue, IDC_SEND_LEVEL_VALUE,
                   CRect(2 + inner / 2, y + row, 2 + inner, y + 2 * row), WS_VISIBLE, "Channel Send Level Current Value");
  ReadSends();
  if (m_pSendPan && m_pSendLevel) {
    // The order puts the two faders in the upper row and each value label under its own fader. The
    // section places controls that already exist and does not create them.
    m_pSendSection = new (std::nothrow) CZoomFaderLabelPairSection(m_pSendPan.get(), m_pSendLevel.get(), &m_sendPanValue,
                                                                   &m_sendLevelValue, row, row, inner, -1);
    if (!m_pSendSection) return y;
    m_pSendSection->Show();
    // Only the height is used here, to move y past the section.
    CRect r;
    m_pSendSection->GetRect(&r);
    y += r.Height();
  }
  return y + 6;
}

// Shows the selected bus's four send values. Each is read separately, so a driver that fails on
// one still gets the others shown. Nothing is sent back, because only kMove is passed.
void CConsoleChannelStrip::ReadSends() {
  IUnknown* bus = GetSendBus();
  if (!bus) return;
  LONG pre = 1;   // a driver that answers without writing means pre-fader
  const BOOL preRead = SUCCEEDED(Channel()->GetSendPrePost(bus, &pre));
  if (m_sendPre.m_hWnd) m_sendPre.EnableWindow(preRead);
  // After a failed read the button is disabled and reads "Post".
  ApplySendPrePost(preRead ? pre != 0 : FALSE, kMove);
  LONG mute = 0;
  const BOOL muteRead = SUCCEEDED(Channel()->GetSendMute(bus, &mute));
  if (m_sendMute.m_hWnd) {
    m_sendMute.EnableWindow(muteRead);
    // Any non-zero answer counts as on, so -1 becomes 1.0 as well.
    if (muteRead) m_sendMute.SetValue((float)(mute != 0), 0);
  }
  float level = 0.1f;
  if (SUCCEEDED(Channel()->GetSendLevel(bus, &level))) {
    // Enabled again on success, because the bus shown before may have failed this read.
    if (m_pSendLevel && m_pSendLevel->m_hWnd) m_pSendLevel->EnableWindow(TRUE);
    ApplySendLevel(GainToFaderPos(level), kMove);
  } else {
    mbkit::Unread(m_pSendLevel.get(), &m_sendLevelValue);
  }
  float pan = 0.0f;
  if (SUCCEEDED(Channel()->GetSendPan(bus, &pan))) {
    if (m_pSendPan && m_pSendPan->m_hWnd) m_pSendPan->EnableWindow(TRUE);
    ApplySendPan(pan, kMove);
  } else {
    mbkit::Unread(m_pSendPan.get(), &m_sendPanValue);
  }
}

void CConsoleChannelStrip::SwitchSendBus() {
  const int data = m_busMenu.GetSelectedData();
  // The data is the index FillMenu stored; without a valid one the present bus stays selected.
  if (data < 0 || data >= (int)m_buses.size()) return;
  m_nBus = data;
  // Each send value belongs to a channel and bus pair, so a new bus means reading all four again.
  ReadSends();
}

// The index is checked first for both flags. The result of SetSource is not used, so TRUE says
// only that the index was valid.
BOOL CConsoleChannelStrip::ApplySource(int nSource, int flags) {
  if (nSource < 0 || nSource >= (int)m_sources.size()) return FALSE;
  if (flags & kSend) {
    IMixbridgeSourceSelect* sel = nullptr;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IMixbridgeSourceSelect, (void**)&sel)) && sel) {
      sel->SetSource(m_sources[(size_t)nSource]);
      sel->Release();
    }
  }
  if (flags & kMove) m_source.SelectByData(nSource);
  return TRUE;
}

BOOL CConsoleChannelStrip::ApplySendPrePost(BOOL pre, int flags) {
  IUnknown* bus = GetSendBus();
  // Sending comes first in this and the other send methods: without a bus, or when the driver
  // refuses, the method returns before the control or its text changes. Without kSend no bus is
  // needed.
  if ((flags & kSend) && (!bus || FAILED(Channel()->SetSendPrePost(bus, pre ? 1 : 0)))) return FALSE;
  if ((flags & kMove) && m_sendPre.m_hWnd) m_sendPre.SetValue(pre ? 1.0f : 0.0f, 0);
  // The caption follows the state whatever the flags, so a click, which passes kSend alone,
  // changes it too.
  if (m_sendPre.m_hWnd) m_sendPre.SetWindowText(pre ? "Pre" : "Post");
  return TRUE;
}

BOOL CConsoleChannelStrip::ApplySendMute(BOOL on, int flags) {
  IUnknown* bus = GetSendBus();
  if ((flags & kSend) && (!bus || FAILED(Channel()->SetSendMute(bus, on ? 1 : 0)))) return FALSE;
  if ((flags & kMove) && m_sendMute.m_hWnd) m_sendMute.SetValue(on ? 1.0f : 0.0f, 0);
  return TRUE;
}

BOOL CConsoleChannelStrip::ApplySendPan(float pan, int flags) {
  IUnknown* bus = GetSendBus();
  if ((flags & kSend) && (!bus || FAILED(Channel()->SetSendPan(bus, pan)))) return FALSE;
  if ((flags & kMove) && m_pSendPan && m_pSendPan->m_hWnd) m_pSendPan->SetPos(pan, TRUE);
  // Written without kMove as well, so the number follows a drag while the fader is left to the
  // user's hand.
  if (m_sendPanValue.m_hWnd) m_sendPanValue.SetWindowText(FormatPan(pan, -1.0f, 1.0f));
  return TRUE;
}

BOOL CConsoleChannelStrip::ApplySendLevel(float pos, int flags) {
  IUnknown* bus = GetSendBus();
  // pos is a fader position: the driver gets it as gain and the label as decibels, the reverse of
  // the conversion in ReadSends.
  if ((flags & kSend) && (!bus || FAILED(Channel()->SetSendLevel(bus, FaderPosToGain(pos))))) return FALSE;
  if ((flags & kMove) && m_pSendLevel && m_pSendLevel->m_hWnd) m_pSendLevel->SetPos(pos, TRUE);
  if (m_sendLevelValue.m_hWnd) m_sendLevelValue.SetWindowText(FormatDb(FaderPosToDb(pos)));
  return TRUE;
}

int CConsoleChannelStrip::PlaceTopControls(int y) {
  if (m_source.m_hWnd) m_source.SetWindowPos(nullptr, 2, y + 1, 0, 0, kKeep);
  // Without the menu the row takes no space and y passes through unchanged.
  return m_source.m_hWnd ? Bottom(m_source, this) + 1 : y;
}

void CConsoleChannelStrip::PlaceSendControls(int y) {
  if (!m_busMenu.m_hWnd) return;
  m_busMenu.SetWindowPos(nullptr, 2, y, 0, 0, kKeep);
  y = Bottom(m_busMenu, this) + 1;
  if (m_buses.empty()) return;
  CRect pre;
  if (m_sendPre.m_hWnd) {
    m_sendPre.GetWindowRect(&pre);
    m_sendPre.SetWindowPos(nullptr, 3, y, 0, 0, kKeep);
    // A pre/post button 40 wide spans 3 to 43, and mute starts at 45. The rectangle is in screen
    // coordinates, so only its width is used.
    if (m_sendMute.m_hWnd) m_sendMute.SetWindowPos(nullptr, 2 + pre.Width() + 3, y, 0, 0, kKeep);
    y = Bottom(m_sendPre, this) + 1;
  }
  if (m_pSendSection) {
    const CPoint at(2, y);
    m_pSendSection->MoveTo(&at);
  }
}

void CConsoleChannelStrip::UpdateSectionWidths() {
  CConsoleMixbridgeBusBase::UpdateSectionWidths();
  // Two pixels stay free at each side, matching the left position of 2 used when the controls are
  // placed.
  const int w = m_rcStrip.Width() - 4;
  for (CMenuButton* m : {&m_source, &m_busMenu})
    if (m->m_hWnd) {
      CRect r;
      m->GetWindowRect(&r);
      // Only the width changes: the present height is read and passed back, and SWP_NOMOVE keeps
      // the position.
      m->SetWindowPos(nullptr, 0, 0, w, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  if (m_pSendSection) m_pSendSection->SetWidth(w);
}

std::vector<CWnd*> CConsoleChannelStrip::FocusOrder() {
  std::vector<CWnd*> order;
  CWnd* all[] = {&m_source,      &m_bin,         &m_busMenu, &m_sendPre, &m_sendMute, m_pSendPan.get(),
                 m_pSendLevel.get(), &m_mute,    &m_phase,   m_pPan.get(), m_pAtten.get(), &m_left,
                 IsStereo() ? &m_right : nullptr, IsStereo() ? m_pMeter.get() : nullptr};
  for (CWnd* w : all)
    if (w && w->m_hWnd) order.push_back(w);
  return order;
}

BOOL CConsoleChannelStrip::FocusNextControl(int nControlId) {
  // The name field leads to the first control.
  if (nControlId == IDC_STRIP_NAME) {
    std::vector<CWnd*> order = FocusOrder();
    if (!order.empty()) order.front()->SetFocus();
    return TRUE;
  }
  return CConsoleMixbridgeBusBase::FocusNextControl(nControlId);
}

BOOL CConsoleChannelStrip::FocusPrevControl(int nControlId) {
  // A mono channel's meter is not in the forward order; back from it is the
  // volume fader.
  if (nControlId == IDC_METER && !IsStereo()) {
    m_left.SetFocus();
    return TRUE;
  }
  return CConsoleMixbridgeBusBase::FocusPrevControl(nControlId);
}

void CConsoleChannelStrip::GetFaderControls(CPtrList* pList) {
  if (!pList) return;
  // Controls are tested for null only, not for a window. The list gets plain pointers, and the
  // strip keeps ownership.
  CBaseConsoleControl* all[] = {m_pSendPan.get(), m_pSendLevel.get(), m_pPan.get(), m_pAtten.get(), &m_left,
                                IsStereo() ? &m_right : nullptr};
  for (CBaseConsoleControl* c : all)
    if (c) pList->AddTail(c);
}

BOOL CConsoleChannelStrip::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD code = HIWORD(wParam);
  // The control is identified by the window handle in lParam, not by the id in wParam.
  const int id = GetControlId((HWND)lParam);
  const bool ctrl = mbkit::CtrlHeld();
  switch (id) {
    case IDC_SOURCE:
      if (code == 0x100) {
        if (HandleNavigationKeys(id)) return TRUE;
        // GetKeyState is negative while a key is held down. Any other key that does not navigate
        // ends here without touching the source.
        if (GetKeyState(VK_APPS) < 0) {
          CRect r;
          m_source.GetWindowRect(&r);
          ShowControlContextMenu(&r, nullptr, FALSE);
        }
        return TRUE;
      }
      // The menu already shows the choice, so it is only sent; ApplySource rejects an index
      // outside the list.
      ApplySource(m_source.GetSelectedData(), kSend);
      return TRUE;
    case IDC_SEND_BUS:
      if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
      SwitchSendBus();
      return TRUE;
    case IDC_SEND_PREPOST:
    case IDC_SEND_MUTE: {
      if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
      CBaseConsoleButton& b = id == IDC_SEND_PREPOST ? m_sendPre : m_sendMute;
      // Taken once before anything is called, so the driver and OnValueChanged get the same state.
      const BOOL state = b.GetCheck() != 0;
      auto apply = [&] {
        if (id == IDC_SEND_PREPOST)
          ApplySendPrePost(state, kSend);
        else
          ApplySendMute(state, kSend);
      };
      // Code 0 is a click; a key report counts only while Return is down.
      if (code == 0 || (code == 0x100 && GetKeyState(VK_RETURN) < 0)) {
        apply();
        if (!ctrl) b.OnValueChanged((float)state);
      } else if (code == 0x8000 && b.GetValueSource() == 1) {
        apply();
      }
      return TRUE;
    }
    case IDC_SEND_PAN:
    case IDC_SEND_LEVEL: {
      if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
      CBaseConsoleZoomFader* f = id == IDC_SEND_PAN ? m_pSendPan.get() : m_pSendLevel.get();
      if (!f) return TRUE;
      auto apply = [&](float v) {
        if (id == IDC_SEND_PAN)
          ApplySendPan(v, kSend);
        else
          ApplySendLevel(v, kSend);
      };
      const mbkit::EAction a = mbkit::ZoomFaderAction(code);
      // kAppsOrMove counts as a move only while the Apps key is up; with it down nothing is
      // applied.
      if (a == mbkit::kMove || a == mbkit::kGrabMove || (a == mbkit::kAppsOrMove && GetKeyState(VK_APPS) >= 0)) {
        if (!ctrl) f->OnValueChanged(f->GetValue());
        // Read again after OnValueChanged, so if that call alters the fader, the altered value is
        // the one sent.
        apply(f->GetValue());
      } else if (a == mbkit::kProgramSet && f->GetValueSource() == 1) {
        apply(f->GetValue());
      }
      return TRUE;
    }
    default: return CConsoleMixbridgeBusBase::OnCommand(wParam, lParam);
  }
}
