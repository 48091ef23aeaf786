/*
 * Loads the audio engine library at the first open, looks up its entry points by name and forwards
 * the engine's calls to them. One record holds the module handle, the pointers and whether AudOpen
 * has been called; the query and controller wrappers test that flag and their own pointer before
 * calling. Closing resets the whole record, which returns them to their answers without audio.
 * Nothing locks the record, so an open or close must not overlap a call through it.
 */
#include "SeqAudioLink.h"

#include <string>

#include "win32/Win32Module.h"

namespace {

struct AudioLink {
  HMODULE hLib = nullptr;
  // Set only after AudOpen returns, so wrappers that test it still answer as without audio during
  // the first AudOpen.
  bool bOpened = false;
  AUDOPENPROC pfnOpen = nullptr;
  AUDCLOSEPROC pfnClose = nullptr;
  AUDGETCOREADVISEPROC pfnGetCoreAdvise = nullptr;
  AUDSETMIDIOUTPORTSPROC pfnSetMidiOutPorts = nullptr;
  AUDGETCOUNTPROC pfnGetOutputCount = nullptr;
  AUDGETOUTPUTDESCPROC pfnGetOutputDescription = nullptr;
  AUDGETCOUNTPROC pfnGetControllerCount = nullptr;
  AUDGETCONTROLLERINFOPROC pfnGetControllerInfo = nullptr;
  AUDONCONTROLLERPROC pfnOnController = nullptr;
  AUDVOIDPROC pfnResetControllers = nullptr;
  AUDTRACKONCONTROLLERPROC pfnTrackOnController = nullptr;
  AUDBOOLPROC pfnIsRecordEnabled = nullptr;
  AUDLONGPROC pfnGetAudioDuration = nullptr;
  AUDLONGPROC pfnGetPosition = nullptr;
  AUDLONGPROC pfnGetPlaySampleRate = nullptr;
};
AudioLink g_link;
std::string g_libraryName = SEQ_AUDIO_LIBRARY;

template <class F>
F Entry(const char* name) {
  // Null when the library does not export the name. The cast is unchecked, so F must match the
  // exported function's signature.
  return reinterpret_cast<F>(GetProcAddress(g_link.hLib, name));
}

void Forget() {
  HMODULE h = g_link.hLib;
  // Cleared before the library is released, so that no pointer into unloaded code stays behind;
  // the handle is saved first because this wipes it too.
  g_link = AudioLink();
  if (h) FreeLibrary(h);
}

}  // namespace

void SeqSetAudioLibraryName(LPCSTR pszName) { g_libraryName = pszName && *pszName ? pszName : SEQ_AUDIO_LIBRARY; }

AudStatus SeqAudioOpen(IMidiOutPorts* pPorts, LPCSTR pszDriverPath, BOOL bLimited, int nMaxTracks) {
  // A library already loaded is kept with its pointers, so a new library name counts only after
  // SeqAudioClose, while AudOpen runs on every call.
  if (!g_link.hLib) {
    g_link.hLib = LoadLibrary(g_libraryName.c_str());
    if (!g_link.hLib) return AUD_DRIVER_NOT_FOUND;
    g_link.pfnOpen = Entry<AUDOPENPROC>("AudOpen");
    g_link.pfnClose = Entry<AUDCLOSEPROC>("AudClose");
    // Only these two entries are required. The ones below may stay null, which is why each wrapper
    // tests its own pointer.
    if (!g_link.pfnOpen || !g_link.pfnClose) {
      Forget();
      return AUD_DRIVER_NOT_FOUND;
    }
    g_link.pfnGetCoreAdvise = Entry<AUDGETCOREADVISEPROC>("AudGetCoreAdvise");
    g_link.pfnSetMidiOutPorts = Entry<AUDSETMIDIOUTPORTSPROC>("AudSetMidiOutPorts");
    g_link.pfnGetOutputCount = Entry<AUDGETCOUNTPROC>("AudChannelsGetOutputCount");
    g_link.pfnGetOutputDescription = Entry<AUDGETOUTPUTDESCPROC>("AudChannelsGetOutputDescription");
    g_link.pfnGetControllerCount = Entry<AUDGETCOUNTPROC>("AudChannelsGetControllerCount");
    g_link.pfnGetControllerInfo = Entry<AUDGETCONTROLLERINFOPROC>("AudChannelsGetControllerInfo");
    g_link.pfnOnController = Entry<AUDONCONTROLLERPROC>("AudChannelsOnController");
    g_link.pfnResetControllers = Entry<AUDVOIDPROC>("AudChannelsResetControllers");
    g_link.pfnTrackOnController = Entry<AUDTRACKONCONTROLLERPROC>("AudTrackOnController");
    g_link.pfnIsRecordEnabled = Entry<AUDBOOLPROC>("AudTransportIsRecordEnabled");
    g_link.pfnGetAudioDuration = Entry<AUDLONGPROC>("AudTransportGetAudioDuration");
    g_link.pfnGetPosition = Entry<AUDLONGPROC>("AudTransportGetPosition");
    g_link.pfnGetPlaySampleRate = Entry<AUDLONGPROC>("AudTransportGetPlaySampleRate");
  }
  if (g_link.pfnSetMidiOutPorts) g_link.pfnSetMidiOutPorts(pPorts);
  AudStatus s = g_link.pfnOpen(pszDriverPath, bLimited, nMaxTracks);
  g_link.bOpened = true;   // AudOpen counts opens; AudClose is owed even after a failure
  return s;
}

void SeqAudioClose() {
  // Without an earlier AudOpen no AudClose is owed, and Forget copes with a null handle, so a
  // second close does nothing more.
  if (g_link.bOpened && g_link.pfnClose) g_link.pfnClose();
  Forget();
}

BOOL SeqAudioIsLinked() { return g_link.bOpened; }

void SeqAudioSetMidiOutPorts(IMidiOutPorts* pPorts) {
  if (g_link.pfnSetMidiOutPorts) g_link.pfnSetMidiOutPorts(pPorts);
}

BOOL SeqAudioGetCoreAdvise(CAudCoreAdvise** ppAdvise) {
  if (ppAdvise) *ppAdvise = nullptr;
  // Success takes both a TRUE result and a non-null object; the caller's pointer was cleared
  // above, so it is null when the entry is missing.
  return g_link.pfnGetCoreAdvise && ppAdvise && g_link.pfnGetCoreAdvise(ppAdvise) && *ppAdvise;
}

int SeqAudioGetOutputCount() { return g_link.bOpened && g_link.pfnGetOutputCount ? g_link.pfnGetOutputCount() : 0; }

BOOL SeqAudioGetOutputDescription(int nOutput, LPSTR pszBuf, int cbBuf) {
  if (pszBuf && cbBuf > 0) pszBuf[0] = 0;
  return g_link.bOpened && g_link.pfnGetOutputDescription && g_link.pfnGetOutputDescription(nOutput, pszBuf, cbBuf);
}

int SeqAudioGetControllerCount() {
  return g_link.bOpened && g_link.pfnGetControllerCount ? g_link.pfnGetControllerCount() : 0;
}

BOOL SeqAudioGetControllerInfo(int nIndex, int* pnController, LPSTR pszBuf, int cbBuf) {
  return g_link.bOpened && g_link.pfnGetControllerInfo && g_link.pfnGetControllerInfo(nIndex, pnController, pszBuf, cbBuf);
}

void SeqAudioOnController(int nOutput, int nChannel, int nController, int nValue) {
  if (g_link.bOpened && g_link.pfnOnController) g_link.pfnOnController(nOutput, nChannel, nController, nValue);
}

void SeqAudioResetControllers() {
  if (g_link.bOpened && g_link.pfnResetControllers) g_link.pfnResetControllers();
}

void SeqAudioTrackOnController(CAudTrack* pTrack, int nChannel, int nController, int nValue) {
  if (g_link.bOpened && g_link.pfnTrackOnController && pTrack) g_link.pfnTrackOnController(pTrack, nChannel, nController, nValue);
}

BOOL SeqAudioIsRecordEnabled() { return g_link.bOpened && g_link.pfnIsRecordEnabled && g_link.pfnIsRecordEnabled(); }
LONG SeqAudioGetAudioDuration() { return g_link.bOpened && g_link.pfnGetAudioDuration ? g_link.pfnGetAudioDuration() : 0; }
// Answers -1 without audio, unlike the 0 of its neighbours, because 0 is itself a position.
LONG SeqAudioGetPosition() { return g_link.bOpened && g_link.pfnGetPosition ? g_link.pfnGetPosition() : -1; }
LONG SeqAudioGetPlaySampleRate() {
  return g_link.bOpened && g_link.pfnGetPlaySampleRate ? g_link.pfnGetPlaySampleRate() : 0;
}
