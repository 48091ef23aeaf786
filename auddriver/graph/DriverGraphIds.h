// Class and interface identifiers of the driver's mixing graph.
#pragma once

#include "win32/Guid.h"

namespace sonadrive {

extern const CLSID CLSID_MainMixer;
extern const CLSID CLSID_AudioRenderer;
extern const CLSID CLSID_TrackSource;
// The buffer-matching filter behind effect chains, and its interface.
extern const CLSID CLSID_BufferMatcher;
extern const IID IID_IBufferMatcher;

}  // namespace sonadrive

// The automation face of the driver's filters (Aud/IFxFactory.h declares it).
extern const IID IID_IFilterAutomation;
