/*
 * Builds, lays out and runs the controls shared by the mixer strips: effects bin, mute and phase,
 * pan and attenuator, volume faders, and a meter or peak lamp. Creation goes from top to bottom
 * and calls hooks through which a derived strip adds its own rows. The setters take flags that
 * choose between writing to the driver and moving the control, so creation shows driver values
 * without sending them back, while OnCommand sends what the user has already moved. Keyboard focus
 * follows the list from FocusOrder. Levels are read on the scheduling thread and drawn separately,
 * with an atomic flag between the two.
 */
#include "CConsoleMixbridgeBusBase.h"

#include <algorithm>
#include <new>

#include "AfxPropFrame.h"
#include "CMixbridgeConsoleView.h"
#include "dshow/PropPages.h"
#include "CTarvelinDoc.h"
#include "MixbridgeRes.h"
#include "MixbridgeStripKit.h"
#include "MixbridgeValues.h"

namespace {
constexpr int kBinHeight = 40;
constexpr int kFaderHeight = 180;
constexpr float kUnityPos = 104.0f;   // 0 dB
constexpr UINT kKeep = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

// Skips a control that has no window, so SetOrigin can place the right fader and its label without
// asking whether the strip is stereo.
void MoveTo(CWnd& w, int x, int y) {
  if (w.m_hWnd) w.SetWindowPos(nullptr, x, y, 0, 0, kKeep);
}
// A section that was not made counts as zero height, so layout sums need no null checks of their
// own.
int HeightOf(CBaseSection* s) {
  if (!s) return 0;
  CRect r;
  s->GetRect(&r);
  return r.Height();
}
}  // namespace

// Takes its own references on the mixer, the object and the bus; the destructor gives each back.
// The bus reference comes from AddRef on the cast pointer or from QueryInterface, so one Release
// fits both cases.
CConsoleMixbridgeBusBase::CConsoleMixbridgeBusBase(CMixbridgeConsoleView* pView, IUnknown* pObject,
                                                   IMixbridgeMixer* pMixer, int nIndex, int nKind)
    : CBaseConsoleStrip(pView, nKind), m_pMixer(pMixer), m_nIndex(nIndex), m_pConsole(pView) {
  if (m_pMixer) m_pMixer->AddRef();
  m_nWidth = 40;
  m_pObject = pObject;
  if (m_pObject) {
    m_pObject->AddRef();
    // A channel strip's object is a channel, whose mix operations it uses
    // as they are; a bus or return is asked for them.
    if (nKind == 5) {
      m_pBus = static_cast<IMixbridgeBus*>(pObject);
      m_pBus->AddRef();
    } else if (FAILED(m_pObject->QueryInterface(IID_IMixbridgeBus, (void**)&m_pBus))) {
      m_pBus = nullptr;
    }
    if (m_pBus) {
      // The count is fixed here and sizes m_levels, the buffer ReadMeterLevels fills; the two must
      // stay in step. A failed call gives 0 channels, and a negative count gives an empty buffer,
      // in which case neither meter nor lamp is made.
      if (FAILED(m_pBus->GetChannelCount(&m_nChannels))) m_nChannels = 0;
      m_levels.assign((size_t)std::max<LONG>(m_nChannels, 0), 0.0f);
    }
  }
}

// The sections hold plain pointers to the buttons, faders and labels, so they are deleted while
// those members still exist.
CConsoleMixbridgeBusBase::~CConsoleMixbridgeBusBase() {
  delete m_pBinSection;
  delete m_pMutePhaseSection;
  delete m_pPanSection;
  m_pMeter.reset();
  m_pLamp.reset();
  if (m_pBus) m_pBus->Release();
  if (m_pObject) m_pObject->Release();
  if (m_pMixer) m_pMixer->Release();
}

CString CConsoleMixbridgeBusBase::Tip(LPCSTR what) const { return CString(m_nKind == 5 ? "Channel " : "Bus ") + what; }

// An id that is not listed, including IDC_VOLUME_VALUE, gets the left volume label.
CFakeEdit& CConsoleMixbridgeBusBase::GetLabel(int id) {
  switch (id) {
    case IDC_PAN_VALUE: return m_panValue;
    case IDC_ATTEN_VALUE: return m_attenValue;
    case IDC_VOLUME_RIGHT_VALUE: return m_rightValue;
    default: return m_leftValue;
  }
}

BOOL CConsoleMixbridgeBusBase::CreateControls(BOOL bWithName) {
  if (!CBaseConsoleStrip::CreateControls(bWithName)) return FALSE;
  return CreateBusControls(GetMixbridgeName(m_pObject));
}

// Asks the driver afresh, unlike m_nChannels, which keeps the count from construction. No bus or a
// failed call gives 0.
int CConsoleMixbridgeBusBase::GetBusChannelCount() {
  LONG n = 0;
  return m_pBus && SUCCEEDED(m_pBus->GetChannelCount(&n)) ? (int)n : 0;
}
// A failed read looks the same as "off" here; CreateBusControls therefore repeats the driver call
// when it has to tell the two apart.
BOOL CConsoleMixbridgeBusBase::GetBusMute() {
  LONG v = 0;
  return m_pBus && SUCCEEDED(m_pBus->GetMute(&v)) && v;
}
BOOL CConsoleMixbridgeBusBase::GetBusPhase() {
  LONG v = 0;
  return m_pBus && SUCCEEDED(m_pBus->GetPhase(&v)) && v;
}

// y is the running top edge of the next row. Without a bus only the top rows, the bin and the
// sends are made, and the strip ends below them.
BOOL CConsoleMixbridgeBusBase::CreateBusControls(const CString& name) {
  SetName(name);
  int y = CreateTopControls(m_rcLayout.bottom);
  const int cw = m_pConsole ? m_pConsole->GetCharWidth() : 6;
  const int lh = m_pConsole ? m_pConsole->GetLineHeight() : 13;
  const int w = cw + 2, h = lh + 2;
  m_nFaderW = mbkit::FaderColumnWidth();
  const BOOL stereo = IsStereo();
  // Faders, then a meter 32 wide for stereo or 16 for mono, plus a margin of 2 on each side. With
  // a fader column of 20, a stereo strip is 2 * 20 + 32 + 4 = 76 wide and a mono strip 20 + 16 + 4
  // = 40.
  m_nWidth = (stereo ? 2 * m_nFaderW + 32 : m_nFaderW + 16) + 4;
  const int inner = m_nWidth - 4;
  const DWORD child = WS_CHILD | WS_VISIBLE;

  CDocument* doc = m_pConsole ? m_pConsole->GetDocument() : nullptr;
  if (m_bin.Create(CRect(2, y, 2 + inner, y + kBinHeight), this, IDC_EFFECTS, doc, m_pConsole)) {
    RegisterControl(&m_bin, (EStripControlIds)IDC_EFFECTS);
    m_bin.SetFrameColor(m_crBack);
    m_bin.SetBkColor(m_crBack);
    m_bin.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    if (m_pFont) m_bin.SetFont(m_pFont, FALSE);
    IMixbridgeEffects* fx = nullptr;
    // QueryInterface hands over a reference, which is released once the bin has its target. A bus
    // without an effects interface leaves the bin without one.
    if (m_pBus && SUCCEEDED(m_pBus->QueryInterface(IID_IMixbridgeEffects, (void**)&fx)) && fx) {
      m_bin.SetTarget(fx, 2, TRUE);
      fx->Release();
    }
    m_pFirstControl = &m_bin;
  }
  // If the bin has no window the section gets a null control, yet y still moves on by the full bin
  // height, so the rows below keep their places.
  m_pBinSection = new (std::nothrow) CPatchSection(m_bin.m_hWnd ? &m_bin : nullptr, inner, -1);
  if (m_pBinSection) m_pBinSection->Show();
  y += kBinHeight + 6;
  y = CreateSendControls(y);

  int bottom = y;
  if (m_pBus) {
    // Square buttons, sized by the larger text dimension. With the fallback 6 by 13 character, w
    // is 8 and h is 15, so bw is max(10, 17) = 17.
    const int bw = std::max(w + 2, h + 2);
    mbkit::MakeButton(this, m_pConsole, m_mute, IDC_MUTE, "M", CRect(2, y, 2 + bw, y + bw), 0, Tip("Mute"), 4);
    mbkit::MakeButton(this, m_pConsole, m_phase, IDC_PHASE, "/", CRect(inner - bw, y, inner, y + bw), 0, Tip("Phase"), 6);
    SetMute(GetBusMute(), kMove);
    SetPhase(GetBusPhase(), kMove);
    m_pMutePhaseSection = new (std::nothrow) CMutePhaseSection(&m_mute, &m_phase, bw, bw, inner);
    // The value was already shown above; these calls only test whether the driver supports the
    // property. A button whose state cannot be read is disabled instead of passing for "off".
    LONG v = 0;
    if (FAILED(m_pBus->GetMute(&v)) && m_mute.m_hWnd) m_mute.EnableWindow(FALSE);
    if (FAILED(m_pBus->GetPhase(&v)) && m_phase.m_hWnd) m_phase.EnableWindow(FALSE);
    if (m_pMutePhaseSection) m_pMutePhaseSection->Show();
    y += HeightOf(m_pMutePhaseSection);

    m_pPan = mbkit::MakeZoomFader(this, IDC_PAN, -1.0f, 1.0f, 0.0f, "Pan", CRect(2, y, 2 + inner, y + lh), 0, Tip("Pan"));
    if (m_pPan) mbkit::SetPanMarks(*m_pPan);
    mbkit::MakeLabel(this, m_panValue, IDC_PAN_VALUE, CRect(2, y + lh, 2 + inner, y + lh + h), 0, Tip("Pan Current Value"));
    float pan = 0.0f;
    if (SUCCEEDED(m_pBus->GetPan(&pan)))
      SetPan(pan, kMove);
    else
      mbkit::Unread(m_pPan.get(), &m_panValue);

    float amin = 0.1f, amax = 2.0f;
    // If the driver gives no range, an attenuator is still made when the derived strip allows it,
    // as the channel strip does, with the gains set above, 0.1 to 2.0, as its limits.
    const BOOL range = SUCCEEDED(m_pBus->GetAttenuationRange(&amin, &amax));
    if (range || AttenuatorWithoutRange()) {
      const float lo = GainToFaderPos(amin), hi = GainToFaderPos(amax);
      m_pAtten = mbkit::MakeZoomFader(this, IDC_ATTEN, lo, hi, lo, "Atten", CRect(2, y, 2 + inner, y + lh), 0,
                                      Tip("Attenuator"));
      if (m_pAtten) mbkit::SetDbMarks(*m_pAtten, amin, amax, "%.1fdB");
    }
    mbkit::MakeLabel(this, m_attenValue, IDC_ATTEN_VALUE, CRect(2, y, 2 + inner, y + h), 0,
                     Tip("Attenuation Current Value"));
    float att = 0.0f;
    if (m_pAtten && SUCCEEDED(m_pBus->GetAttenuation(&att)))
      SetAttenuation(GainToFaderPos(att), kMove);
    else if (m_pAtten)
      mbkit::Unread(m_pAtten.get(), &m_attenValue);
    if (m_pPan && m_pAtten)
      m_pPanSection = new (std::nothrow)
          CZoomFaderLabelVertPairSection(m_pPan.get(), m_pAtten.get(), &m_panValue, &m_attenValue, h, lh, inner, -1);
    if (m_pPanSection) m_pPanSection->Show();
    y += HeightOf(m_pPanSection) + 6;

    float vmin = 0.0f, vmax = 2.0f;
    // A bus without a volume range gets no faders or volume labels, but the meter below is still
    // made and the strip keeps the same height.
    if (SUCCEEDED(m_pBus->GetVolumeRange(&vmin, &vmax))) {
      m_bHasVolume = TRUE;
      const float lo = GainToFaderPos(vmin), hi = GainToFaderPos(vmax);
      float gain = 1.0f;
      const BOOL read = SUCCEEDED(m_pBus->GetVolume(&gain));
      // Both faders of a stereo bus share one scale and start where the
      // driver's volume stands.
      const float start = read ? GainToFaderPos(gain) : hi;
      const int faders = stereo ? 2 : 1;
      CBaseConsoleFader* f[2] = {&m_left, &m_right};
      CFakeEdit* l[2] = {&m_leftValue, &m_rightValue};
      const int ids[2] = {IDC_VOLUME, IDC_VOLUME_RIGHT}, lids[2] = {IDC_VOLUME_VALUE, IDC_VOLUME_RIGHT_VALUE};
      const CString tips[2] = {Tip(stereo ? "Left Volume" : "Volume"), Tip("Right Volume")};
      const char* names[2] = {stereo ? "%s Left Volume" : "%s Volume", "%s Right Volume"};
      for (int i = 0; i < faders; ++i) {
        const CRect rc(2 + i * m_nFaderW, y, 2 + (i + 1) * m_nFaderW, y + kFaderHeight);
        mbkit::MakeVolumeFader(this, *f[i], ids[i], rc, child, lo, hi, lo, hi, start, kUnityPos, tips[i]);
        CString n;
        n.Format(names[i], (LPCSTR)name);
        f[i]->SetName(n);
        mbkit::MakeLabel(this, *l[i], lids[i], CRect(rc.left, rc.bottom, rc.right, rc.bottom + h), WS_VISIBLE,
                         Tip("Volume Current Value"));
        if (read)
          SetVolume(i == 1, start, kMove);
        else
          mbkit::Unread(f[i], l[i]);
      }
      m_pLastControl = faders == 2 ? &m_right : &m_left;
    }
    // Must be set before MakeMeterOrLamp, which creates its window from this rectangle. With a
    // fader column of 20, a stereo meter runs from x = 42 to x = 74.
    m_rcMeter = CRect(2 + (stereo ? 2 : 1) * m_nFaderW, y, 2 + (stereo ? 2 : 1) * m_nFaderW + (stereo ? 32 : 16),
                      y + kFaderHeight);
    if (m_nChannels > 0) MakeMeterOrLamp();
    bottom = y + kFaderHeight + h;
  }
  m_rcStrip = CRect(m_rcStrip.left, m_rcStrip.top, m_rcStrip.left + m_nWidth, m_rcStrip.top + bottom + 2);
  return TRUE;
}

// bRight only picks the fader and label to update; both sides write the same driver volume. The
// position is turned into dB and then into a gain for the driver. If that call fails, neither
// fader nor label changes, so the label does not show a value the driver refused.
BOOL CConsoleMixbridgeBusBase::SetVolume(BOOL bRight, float pos, int flags) {
  if (!m_pBus) return FALSE;
  CBaseConsoleFader& f = bRight ? m_right : m_left;
  CFakeEdit& label = bRight ? m_rightValue : m_leftValue;
  const float dB = FaderPosToDb(pos);
  if ((flags & kSend) && FAILED(m_pBus->SetVolume(DbToGain(dB)))) return FALSE;
  if ((flags & kMove) && f.m_hWnd) f.SetValue(pos, 0);
  if (label.m_hWnd) label.SetWindowText(FormatDb(dB));
  return TRUE;
}

BOOL CConsoleMixbridgeBusBase::SetPan(float pan, int flags) {
  if (!m_pBus) return FALSE;
  if ((flags & kSend) && FAILED(m_pBus->SetPan(pan))) return FALSE;
  if ((flags & kMove) && m_pPan && m_pPan->m_hWnd) m_pPan->SetValue(pan, 0);
  // The label text depends on the fader's range; without a fader the range -1 to 1 is used, the
  // same as the fader is created with.
  const float lo = m_pPan ? m_pPan->m_fMin : -1.0f, hi = m_pPan ? m_pPan->m_fMax : 1.0f;
  if (m_panValue.m_hWnd) m_panValue.SetWindowText(FormatPan(pan, lo, hi));
  return TRUE;
}

// pos is a fader position, not a gain: callers holding a driver value convert it with
// GainToFaderPos first, as CreateBusControls does.
BOOL CConsoleMixbridgeBusBase::SetAttenuation(float pos, int flags) {
  if (!m_pBus) return FALSE;
  const float dB = FaderPosToDb(pos);
  if ((flags & kSend) && FAILED(m_pBus->SetAttenuation(DbToGain(dB)))) return FALSE;
  if ((flags & kMove) && m_pAtten && m_pAtten->m_hWnd) m_pAtten->SetValue(pos, 0);
  if (m_attenValue.m_hWnd) m_attenValue.SetWindowText(FormatDb(dB));
  return TRUE;
}

// Unlike SetVolume, the result of the driver call is not passed on: TRUE means only that the strip
// has a bus. The same holds for SetPhase.
BOOL CConsoleMixbridgeBusBase::SetMute(BOOL on, int flags) {
  if (!m_pBus) return FALSE;
  if (flags & kSend) m_pBus->SetMute(on ? 1 : 0);
  if ((flags & kMove) && m_mute.m_hWnd) m_mute.SetCheck(on ? 1 : 0);
  return TRUE;
}

BOOL CConsoleMixbridgeBusBase::SetPhase(BOOL on, int flags) {
  if (!m_pBus) return FALSE;
  if (flags & kSend) m_pBus->SetPhase(on ? 1 : 0);
  if ((flags & kMove) && m_phase.m_hWnd) m_phase.SetCheck(on ? 1 : 0);
  return TRUE;
}

// Lays the strip out from both ends. The top rows, bin and sends go down from the header, while
// the labels, faders, pan and mute sections are stacked up from the bottom edge, so spare height
// in a tall window falls between the two groups.
void CConsoleMixbridgeBusBase::SetOrigin(int x, int y, BOOL bRepaint) {
  CBaseConsoleStrip::SetOrigin(x, y, bRepaint);
  if (!m_hWnd || !m_bCreated) return;
  int cy = m_rcLayout.bottom;
  cy = PlaceTopControls(cy);
  if (m_pBinSection) {
    const CPoint at(2, cy);
    m_pBinSection->MoveTo(&at);
    cy += HeightOf(m_pBinSection) + 6;
  }
  PlaceSendControls(cy);
  if (!m_pBus) return;
  CRect client;
  GetClientRect(&client);
  const int h = m_leftValue.m_hWnd ? [&] {
    CRect r;
    m_leftValue.GetWindowRect(&r);
    return r.Height();
  }() : 0;
  // From here by is the top edge of the row being placed and only decreases. With a client height
  // of 400 and a label height of 15, the labels go to 400 - 15 - 2 = 383 and the faders to 383 -
  // 180 = 203.
  int by = client.Height() - h - 2;
  MoveTo(m_leftValue, 2, by);
  MoveTo(m_rightValue, 2 + m_nFaderW, by);
  by -= kFaderHeight;
  MoveTo(m_left, 2, by);
  MoveTo(m_right, 2 + m_nFaderW, by);
  const int mx = 2 + (IsStereo() ? 2 : 1) * m_nFaderW;
  // Shifting by the difference keeps the size and makes repeated calls harmless. The rectangle has
  // to follow the faders because a meter or lamp made later takes its place from it.
  m_rcMeter.OffsetRect(mx - m_rcMeter.left, by - m_rcMeter.top);
  if (m_pMeter && m_pMeter->m_hWnd) {
    m_pMeter->SetWindowPos(nullptr, m_rcMeter.left, m_rcMeter.top, 0, 0, kKeep);
    m_pMeter->Invalidate(FALSE);
  }
  if (m_pLamp && m_pLamp->m_hWnd) {
    m_pLamp->SetWindowPos(nullptr, m_rcMeter.left, m_rcMeter.top, 0, 0, kKeep);
    m_pLamp->Invalidate(FALSE);
  }
  if (m_pPanSection) {
    by -= 6 + HeightOf(m_pPanSection);
    const CPoint at(2, by);
    m_pPanSection->MoveTo(&at);
  }
  if (m_pMutePhaseSection) {
    by -= 6 + HeightOf(m_pMutePhaseSection);
    const CPoint at(2, by);
    m_pMutePhaseSection->MoveTo(&at);
  }
  if (bRepaint) UpdateSectionWidths();
}

void CConsoleMixbridgeBusBase::UpdateSectionWidths() {
  CBaseConsoleStrip::UpdateSectionWidths();
  // The same inner width that CreateBusControls gives the sections, the strip less its two margins
  // of 2.
  const int w = m_rcStrip.Width() - 4;
  if (m_pBinSection) m_pBinSection->SetWidth(w);
  if (m_pBus) {
    if (m_pPanSection) m_pPanSection->SetWidth(w);
    if (m_pMutePhaseSection) m_pMutePhaseSection->SetWidth(w);
  }
}

// The one source of tab order for FocusStrip, FocusNextControl and FocusPrevControl; a derived
// strip changes all three by overriding it. Controls without a window are left out, so the callers
// can use every entry directly.
std::vector<CWnd*> CConsoleMixbridgeBusBase::FocusOrder() {
  std::vector<CWnd*> order;
  CWnd* all[] = {&m_bin, &m_mute, &m_phase, m_pPan.get(), m_pAtten.get(), &m_left, IsStereo() ? &m_right : nullptr};
  for (CWnd* w : all)
    if (w && w->m_hWnd) order.push_back(w);
  return order;
}

// Coming from the left lands on the first control, otherwise on the last. The strip becomes active
// even if it has no control to focus.
void CConsoleMixbridgeBusBase::FocusStrip(BOOL bFromLeft) {
  std::vector<CWnd*> order = FocusOrder();
  if (!order.empty()) (bFromLeft ? order.front() : order.back())->SetFocus();
  SetActive(TRUE);
}

// FALSE means the focus was at the last control and the view was asked to go to the next strip.
// TRUE means it moved within the strip, or that nControlId is not in the order and nothing
// happened.
BOOL CConsoleMixbridgeBusBase::FocusNextControl(int nControlId) {
  std::vector<CWnd*> order = FocusOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    if (GetControlId(order[i]->m_hWnd) != nControlId) continue;
    if (i + 1 == order.size()) {
      if (m_pConsole) m_pConsole->FocusNextStrip(this);
      return FALSE;
    }
    order[i + 1]->SetFocus();
    return TRUE;
  }
  return TRUE;
}

BOOL CConsoleMixbridgeBusBase::FocusPrevControl(int nControlId) {
  std::vector<CWnd*> order = FocusOrder();
  for (size_t i = 0; i < order.size(); ++i) {
    if (GetControlId(order[i]->m_hWnd) != nControlId) continue;
    if (i == 0) {
      if (m_pConsole) m_pConsole->FocusPrevStrip(this);
      return FALSE;
    }
    order[i - 1]->SetFocus();
    return TRUE;
  }
  return TRUE;
}

void CConsoleMixbridgeBusBase::GetFaderControls(CPtrList* pList) {
  if (!pList) return;
  // The list stores untyped pointers, so the cast fixes which base they point to; readers must
  // cast back to CBaseConsoleControl. The volume faders are not put in the list here.
  if (m_pPan) pList->AddTail(static_cast<CBaseConsoleControl*>(m_pPan.get()));
  if (m_pAtten) pList->AddTail(static_cast<CBaseConsoleControl*>(m_pAtten.get()));
}

// False tells the caller that pOut was not filled because there is no bus, no channel or nothing
// to show levels on. m_levels is the working buffer for this call.
bool CConsoleMixbridgeBusBase::ReadMeterLevels(float* pOut) {
  // On the scheduling thread: the meter or lamp is the interface thread's,
  // only the flag that one stands is read here.
  if (!m_pBus || m_nChannels < 1 || !m_bShowsLevels.load()) return false;
  return mbkit::ReadLevels(m_pBus, m_nChannels, m_levels.data(), pOut);
}

// pLevels must hold at least two values, since the lamp takes the larger of the first two: 0.4 and
// 1.0 give 1.0.
void CConsoleMixbridgeBusBase::UpdateMeters(const float* pLevels) {
  mbkit::ShowLevels(m_pMeter.get(), pLevels);
  // The lamp lights at full scale (a gain of 1.0) on either side.
  if (m_pLamp && m_pLamp->m_hWnd) {
    m_pLamp->SetLevel(std::max(pLevels[0], pLevels[1]));
    m_pLamp->Invalidate(FALSE);
  }
}

void CConsoleMixbridgeBusBase::SetPeaksOnly(BOOL b) {
  // Compared before the base class is handed the new value, so that the old setting is still there
  // to compare with. Strips of kind 5 are left alone because they show a meter in either mode.
  const BOOL changed = b != m_bPeaksOnly;
  CBaseConsoleStrip::SetPeaksOnly(b);
  if (changed && m_nKind != 5 && m_bCreated && m_pBus && m_nChannels > 0) {
    MakeMeterOrLamp();
    SetOrigin(m_rcStrip.left, m_rcStrip.top, FALSE);
  }
}

// Replaces whatever is shown with what the current mode calls for. The old meter's range and scale
// step are saved first, so switching to the lamp and back brings the meter up with the same scale.
void CConsoleMixbridgeBusBase::MakeMeterOrLamp() {
  if (m_pMeter) {
    m_nMeterRange = m_pMeter->GetRange();
    m_nMeterStep = m_pMeter->GetScaleStep();
    if (m_pMeter->m_hWnd) {
      // The map is keyed by window handle, and DestroyWindow clears m_hWnd, so the entry has to go
      // first. A stale one could later match an unrelated window, as Windows reuses handles.
      m_controlIds.erase(m_pMeter->m_hWnd);
      m_pMeter->DestroyWindow();
    }
    m_pMeter.reset();
  }
  if (m_pLamp) {
    if (m_pLamp->m_hWnd) {
      m_controlIds.erase(m_pLamp->m_hWnd);
      m_pLamp->DestroyWindow();
    }
    m_pLamp.reset();
  }
  // Stays false until a replacement exists, so after a failed creation ReadMeterLevels does no
  // work for a display that is not there.
  m_bShowsLevels = false;
  if (!m_bPeaksOnly || m_nKind == 5) {
    m_pMeter = mbkit::MakeMeter(this, IDC_METER, m_rcMeter, IsStereo(), m_nMeterRange, m_nMeterStep, m_crBack,
                                "Channel Meter");
    m_bShowsLevels = m_pMeter != nullptr;
    return;
  }
  auto lamp = std::unique_ptr<CPeakIndicator>(new (std::nothrow) CPeakIndicator(1.0f));
  const CRect rc(m_rcMeter.left, m_rcMeter.top, m_rcMeter.left + 12, m_rcMeter.top + 16);
  // On failure the local pointer frees the lamp and the strip is left without one. The window is
  // created hidden and shown only after Setup has given it its colours.
  if (!lamp || !lamp->Create(nullptr, "", WS_CHILD, rc, this, IDC_PEAK)) return;
  RegisterControl(lamp.get(), (EStripControlIds)IDC_PEAK);
  CString tip;
  tip.LoadString(IDS_MIXBRIDGE_PEAK);
  SetControlToolTip(lamp.get(), tip);
  lamp->Setup(FALSE, PALETTERGB(255, 0, 0), PALETTERGB(0, 255, 0), FALSE, GetSysColor(COLOR_BTNFACE));
  lamp->ShowWindow(SW_SHOWNA);
  m_pLamp = std::move(lamp);
  m_bShowsLevels = true;
}

// The sender is found from the window handle in lParam, not from the id in wParam. Navigation keys
// are tried first, and ids not known here still return TRUE.
BOOL CConsoleMixbridgeBusBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD code = HIWORD(wParam);
  const int id = GetControlId((HWND)lParam);
  if (code == 0x100 && HandleNavigationKeys(id)) return TRUE;
  const bool ctrl = mbkit::CtrlHeld();
  // With Ctrl held the control's OnValueChanged is skipped, while the value still goes to the
  // driver and the label.
  auto move = [&](CBaseConsoleControl& c, float v, auto apply) {
    if (!ctrl) c.OnValueChanged(v);
    apply(v);
  };
  switch (id) {
    case IDC_VOLUME:
    case IDC_VOLUME_RIGHT: {
      CBaseConsoleFader& f = id == IDC_VOLUME ? m_left : m_right;
      const BOOL right = id == IDC_VOLUME_RIGHT;
      // kSend alone is enough: the value comes from the fader itself, so there is nothing to move.
      // SetVolume still refreshes the label.
      auto apply = [&](float v) { SetVolume(right, v, kSend); };
      switch (mbkit::FaderAction(code)) {
        case mbkit::kAppsOrMove:
          if (GetKeyState(VK_APPS) < 0) {
            CRect r;
            f.GetWindowRect(&r);
            ShowControlContextMenu(&r, &f, FALSE);
          } else {
            move(f, f.GetValue(), apply);
          }
          break;
        case mbkit::kGrabMove:
        case mbkit::kMove: move(f, f.GetValue(), apply); break;
        case mbkit::kProgramSet:
          // A value set by the program reaches the driver only when its source is 1; from other
          // sources it is ignored here. Pan, attenuator, mute and phase follow the same rule.
          if (f.GetValueSource() == 1) apply(f.GetValue());
          break;
        case mbkit::kControlMenu: {
          CPoint p;
          // The click point is relative to the fader and is converted to screen coordinates for
          // the menu. The zoom faders below use their window's top left corner instead.
          if (f.GetRightClickPoint(p) && m_pView) {
            f.ClientToScreen(&p);
            m_pView->OnControlContextMenu(&f, p.x, p.y);
          }
          break;
        }
        default: break;
      }
      return TRUE;
    }
    case IDC_PAN:
    case IDC_ATTEN: {
      CBaseConsoleZoomFader* f = id == IDC_PAN ? m_pPan.get() : m_pAtten.get();
      if (!f) return TRUE;
      auto apply = [&](float v) {
        if (id == IDC_PAN)
          SetPan(v, kSend);
        else
          SetAttenuation(v, kSend);
      };
      switch (mbkit::ZoomFaderAction(code)) {
        case mbkit::kAppsOrMove:
          if (GetKeyState(VK_APPS) < 0) {
            CRect r;
            f->GetWindowRect(&r);
            ShowControlContextMenu(&r, f, FALSE);
          } else {
            move(*f, f->GetValue(), apply);
          }
          break;
        case mbkit::kGrabMove:
        case mbkit::kMove: move(*f, f->GetValue(), apply); break;
        case mbkit::kProgramSet:
          if (f->GetValueSource() == 1) apply(f->GetValue());
          break;
        case mbkit::kControlMenu: {
          CRect r;
          f->GetWindowRect(&r);
          if (m_pView) m_pView->OnControlContextMenu(f, r.left, r.top);
          break;
        }
        default: break;
      }
      return TRUE;
    }
    case IDC_MUTE:
    case IDC_PHASE: {
      CBaseConsoleButton& b = id == IDC_MUTE ? m_mute : m_phase;
      // Takes a float because the button's state is also passed to OnValueChanged as a value;
      // anything but 0 means on.
      auto apply = [&](float v) {
        if (id == IDC_MUTE)
          SetMute(v != 0.0f, kSend);
        else
          SetPhase(v != 0.0f, kSend);
      };
      const float state = (float)b.GetCheck();
      if (code == 0 || (code == 0x100 && GetKeyState(VK_RETURN) < 0)) {
        // The check state read above is sent as it stands, with no toggling here. The driver is
        // written before OnValueChanged, the reverse of the order used for the faders.
        apply(state);
        if (!ctrl) b.OnValueChanged(state);
      } else if (code == 8) {
        CRect r;
        b.GetWindowRect(&r);
        if (m_pView) m_pView->OnButtonContextMenu(&b, r.left, r.top);
      } else if (code == 0x100 && GetKeyState(VK_APPS) < 0) {
        CRect r;
        b.GetWindowRect(&r);
        ShowControlContextMenu(&r, &b, TRUE);
      } else if (code == 0x8000 && b.GetValueSource() == 1) {
        apply(state);
      }
      return TRUE;
    }
    case IDC_EFFECTS:
      if (code == 0x100 && GetKeyState(VK_APPS) < 0) {
        CRect r;
        m_bin.GetWindowRect(&r);
        ShowControlContextMenu(&r, nullptr, FALSE);
      } else if (code == 0x203) {
        ShowEffectPages();
      }
      return TRUE;
    default: return TRUE;
  }
}

// Opens the property pages of the effect selected in the bin. hr starts as a failure, so no
// selection, an effect without pages or a failed GetPages call all return FALSE.
BOOL CConsoleMixbridgeBusBase::ShowEffectPages() {
  IMixbridgeEffects* chain = m_bin.GetTarget();
  if (!chain) return FALSE;
  HRESULT hr = E_FAIL;
  IUnknown* fx = nullptr;
  if (m_bin.GetSelectedIndex() >= 0 && SUCCEEDED(chain->GetEffect(m_bin.GetSelectedIndex(), &fx)) && fx) {
    ISpecifyPropertyPages* spp = nullptr;
    if (SUCCEEDED(fx->QueryInterface(IID_ISpecifyPropertyPages, (void**)&spp)) && spp) {
      CAUUID pages{0, nullptr};
      if (SUCCEEDED(spp->GetPages(&pages))) {
        static const OLECHAR kCaption[] = u"Effects";
        // The frame is modal, so the call returns only after the user closes it; the references to
        // the effect and the chain are held until then.
        hr = OleCreatePropertyFrame(m_hWnd, 10, 10, kCaption, 1, &fx, pages.cElems, pages.pElems, 0x800, 0, nullptr);
        // GetPages allocates the array and leaves it to the caller to free, whether or not the
        // frame could be opened.
        CoTaskMemFree(pages.pElems);
      }
      spp->Release();
    }
    fx->Release();
  }
  // GetTarget returned a reference that belongs to this method, so each path after the null check
  // has to reach this Release.
  chain->Release();
  return SUCCEEDED(hr);
}
