// What the Mixbridge strips share: making their controls the one way they
// are made (owner, id, tip, name, no remote binding), the fader column width,
// reading a driver object's meter levels, and what a control notification
// asks for.
#pragma once

#include <memory>

#include "CBaseConsoleControl.h"
#include "CBaseConsoleStrip.h"
#include "CFakeEdit.h"
#include "CMeterCtrl.h"
#include "Mixbridge.h"

namespace mbkit {

// 36 pixels on a screen at least 700 high, else 40.
int FaderColumnWidth();
// The control records its strip and id and writes no controller events.
void Bind(CBaseConsoleControl& c, CBaseConsoleStrip* s, int id);
// A value label reading "Val" until set.
BOOL MakeLabel(CBaseConsoleStrip* s, CFakeEdit& e, int id, const CRect& rc, DWORD style, LPCSTR tip);
// A zoom fader over lo..hi (scale, limits and remote range).
std::unique_ptr<CBaseConsoleZoomFader> MakeZoomFader(CBaseConsoleStrip* s, int id, float lo, float hi, float reset,
                                                     LPCSTR caption, const CRect& rc, DWORD style, LPCSTR tip);
// Marks "L" "C" "R" at -1, 0, +1; or the two ends' decibels with fmt.
void SetPanMarks(CBaseConsoleZoomFader& f);
void SetDbMarks(CBaseConsoleZoomFader& f, float minGain, float maxGain, const char* fmt);
BOOL MakeButton(CBaseConsoleStrip* s, CBaseConsoleView* v, CBaseConsoleButton& b, int id, LPCSTR caption,
                const CRect& rc, DWORD style, LPCSTR tip, int checkedFace);
// A control whose value could not be read: disabled, its label "N/A".
void Unread(CWnd* control, CFakeEdit* label);
// A volume fader: its scale from scaleMin to scaleMax, limits lo..hi (the
// console value range too), starting at start; Shift-click to reset.
BOOL MakeVolumeFader(CBaseConsoleStrip* s, CBaseConsoleFader& f, int id, const CRect& rc, DWORD style, float scaleMin,
                     float scaleMax, float lo, float hi, float start, float reset, LPCSTR tip);
// A bar meter of one or two bars with the kept range and step, hidden
// until placed.
std::unique_ptr<CMeterCtrl> MakeMeter(CBaseConsoleStrip* s, int id, const CRect& rc, BOOL stereo, int range, int step,
                                      COLORREF back, LPCSTR tip);
// GetMeterLevels of up to two channels as a pair of gains, the second
// kNoSecondBar unless two levels came; FALSE when the read failed. Only the
// driver is called: this runs on the scheduling thread.
constexpr float kNoSecondBar = -2.0f;
bool ReadLevels(IMixbridgeBus* obj, LONG channels, float* buffer, float* out);
// The pair on the meter in dB (a level of 0 is -96 dB; no second bar -1).
void ShowLevels(CMeterCtrl* meter, const float* gains);

// What a notification of a fader or zoom fader asks for.
enum EAction { kNone, kMove, kGrabMove, kRelease, kAppsOrMove, kControlMenu, kProgramSet };
EAction FaderAction(WORD code);
EAction ZoomFaderAction(WORD code);
inline bool CtrlHeld() { return GetKeyState(VK_CONTROL) < 0; }
inline bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace mbkit
