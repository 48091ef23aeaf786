// Opening and closing the audio engine, the driver it loads, the host's
// callbacks, temporary wave-file names and driver registration.
//
// AudOpen loads a wave-device driver library -- only from the install's
// library folder, by bare name or by a path into that folder -- asks its
// DllGetClassObject for the class GUID_NULL and takes IConfig, IFileSys and
// IWaveDev from the object its factory makes. Opens nest: only the close
// that balances the first open closes the engine.
#pragma once

#include <string>

#include "AudError.h"
#include "CAudCoreAdvise.h"
#include "IAudAdvise.h"
#include "IConfig.h"
#include "IFileSys.h"
#include "IFxFactory.h"
#include "IMidiOutPorts.h"
#include "IWaveDev.h"
#include "IWaveDevOptional.h"

extern "C" {
AudStatus AudOpen(LPCSTR driverPath, BOOL limited, int maxTracks);
void AudClose();
BOOL AudIsHardwareInstalled();
// TRUE while some wave file in use is not yet referred to by a saved song.
BOOL AudIsChanged();
LONG AudGetMaxTracks();
BOOL AudGetCoreAdvise(CAudCoreAdvise** out);
BOOL AudGetFxFactory(IFxFactory** out);
int AudUserConfigure(HWND parent);

void AudSetMidiOutPorts(IMidiOutPorts* ports);
IMidiOutPorts* AudGetMidiOutPorts();
void AudSetProjectAdvise(IAudProjectAdvise* advise);
IAudProjectAdvise* AudGetProjectAdvise();
void AudSetTrackAdvise(IAudTrackAdvise* advise);
IAudTrackAdvise* AudGetTrackAdvise();
void AudSetProcessorMeter(IAudProcessorMeter* meter);
IAudProcessorMeter* AudGetProcessorMeter();
void AudSetDiskMeter(IAudDiskMeter* meter);
IAudDiskMeter* AudGetDiskMeter();
void AudSetProgressAdvise(CAudProgressAdvise* advise);
CAudProgressAdvise* AudGetProgressAdvise();

// A new file name in the file system's wave-file folder: the folder, up to
// two characters of prefix ("~" for null), a base-36 stamp, "." and the
// extension ("WAV" for null). The name is reserved by creating the file
// empty and exclusively, so no other caller can be given it; a taken name
// tries the next stamp at once. E_FAIL after 5 tries.
HRESULT AudGetTempName(IFileSys* fs, LPSTR name, int size, LPCSTR prefix, LPCSTR extension);

// Registration of wave-device drivers in our registry files.
HRESULT AudRegisterDriver(REFCLSID clsid, LPCSTR name, LPCSTR modulePath);
HRESULT AudUnregisterDriver(REFCLSID clsid);
// The user's choice of driver by index (a value "0", "1", ... of the
// per-user Audio Drivers key holding the braced class id).
HRESULT AudGetDriverCLSID(int index, CLSID* clsid);
HRESULT AudSetDriverCLSID(int index, REFCLSID clsid);
}

// The driver's interfaces while the engine is open (no reference added);
// null when not open or not offered.
IConfig* AudGetConfig();
IFileSys* AudGetFileSys();
IWaveDev* AudGetWaveDev();
IMidiController* AudGetMidiController();
IScrub* AudGetScrub();
IVUMeter* AudGetVUMeter();
ISmpte* AudGetSmpte();
IMixdown* AudGetMixdown();
IOfflineMixdown* AudGetOfflineMixdown();
class IVariTimeStretch;
IVariTimeStretch* AudGetTimeStretch();   // the optional component, or null
class CVirtualPages;
CVirtualPages* AudGetPageBuffer();
// The base-36 stamp of the next temporary name: a process-wide 32-bit
// value that advances by one at every call, from a start that differs
// between processes. Uniqueness on disk comes from the exclusive create of
// the callers, not from the stamp.
std::string AudNextTempStamp(BOOL lower);
// The library's own module (for its resources).
HINSTANCE AudGetModule();
