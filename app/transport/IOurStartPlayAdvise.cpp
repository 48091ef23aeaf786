/*
 * Shows the stages of a playback start in the cancel prompt. Each callback brings the prompt up,
 * writes its text and returns whether Escape was pressed. Count-in and chase remember the last
 * beat or frame, so a repeated value costs no new text. TransportStartPlay keeps the object only
 * for the SeqStartPlay call, and its destructor takes the prompt down.
 */
#include "IOurStartPlayAdvise.h"

#include <cstdio>

#include "CMainStatusBar.h"
#include "CAppShell.h"
#include "TransportRes.h"
#include "win32/Win32Profile.h"

IOurStartPlayAdvise::IOurStartPlayAdvise() {
  // Doubled percent signs survive this pass as single ones, so the result is itself a format
  // awaiting four numbers. The resource text must therefore bring no percent sign of its own.
  std::snprintf(m_szChaseFormat, sizeof m_szChaseFormat, "%s %%02u:%%02u:%%02u:%%02u.",
                AfxLoadResString(IDS_CHASING_TO).c_str());
  m_bForegroundForSmpte = GetPrivateProfileInt("WINTARV", "ForegroundForSMPTE", 1, "TARVELIN.INI") != 0;
}

IOurStartPlayAdvise::~IOurStartPlayAdvise() {
  if (IsEscapePromptActive()) EndEscapePrompt();
}

BOOL IOurStartPlayAdvise::OnCountIn(int nBeat) {
  BeginEscapePrompt();
  if (nBeat != m_nLastBeat) {
    char text[256];
    std::snprintf(text, sizeof text, "%s %d", AfxLoadResString(IDS_COUNT_IN).c_str(), nBeat + 1);
    SetEscapePromptText(text);
    m_nLastBeat = nBeat;
  }
  return CheckEscapePressed();
}

BOOL IOurStartPlayAdvise::OnWaitMidiSync() {
  BeginEscapePrompt();
  SetEscapePromptText(AfxLoadResString(IDS_WAIT_MIDI_SYNC).c_str());
  return CheckEscapePressed();
}

BOOL IOurStartPlayAdvise::OnWaitSmpte(int nFormat) {
  BeginEscapePrompt();
  UINT id = nFormat == 0 ? IDS_WAIT_SMPTE_24 : nFormat == 1 ? IDS_WAIT_SMPTE_25 : nFormat == 2 ? IDS_WAIT_SMPTE_30DROP
                                                                                                 : IDS_WAIT_SMPTE_30;
  SetEscapePromptText(AfxLoadResString(id).c_str());
  return CheckEscapePressed();
}

BOOL IOurStartPlayAdvise::OnSmptePosition(int h, int m, int s, int f) {
  if (f != m_nLastFrame) {
    // A last frame of -1 means no position has come yet, so the window is activated once per
    // start.
    if (m_nLastFrame == -1 && m_bForegroundForSmpte)
      if (CAppShell* app = CAppShell::Get()) app->Activate("");
    char text[256];
    std::snprintf(text, sizeof text, m_szChaseFormat, (unsigned)h, (unsigned)m, (unsigned)s, (unsigned)f);
    BeginEscapePrompt();
    SetEscapePromptText(text);
    m_nLastFrame = f;
  }
  return CheckEscapePressed();
}

BOOL IOurStartPlayAdvise::OnIdle() {
  BeginEscapePrompt();
  return CheckEscapePressed();
}
