// Class and interface identifiers of the driver's mixing graph.
#pragma once

#include "win32/Guid.h"

namespace sonadrive {

extern const CLSID CLSID_MainMixer;
extern const CLSID CLSID_AudioRenderer;
extern const CLSID CLSID_TrackSource;
// The mix-automation table (the effect objects' ids are the engine's).
extern const IID IID_IMixAutomation;
extern const CLSID CLSID_AuxMixer;
extern const CLSID CLSID_SubmixSend;

}  // namespace sonadrive

// The automation face of the driver's filters (Aud/IFxFactory.h declares it).
extern const IID IID_IFilterAutomation;
