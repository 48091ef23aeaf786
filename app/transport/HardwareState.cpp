#include "HardwareState.h"

#include "AudLibrary.h"
#include "CDocCommandHooks.h"
#include "IAudAdvise.h"
#include "CSeq.h"
#include "CAppShell.h"
#include "CTarvelinDoc.h"
#include "CWaitCursor.h"
#include "CWnd.h"
#include "SeqTransport.h"
#include "TransportRes.h"

namespace {
constexpr UINT_PTR kWatchTimer = 1, kSendTimer = 2;
CTarvelinDoc* g_pSent = nullptr;
CTarvelinDoc* g_pWaiting = nullptr;
UINT g_nTimerMs = 0;
int g_nSends = 0;

bool Playing() {
  CAppShell* app = CAppShell::Get();
  return app && app->m_bPlaying;
}

// A console that monitors audio input holds the audio devices: no song's
// state is sent over it.
bool Monitoring() {
  const auto& find = CDocCommandHooks::Get().findMonitoringConsole;
  IMonitoringConsole* console = find ? find() : nullptr;
  return console && console->IsMonitoring();
}
}  // namespace

void StartHardwareStateTimer(UINT nMs) {
  g_nTimerMs = nMs;
  if (CMDIFrameWnd* f = GetMainFrameWnd()) f->SetTimer(kSendTimer, nMs);
}

void StopHardwareStateTimer() {
  g_nTimerMs = 0;
  if (CMDIFrameWnd* f = GetMainFrameWnd()) f->KillTimer(kSendTimer);
}

int GetHardwareStateSendCount() { return g_nSends; }
CTarvelinDoc* GetHardwareStateWaitingDocument() { return g_pWaiting; }
UINT GetHardwareStateTimerPeriod() { return g_nTimerMs; }

void SendHardwareState(CTarvelinDoc* pDoc) {
  if (Playing()) return;
  StopHardwareStateTimer();
  g_pWaiting = nullptr;
  if (!pDoc || pDoc == g_pSent) return;
  g_pSent = pDoc;
  ++g_nSends;
  CWaitCursor wait;
  SetStatusText(AfxLoadResString(IDS_UPDATING_HARDWARE).c_str(), (LPCSTR)pDoc->GetTitleString());
  CSeq* pSeq = pDoc->GetSeq();
  SeqSetPlaySong(pSeq);
  // The MIDI echo plays through the document's current track.
  const int current = pDoc->GetCurrentTrack();
  if (pSeq->GetTrack(current)) pDoc->SetEchoTrack(current);
  // The song's system-exclusive banks marked for sending (asking first when
  // the user wants that), and the patch cache of the ports that cache
  // patches; then the song's SoundFont banks.
  if (const auto& send = CDocCommandHooks::Get().autoSendSysxBanks) send(pDoc);
  else pSeq->SendMarkedSysxBanks();
  pSeq->UpdatePatchCache();
  if (const auto& load = CDocCommandHooks::Get().sendSoundFonts) load(pDoc);
  // The audio driver hears where the project it now serves lives.
  if (IAudProjectAdvise* advise = AudGetProjectAdvise()) advise->OnProjectPath(pDoc->GetPathName());
  SetStatusText("");
}

void OnHardwareStateTimer(UINT_PTR nId) {
  if (nId == kWatchTimer) {
    if (Playing() || Monitoring()) return;
    auto* active = dynamic_cast<CTarvelinDoc*>(GetActiveDocument());
    if (!active) return;
    if (active == g_pSent) {
      StopHardwareStateTimer();
      g_pWaiting = nullptr;
    } else if (active != g_pWaiting) {
      StartHardwareStateTimer(3000);
      g_pWaiting = active;
    }
    return;
  }
  if (nId != kSendTimer) return;
  if (Playing() || Monitoring()) {
    StopHardwareStateTimer();
    g_pWaiting = nullptr;
    return;
  }
  CMDIFrameWnd* f = GetMainFrameWnd();
  bool enabled = f && f->IsWindowEnabled();
  if (enabled && !CWnd::GetCapture() && GetKeyState(VK_CONTROL) >= 0) SendHardwareState(g_pWaiting);
  else StartHardwareStateTimer(1000);
}

void ForgetHardwareStateDocument(CTarvelinDoc* pDoc) {
  if (const auto& forget = CDocCommandHooks::Get().forgetSoundFontSong) forget(pDoc);
  if (pDoc == g_pSent) g_pSent = nullptr;
  if (pDoc == g_pWaiting) {
    StopHardwareStateTimer();
    g_pWaiting = nullptr;
  }
}
