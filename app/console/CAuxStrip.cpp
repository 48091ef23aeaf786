/*
 * Puts aux buses on the console: a strip shows one bus's effects, send and return levels with
 * their balances, pre/post switch and output, and a container owns the strips and tiles them in
 * columns. CreateControls first takes the bus's loop from the song, and the loop's flags then
 * decide through HasControl which controls count. A user's move enters at OnCommand and goes
 * through a setter with flag 1, which sends a controller event for the bus or, for the switch and
 * the output, changes the loop. The other way round, Chase reads the automation track, or the
 * engine when forced, and calls the level and balance setters with flag 2, which moves the control
 * and sends nothing. The strips of a container share one automation track, where the event channel
 * tells the buses apart.
 */
#include "CAuxStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "AudGainLaws.h"
#include "CDuperSwapper.h"
#include "CEffectChangeGuard.h"
#include "CEvent.h"
#include "COffscreenDC.h"
#include "CSeq.h"
#include "CStream.h"
#include "CTarvConsoleView.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "CTrackEventIter.h"
#include "ConsoleBytes.h"
#include "IFxFactory.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "StripSections.h"

namespace {
// Rounds towards the higher step, so 63.2 becomes 64 and a whole value stays as it is.
int Up(float v) { return (int)std::ceil(v); }
BOOL KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
constexpr int kBinHeight = 40;
constexpr int kKnobSize = 30;
constexpr int kBalanceHeight = 16;
// The longest name ReadCustomNames takes; a greater length ends its reading.
constexpr size_t kMaxNameLength = 255;

// The format must hold exactly one integer conversion, since one int is all that is passed.
CString Fmt(LPCSTR f, int a) {
  CString s;
  s.Format(f, a);
  return s;
}
}  // namespace

// Every use of the view allows for null here. The loop and its flags are not fetched yet; SetBus
// does that from CreateControls.
CAuxStrip::CAuxStrip(CTarvConsoleView* pView, int nBus)
    : CTarvConsoleStrip(pView, 2), m_bin(pView ? (CDocument*)pView->GetDoc() : nullptr, pView), m_nBus(nBus) {
  m_nWidth = 60;
  m_pSeq = pView ? pView->GetSeq() : nullptr;
  const int cw = pView ? pView->m_nCharWidth : 0;
  // Five characters, both borders and two spare pixels: with characters 7 wide and an edge of 2
  // this is 35 + 4 + 2 = 41. The strip's width and the places of the switch and the return
  // controls all derive from it.
  m_nButtonWidth = 5 * cw + 2 * GetSystemMetrics(SM_CXEDGE) + 2;
}

// Gives back the reference that SetBus took.
CAuxStrip::~CAuxStrip() {
  if (m_pLoop) m_pLoop->Release();
  m_pLoop = nullptr;
}

// Stores the index first, then takes the loop and its flags. When the song has no loop for the
// bus, the loop, the flags and the bin's target stay as they were.
void CAuxStrip::SetBus(int nBus) {
  m_nBus = nBus;
  IFxLoop* loop = nullptr;
  aud::IFxChain* chain = nullptr;
  if (!m_pSeq || !m_pSeq->GetFxLoop(nBus, &loop, &chain) || !loop) return;
  // The song lends the loop; the strip holds a reference of its own.
  loop->AddRef();
  // Released only after the new loop got its reference: if both are the same object, the other
  // order could drop its last one.
  if (m_pLoop) m_pLoop->Release();
  m_pLoop = loop;
  m_dwFlags = loop->GetFlags();
  if (chain) m_bin.SetTarget(chain, FALSE, FALSE);
}

// The one place that turns the bus's flags into controls; layout, focus, commands and chasing all
// ask it. A balance needs its section and must not be ruled out: FlagSend with FlagNoSendBalance
// gives a send knob without a balance. The name and the switch are there for any bus.
BOOL CAuxStrip::HasControl(int nId) const {
  const DWORD f = m_dwFlags;
  switch (nId) {
    case IDC_EFFECTS: return (f & FlagEffects) != 0;
    case IDC_SEND_LEVEL: return (f & FlagSend) != 0;
    case IDC_SEND_BALANCE: return (f & FlagSend) && !(f & FlagNoSendBalance);
    case IDC_RETURN_LEVEL: return (f & FlagReturn) != 0;
    case IDC_RETURN_BALANCE: return (f & FlagReturn) && !(f & FlagNoReturnBalance);
    case IDC_OUTPUT: return !(f & FlagNoOutput);
    case IDC_PRE_FADER:
    case IDC_STRIP_NAME: return TRUE;
    default: return FALSE;
  }
}

// Null for a control the bus does not offer, even though the member object exists.
CWnd* CAuxStrip::ControlWnd(int nId) {
  if (!HasControl(nId)) return nullptr;
  switch (nId) {
    case IDC_STRIP_NAME: return &m_nameLabel;
    case IDC_EFFECTS: return &m_bin;
    case IDC_SEND_LEVEL: return &m_sendLevel;
    case IDC_SEND_BALANCE: return &m_sendBalance;
    case IDC_RETURN_LEVEL: return &m_returnLevel;
    case IDC_RETURN_BALANCE: return &m_returnBalance;
    case IDC_OUTPUT: return &m_output;
    case IDC_PRE_FADER: return &m_pre;
    default: return nullptr;
  }
}

// Knows the controls that carry a value, and unlike ControlWnd does not look at the flags. Callers
// that care whether the bus offers the control must ask HasControl as well.
CTarvConsoleControl* CAuxStrip::GetControl(int nId) {
  switch (nId) {
    case IDC_SEND_LEVEL: return &m_sendLevel;
    case IDC_RETURN_LEVEL: return &m_returnLevel;
    case IDC_SEND_BALANCE: return &m_sendBalance;
    case IDC_RETURN_BALANCE: return &m_returnBalance;
    case IDC_PRE_FADER: return &m_pre;
    default: return nullptr;
  }
}

// The order matters: the base's window comes first as the parent, then the bin, then SetBus, whose
// flags steer everything below. The height is summed after that, and a forced chase at the end
// puts real values into the controls.
BOOL CAuxStrip::CreateControls(BOOL bWithName) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (!CTarvConsoleStrip::CreateControls(bWithName)) return FALSE;
  SetName(m_strName);
  const int line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  const int rowH = line + 2;
  const int w = m_nButtonWidth;
  // Half the inner width, the room for one balance: a button width of 41 gives 43 / 2 + 38 = 59,
  // and so a strip of 2 * 59 + 4 = 122 pixels.
  const int half = (w + 2) / 2 + 38;
  m_nWidth = 2 * half + 4;
  const DWORD child = WS_CHILD | WS_VISIBLE;

  // The bin, then the bus's flags.
  if (m_bin.Create(nullptr, "", child, CRect(2, 0, m_nWidth - 2, kBinHeight), this, IDC_EFFECTS)) {
    RegisterControl(&m_bin, (EStripControlIds)IDC_EFFECTS);
    m_bin.SetBkColor(m_crBack);
    m_bin.SetFrameColor(m_crBack);
    m_bin.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  }
  // The bin is created before the flags are known, so it exists for every bus and is hidden just
  // below when the bus has no effects.
  SetBus(m_nBus);
  const DWORD f = m_dwFlags;
  if (!(f & FlagEffects) && m_bin.m_hWnd) m_bin.ShowWindow(SW_HIDE);
  // Must agree with the start of FocusOrder after the name. The switch is the last resort because
  // it does not depend on a flag.
  m_pFirstControl = (f & FlagEffects) ? static_cast<CWnd*>(&m_bin) : (f & FlagSend) ? static_cast<CWnd*>(&m_sendLevel) : &m_pre;

  // The values here are starting points, a full send and a closed return. They are the same as the
  // fallbacks of a forced Chase, and they stand while chasing is off.
  struct Knob {
    CTarvConsoleKnob& k;
    int id, controller;
    DWORD flag;
    LPCSTR tip, name;
    float value;
  } knobs[] = {{m_sendLevel, IDC_SEND_LEVEL, 95, FlagSend, "Send Level", "Aux Bus %d Send Level", 127.0f},
               {m_returnLevel, IDC_RETURN_LEVEL, 92, FlagReturn, "Return Level", "Aux Bus %d Return Level", 0.0f}};
  for (Knob& k : knobs) {
    if (!(f & k.flag)) continue;
    if (k.k.Create(child, CRect(2, 0, 2 + kKnobSize, kKnobSize), this, (UINT)k.id)) {
      k.k.Init(0, 127, 127, 0, 0, 127, 6, 0, 1, 0, 1, face, m_crBack);
      RegisterControl(&k.k, (EStripControlIds)k.id);
      SetControlToolTip(&k.k, k.tip);
    }
    // Outside the test on purpose of order: name, range, controller and value are set even when
    // the window could not be created, so the control object still holds usable values.
    k.k.SetName(Fmt(k.name, m_nBus + 1));
    static_cast<CBaseConsoleControl&>(k.k).SetRange(0, 127);
    k.k.m_nRecordController = k.controller;
    k.k.SetValue(k.value, 0);
  }

  if (m_pre.Create("", child | 0x800303, CRect(0, 0, w, rowH), this, IDC_PRE_FADER, 0)) {
    RegisterControl(&m_pre, (EStripControlIds)IDC_PRE_FADER);
    if (m_pView) m_pre.SetBackgroundImages(nullptr, m_pView->GetBackgroundImage(9, &m_pre));
    SetControlToolTip(&m_pre, "Pre Fader Enable");
    if (m_pFont) m_pre.SetFont(m_pFont, TRUE);
  }
  m_pre.SetName(Fmt("Aux Bus %d Pre Fader Enable", m_nBus + 1));
  m_pre.SetRange(0, 1);
  // The switch has no controller: it lives in the loop's option, and neither Chase nor Snapshot
  // deals with it.
  m_pre.m_nRecordController = -1;
  // Option 0 means pre fader. Flag 2 alone shows the state without writing it back to the loop;
  // with no loop the switch reads "Post".
  SetPreFader(m_pLoop && m_pLoop->GetOption() == 0 ? 1 : 0, 2);

  struct Balance {
    CTarvConsolePanFader& b;
    int id, controller;
    BOOL shown;
    LPCSTR tip, name;
  } balances[] = {{m_sendBalance, IDC_SEND_BALANCE, 96, HasControl(IDC_SEND_BALANCE), "Send Balance", "Aux Bus %d  Send Balance"},
                  {m_returnBalance, IDC_RETURN_BALANCE, 93, HasControl(IDC_RETURN_BALANCE), "Return Balance",
                   "Aux Bus %d Return Balance"}};
  for (Balance& b : balances) {
    if (!b.shown) continue;
    if (b.b.Create(nullptr, "", child, CRect(0, 0, half, kBalanceHeight), this, (UINT)b.id)) {
      RegisterControl(&b.b, (EStripControlIds)b.id);
      b.b.Init(0, 127, 0, 0, 127, 0, face, nullptr);
      // 64 is the middle of the range 0 to 127, the value a balance also starts with and falls
      // back to in Chase.
      b.b.SetDefault(64);
      b.b.SetStep(1.0f / 128);
      SetControlToolTip(&b.b, b.tip);
    }
    b.b.SetName(Fmt(b.name, m_nBus + 1));
    static_cast<CBaseConsoleControl&>(b.b).SetRange(0, 127);
    b.b.m_nRecordController = b.controller;
    b.b.SetValue(64.0f, 0);
  }

  // Created without WS_VISIBLE and shown only at the end, when it is filled, has its picture and
  // is enabled or not.
  if (HasControl(IDC_OUTPUT) && m_output.Create("", WS_CHILD, CRect(2, 0, m_nWidth - 2, rowH), this, IDC_OUTPUT)) {
    RegisterControl(&m_output, (EStripControlIds)IDC_OUTPUT);
    if (m_pFont) m_output.SetFont(m_pFont, FALSE);
    m_output.SetToolTipPrefix("Output To: ");
    // Needs the menu's window and the loop from SetBus; without the window it does nothing,
    // without the loop it selects nothing.
    FillOutputMenu();
    if (m_pView) m_output.SetBackgroundImage(m_pView->GetBackgroundImage(2, &m_output));
    // Without a return there is nothing to route: the menu stays, disabled.
    if (!(f & FlagReturn)) m_output.EnableWindow(FALSE);
    m_output.ShowWindow(SW_SHOWNA);
  }
  // The last of FocusOrder, searched from its end. The send controls need no case, since the
  // switch comes after them and is there for any bus.
  m_pLastControl = HasControl(IDC_OUTPUT)           ? static_cast<CWnd*>(&m_output)
                   : HasControl(IDC_RETURN_BALANCE) ? static_cast<CWnd*>(&m_returnBalance)
                   : HasControl(IDC_RETURN_LEVEL)   ? static_cast<CWnd*>(&m_returnLevel)
                                                    : static_cast<CWnd*>(&m_pre);
  // Gives the controls their ids, track and bus; ApplyControlValue turns away a control whose id
  // does not lead back to it.
  SetStripNumber(m_nTrack);

  int height = 2;
  if (m_pNameSection) {
    CRect r;
    m_pNameSection->GetRect(&r);
    height += r.Height();
  }
  if (f & FlagEffects) height += kBinHeight + 1;
  // Counted even for a bus with neither knob, because the switch sits in the same row.
  height += kKnobSize + 2;
  if (!(f & (FlagNoSendBalance | FlagNoReturnBalance))) height += kBalanceHeight;
  height += 3;
  if (HasControl(IDC_OUTPUT)) height += rowH;
  height += 2;
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + m_nWidth, m_rcStrip.top + height);
  m_timeChase = m_pSeq ? m_pSeq->GetNow() : 0;
  // Forced, so that what the automation track does not give is asked from the engine instead of
  // staying at the starting values.
  Chase(m_timeChase, TRUE, 1);
  return TRUE;
}

// Safe to repeat, as on hint 26: the list is emptied first, then the loop's current output is
// selected again.
void CAuxStrip::FillOutputMenu() {
  if (!m_output.m_hWnd) return;
  m_output.ResetContent();
  const int count = SeqGetAudioOutputCount();
  // The item data is the port number, negative for audio: three outputs give -3, -2 and -1.
  // OnCommand reads it back and hands it to SetOutput, so the data and not the item's position
  // identifies an output.
  for (int p = -count; p <= -1; ++p) m_output.SetItemData(m_output.AddItem(0, SeqGetOutputPortName(p).c_str()), p);
  // The loop stores an output bus, not a port, so it is converted to the numbering of the item
  // data before the search.
  if (m_pLoop) m_output.SelectByData(SeqWrapAudioPort(m_pLoop->GetOutputBus()));
}

// Places the controls in rows from the top of m_rcLayout, which is read after the base has moved
// the strip. Sizes are left to UpdateSectionWidths. Before the controls are created only the
// base's part is done.
void CAuxStrip::SetOrigin(int x, int y, BOOL bUpdateWidths) {
  CTarvConsoleStrip::SetOrigin(x, y, bUpdateWidths);
  if (!m_bCreated || !m_hWnd) return;
  const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
  const int w = m_nButtonWidth, line = std::max(m_pView ? m_pView->LinesToPixels(1) : 0, 12);
  const int left = 2;
  int top = m_rcLayout.top;
  if (HasControl(IDC_EFFECTS)) {
    if (m_bin.m_hWnd) m_bin.SetWindowPos(nullptr, left, top, 0, 0, keep);
    top += kBinHeight + 1;
  }
  if (m_sendLevel.m_hWnd && HasControl(IDC_SEND_LEVEL)) m_sendLevel.SetWindowPos(nullptr, left + 4, top, 0, 0, keep);
  // Centred on the 30 pixel knob row: with a line of 14 the button is 16 high and starts 15 - 8 =
  // 7 below the row's top, so it ends 7 above its bottom.
  if (m_pre.m_hWnd) m_pre.SetWindowPos(nullptr, left + 38 + (w + 2) / 2 - w / 2, top + 15 - (line + 2) / 2, 0, 0, keep);
  if (m_returnLevel.m_hWnd && HasControl(IDC_RETURN_LEVEL)) m_returnLevel.SetWindowPos(nullptr, left + w + 2 + 42, top, 0, 0, keep);
  top += kKnobSize + 2;
  if (m_sendBalance.m_hWnd && HasControl(IDC_SEND_BALANCE)) m_sendBalance.SetWindowPos(nullptr, left, top, 0, 0, keep);
  // Starts where the second half begins, the same sum as in CreateControls: 2 + 59 = 61 for a
  // strip 122 wide.
  if (m_returnBalance.m_hWnd && HasControl(IDC_RETURN_BALANCE))
    m_returnBalance.SetWindowPos(nullptr, left + (w + 2) / 2 + 38, top, 0, 0, keep);
  top += kBalanceHeight + 3;
  if (m_output.m_hWnd && HasControl(IDC_OUTPUT)) m_output.SetWindowPos(nullptr, left, top, 0, 0, keep);
  if (bUpdateWidths) UpdateSectionWidths();
}

// Fits the controls to the width of m_rcStrip, which the container may have widened to that of its
// widest strip. Positions stay as SetOrigin left them.
void CAuxStrip::UpdateSectionWidths() {
  CTarvConsoleStrip::UpdateSectionWidths();
  const int sw = m_rcStrip.Width();
  const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  // The window's present height, passed back unchanged so that only the width is altered.
  auto height = [&](CWnd& c) {
    CRect r;
    c.GetWindowRect(&r);
    return (int)r.Height();
  };
  if (m_bin.m_hWnd && HasControl(IDC_EFFECTS)) m_bin.SetWindowPos(nullptr, 0, 0, sw - 4, kBinHeight, keep);
  if (m_sendBalance.m_hWnd && HasControl(IDC_SEND_BALANCE))
    m_sendBalance.SetWindowPos(nullptr, 0, 0, sw / 2, height(m_sendBalance), keep);
  if (m_returnBalance.m_hWnd && HasControl(IDC_RETURN_BALANCE))
    m_returnBalance.SetWindowPos(nullptr, 0, 0, sw / 2 - 2, height(m_returnBalance), keep);
  if (m_output.m_hWnd && HasControl(IDC_OUTPUT)) m_output.SetWindowPos(nullptr, 0, 0, sw - 4, height(m_output), keep);
}

// More than a getter: it also sets the strip's bottom to the height it returns, which counts the
// effect bin along with the name.
int CAuxStrip::GetNameHeight() {
  const int h = CTarvConsoleStrip::GetNameHeight() + (HasControl(IDC_EFFECTS) ? kBinHeight + 1 : 0);
  m_rcStrip.bottom = m_rcStrip.top + h;
  return h;
}

// The base takes the colour at any time; the controls get it only once they exist, and
// CreateControls uses m_crBack for those made later.
void CAuxStrip::SetBackColor(COLORREF cr) {
  CTarvConsoleStrip::SetBackColor(cr);
  if (!m_bCreated) return;
  m_sendLevel.SetGroupColor(cr);
  m_returnLevel.SetGroupColor(cr);
  m_bin.SetBkColor(cr);
  m_bin.SetFrameColor(cr);
  if (m_hWnd) Invalidate(FALSE);
}

// Ties the five value controls to this strip, the automation track and the bus. The sub-index is
// what separates the buses, as the track number is the same for every strip of a container.
void CAuxStrip::SetStripNumber(int nTrack) {
  for (CTarvConsoleControl* c : std::initializer_list<CTarvConsoleControl*>{&m_sendLevel, &m_returnLevel, &m_sendBalance,
                                                                            &m_returnBalance, &m_pre}) {
    c->m_pStrip = this;
    c->m_nRecordTrack = nTrack;
    c->m_nRecordSubIndex = m_nBus;
  }
  m_sendLevel.m_nId = IDC_SEND_LEVEL;
  m_returnLevel.m_nId = IDC_RETURN_LEVEL;
  m_sendBalance.m_nId = IDC_SEND_BALANCE;
  m_returnBalance.m_nId = IDC_RETURN_BALANCE;
  m_pre.m_nId = IDC_PRE_FADER;
  BindAutomationTrack(nTrack);
}

// ---- the setters

void CAuxStrip::SendBusController(int nController, int nValue) {
  CEvent e;
  // A channel has four bits, so only buses 0 to 15 stay distinct. Chase masks the bus in the same
  // way when it looks for these events.
  e.Init(CEvent::Control | (m_nBus & 0x0F), 0);
  e.SetCtrlNum(nController);
  // Controller values have seven bits; anything outside 0 to 127 is brought to the nearer end.
  e.SetCtrlValue(std::clamp(nValue, 0, 127));
  SeqSendEvent(-1, m_nBus & 0x0F, e, 0, 0);
  SetDocumentModified();
}

void CAuxStrip::SetLevelOf(CTarvConsoleControl& c, BOOL bSection, int nController, int nTip, float value, int flags) {
  const int v = Up(value);
  if (flags & 1) SendBusController(nController, v);
  if ((flags & 2) && bSection) c.SetValue(value, 0);
  // The index follows the order of m_tips: send level, send balance, return level, return balance.
  // GetToolTipText formats the value kept here.
  m_tips[nTip].value = v;
  // The parameter's type is no window itself, so the window side of the control is found at run
  // time; null means there is none to give a tip.
  auto* w = dynamic_cast<CWnd*>(&c);
  if (w && w->m_hWnd) SetControlToolTipCallback(w);
}

// The four setters differ only in control, section flag, controller and tip index, and those must
// match the numbers used in CreateControls and Chase. They ignore the last two parameters.
void CAuxStrip::SetSendLevel(float value, int flags, CTarvConsoleControl*, BOOL) {
  SetLevelOf(m_sendLevel, (m_dwFlags & FlagSend) != 0, 95, 0, value, flags);
}

void CAuxStrip::SetSendBalance(float value, int flags, CTarvConsoleControl*, BOOL) {
  SetLevelOf(m_sendBalance, (m_dwFlags & FlagSend) != 0, 96, 1, value, flags);
}

void CAuxStrip::SetReturnLevel(float value, int flags, CTarvConsoleControl*, BOOL) {
  SetLevelOf(m_returnLevel, (m_dwFlags & FlagReturn) != 0, 92, 2, value, flags);
}

void CAuxStrip::SetReturnBalance(float value, int flags, CTarvConsoleControl*, BOOL) {
  SetLevelOf(m_returnBalance, (m_dwFlags & FlagReturn) != 0, 93, 3, value, flags);
}

void CAuxStrip::SetPreFader(int bPre, int flags) {
  // The caption follows the state whatever the flags are, so a click, which passes only flag 1,
  // changes the text too.
  if (m_pre.m_hWnd) m_pre.SetWindowText(bPre ? "Pre" : "Post");
  if ((flags & 1) && m_pLoop) {
    // The engine rebuilds the bus: playback and monitoring stop around it.
    CEffectChangeGuard guard(m_pConsole ? m_pConsole->m_bMonitoring : FALSE, m_pSeq);
    // The option runs opposite to the switch: 1 for post, 0 for pre. The guard must live until the
    // option is set, hence its place in this block.
    m_pLoop->SetOption(bPre ? 0 : 1);
    SetDocumentModified();
  }
  if ((flags & 2) && m_pre.m_hWnd) m_pre.SetCheck(bPre ? 1 : 0);
}

// Takes a port as the menu's item data holds it, and converts it for the loop. Without a loop flag
// 1 does nothing.
void CAuxStrip::SetOutput(int nPort, int flags) {
  if ((flags & 1) && m_pLoop) {
    m_pLoop->SetOutputBus(SeqPortToAudioOutput(nPort));
    SetDocumentModified();
  }
  if ((flags & 2) && m_output.m_hWnd) m_output.SelectByData(nPort);
}

// ---- controls

void CAuxStrip::GetFaderControls(CPtrList* pList) {
  // A CPtrList stores bare void pointers, so each control is cast to CBaseConsoleControl first.
  // Whoever reads the list must cast back to that same type, or the address may be wrong.
  if (HasControl(IDC_SEND_LEVEL)) pList->AddTail(static_cast<CBaseConsoleControl*>(&m_sendLevel));
  if (HasControl(IDC_SEND_BALANCE)) pList->AddTail(static_cast<CBaseConsoleControl*>(&m_sendBalance));
  if (HasControl(IDC_RETURN_LEVEL)) pList->AddTail(static_cast<CBaseConsoleControl*>(&m_returnLevel));
  if (HasControl(IDC_RETURN_BALANCE)) pList->AddTail(static_cast<CBaseConsoleControl*>(&m_returnBalance));
}

void CAuxStrip::GetAllControls(CPtrList* pList) {
  pList->AddTail(static_cast<CBaseConsoleControl*>(&m_pre));
  GetFaderControls(pList);
}

// Tries the four level and balance tips first, then the output menu. pTip is a CString to fill,
// and FALSE means there is no text to show.
BOOL CAuxStrip::GetToolTipText(UINT id, void* pTip, LRESULT*) {
  for (const SValueTip& t : m_tips) {
    if (t.id != id) continue;
    auto* out = static_cast<CString*>(pTip);
    // Asks whether a value was ever set, not whether it is zero: a level of 0 still gets its text.
    if (!t.value || !out) return FALSE;
    CString text;
    if (t.bNumber) text.Format("%d", *t.value);
    else CBaseConsoleView::GainToDbText(text, AudMidiVolToGain(*t.value) * AudMidiVelToGain(103));
    *out = CString(t.name) + " = " + text;
    return TRUE;
  }
  CString text;
  if (id == IDC_OUTPUT && m_output.m_hWnd) text = m_output.GetSelectedText();
  // The output's name is cut to 79 characters; the value tips above return before this.
  if (text.GetLength() > 79) text = text.Left(79);
  if (auto* out = static_cast<CString*>(pTip)) *out = text;
  return !text.IsEmpty();
}

// The order in which the keyboard walks the strip, holding only what the bus offers. Changing it
// means changing the first and last control chosen in CreateControls as well.
std::vector<int> CAuxStrip::FocusOrder() const {
  std::vector<int> order;
  for (int id : {(int)IDC_STRIP_NAME, (int)IDC_EFFECTS, (int)IDC_SEND_LEVEL, (int)IDC_SEND_BALANCE, (int)IDC_PRE_FADER,
                 (int)IDC_RETURN_LEVEL, (int)IDC_RETURN_BALANCE, (int)IDC_OUTPUT})
    if (HasControl(id)) order.push_back(id);
  return order;
}

BOOL CAuxStrip::FocusNextControl(int nId) {
  // A result of 0 means no further control in this strip took the focus; the console then moves on
  // to the next strip, and FALSE reports that the focus left this one.
  if (FocusAlong(FocusOrder(), nId, TRUE, [this](int id) { return ControlWnd(id); }) != 0) return TRUE;
  if (m_pConsole) m_pConsole->FocusNextStrip(this, TRUE);
  return FALSE;
}

BOOL CAuxStrip::FocusPrevControl(int nId) {
  if (FocusAlong(FocusOrder(), nId, FALSE, [this](int id) { return ControlWnd(id); }) != 0) return TRUE;
  if (m_pConsole) m_pConsole->FocusPrevStrip(this, TRUE);
  return FALSE;
}

// ---- notifications

void CAuxStrip::ShowValue(CTarvConsoleControl& c) {
  if (!m_pConsole) return;
  // A balance is read out as a controller value, a level as a gain.
  if (&c == &m_sendBalance || &c == &m_returnBalance) m_pConsole->ShowControllerReadout(&c, c.m_nRecordController, -1, -1);
  else m_pConsole->ShowGainReadout(&c);
}

BOOL CAuxStrip::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The control is found by its window handle in lParam; of wParam only the high word, the
  // notification code, is used.
  const int id = GetControlId((HWND)lParam);
  const int code = HIWORD(wParam);
  if (id == IDC_STRIP_NONE) return FALSE;
  if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
  const BOOL apps = KeyDown(VK_APPS);
  switch (id) {
    case IDC_SEND_LEVEL:
    case IDC_RETURN_LEVEL:
    case IDC_SEND_BALANCE:
    case IDC_RETURN_BALANCE: {
      // A control the bus does not offer hears nothing.
      if (!HasControl(id)) return TRUE;
      // Not null: GetControl knows all four ids of this case.
      CTarvConsoleControl& c = *GetControl(id);
      const BOOL knob = id == IDC_SEND_LEVEL || id == IDC_RETURN_LEVEL;
      // Flag 1 only, because the control already stands where the user put it.
      auto apply = [&]() {
        const float v = c.GetValue();
        switch (id) {
          case IDC_SEND_LEVEL: SetSendLevel(v, 1, &c, TRUE); break;
          case IDC_RETURN_LEVEL: SetReturnLevel(v, 1, &c, TRUE); break;
          case IDC_SEND_BALANCE: SetSendBalance(v, 1, &c, TRUE); break;
          default: SetReturnBalance(v, 1, &c, TRUE); break;
        }
      };
      // The actions capture locals of this call by reference, even the copy of apply, so they may
      // run only until OnCommand returns and must not be kept.
      SFaderActions act;
      act.readout = [&] { ShowValue(c); };
      act.move = [&] {
        const UINT mouse = knob ? static_cast<CTarvConsoleKnob&>(c).GetMouseFlags()
                                : static_cast<CTarvConsolePanFader&>(c).GetMouseFlags();
        // With Ctrl held OnValueChanged is passed over; if the console is recording faders, the
        // value is written as an event at the current time instead. In both cases the value still
        // goes to the engine.
        if (!(mouse & MK_CONTROL)) {
          c.OnValueChanged(c.GetValue());
        } else if (m_pConsole && m_pConsole->IsFaderRecording()) {
          c.AddRecordEvent(m_pSeq ? m_pSeq->GetNow() : 0, c.GetValue());
        }
        apply();
        ShowValue(c);
      };
      act.remote = apply;
      act.clickPoint = [&](CPoint& p) {
        return knob ? static_cast<CTarvConsoleKnob&>(c).GetClickPoint(&p)
                    : static_cast<CTarvConsolePanFader&>(c).GetRightClickPoint(p);
      };
      // Only the balances move on a double click, the knobs do not.
      act.bDoubleClickMoves = !knob;
      OnFaderNotification(c, *ControlWnd(id), code, act);
      return TRUE;
    }
    case IDC_PRE_FADER:
      switch (code) {
        case 0:
          // As with the faders, Ctrl keeps the change from OnValueChanged; the loop is set
          // regardless.
          if (!(m_pre.m_nMouseFlags & MK_CONTROL)) m_pre.OnValueChanged((float)m_pre.GetCheck());
          SetPreFader(m_pre.GetCheck(), 1);
          break;
        case 8: ButtonMenuOver(m_pre); break;
        case 0x100:
          if (apps) ContextMenuOver(m_pre, &m_pre, TRUE);
          break;
        case 0x8000:
          if (m_pre.GetValueSource() == 1) SetPreFader(m_pre.GetCheck(), 1);
          break;
        default: break;
      }
      return TRUE;
    case IDC_OUTPUT:
      if (code == 0x100) {
        if (apps) ContextMenuOver(m_output, nullptr, FALSE);
      } else if (HasControl(IDC_OUTPUT) && (m_dwFlags & FlagReturn) && code >= (int)CMenuButton::kFirstItemId &&
                 m_output.GetSelectedIndex() != CMenuButton::kNone) {
        // Reached only for a bus with a return, an item's code and an actual selection. The menu
        // already shows the choice, so flag 1 is enough.
        SetOutput(m_output.GetSelectedData(), 1);
      }
      return TRUE;
    case IDC_EFFECTS:
      if (code == 0x100 && apps) ContextMenuOver(m_bin, nullptr, FALSE);
      else if (code == CPatchPointCtrl::kNotifyOpen) ShowSelectedEffect();
      return TRUE;
    case IDC_STRIP_NAME:
      if (code == 0) EditName(-1, nullptr);
      else if (code == 0x100) EditName((int)m_nameLabel.GetLastKey(), nullptr);
      return TRUE;
    default: return FALSE;
  }
}

void CAuxStrip::OnUpdate(CView*, LPARAM lHint, CObject* pHint) {
  // The outputs may differ now, so the menu is rebuilt; this hint does not go on to OnStripUpdate.
  if ((int)lHint == 26) {
    FillOutputMenu();
    return;
  }
  OnStripUpdate((int)lHint, (LPARAM)pHint);
}

void CAuxStrip::ApplyControlValue(CTarvConsoleControl* pControl, float value, int changed) {
  // Aux strips all use the same ids, so the id alone proves nothing: the control must be the very
  // object this strip holds under it, and the bus must offer it.
  if (!pControl || GetControl(pControl->m_nId) != pControl || !HasControl(pControl->m_nId)) return;
  switch (pControl->m_nId) {
    case IDC_SEND_LEVEL: SetSendLevel(value, 3, pControl, changed); break;
    case IDC_RETURN_LEVEL: SetReturnLevel(value, 3, pControl, changed); break;
    case IDC_SEND_BALANCE: SetSendBalance(value, 3, pControl, changed); break;
    case IDC_RETURN_BALANCE: SetReturnBalance(value, 3, pControl, changed); break;
    case IDC_PRE_FADER: SetPreFader((int)value, 3); break;
    default: return;
  }
  // Reported only after the setter has applied and shown the value; the cases that set nothing
  // have returned by now.
  pControl->OnValueChanged(value);
}

// ---- following the song

void CAuxStrip::Chase(LONG time, BOOL bForce, int) {
  // -1 marks a value not found yet, which is outside the controller range of 0 to 127.
  int sendLevel = -1, sendBalance = -1, returnLevel = -1, returnBalance = -1;
  const int p = m_nTrack != -1 && m_pCursor ? m_pCursor->SeekAfterTime(time) : 0;
  const BOOL playing = IsTransportPlaying();
  // Stopped, every chase scans the automation track from its start.
  const int start = playing && time >= m_timeChase ? m_nChaseAnchor : 0;
  // While playing on, only the events since the last chase are looked at: with the anchor at 10
  // and p now 13 these are 12, 11 and 10. If p has not moved there is nothing new and the walk is
  // skipped.
  if (m_bChaseEnabled && m_pCursor && !(playing && p == start)) {
    int wanted = 4;
    // Backwards, so the first event met for a controller is the latest one and older ones are
    // ignored. The walk ends early once all four are found.
    for (int i = p - 1; i >= start && i >= 0 && wanted > 0; --i) {
      LONG t = 0;
      const CEvent* e = m_pCursor->GetEventRef(i, &t);
      // The channel picks this bus's events out of the track shared with the other strips.
      if (!e || e->GetType() != CEvent::Control || e->GetChannel() != (m_nBus & 0x0F)) continue;
      int* slot = nullptr;
      switch (e->GetCtrlNum()) {
        case 92: slot = &returnLevel; break;
        case 93: slot = &returnBalance; break;
        case 95: slot = &sendLevel; break;
        case 96: slot = &sendBalance; break;
        default: break;
      }
      if (slot && *slot == -1) {
        *slot = e->GetCtrlValue();
        --wanted;
      }
    }
  }
  // Fills the gaps from the engine, then from fixed values if that gives -1 too. Without force a
  // gap stays -1 and its control is left where it is.
  if (bForce) {
    auto engine = [&](int& v, int controller, int fallback) {
      if (v == -1 && m_pSeq) v = m_pSeq->GetAudioControllerValue(-1, m_nBus, controller);
      if (v == -1) v = fallback;
    };
    engine(sendLevel, 95, 127);
    engine(sendBalance, 96, 64);
    engine(returnLevel, 92, 0);
    engine(returnBalance, 93, 64);
  }
  if (m_bChaseEnabled) {
    // Shows with flag 2 only, so chasing sends nothing back to the engine and does not mark the
    // song modified. A control being recorded is left to the user's hand.
    auto show = [&](int id, int v, void (CAuxStrip::*set)(float, int, CTarvConsoleControl*, BOOL)) {
      CTarvConsoleControl* c = GetControl(id);
      if (v == -1 || !HasControl(id) || c->m_bRecording) return;
      (this->*set)((float)v, 2, c, c->GetValue() != (float)v);
    };
    show(IDC_SEND_LEVEL, sendLevel, &CAuxStrip::SetSendLevel);
    show(IDC_SEND_BALANCE, sendBalance, &CAuxStrip::SetSendBalance);
    show(IDC_RETURN_LEVEL, returnLevel, &CAuxStrip::SetReturnLevel);
    show(IDC_RETURN_BALANCE, returnBalance, &CAuxStrip::SetReturnBalance);
  }
  // The next chase starts here if playback has gone on; a time before m_timeChase makes it scan
  // from the beginning again.
  m_nChaseAnchor = p;
  m_timeChase = (int)time;
}

// Writes the present levels and balances as events at the given time. The four pairs name the
// controllers and the bus by which the clip is chosen; without a clip nothing is written.
void CAuxStrip::Snapshot(CDuperSwapper* pSwapper, int, LONG time, CSet<CStream*>* pClips) {
  CStream* target =
      AutomationSnapshotClip(pSwapper, pClips, time, {{95, m_nBus}, {92, m_nBus}, {96, m_nBus}, {93, m_nBus}});
  if (!target) return;
  if (m_dwFlags & FlagSend) {
    m_sendLevel.WriteValueEvent(time, target);
    if (!(m_dwFlags & FlagNoSendBalance)) m_sendBalance.WriteValueEvent(time, target);
  }
  if (m_dwFlags & FlagReturn) {
    m_returnLevel.WriteValueEvent(time, target);
    if (!(m_dwFlags & FlagNoReturnBalance)) m_returnBalance.WriteValueEvent(time, target);
  }
}

// ---- the container

CAuxStripContainer::CAuxStripContainer(CTarvConsoleView* pView) : CTarvConsoleStrip(pView, 3) { m_nWidth = 0; }

// The container owns the strips handed to AddStrip and deletes them here.
CAuxStripContainer::~CAuxStripContainer() {
  for (CAuxStrip* s : m_strips) delete s;
  m_strips.clear();
}

// Takes ownership, so the strip must come from new, be added just once and not be deleted
// elsewhere. Add strips before CreateControls, which makes their windows on its first run only.
// Null is ignored.
void CAuxStripContainer::AddStrip(CAuxStrip* pStrip) {
  if (!pStrip) return;
  pStrip->m_pParentStrip = this;
  m_strips.push_back(pStrip);
}

// Null for the last strip and for one the container does not hold.
CAuxStrip* CAuxStripContainer::GetNextStrip(CAuxStrip* pStrip) const {
  auto it = std::find(m_strips.begin(), m_strips.end(), pStrip);
  return it == m_strips.end() || it + 1 == m_strips.end() ? nullptr : *(it + 1);
}

CAuxStrip* CAuxStripContainer::GetPrevStrip(CAuxStrip* pStrip) const {
  auto it = std::find(m_strips.rbegin(), m_strips.rend(), pStrip);
  return it == m_strips.rend() || it + 1 == m_strips.rend() ? nullptr : *(it + 1);
}

// Null if no strip has the bus. The control may be one the bus does not offer, as GetControl
// ignores the flags.
CTarvConsoleControl* CAuxStripContainer::GetAuxControl(int nId, int nBus) const {
  for (CAuxStrip* s : m_strips)
    if (s->GetBusIndex() == nBus) return s->GetControl(nId);
  return nullptr;
}

// Call it with null first to learn the size, then with a buffer of at least that size. Each name
// is a 4 byte length and its characters with no terminator: "Verb" and an empty name take 8 + 4 =
// 12 bytes.
size_t CAuxStripContainer::WriteCustomNames(unsigned char* pBuffer) const {
  size_t n = 0;
  for (CAuxStrip* s : m_strips) {
    const CString& name = s->GetName();
    const size_t len = (size_t)name.GetLength();
    if (pBuffer) {
      consolebytes::PutInt(pBuffer + n, (int32_t)len);
      std::memcpy(pBuffer + n + 4, (LPCSTR)name, len);
    }
    n += 4 + len;
  }
  return n;
}

std::vector<CString> CAuxStripContainer::ReadCustomNames(const unsigned char* pData, size_t nSize, size_t nMax) {
  std::vector<CString> names;
  size_t at = 0;
  // The subtraction cannot wrap, because at only grows by amounts already checked against what is
  // left.
  while (pData && names.size() < nMax && nSize - at >= 4) {
    const int32_t len = consolebytes::GetInt(pData + at);
    at += 4;
    // The sign is tested first, since a negative length would turn huge as size_t. A bad length
    // ends the reading, and the names before it are kept.
    if (len < 0 || (size_t)len > kMaxNameLength || (size_t)len > nSize - at) break;
    // An empty name is kept as well, so a name's place in the result matches its place in the
    // data.
    names.emplace_back((LPCSTR)(pData + at), (int)len);
    at += len;
  }
  return names;
}

BOOL CAuxStripContainer::CreateControls(BOOL) {
  // The container shows no name of its own: its strips fill it.
  if (!CTarvConsoleStrip::CreateControls(FALSE)) return FALSE;
  // A second call finds the strips in place and creates nothing again.
  if (m_bControlsCreated) return TRUE;
  m_bControlsCreated = TRUE;
  // Two passes are needed: the common width is known only when every strip has built its controls
  // and so its size.
  int widest = 0, tallest = 0;
  for (CAuxStrip* s : m_strips) {
    if (!s->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 10, 10), this, 0)) return FALSE;
    s->CreateControls(TRUE);
    widest = std::max(widest, (int)s->GetStripRect()->Width());
    tallest = std::max(tallest, (int)s->GetStripRect()->Height());
  }
  int y = 0;
  for (CAuxStrip* s : m_strips) {
    s->SetWindowPos(nullptr, 2, y, widest, s->GetStripRect()->Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Widened before SetOrigin, whose TRUE makes the strip fit its controls to the new width.
    s->GetStripRect()->right = s->GetStripRect()->left + widest;
    s->SetOrigin(0, y, TRUE);
    // Steps by the tallest strip, while each window keeps its own height.
    y += tallest;
  }
  UpdateSize();
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + m_nContainerWidth, m_rcStrip.top + m_nContainerHeight);
  return TRUE;
}

// Measures the windows, not the strip rectangles: the greatest width and the sum of the heights,
// without strips that have no window.
void CAuxStripContainer::UpdateSize() {
  m_nContainerWidth = 0;
  m_nContainerHeight = 0;
  for (CAuxStrip* s : m_strips) {
    if (!s->m_hWnd) continue;
    CRect r;
    s->GetWindowRect(&r);
    m_nContainerWidth = std::max(m_nContainerWidth, (int)r.Width());
    m_nContainerHeight += r.Height();
  }
}

// Stacks the strips and starts a new column when the next one does not fit. With 300 pixels
// available and strips 120 high, two fit; the third would end at 360, so it opens a column and the
// height is noted as 240.
void CAuxStripContainer::LayoutTiled(int, int top, int, int bottom) {
  const int avail = bottom - top;
  int x = 2, y = 0;
  BOOL wrapped = FALSE;
  int lastWidth = 0;
  for (size_t i = 0; i < m_strips.size(); ++i) {
    CAuxStrip* s = m_strips[i];
    if (!s->m_hWnd) continue;
    CRect r;
    s->GetWindowRect(&r);
    // A strip taller than the room stays at the top of its column; without the test on y it would
    // open another column for nothing.
    if (i > 0 && y + r.Height() > avail && y > 0) {
      m_nContainerHeight = y;
      wrapped = TRUE;
      x += r.Width();
      y = 0;
    }
    s->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    y += r.Height();
    lastWidth = r.Width();
  }
  if (!wrapped) m_nContainerHeight = y;
  // The left edge of the last column, its strip's width and a margin of 3: two columns of 122 give
  // 124 + 122 + 3 = 249.
  m_nContainerWidth = m_strips.empty() ? 0 : lastWidth + x + 3;
  m_rcStrip.right = m_rcStrip.left + m_nContainerWidth;
  // The window takes the full available height, not that of the stacked strips.
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, m_nContainerWidth, avail, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only the rectangle moves to the new origin; the strips are then tiled anew within the
// container's client area.
void CAuxStripContainer::SetOrigin(int x, int y, BOOL) {
  m_rcStrip.OffsetRect(x - m_rcStrip.left, y - m_rcStrip.top);
  if (!m_bControlsCreated || !m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  LayoutTiled(client.left, client.top, client.right, client.bottom);
}

// Coming from the left the focus enters at the first strip's name, from the right at the last
// strip.
void CAuxStripContainer::FocusStrip(BOOL bFromLeft) {
  if (m_strips.empty()) return;
  if (bFromLeft) {
    m_strips.front()->FocusName();
    m_strips.front()->FocusStrip(TRUE);
  } else {
    m_strips.back()->FocusStrip(FALSE);
  }
}

void CAuxStripContainer::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (CAuxStrip* s : m_strips) s->OnUpdate(pSender, lHint, pHint);
  // This hint also concerns the container's own look, after the strips have had it.
  if ((int)lHint == 24) {
    UpdatePlainFlag();
    if (m_hWnd) Invalidate(FALSE);
  }
}

BOOL CAuxStripContainer::ChangeLayout(int nWhat, int nHow) {
  BOOL any = FALSE;
  // The call stands before the || so that every strip is asked; the other way round the first TRUE
  // would skip the rest.
  for (CAuxStrip* s : m_strips) any = s->ChangeLayout(nWhat, nHow) || any;
  return any;
}

void CAuxStripContainer::GetFaderControls(CPtrList* pList) {
  for (CAuxStrip* s : m_strips) s->GetFaderControls(pList);
}

// All strips get the same track, so it is their buses that keep their automation apart.
void CAuxStripContainer::SetStripNumber(int nTrack) {
  m_nTrack = nTrack;
  for (CAuxStrip* s : m_strips) s->SetStripNumber(nTrack);
}

void CAuxStripContainer::SetChaseEnabled(BOOL b) {
  CTarvConsoleStrip::SetChaseEnabled(b);
  for (CAuxStrip* s : m_strips) s->SetChaseEnabled(b);
}

void CAuxStripContainer::Snapshot(CDuperSwapper* pSwapper, int nReserved, LONG time, CSet<CStream*>* pClips) {
  for (CAuxStrip* s : m_strips) s->Snapshot(pSwapper, nReserved, time, pClips);
}

BOOL CAuxStripContainer::CollectClips(LONG time, CSet<CStream*>* pClips) {
  BOOL any = FALSE;
  // As in ChangeLayout, the call comes first so that no strip's clips are missed.
  for (CAuxStrip* s : m_strips) any = s->CollectClips(time, pClips) || any;
  return any;
}

// Passes FALSE whatever it was given, so the strips take only what the automation track holds and
// do not ask the engine.
void CAuxStripContainer::Chase(LONG time, BOOL, int nReserved) {
  for (CAuxStrip* s : m_strips) s->Chase(time, FALSE, nReserved);
}

void CAuxStrip::DisableControls() {
  CTarvConsoleStrip::DisableControls();
  if (m_output.m_hWnd) m_output.EnableWindow(FALSE);
}

void CAuxStrip::EnableControls() {
  CTarvConsoleStrip::EnableControls();
  // Not simply TRUE: a bus without a return keeps its menu disabled, as CreateControls set it.
  if (m_output.m_hWnd) m_output.EnableWindow((m_dwFlags & FlagReturn) != 0);
}
