/*
 * Shows a MIDI track's output settings, sends and mix controls and keeps them in step with the
 * track. A menu choice reaches SetPort, SetChannel, SetBank or SetPatch with flag 1, which writes
 * the track and notifies the views; a change made elsewhere arrives in OnUpdate, which calls the
 * same setters with flag 2 to move the menu alone. The menus depend on one another: port and
 * channel decide the banks and patches, and the bank decides the patch names. Refilling therefore
 * carries the selection across. The chorus and reverb sends go out as controller events through
 * SetSend.
 */
#include "CMidiTrackStrip.h"

#include <algorithm>
#include <cmath>

#include "CDuperSwapper.h"
#include "CEvent.h"
#include "CInstrument.h"
#include "CNameList.h"
#include "COffscreenDC.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleView.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "ConsoleRes.h"
#include "DocHints.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "StripSections.h"

namespace {
int Up(float v) { return (int)std::ceil(v); }
constexpr int kSendHeight = 16;
// Tab walks the controls in this order.
constexpr int kFocusOrder[] = {CBaseConsoleStrip::IDC_STRIP_NAME, CTrackStrip::IDC_EFFECTS, CTrackStrip::IDC_PORT,
                               CTrackStrip::IDC_CHANNEL,          CTrackStrip::IDC_BANK,    CTrackStrip::IDC_PATCH,
                               CTrackStrip::IDC_CHORUS,           CTrackStrip::IDC_REVERB,  CTrackStrip::IDC_MUTE,
                               CTrackStrip::IDC_SOLO,             CTrackStrip::IDC_ARM,     CTrackStrip::IDC_PAN,
                               CTrackStrip::IDC_VOLUME,           CTrackStrip::IDC_SOURCE};
constexpr int kFocusCount = (int)(sizeof kFocusOrder / sizeof kFocusOrder[0]);
int FocusIndex(int id) {
  for (int i = 0; i < kFocusCount; ++i)
    if (kFocusOrder[i] == id) return i;
  return -1;
}
}  // namespace

// An optional hook shared by the strips; OnCommand tests it before calling, and it returns its
// choice through the two pointers.
std::function<BOOL(CTrack*, CWnd*, int*, int*)> CMidiTrackStrip::s_browsePatches;

CMidiTrackStrip::CMidiTrackStrip(CTarvConsoleView* pView, int nTrack) : CTrackStrip(pView, 0, nTrack) { m_nWidth = 60; }

CMidiTrackStrip::~CMidiTrackStrip() = default;

int CMidiTrackStrip::GetNameHeight() {
  CRect r;
  int bin = 0;
  if (m_pFirstSection) {
    m_pFirstSection->GetRect(&r);
    bin = r.Height();
  }
  const int h = CTrackStrip::GetNameHeight() + bin;
  // The call also cuts the strip's rectangle down to this height, so it is not a mere query.
  m_rcStrip.bottom = m_rcStrip.top + h;
  return h;
}

CWnd* CMidiTrackStrip::ControlWnd(int nId) {
  switch (nId) {
    case IDC_PORT: return &m_port;
    case IDC_CHANNEL: return &m_channel;
    case IDC_BANK: return &m_bank;
    case IDC_PATCH: return &m_patch;
    case IDC_CHORUS: return &m_chorus;
    case IDC_REVERB: return &m_reverb;
    default: return CTrackStrip::ControlWnd(nId);
  }
}

BOOL CMidiTrackStrip::CreateControls(BOOL bWithName) {
  if (!CTrackStrip::CreateControls(bWithName)) return FALSE;
  // Comes before the menus and the bin, which read the track; the reads below have a fallback for
  // a null track.
  FindTrack(m_nTrack);
  // At least 12 pixels, also without a view, so the rows never collapse.
  const int line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  const int row = line + 2;
  const int w = m_nWidth - 4;
  const DWORD child = WS_CHILD | WS_VISIBLE;
  CRect at(2, 0, 2 + w, row);

  // 1. The effects bin.
  if (m_bin.Create(nullptr, "", child, CRect(2, 0, 2 + w, 50), this, IDC_EFFECTS)) {
    RegisterControl(&m_bin, (EStripControlIds)IDC_EFFECTS);
    m_bin.SetBkColor(m_crBack);
    m_bin.SetFrameColor(m_crBack);
    m_bin.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    if (m_pFont) m_bin.SetFont(m_pFont, FALSE);
  }
  m_pFirstSection = new (std::nothrow) CPatchSection(m_bin.m_hWnd ? &m_bin : nullptr, w, -1);
  if (m_pFirstSection) m_pFirstSection->Show();
  m_pFirstControl = &m_bin;
  BindEffectsBin();
  ResetEventCursor();
  const int port = m_pTrack ? m_pTrack->m_nPort : 0;
  const int trackChannel = m_pTrack ? m_pTrack->m_nChannel : -1;

  // 2. The selectors.
  struct Sel {
    CMenuButton& b;
    int id;
  } sels[] = {{m_port, IDC_PORT}, {m_channel, IDC_CHANNEL}, {m_bank, IDC_BANK}, {m_patch, IDC_PATCH}};
  for (Sel& s : sels) {
    // Created hidden, filled below and shown only then, so no empty menu appears while the strip
    // is being built.
    if (!s.b.Create("", WS_CHILD, at, this, (UINT)s.id)) continue;
    RegisterControl(&s.b, (EStripControlIds)s.id);
    if (m_pFont) s.b.SetFont(m_pFont, FALSE);
  }
  m_port.SetToolTipPrefix(Str(IDS_STRIP_PORT_PREFIX));
  m_patch.SetToolTipPrefix(Str(IDS_STRIP_PATCH_PREFIX));
  FillPortMenu(port);
  // Position 0 is the entry for no channel, so channel -1 selects 0 and channel 9 selects 10, the
  // entry made with the number 10.
  FillChannelMenu(trackChannel + 1);
  FillBankMenu(port, trackChannel, m_pTrack ? m_pTrack->m_nBank : -1);
  FillPatchMenu(port, trackChannel, m_pTrack ? m_pTrack->m_nBank : -1, m_pTrack ? m_pTrack->m_nPatch + 1 : 0);
  for (Sel& s : sels)
    if (s.b.m_hWnd) s.b.ShowWindow(SW_SHOWNA);

  // 3. The sends.
  struct Send {
    CTarvConsoleVertFader& f;
    int id, controller;
    UINT label, tip, name;
  } sends[] = {{m_chorus, IDC_CHORUS, 93, IDS_STRIP_CHORUS, IDS_STRIP_MIDI_CHORUS, IDS_STRIP_CHORUS_NAME},
               {m_reverb, IDC_REVERB, 91, IDS_STRIP_REVERB, IDS_STRIP_MIDI_REVERB, IDS_STRIP_REVERB_NAME}};
  for (Send& s : sends) {
    if (s.f.Create(nullptr, "", child, CRect(2, 0, 2 + w, kSendHeight), this, (UINT)s.id)) {
      RegisterControl(&s.f, (EStripControlIds)s.id);
      s.f.Init(0, 127, 0, 0, 127, 0, GetSysColor(COLOR_BTNFACE), Str(s.label));
      s.f.SetStep(1.0f / 128);
      SetControlToolTip(&s.f, Str(s.tip));
    }
    s.f.SetName(TrackText(s.name, m_nTrack));
    static_cast<CBaseConsoleControl&>(s.f).SetRange(0, 127);
    // Outside the window test: the binding and the range hold even if the window could not be
    // made.
    BindControl(s.f, s.id, s.controller);
  }

  // 4. Mute, solo and record arm; 5. pan; 6. volume; 7. the record source.
  CreateButtons(line, w);
  static const char* const kLabels[] = {"0", "64", "127"};
  static const float kValues[] = {0.0f, 64.0f, 127.0f};
  CreatePanAndVolume(w, "MIDI", kLabels, kValues, 3);
  CreateSourceSelector(row, w);

  // 8. The natural height, the chase to Now and the arm button.
  CRect r;
  int height = 2;
  if (m_pNameSection) {
    m_pNameSection->GetRect(&r);
    height += r.Height();
  }
  if (m_pFirstSection) {
    m_pFirstSection->GetRect(&r);
    height += r.Height();
  }
  // Four menus, the gaps and the two sends: with a line of 12 and a row of 14 that is 56 + 2 + 16
  // + 16 + 16 + 2 = 108 pixels. SetOrigin steps through the same distances, so a change here
  // belongs there too.
  height += 4 * row + 2 + kSendHeight + line + 4 + kSendHeight + 2 + LowerSectionsHeight(line);
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + m_nWidth, m_rcStrip.top + height);
  FinishCreate();
  return TRUE;
}

void CMidiTrackStrip::SetOrigin(int x, int y, BOOL bUpdateWidths) {
  CTrackStrip::SetOrigin(x, y, bUpdateWidths);
  if (!m_bCreated || !m_hWnd) return;
  const int line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  const int row = line + 2;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width() - 4;
  int top = m_rcLayout.top;
  CRect r;
  if (m_pFirstSection) {
    CPoint at(2, top);
    m_pFirstSection->MoveTo(&at);
    m_pFirstSection->GetRect(&r);
    top = std::max(top, (int)r.bottom);
  }
  for (CMenuButton* b : {&m_port, &m_channel, &m_bank, &m_patch}) {
    if (b->m_hWnd) b->SetWindowPos(nullptr, 2, top, w, row, SWP_NOZORDER | SWP_NOACTIVATE);
    // Advances even for a menu without a window, so the controls below keep their places.
    top += row;
  }
  top += 2;
  if (m_chorus.m_hWnd) m_chorus.SetWindowPos(nullptr, 2, top, w, kSendHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  // The step follows the font while the send stays 16 pixels high: a line of 12 leaves no gap, a
  // line of 16 leaves 4.
  top += line + 4;
  if (m_reverb.m_hWnd) m_reverb.SetWindowPos(nullptr, 2, top, w, kSendHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutLowerSections(line);
  if (bUpdateWidths) UpdateSectionWidths();
}

void CMidiTrackStrip::UpdateSectionWidths() {
  CTrackStrip::UpdateSectionWidths();
  const int w = m_rcStrip.Width() - 4;
  for (CBaseSection* s : {m_pFirstSection, m_pSecondSection, static_cast<CBaseSection*>(m_pMainSection)})
    if (s) s->SetWidth(w);
  for (CMenuButton* b : {&m_port, &m_channel, &m_bank, &m_patch, &m_source}) {
    if (!b->m_hWnd) continue;
    CRect r;
    b->GetWindowRect(&r);
    ScreenToClient(&r);
    b->SetWindowPos(nullptr, 0, 0, w, r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pView) b->SetBackgroundImage(m_pView->GetBackgroundImage(1, b));
  }
}

void CMidiTrackStrip::SetBackColor(COLORREF cr) {
  CTrackStrip::SetBackColor(cr);
  if (!m_bCreated) return;
  m_volume.SetGroupColor(cr);
  if (m_hWnd) Invalidate(FALSE);
}

void CMidiTrackStrip::SetStripNumber(int nTrack) {
  FindTrack(nTrack);
  for (CTarvConsoleControl* c : std::initializer_list<CTarvConsoleControl*>{&m_chorus, &m_reverb, &m_mute, &m_solo, &m_arm, &m_pan, &m_volume})
    c->m_nRecordTrack = nTrack;
  BindEffectsBin();
}

void CMidiTrackStrip::BindEffectsBin() {
  void* insert = nullptr;
  IFxChain* chain = nullptr;
  if (m_pTrack && m_pTrack->GetFxInsert(&insert, &chain, FALSE) && chain) m_bin.SetTarget(chain, TRUE, FALSE);
  // Lets the bin obtain a chain later for a track that had none: the call above passes FALSE, this
  // one TRUE. The lambda reads m_pTrack when it runs, so it follows a change of track; no track or
  // a failed call gives an empty chain. It captures this, so it must not run after the strip is
  // gone.
  m_bin.SetChainMaker(TRUE, [this] {
    void* made = nullptr;
    IFxChain* c = nullptr;
    if (!m_pTrack || !m_pTrack->GetFxInsert(&made, &c, TRUE)) c = nullptr;
    return c ? CPatchPointCtrl::CChain(c) : CPatchPointCtrl::CChain();
  });
}

// ---- sends

void CMidiTrackStrip::SetSend(CTarvConsoleVertFader& send, UINT nTip, float value, int flags) {
  // The sends exist only as controller events, live or recorded.
  const int v = Up(value);
  // Flag 1 sends the value on the send's own controller, flag 2 moves the fader; the tip's number
  // is kept either way, rounded up, so 63.2 shows as 64.
  if (flags & 1) SendController(send.m_nRecordController, v);
  if (flags & 2) send.SetValue(value, 0);
  (nTip == IDS_STRIP_MIDI_CHORUS ? m_nChorusTip : m_nReverbTip) = v;
  if (send.m_hWnd) SetControlToolTipCallback(&send);
}

void CMidiTrackStrip::SetChorus(float value, int flags, CTarvConsoleControl*, BOOL) {
  SetSend(m_chorus, IDS_STRIP_MIDI_CHORUS, value, flags);
}

void CMidiTrackStrip::SetReverb(float value, int flags, CTarvConsoleControl*, BOOL) {
  SetSend(m_reverb, IDS_STRIP_MIDI_REVERB, value, flags);
}

// ---- values from outside

void CMidiTrackStrip::ApplyFader(int nId, float value, int flags, CTarvConsoleControl* pControl) {
  if (nId == IDC_CHORUS) SetChorus(value, flags, pControl, TRUE);
  else if (nId == IDC_REVERB) SetReverb(value, flags, pControl, TRUE);
  else CTrackStrip::ApplyFader(nId, value, flags, pControl);
}

CTarvConsoleControl* CMidiTrackStrip::GetControl(int nId) {
  if (nId == IDC_CHORUS) return &m_chorus;
  if (nId == IDC_REVERB) return &m_reverb;
  return CTrackStrip::GetControl(nId);
}

void CMidiTrackStrip::GetAllControls(CPtrList* pList) {
  // The casts fix the pointer type that the untyped list holds; readers must cast back to
  // CBaseConsoleControl.
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_mute));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_solo));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_arm));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_chorus));
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_reverb));
  GetFaderControls(pList);
}

// ---- notifications

void CMidiTrackStrip::ApplySelectorChoice(int nId, int nCode) {
  // Only a real choice applies: a notification without a selection moves
  // nothing on the track.
  if (nCode < (int)CMenuButton::kFirstItemId) return;
  CMenuButton* b = nId == IDC_PORT ? &m_port : nId == IDC_CHANNEL ? &m_channel : nId == IDC_BANK ? &m_bank : &m_patch;
  // The position is read from the menu, not worked out from the code, which only proves that an
  // item was chosen.
  const int sel = b->GetSelectedIndex();
  if (sel == CMenuButton::kNone) return;
  switch (nId) {
    case IDC_PORT: {
      const int ch = m_channel.GetSelectedIndex();
      // The channel menu has the first say; with nothing selected there the track's channel is
      // used, and -1 without a track.
      SetPort(sel, ch == CMenuButton::kNone ? (m_pTrack ? m_pTrack->m_nChannel : -1) : ch - 1, 1);
      break;
    }
    case IDC_CHANNEL: SetChannel(sel - 1, 1); break;
    // Bank numbers may have gaps, so the number comes from the item's data; the other menus are
    // unbroken runs and use the position.
    case IDC_BANK: SetBank(b->GetSelectedData(), 1); break;
    case IDC_PATCH: SetPatch(sel - 1, 1); break;
    default: break;
  }
}

BOOL CMidiTrackStrip::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = GetControlId((HWND)lParam);
  const int code = HIWORD(wParam);
  if (id == IDC_STRIP_NONE) return FALSE;
  if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
  switch (id) {
    case IDC_PORT:
    case IDC_CHANNEL:
    case IDC_BANK:
    case IDC_PATCH:
      if (code == 0x100) {
        if ((GetKeyState(VK_APPS) & 0x8000) != 0) {
          CRect r;
          ControlWnd(id)->GetWindowRect(&r);
          ShowControlContextMenu(&r, nullptr, FALSE);
        }
      } else if (id == IDC_PATCH && code == 8) {
        int bank = -1, patch = -1;
        if (m_pTrack && s_browsePatches && s_browsePatches(m_pTrack, this, &bank, &patch)) {
          // Flag 3 updates both track and menu. The bank must come first: SetBank applies the old
          // patch position again, which would overwrite a patch set before it.
          SetBank(bank, 3);
          SetPatch(patch, 3);
        }
      } else {
        ApplySelectorChoice(id, code);
      }
      return TRUE;
    default: return OnTrackCommand(id, code);
  }
}

void CMidiTrackStrip::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  // 7, 8 and 9 are the hints the setters themselves send for port or channel, bank and patch.
  // Answering with flag 2 leaves the track alone and sends no new hint, so views don't call each
  // other in circles.
  switch (lHint) {
    case 7:
      if (!m_pTrack) break;
      FillPortMenu(m_pTrack->m_nPort);
      SetPort(m_pTrack->m_nPort, m_pTrack->m_nChannel, 2);
      SetChannel(m_pTrack->m_nChannel, 2);
      break;
    case 8:
      if (m_pTrack) SetBank(m_pTrack->m_nBank, 2);
      break;
    case 9:
      if (m_pTrack) SetPatch(m_pTrack->m_nPatch, 2);
      break;
    case 22: {
      void* insert = nullptr;
      IFxChain* chain = nullptr;
      if (m_pTrack && m_pTrack->GetFxInsert(&insert, &chain, FALSE) && chain) m_bin.SetTarget(chain, TRUE, TRUE);
      break;
    }
    case HINT_INSTRUMENTS:
      if (!m_pTrack) break;
      // The -1 arguments ask each menu to keep its present choice while the entries are made anew;
      // the patch menu still takes the track's bank for its names.
      FillPortMenu(-1);
      FillBankMenu(m_pTrack->m_nPort, m_pTrack->m_nChannel, -1);
      FillPatchMenu(m_pTrack->m_nPort, m_pTrack->m_nChannel, m_pTrack->m_nBank, -1);
      break;
    default: OnTrackUpdate((int)lHint, (LPARAM)pHint); break;
  }
}

int CMidiTrackStrip::GetSendControls(CTarvConsoleControl** pOut) {
  pOut[0] = &m_chorus;
  pOut[1] = &m_reverb;
  return 2;
}

BOOL CMidiTrackStrip::GetToolTipText(UINT id, void* pTip, LRESULT* pResult) {
  if (id == IDC_CHORUS || id == IDC_REVERB) {
    const std::optional<int>& v = id == IDC_CHORUS ? m_nChorusTip : m_nReverbTip;
    auto* out = static_cast<CString*>(pTip);
    if (!v || !out) return FALSE;
    out->Format("%s = %d", (LPCSTR)Str(id == IDC_CHORUS ? IDS_STRIP_MIDI_CHORUS : IDS_STRIP_MIDI_REVERB), *v);
    return TRUE;
  }
  if (id != IDC_SOURCE && id != IDC_PORT) return CTrackStrip::GetToolTipText(id, pTip, pResult);
  CString* out = static_cast<CString*>(pTip);
  CString text;
  if (id == IDC_SOURCE) text = m_source.GetSelectedText();
  else if (id == IDC_PORT) text = m_port.GetSelectedText();
  // Leaves at most 79 characters, 80 with a terminating null.
  if (text.GetLength() > 79) text = text.Left(79);
  if (out) *out = text;
  return !text.IsEmpty();
}

BOOL CMidiTrackStrip::FocusNextControl(int nId) {
  const int i = FocusIndex(nId);
  // The source is last in kFocusOrder, so it has to return here: reading entry i + 1 for it would
  // run past the array's end.
  if (nId == IDC_SOURCE) {
    if (m_pConsole) m_pConsole->FocusNextStrip(this, FALSE);
    return FALSE;
  }
  if (i < 0) return TRUE;
  if (CWnd* w = ControlWnd(kFocusOrder[i + 1])) w->SetFocus();
  return TRUE;
}

BOOL CMidiTrackStrip::FocusPrevControl(int nId) {
  const int i = FocusIndex(nId);
  if (nId == IDC_STRIP_NAME) {
    if (m_pConsole) m_pConsole->FocusPrevStrip(this, FALSE);
    return FALSE;
  }
  // The name is reached through FocusName rather than ControlWnd, so from here on i is at least 2
  // for a listed control.
  if (nId == IDC_EFFECTS) {
    FocusName();
    return TRUE;
  }
  if (i <= 0) return TRUE;
  if (CWnd* w = ControlWnd(kFocusOrder[i - 1])) w->SetFocus();
  return TRUE;
}

// ---- the output selectors

CString CMidiTrackStrip::PortText(int nPort, int nChannel) {
  CString s;
  // Ports count from 0 inside and from 1 on screen, so port 0 reads "1-" and a name: the assigned
  // instrument's, or the port's own when there is none but the default instrument.
  s.Format("%d-", nPort + 1);
  CInstrument* inst = SeqGetInstrument(nPort, nChannel);
  if (inst && inst != SeqGetDefaultInstrument()) s += inst->GetName();
  else s += SeqGetOutputPortName(nPort).c_str();
  return s;
}

CString CMidiTrackStrip::BankText(int nPort, int nChannel, int nBank) const {
  CString s;
  s.Format("%d", nBank);
  CInstrument* inst = SeqGetInstrument(nPort, nChannel);
  CNameList* list = inst ? inst->GetPatchNames(nBank) : nullptr;
  if (list && *list->GetListName()) {
    s += "-";
    s += list->GetListName();
  }
  return s;
}

void CMidiTrackStrip::FillPortMenu(int nPort) {
  if (!m_port.m_hWnd) return;
  // Read before the menu is emptied, so that an nPort of -1 can restore it.
  const int keep = m_port.GetSelectedIndex();
  m_port.ResetContent();
  const int channel = m_pTrack ? m_pTrack->m_nChannel : -1;
  const int count = SeqGetMidiOutPortCount();
  for (int p = 0; p < count; ++p) m_port.AddItem(0, PortText(p, channel));
  if (count == 0) {
    // With no ports there is nothing to select, so the track's port is shown as plain text.
    m_port.SetText(PortText(m_pTrack ? m_pTrack->m_nPort : 0, channel));
    return;
  }
  // Anything out of range falls back to the first port: with 3 ports, 5 selects position 0.
  if (nPort == -1 && keep != CMenuButton::kNone && keep < count) m_port.SelectByPosition(keep);
  else if (nPort >= 0 && nPort < count) m_port.SelectByPosition(nPort);
  else m_port.SelectByPosition(0);
}

void CMidiTrackStrip::FillChannelMenu(int nSelection) {
  if (!m_channel.m_hWnd) return;
  m_channel.ResetContent();
  m_channel.AddItem(0, Str(IDS_STRIP_CHAN_NONE));
  for (int c = 1; c <= 16; ++c) {
    CString s;
    s.Format(Str(IDS_STRIP_CHAN), c);
    m_channel.AddItem(0, s);
  }
  if (nSelection != -1) m_channel.SelectByPosition(nSelection);
}

void CMidiTrackStrip::FillBankMenu(int nPort, int nChannel, int nBank) {
  if (!m_bank.m_hWnd) return;
  // -1 asks for the present bank to be kept, and has to be resolved before the menu is emptied. If
  // the result is still -1, the entry for no bank is chosen.
  if (nBank == -1) nBank = m_bank.GetSelectedData();
  m_bank.ResetContent();
  m_bank.SetItemData(m_bank.AddItem(0, Str(IDS_STRIP_BANK_NONE)), -1);
  if (nBank == -1) m_bank.SelectByPosition(0);
  if (CInstrument* inst = SeqGetInstrument(nPort, nChannel)) {
    for (int i = 0; i < inst->GetPatchEntryCount(); ++i) {
      int bank = 0;
      CNameList* list = nullptr;
      // An entry for bank -1 is left out, as -1 already marks the choice of no bank.
      if (!inst->GetPatchEntry(i, &bank, &list) || bank == -1) continue;
      CString s;
      s.Format("%u-%s", (unsigned)(WORD)bank, list ? list->GetListName() : "");
      const int at = m_bank.AddItem(0, s);
      m_bank.SetItemData(at, bank);
      if (bank == nBank) m_bank.SelectByPosition(at);
    }
  }
  // Nothing selected means that the wanted bank is not in this instrument's list. The track's bank
  // is then shown as text without an item, so the strip still tells what the track holds.
  if (m_bank.GetSelectedIndex() != CMenuButton::kNone) return;
  const int trackBank = m_pTrack ? m_pTrack->m_nBank : -1;
  if (trackBank == -1) m_bank.SelectByPosition(0);
  else m_bank.SetText(BankText(nPort, nChannel, trackBank));
}

// The menu has 129 entries, none and then patches 0 to 127, so patch p stands at p + 1 and the
// clamp ends at 128. Without a name list the entries are numbers.
void CMidiTrackStrip::FillPatchMenu(int nPort, int nChannel, int nBank, int nSelection) {
  if (!m_patch.m_hWnd) return;
  if (nSelection == -1) nSelection = m_patch.GetSelectedIndex();
  m_patch.ResetContent();
  m_patch.AddItem(0, Str(IDS_STRIP_PATCH_NONE));
  CInstrument* inst = SeqGetInstrument(nPort, nChannel);
  CNameList* list = inst ? inst->GetPatchNames(nBank) : nullptr;
  for (int p = 0; p < 128; ++p) {
    CString s;
    if (list) s = list->GetName(p);
    else s.Format("%d", p);
    m_patch.AddItem(0, s);
  }
  m_patch.SelectByPosition(std::clamp(nSelection, 0, 128));
}

void CMidiTrackStrip::SetPort(int nPort, int nChannel, int flags) {
  // The menus are filled for the port and channel passed in, not the track's, because the track
  // gets its new port only further down.
  FillBankMenu(nPort, nChannel, -1);
  FillPatchMenu(nPort, nChannel, m_pTrack ? m_pTrack->m_nBank : -1, m_patch.GetSelectedIndex());
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetPort(nPort);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 7, m_nTrack);
  }
  if ((flags & 2) && nPort >= 0 && nPort < m_port.GetItemCount()) m_port.SelectByPosition(nPort);
}

void CMidiTrackStrip::SetChannel(int nChannel, int flags) {
  int port = m_port.GetSelectedIndex();
  if (port == CMenuButton::kNone) port = m_pTrack ? m_pTrack->m_nPort : 0;
  FillBankMenu(port, nChannel, -1);
  FillPatchMenu(port, nChannel, m_pTrack ? m_pTrack->m_nBank : -1, m_patch.GetSelectedIndex());
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetChannel(nChannel);
    const int patch = m_patch.GetSelectedIndex();
    // The patch position carried over the refill is given to the track again, after its channel
    // has changed.
    if (patch != CMenuButton::kNone) SetPatch(patch - 1, 1);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 7, m_nTrack);
  }
  if (flags & 2) m_channel.SelectByPosition(nChannel + 1);
  // Without a channel (-1) the controls are bound to 0, so the index is never negative.
  const int bound = nChannel >= 0 ? nChannel : 0;
  for (CTarvConsoleControl* c : std::initializer_list<CTarvConsoleControl*>{&m_chorus, &m_reverb, &m_mute, &m_solo, &m_arm, &m_pan, &m_volume})
    c->m_nRecordSubIndex = bound;
}

void CMidiTrackStrip::SetBank(int nBank, int flags) {
  int port = m_port.GetSelectedIndex();
  if (port == CMenuButton::kNone) port = m_pTrack ? m_pTrack->m_nPort : 0;
  const int ch = m_channel.GetSelectedIndex();
  const int channel = ch == CMenuButton::kNone ? (m_pTrack ? m_pTrack->m_nChannel : -1) : ch - 1;
  // The patch names belong to the bank, so they are renewed under the kept position, whose number
  // then goes to the track again below.
  FillPatchMenu(port, channel, nBank, m_patch.GetSelectedIndex());
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetBank(nBank);
    const int patch = m_patch.GetSelectedIndex();
    if (patch != CMenuButton::kNone) SetPatch(patch - 1, 1);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 8, m_nTrack);
  }
  if (flags & 2) {
    // A bank that the menu doesn't list can't be selected and is written out as text.
    if (!m_bank.SelectByData(nBank)) m_bank.SetText(BankText(port, channel, nBank));
  }
}

void CMidiTrackStrip::SetPatch(int nPatch, int flags) {
  if ((flags & 1) && m_pTrack) {
    m_pTrack->SetPatch(nPatch);
    if (CTarvelinDoc* doc = GetDoc()) doc->NotifyViews(m_pConsole, 9, m_nTrack);
  }
  // The track receives the patch as given; the clamp is for the menu, where -1 becomes 0 and 127
  // becomes 128.
  if (flags & 2) m_patch.SelectByPosition(std::clamp(nPatch + 1, 0, 128));
}
