// The interface and class identifiers Sonacore exports for its drivers.
#pragma once

#include "win32/Guid.h"

extern const IID IID_IConfig;
extern const IID IID_IWaveDev;
extern const IID IID_IFileSys;
extern const IID IID_IFile;
extern const IID IID_IMidiController;
extern const IID IID_IVUMeter;
extern const IID IID_IRecordMixer;     // declared for drivers; nobody asks for it
extern const IID IID_IPlaybackMixer;   // likewise
extern const IID IID_IPlaybackRate;    // likewise
extern const IID IID_IScrub;
extern const IID IID_ISmpte;
extern const IID IID_IMixdown;
extern const IID IID_IOfflineMixdown;
extern const IID IID_IScatterFile;
extern const IID IID_IFxFactory;
extern const IID IID_IFxInsert;
extern const IID IID_IFxLoop;
extern const IID IID_IFxMaster;
extern const CLSID CLSID_WaveWindowsMM;
extern const CLSID CLSID_WaveDX;
extern const CLSID CLSID_FileRiffWave;
// The optional time-stretch component and its interface.
extern const CLSID CLSID_VariTimeStretch;
extern const IID IID_IVariTimeStretch;
