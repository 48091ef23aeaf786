/*
 * Passes the host's channel requests to whichever driver interface can serve them, and gives a
 * neutral answer when that interface is absent. The interfaces are looked up again at each use and
 * not kept here, so a driver that comes or goes takes effect at the next call. Driver results pass
 * through AudFail before they are reduced to a BOOL. Controllers take a longer path: play document
 * first, then its mix automation, then the driver if the mix had no such control. The state held
 * here is the three name buffers and the monitor counters. The C functions at the end forward to
 * the same methods, or straight to a track.
 */
#include "CAudChannels.h"

#include <atomic>
#include <cstring>

#include "AudGainLaws.h"
#include "AudLibrary.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CAudTransport.h"
#include "IFxFactory.h"
#include "IWaveDevOptional.h"

namespace {

constexpr int kTextSize = 256;
// One buffer for each kind, so fetching an input's name leaves an output's name still held by a
// caller intact. Two names of the same kind must be copied between calls.
char g_szOutput[kTextSize], g_szInput[kTextSize], g_szMainBus[kTextSize];

// The member pointer selects which driver query runs, so the three kinds share this code. The
// result is never null.
LPCSTR Describe(char* buf, HRESULT (IWaveDev::*pfn)(int, LPSTR, int), int nIndex) {
  // Cleared first because the driver's result is not looked at: a call that writes nothing leaves
  // an empty name, not the previous channel's.
  buf[0] = 0;
  if (IWaveDev* dev = AudGetWaveDev()) {
    (dev->*pfn)(nIndex, buf, kTextSize);
    // Ends the text even if the driver filled all 256 bytes.
    buf[kTextSize - 1] = 0;
  }
  return buf;
}

// Sets one parameter of a control found by the mix automation (the found
// filter is released again).
BOOL SetFound(IMixAutomation* pMix, BOOL (IMixAutomation::*pfnFind)(int, IFilterAutomation**, DWORD*), int nIndex,
              DWORD dwParamOffset, float fValue) {
  IFilterAutomation* f = nullptr;
  DWORD dwParam = 0;
  if (!(pMix->*pfnFind)(nIndex, &f, &dwParam) || !f) return FALSE;
  // The find call gives the control's first parameter, and the offset selects its neighbour: for
  // an aux return, 0 is the volume and 1 the pan.
  f->SetParam(dwParam + dwParamOffset, fValue);
  f->Release();
  return TRUE;
}

}  // namespace

int CAudChannels::GetOutputCount() {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? dev->GetOutputCount() : 0;
}

int CAudChannels::GetInputCount() {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? dev->GetInputCount() : 0;
}

int CAudChannels::GetMainBusCount() {
  IWaveDev* dev = AudGetWaveDev();
  return dev ? dev->GetMainBusCount() : 0;
}

LPCSTR CAudChannels::GetOutputDescription(int nIndex) {
  return Describe(g_szOutput, &IWaveDev::GetOutputDescription, nIndex);
}

LPCSTR CAudChannels::GetInputDescription(int nIndex) {
  return Describe(g_szInput, &IWaveDev::GetInputDescription, nIndex);
}

LPCSTR CAudChannels::GetMainBusDescription(int nIndex) {
  return Describe(g_szMainBus, &IWaveDev::GetMainBusDescription, nIndex);
}

// nChannel has two uses: it selects the aux or bus control in the mix, and it is the MIDI channel
// in the message sent to the driver.
void CAudChannels::OnController(int nPort, int nChannel, int nController, int nValue) {
  CAudDocument* doc = CAudTransport::m_pPlayDoc;
  // Stored before any routing, so the document has the value whether the mix or the driver takes
  // it, and as it came, without the 7-bit masks applied below.
  if (doc) doc->SetCurrentCtrlValue(nChannel, nController, nValue);
  if (IMixAutomation* mix = doc ? doc->GetMixAutomation() : nullptr) {
    BOOL found = FALSE;
    switch (nController) {
      case 92:
        found = SetFound(mix, &IMixAutomation::FindAuxReturn, nChannel, 0, AudMidiVolToGain(nValue));
        break;
      case 93:
        // Pan is scaled linearly to 0..1: 0 gives 0.0, 64 about 0.504 and 127 gives 1.0.
        found = SetFound(mix, &IMixAutomation::FindAuxReturn, nChannel, 1, (float)nValue / 127.0f);
        break;
      case 95:
        found = SetFound(mix, &IMixAutomation::FindAuxMaster, nChannel, 0, AudMidiVolToGain(nValue));
        break;
      case 96:
        found = SetFound(mix, &IMixAutomation::FindAuxMaster, nChannel, 1, (float)nValue / 127.0f);
        break;
      default:
        // Each controller covers 8 controls with two channels to a control, the odd channel taking
        // the second parameter. Controller 41 on channel 3 gives control 3 / 2 + 1 * 8 = 9,
        // parameter offset 1.
        if (nController >= 40 && nController <= 55)
          found = SetFound(mix, &IMixAutomation::FindMainControl, nChannel / 2 + (nController - 40) * 8,
                           (DWORD)(nChannel % 2), AudMidiVelToGain(nValue));
        break;
    }
    // A control the mix lacks leaves found FALSE, and the controller goes on to the driver, as it
    // does when there is no play document.
    if (found) return;
  }
  if (IMidiController* mc = AudGetMidiController()) {
    // A short MIDI message with the status in the low byte: channel 2, controller 7, value 100
    // gives 0x6407B2. The masks keep an oversized value out of the neighbouring bytes.
    DWORD msg = (DWORD)(0xB0 | (nChannel & 0x0F)) | (DWORD)(nController & 0x7F) << 8 | (DWORD)(nValue & 0x7F) << 16;
    mc->SendController(nPort, 0, msg);
  }
}

void CAudChannels::ResetControllers() {
  // Reaches the driver's controllers only; values kept by the play document and the mix are not
  // touched here.
  if (IMidiController* mc = AudGetMidiController()) mc->ResetControllers();
}

int CAudChannels::GetControllerCount() {
  IMidiController* mc = AudGetMidiController();
  return mc ? mc->GetControllerCount() : 0;
}

BOOL CAudChannels::GetControllerInfo(int nIndex, int* pnController, LPSTR pszName, int cbName) {
  IMidiController* mc = AudGetMidiController();
  return mc && SUCCEEDED(mc->GetControllerInfo(nIndex, pnController, pszName, cbName));
}

BOOL CAudChannels::ArmRecord(int nInput, BOOL bArm, DWORD dwValue) {
  IWaveDev* dev = AudGetWaveDev();
  return dev && SUCCEEDED(AudFail(dev->ArmRecord(nInput, bArm, dwValue)));
}

BOOL CAudChannels::IsRecordArmed(int nInput) {
  IWaveDev* dev = AudGetWaveDev();
  return dev && dev->IsRecordArmed(nInput);
}

BOOL CAudChannels::GetRecordEvents(int nInput, CAudTrack* pTrack) {
  IWaveDev* dev = AudGetWaveDev();
  // Unlike arming, this succeeds without a driver, and the track is left as it was.
  return dev ? SUCCEEDED(AudFail(dev->GetRecordEvents(nInput, pTrack))) : TRUE;
}

int CAudChannels::GetOutputMeterCount() {
  IVUMeter* vu = AudGetVUMeter();
  return vu ? vu->GetOutputMeterCount() : 0;
}

BOOL CAudChannels::IsMonoOutput() {
  IWaveDev* dev = AudGetWaveDev();
  IVUMeter* vu = AudGetVUMeter();
  // For example, 8 outputs with 8 meters are mono, while 8 outputs with 16 meters are not.
  return dev && vu && vu->GetOutputMeterCount() == dev->GetOutputCount();
}

int CAudChannels::GetInputMeterCount() {
  IVUMeter* vu = AudGetVUMeter();
  return vu ? vu->GetInputMeterCount() : 0;
}

BOOL CAudChannels::GetOutputMeters(float* pLevels) {
  IVUMeter* vu = AudGetVUMeter();
  return vu && SUCCEEDED(AudFail(vu->GetOutputMeters(pLevels)));
}

BOOL CAudChannels::GetInputMeters(float* pLevels) {
  IVUMeter* vu = AudGetVUMeter();
  return vu && SUCCEEDED(AudFail(vu->GetInputMeters(pLevels)));
}

namespace {
// Atomic because the getters read them without the transport lock under which they are written.
std::atomic<int> g_nMonitorOn{0}, g_nMonitorOff{0};
std::atomic<bool> g_bMonitorOn{false};
}  // namespace

BOOL CAudChannels::EnableInputMonitor(BOOL bOn) {
  IVUMeter* vu = AudGetVUMeter();
  if (!vu) return FALSE;
  // Held until return, so the driver's switch and the bookkeeping after it form one step for
  // others taking this lock.
  CAudTransport::CLockHold hold;
  // A refused switch leaves the counters and the last state unchanged.
  if (FAILED(AudFail(vu->EnableInputMonitor(bOn)))) return FALSE;
  (bOn ? g_nMonitorOn : g_nMonitorOff).fetch_add(1);
  g_bMonitorOn.store(bOn != FALSE);
  return TRUE;
}

void CAudChannels::GetInputMonitorSwitches(int* pOn, int* pOff) {
  // Either pointer may be null. The counts are loaded separately, so a switch in between can show
  // in one only.
  if (pOn) *pOn = g_nMonitorOn.load();
  if (pOff) *pOff = g_nMonitorOff.load();
}

BOOL CAudChannels::IsInputMonitorOn() { return g_bMonitorOn.load(); }

BOOL CAudChannels::IsMixdownSupported() { return AudGetMixdown() != nullptr; }

BOOL CAudChannels::EnableMixdown(int nBus, BOOL bOn) {
  IMixdown* mx = AudGetMixdown();
  return mx && SUCCEEDED(AudFail(mx->EnableMixdown(nBus, bOn)));
}

BOOL CAudChannels::GetMixdownEvents(int nBus, CAudEvent** ppLeft, CAudEvent** ppRight) {
  IMixdown* mx = AudGetMixdown();
  return mx && SUCCEEDED(AudFail(mx->GetMixdownEvents(nBus, ppLeft, ppRight)));
}

BOOL CAudChannels::IsOfflineMixdownSupported() { return AudGetOfflineMixdown() != nullptr; }

BOOL CAudChannels::EnableOfflineMixdown(int nBus, BOOL bOn) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  return mx && SUCCEEDED(AudFail(mx->EnableOfflineMixdown(nBus, bOn)));
}

BOOL CAudChannels::SetOfflineMixdownFormat(const WAVEFORMATEX* pFormat, BOOL bFilePerChannel) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  return mx && SUCCEEDED(AudFail(mx->SetOfflineMixdownFormat(pFormat, bFilePerChannel)));
}

BOOL CAudChannels::DoOfflineMixdown() {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  // Compared with S_OK itself, so that another success code, such as S_FALSE, does not pass for a
  // finished mixdown.
  return mx && AudFail(mx->DoOfflineMixdown()) == S_OK;
}

BOOL CAudChannels::AbortOfflineMixdown() {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  return mx && SUCCEEDED(AudFail(mx->AbortOfflineMixdown()));
}

BOOL CAudChannels::SetOfflineMixdownFiles(int nBus, LPCSTR pszFirst, LPCSTR pszSecond) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  return mx && SUCCEEDED(AudFail(mx->SetOfflineMixdownFiles(nBus, pszFirst, pszSecond)));
}

BOOL CAudChannels::GetOfflineMixdownFiles(int nBus, LPSTR* ppszFirst, LPSTR* ppszSecond) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  return mx && SUCCEEDED(AudFail(mx->GetOfflineMixdownFiles(nBus, ppszFirst, ppszSecond)));
}

BOOL CAudChannels::GetOfflineMixdownEvents(int nBus, CAudEvent** ppLeft, CAudEvent** ppRight) {
  IOfflineMixdown* mx = AudGetOfflineMixdown();
  return mx && SUCCEEDED(AudFail(mx->GetOfflineMixdownEvents(nBus, ppLeft, ppRight)));
}

// The entry points the MIDI engine looks up by name.
extern "C" {
// C linkage keeps the plain name and default visibility exports it, so renaming one of these
// functions breaks the lookup without a compile error.
__attribute__((visibility("default"))) int AudChannelsGetOutputCount() { return CAudChannels::GetOutputCount(); }
__attribute__((visibility("default"))) BOOL AudChannelsGetOutputDescription(int nOutput, LPSTR pszBuf, int cbBuf) {
  if (!pszBuf || cbBuf <= 0) return FALSE;
  LPCSTR s = CAudChannels::GetOutputDescription(nOutput);
  // strncpy adds no terminator when the name fills the space, hence the next line. With cbBuf 8, a
  // 10-character name is cut to 7 characters and the zero.
  std::strncpy(pszBuf, s, (size_t)cbBuf - 1);
  pszBuf[cbBuf - 1] = 0;
  return TRUE;
}
__attribute__((visibility("default"))) int AudChannelsGetControllerCount() { return CAudChannels::GetControllerCount(); }
__attribute__((visibility("default"))) BOOL AudChannelsGetControllerInfo(int nIndex, int* pnController, LPSTR pszBuf,
                                                                         int cbBuf) {
  return CAudChannels::GetControllerInfo(nIndex, pnController, pszBuf, cbBuf);
}
__attribute__((visibility("default"))) void AudChannelsOnController(int nOutput, int nChannel, int nController,
                                                                    int nValue) {
  CAudChannels::OnController(nOutput, nChannel, nController, nValue);
}
__attribute__((visibility("default"))) void AudChannelsResetControllers() { CAudChannels::ResetControllers(); }
__attribute__((visibility("default"))) void AudTrackOnController(CAudTrack* pTrack, int nChannel, int nController,
                                                                 int nValue) {
  if (pTrack) pTrack->OnController(nChannel, nController, nValue);
}
}
