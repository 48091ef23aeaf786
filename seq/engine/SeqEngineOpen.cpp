/*
 * Opens and closes the whole engine and keeps what belongs to the open state in g_open. SeqOpen
 * loads the timing core, opens it with two events and a callback, then sets up audio, the
 * transport, MIDI devices and ports, and names, and raises the open flags last. SeqClose lowers
 * the flags first, takes the parts down and unloads the core's library after the core is closed.
 * In between, the core calls seq16CallbackProc to learn where a synchronized start falls.
 */
#include "SeqEngineOpen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CAudMidiOutPorts.h"
#include "CSeqAudInputs.h"
#include "CSeqAudTransport.h"
#include "CSeqSongAudioIO.h"
#include "AudLibrary.h"
#include "CInstrument.h"
#include "CMidiInDev.h"
#include "CMidiOutDev.h"
#include "CNameList.h"
#include "CRealNameList.h"
#include "CSeqSongEngine.h"
#include "CSeq.h"
#include "CTempoMap.h"
#include "ISeqCore.h"
#include "SeqAudioLink.h"
#include "SeqDelayedCommands.h"
#include "SeqEngine.h"
#include "SeqInput.h"
#include "SeqPlugInHost.h"
#include "SeqPorts.h"
#include "SeqRecord.h"
#include "SeqSysxInput.h"
#include "SeqThreads.h"
#include "mme/MmDevices.h"
#include "mme/MmMci.h"
#include "win32/Win32Module.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Realtime.h"
#include "win32/Win32Settings.h"
#include "win32/Win32Sync.h"

namespace {

// The timing core's library in the program's own library folder.
const char kCoreLibrary[] = "Tempocore";

// The core's library, object and open flag are kept apart because a failed SeqOpen can leave some
// of them set; the next try then reuses them. The audio instrument and its name list are owned
// here and deleted by SeqClose.
struct SeqOpenState {
  BOOL bOpen = FALSE;
  BOOL bNoPlayThread = FALSE;
  std::string settingsPath;
  HMODULE hCoreLib = nullptr;
  ISeqCore* pCore = nullptr;
  BOOL bCoreOpen = FALSE;
  HANDLE hPlayEvent = nullptr;   // made once; lives as long as the process
  HANDLE hInputEvent = nullptr;
  CInstrument* pAudioInstrument = nullptr;
  CRealNameList* pAudioControllerNames = nullptr;
  std::string report;   // SeqGetOpenReport
};
SeqOpenState g_open;

// The library name that the "Core" option gives, or the default. FALSE for
// a value that is not a plain library name: the core is only ever loaded
// from the program's own library folder.
BOOL ChooseCoreLibrary(std::string& name) {
  char buf[260];
  SeqGetOptionString("Core", "", buf, sizeof buf);
  if (!buf[0]) {
    name = kCoreLibrary;
    return TRUE;
  }
  if (!FmIsBareFileName(buf) || std::strcmp(buf, ".") == 0 || std::strcmp(buf, "..") == 0) return FALSE;
  name = buf;
  return TRUE;
}

}  // namespace

int SeqMapAudioStatus(AudStatus s) {
  switch (s) {
    case AUD_OK:
    // Missing audio hardware is no error: the engine opens and plays MIDI without it.
    case AUD_NO_HARDWARE:
      return SEQOPEN_OK;
    case AUD_DRIVER_NOT_FOUND:
      return SEQOPEN_NO_AUDIO_LIBRARY;
    case AUD_DRIVER_BAD:
      return SEQOPEN_BAD_AUDIO_LIBRARY;
    case AUD_NO_MEMORY:
      return SEQOPEN_AUDIO_NO_MEMORY;
    case AUD_FAILED:
      return SEQOPEN_AUDIO_HARDWARE;
    default:
      return SEQOPEN_FAILED;
  }
}

namespace {

// Closing steps 3 to 6 (each does nothing for a part not set up).
void ClosePortsAndTransport() {
  SeqCloseSysx();
  SeqCloseMidiInPorts();
  SeqCloseMidiOutPorts();
  SeqTransportClose();
  // Last, so that whatever was queued up to now goes too. In SeqClose this also gives back the
  // plug-ins' buffer references before the plug-in host is removed.
  SeqDiscardCommands();
}

std::string DriverBaseName(LPCSTR path) {
  std::string s = path ? path : "";
  size_t slash = s.find_last_of("/\\");
  if (slash != std::string::npos) s = s.substr(slash + 1);
  size_t dot = s.find_last_of('.');
  // A leading dot is kept as part of the name: "C:\x\aud.v2.dll" gives "aud.v2", but ".dll" stays
  // ".dll".
  if (dot != std::string::npos && dot > 0) s = s.substr(0, dot);
  return s;
}

}  // namespace

LPCSTR SeqOpenResultText(int nResult) {
  switch (nResult) {
    case SEQOPEN_OK: return "";
    case SEQOPEN_ALREADY_OPEN: return "Sequencer engine is already open.";
    case SEQOPEN_NO_AUDIO_LIBRARY: return "Audio extension DLL cannot be found.";
    case SEQOPEN_BAD_AUDIO_LIBRARY: return "Bad audio extension DLL.";
    case SEQOPEN_AUDIO_NO_MEMORY: return "Audio engine is out of memory.";
    case SEQOPEN_AUDIO_HARDWARE: return "Audio hardware failed to initalize.";
    default: return "Unknown error in sequencer DLL.";
  }
}

BOOL SeqIsOpen() { return g_open.bOpen; }
LPCSTR SeqGetOpenReport() { return g_open.report.c_str(); }
// Null until the core's Open has succeeded, even though pCore is set earlier, so callers never
// reach a core that is loaded but not open.
ISeqCore* SeqGetCore() { return g_open.bCoreOpen ? g_open.pCore : nullptr; }
BOOL SeqHasNoPlayThread() { return g_open.bNoPlayThread; }
HANDLE SeqGetPlayEvent() { return g_open.hPlayEvent; }
HANDLE SeqGetInputEvent() { return g_open.hInputEvent; }

LPCSTR SeqGetSettingsPath() {
  // Worked out here when asked for before the first SeqOpen. The returned pointer is into g_open,
  // and SeqOpen assigns that string again.
  if (g_open.settingsPath.empty()) g_open.settingsPath = FmProfilePath(SeqGetIniFile());
  return g_open.settingsPath.c_str();
}

WORD SeqGetMidiActivity(DWORD dwWindowMs) {
  ISeqCore* core = SeqGetCore();
  return core ? (WORD)(core->GetMidiActivity(dwWindowMs) & 0xFFFF) : 0;
}

CInstrument* SeqGetAudioInstrument() { return g_open.pAudioInstrument; }

// Needs the audio already open, since the controller names and the number of outputs come from it.
// Without controllers no name list is made, and the instrument is still assigned to the outputs.
BOOL SeqCreateAudioInstrument(LPCSTR pszDriverPath) {
  std::string name = DriverBaseName(pszDriverPath);
  g_open.pAudioInstrument = new CInstrument(name.c_str());
  int n = SeqAudioGetControllerCount();
  if (n > 0) {
    g_open.pAudioControllerNames = new CRealNameList(128, name.c_str(), nullptr);
    for (int i = 0; i < n; i++) {
      int number = 0;
      char text[257];
      text[0] = 0;
      if (!SeqAudioGetControllerInfo(i, &number, text, 256)) continue;
      // The buffer has one byte more than the size passed, so the text is ended even when all 256
      // are filled.
      text[256] = 0;
      g_open.pAudioControllerNames->SetName(number, text);
    }
    g_open.pAudioInstrument->SetControllerNames(g_open.pAudioControllerNames);
  }
  SeqAssignAudioInstrument(g_open.pAudioInstrument, SeqGetAudioOutputCount());
  return TRUE;
}

// Stops at the first failure in the core or the transport, but an audio failure does not stop it.
// A later call after a failed one skips loading the library or opening the core if that was
// already done.
int SeqOpen(LPCSTR pszDriverPath, int nMaxAudioTracks, BOOL bNoPlayThread) {
  if (g_open.bOpen) return SEQOPEN_ALREADY_OPEN;
  g_open.report.clear();
  g_open.bNoPlayThread = bNoPlayThread ? TRUE : FALSE;
  g_open.settingsPath = FmProfilePath(SeqGetIniFile());

  std::string coreName;
  if (!ChooseCoreLibrary(coreName)) return SEQOPEN_FAILED;
  if (!g_open.hCoreLib) {
    g_open.hCoreLib = LoadLibrary(coreName.c_str());
    if (!g_open.hCoreLib) return SEQOPEN_FAILED;
  }
  SEQCOREGETOBJECT getObject = reinterpret_cast<SEQCOREGETOBJECT>(GetProcAddress(g_open.hCoreLib, SEQCORE_EXPORT_NAME));
  g_open.pCore = getObject ? getObject() : nullptr;
  if (!g_open.pCore) {
    // A library that gives no core object is unloaded, so the next try loads it afresh and may use
    // another name.
    FreeLibrary(g_open.hCoreLib);
    g_open.hCoreLib = nullptr;
    return SEQOPEN_FAILED;
  }

  // Auto-reset events, not signaled at first: one signal wakes one waiting thread. SeqClose leaves
  // them, so a second open passes the same handles to the core.
  if (!g_open.hPlayEvent) g_open.hPlayEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!g_open.hInputEvent) g_open.hInputEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!g_open.hPlayEvent || !g_open.hInputEvent) return SEQOPEN_FAILED;

  if (!g_open.bCoreOpen) {
    if (!g_open.pCore->Open(seq16CallbackProc, g_open.hPlayEvent, g_open.hInputEvent)) return SEQOPEN_FAILED;
    g_open.bCoreOpen = TRUE;
  }
  // The core plays from the multimedia timer's thread: without real-time
  // priority it still plays, but the user should know why timing suffers.
  if (!FmTimerRealtime()) g_open.report += std::string(FmRealtimeText()) + "\n";

  g_SeqEngine.nMaxAudioTracks = nMaxAudioTracks;
  // Songs keep their audio whatever the audio open gives.
  CSeqSongAudioIO::Install();
  // The limit is switched on only for a count below 0x7FFFFFFF, the value that stands for no
  // limit.
  AudStatus audio = SeqAudioOpen(CAudMidiOutPorts::Get(), pszDriverPath, nMaxAudioTracks < 0x7FFFFFFF, nMaxAudioTracks);
  if (audio == AUD_OK || audio == AUD_NO_HARDWARE) {
    CAudCoreAdvise* advise = nullptr;
    if (SeqAudioGetCoreAdvise(&advise)) g_open.pCore->SetAudioCoreAdvise(advise);
    // The transport follows the audio library this process links (not a
    // stand-in a test opened by another name).
    if (AudGetFileSys()) {
      CSeqAudTransport::Install();
      CSeqAudInputs::Install();
    }
  }

  SeqInstallInputProcessing();
  SeqInstallPlugInHost();
  SeqInstallRecorder();
  if (!SeqTransportInit()) {
    ClosePortsAndTransport();
    return SEQOPEN_FAILED;
  }

  // The order matters from here: device lists, then devices, then their ports, then
  // system-exclusive handling on top of them.
  SeqCreateMidiOutDeviceList();
  SeqCreateMidiInDeviceList();
  SeqCreateMidiOutDevices();
  SeqCreateMidiInDevices();

  SeqOpenMidiInPorts();
  SeqOpenMidiOutPorts();
  SeqInitSysx();

  SeqCreateDefaultNameLists();
  SeqCreateAudioInstrument(pszDriverPath);

  SeqBufferControl* block = g_open.pCore->GetOutputBuffers();
  // Points into the core's own output block, so it is good only while the core is open; SeqClose
  // clears it before closing the core.
  g_SeqEngine.pCorePlayPosition = block ? &block->lSongTime : nullptr;
  g_open.bOpen = TRUE;
  g_SeqEngine.bOpen = TRUE;
  CSeqSongEngine::Install();
  // The engine is open by now whatever the audio gave, so a result such as SEQOPEN_AUDIO_HARDWARE
  // still calls for SeqClose, and another SeqOpen would return SEQOPEN_ALREADY_OPEN.
  return SeqMapAudioStatus(audio);
}

void SeqClose() {
  g_open.bOpen = FALSE;
  g_SeqEngine.bOpen = FALSE;
  SeqAudioClose();
  // Songs destroyed while the engine is closed tell it nothing: the last
  // recording's clips are let go of now.
  SeqForgetRecordedClips();
  FmMciCloseAll();
  ClosePortsAndTransport();
  SeqRemovePlugInHost();
  SeqDeleteMidiOutDevices();
  SeqDeleteMidiInDevices();
  if (g_open.pAudioInstrument) {
    delete g_open.pAudioInstrument;
    g_open.pAudioInstrument = nullptr;
  }
  // Deleted after the instrument that was given this list.
  if (g_open.pAudioControllerNames) {
    delete g_open.pAudioControllerNames;
    g_open.pAudioControllerNames = nullptr;
  }
  SeqDestroyInstruments();
  SeqDestroyNameLists();
  g_SeqEngine.pCorePlayPosition = nullptr;
  g_SeqEngine.nAudioOutputs = 0;
  // The core closes after the ports and devices are gone, and its library is freed last because
  // the core's code lives in it.
  if (g_open.pCore && g_open.bCoreOpen) g_open.pCore->Close();
  g_open.bCoreOpen = FALSE;
  g_open.pCore = nullptr;
  if (g_open.hCoreLib) FreeLibrary(g_open.hCoreLib);
  g_open.hCoreLib = nullptr;
  CSeqSongEngine::Uninstall();
  CSeqSongAudioIO::Uninstall();
  CSeqAudTransport::Uninstall();
  CSeqAudInputs::Uninstall();
}

// On entry p1 holds a position in frames; on return p2 holds the start tick and p1 the frame of
// that tick. Other messages and null pointers leave both alone, and without a play song or tempo
// map both become 0.
DWORD seq16CallbackProc(UINT uMsg, LONG* p1, LONG* p2) {
  if (uMsg != SEQCB_SYNCSTART || !p1 || !p2) return 0;
  CSeq* song = SeqGetPlaySong();
  CTempoMap* map = song ? song->GetTempoMap() : nullptr;
  if (!map) {
    *p1 = 0;
    *p2 = 0;
    return 0;
  }
  LONG ticks = map->FramesToTicks(*p1, 2);
  LONG sixteenth = song->m_nTimebase / 4;
  // Rounds up to the next sixteenth. With a timebase of 480 a sixteenth is 120 ticks, so 250
  // becomes 369 / 120 = 3, then 360, while 240 stays 240. The test avoids dividing by zero for a
  // timebase below 4.
  if (sixteenth > 0) ticks = (ticks + sixteenth - 1) / sixteenth * sixteenth;
  *p2 = ticks;
  *p1 = map->TicksToFrames(ticks);
  return 0;
}
