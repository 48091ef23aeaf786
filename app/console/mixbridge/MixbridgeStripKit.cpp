/*
 * Builds the strips' controls, carries driver levels to the meters and turns notification codes
 * into actions. Faders and buttons are bound to their strip before their window is created;
 * registration, tips and ranges follow once the window exists. One id serves as both window id and
 * registration id. Meter data passes in two steps: ReadLevels fills a pair of gains without
 * touching a window, and ShowLevels later turns that pair into decibels.
 */
#include "MixbridgeStripKit.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "CBaseConsoleView.h"
#include "COffscreenDC.h"
#include "MixbridgeValues.h"

namespace mbkit {

int FaderColumnWidth() { return GetSystemMetrics(SM_CYSCREEN) >= 700 ? 36 : 40; }

void Bind(CBaseConsoleControl& c, CBaseConsoleStrip* s, int id) {
  c.m_pStrip = s;
  c.m_nId = id;
  c.m_nRecordTrack = -1;
  c.m_nRecordController = -1;
  c.m_nRecordSubIndex = -1;
}

BOOL MakeLabel(CBaseConsoleStrip* s, CFakeEdit& e, int id, const CRect& rc, DWORD style, LPCSTR tip) {
  if (!e.CreateEx(WS_EX_CLIENTEDGE, "Val", WS_CHILD | ES_CENTER | style, rc, s, (UINT)id)) return FALSE;
  s->RegisterControl(&e, (CBaseConsoleStrip::EStripControlIds)id);
  if (s->m_pFont) e.SetFont(s->m_pFont, FALSE);
  s->SetControlToolTip(&e, tip);
  return TRUE;
}

std::unique_ptr<CBaseConsoleZoomFader> MakeZoomFader(CBaseConsoleStrip* s, int id, float lo, float hi, float reset,
                                                     LPCSTR caption, const CRect& rc, DWORD style, LPCSTR tip) {
  auto f = std::unique_ptr<CBaseConsoleZoomFader>(new (std::nothrow) CBaseConsoleZoomFader(
      lo, hi, lo, hi, reset, reset, FALSE, TRUE, caption, "", FALSE, GetSysColor(COLOR_3DLIGHT),
      GetSysColor(COLOR_3DLIGHT), FALSE, FALSE, FALSE, FALSE, (hi - lo) / 100.0f, 0, FALSE, 0, TRUE));
  if (!f) return nullptr;
  Bind(*f, s, id);
  // A null result means only that the allocation failed. When the window cannot be created the
  // fader object is still returned, without registration, tip or name, so a caller has to look at
  // m_hWnd to know whether there is a window.
  if (!f->Create(WS_CHILD | style, rc, s, (UINT)id)) return f;
  s->RegisterControl(f.get(), (CBaseConsoleStrip::EStripControlIds)id);
  s->SetControlToolTip(f.get(), tip);
  f->SetName(tip);
  // The cast selects the SetRange of CBaseConsoleControl, which sets the console value range,
  // whatever the fader class declares under that name.
  static_cast<CBaseConsoleControl&>(*f).SetRange(lo, hi);
  f->SetDefaultValue(reset);
  return f;
}

// Either argument may be null or still lack its window; that half is then skipped.
void Unread(CWnd* control, CFakeEdit* label) {
  if (control && control->m_hWnd) control->EnableWindow(FALSE);
  if (label && label->m_hWnd) label->SetWindowText("N/A");
}

void SetPanMarks(CBaseConsoleZoomFader& f) {
  f.SetMarkingCount(3);
  f.SetMarking(0, "L", -1.0f, 0);
  f.SetMarking(1, "C", 0.0f, 0);
  f.SetMarking(2, "R", 1.0f, 0);
}

// The text is in decibels but the mark sits at a fader position, so the fader must run on the 0 to
// 120 scale. Gains 0 and 1 give marks for -96 dB at 0 and 0 dB at 104. fmt must hold exactly one
// floating-point conversion, and its result is cut at 31 characters.
void SetDbMarks(CBaseConsoleZoomFader& f, float minGain, float maxGain, const char* fmt) {
  char a[32], b[32];
  std::snprintf(a, sizeof a, fmt, (double)GainToDb(minGain));
  std::snprintf(b, sizeof b, fmt, (double)GainToDb(maxGain));
  f.SetMarkingCount(2);
  f.SetMarking(0, a, GainToFaderPos(minGain), 0);
  f.SetMarking(1, b, GainToFaderPos(maxGain), 0);
}

BOOL MakeButton(CBaseConsoleStrip* s, CBaseConsoleView* v, CBaseConsoleButton& b, int id, LPCSTR caption,
                const CRect& rc, DWORD style, LPCSTR tip, int checkedFace) {
  Bind(b, s, id);
  b.SetName(tip);
  if (!b.Create(caption, WS_CHILD | WS_BORDER | BS_AUTOCHECKBOX | style, rc, s, (UINT)id, 0)) return FALSE;
  s->RegisterControl(&b, (CBaseConsoleStrip::EStripControlIds)id);
  s->SetControlToolTip(&b, tip);
  if (s->m_pFont) b.SetFont(s->m_pFont, TRUE);
  b.SetRange(0, 1);
  // Face 0 is the unchecked picture and checkedFace the checked one. Without a view the button
  // simply gets no pictures.
  if (v) b.SetBackgroundImages(v->GetBackgroundImage(0, &b), v->GetBackgroundImage(checkedFace, &b));
  return TRUE;
}

BOOL MakeVolumeFader(CBaseConsoleStrip* s, CBaseConsoleFader& f, int id, const CRect& rc, DWORD style, float scaleMin,
                     float scaleMax, float lo, float hi, float start, float reset, LPCSTR tip) {
  Bind(f, s, id);
  if (!f.Create(nullptr, "", WS_CHILD | style, rc, s, (UINT)id)) return FALSE;
  s->RegisterControl(&f, (CBaseConsoleStrip::EStripControlIds)id);
  s->SetControlToolTip(&f, tip);
  f.Init(scaleMin, scaleMax, start, lo, hi);
  f.SetCapColour(GetSysColor(COLOR_BTNFACE));
  // std::clamp requires its bounds in order, so min and max allow for limits given high to low.
  // With limits 0 to 104, a reset of 110 becomes 104.
  f.SetDefault(std::clamp(reset, std::min(lo, hi), std::max(lo, hi)));
  static_cast<CBaseConsoleControl&>(f).SetRange(lo, hi);
  return TRUE;
}

std::unique_ptr<CMeterCtrl> MakeMeter(CBaseConsoleStrip* s, int id, const CRect& rc, BOOL stereo, int range, int step,
                                      COLORREF back, LPCSTR tip) {
  auto m = std::unique_ptr<CMeterCtrl>(new (std::nothrow) CMeterCtrl);
  if (!m) return nullptr;
  if (!m->Create(nullptr, "", WS_CHILD, rc, s, (UINT)id)) return nullptr;
  s->RegisterControl(m.get(), (CBaseConsoleStrip::EStripControlIds)id);
  s->SetControlToolTip(m.get(), tip);
  m->SetUserColour(back);
  m->SetStereo(stereo);
  m->SetRange(range);
  m->SetScaleStep(step);
  // range is a positive count of decibels below full scale: 60 makes the bar run from -60 to 0 dB.
  m->SetFloor(-(float)range);
  m->SetCeiling(0.0f);
  m->SetShowScale(TRUE);
  m->SetClipLamps(TRUE);
  m->ShowWindow(SW_SHOWNA);
  return m;
}

// buffer must have room for as many floats as channels says. On failure out is left untouched, so
// the caller must not show it.
bool ReadLevels(IMixbridgeBus* obj, LONG channels, float* buffer, float* out) {
  if (!obj || channels <= 0 || !buffer) return false;
  LONG got = 0;
  if (FAILED(obj->GetMeterLevels(channels, buffer, &got))) return false;
  // The driver may succeed and yet deliver fewer levels than asked. None at all counts as silence
  // on the left bar; one level for two channels leaves the second bar off.
  out[0] = got >= 1 ? buffer[0] : 0.0f;
  out[1] = channels == 2 && got == 2 ? buffer[1] : kNoSecondBar;
  return true;
}

void ShowLevels(CMeterCtrl* meter, const float* gains) {
  if (!meter || !meter->m_hWnd) return;
  // The marker is tested before the conversion because it is negative and has no logarithm. It is
  // copied unchanged from ReadLevels, so the exact float comparison holds.
  meter->SetLevels(GainToDb(gains[0]), gains[1] == kNoSecondBar ? -1.0f : GainToDb(gains[1]));
}

EAction FaderAction(WORD code) {
  switch (code) {
    case 0x100: return kAppsOrMove;
    case 0x101:
    case 0x202: return kRelease;
    case 0x201: return kGrabMove;
    case 0x200:
    case 0x203: return kMove;
    case 0x204: return kControlMenu;
    case 0x8000: return kProgramSet;
    default: return kNone;
  }
}

// The two kinds of fader number their notifications differently: 0x8000 is a release here but
// kProgramSet in FaderAction, while 0x8001 is kProgramSet here and nothing there. A handler must
// therefore call the function that matches its control.
EAction ZoomFaderAction(WORD code) {
  switch (code) {
    case 0x100: return kAppsOrMove;
    case 0x101:
    case 0x8000: return kRelease;
    case 0x8002: return kGrabMove;
    case 0x203:
    case 0x8005: return kMove;
    case 0x204: return kControlMenu;
    case 0x8001: return kProgramSet;
    default: return kNone;
  }
}

}  // namespace mbkit
