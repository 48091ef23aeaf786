// The interface a MIDI plug-in implements: the host connects it to a
// context, then hands it each playback window's events, the transport's
// notifications and live input. Its slot order is the contract with plug-in
// libraries built elsewhere and must not change. The queues it is handed
// are the host's (MfxEvent.h); the plug-in writes its output there.
#pragma once

#include "com/Unknwn.h"

class IMfxEventQueue;
class IMfxDataQueue;

class IMfxEventFilter : public IUnknown {
public:
  // The host's context object (one reference for the plug-in to keep).
  STDMETHOD(Connect)(IUnknown* pContext) = 0;
  STDMETHOD(Disconnect)() = 0;
  // Times in ticks of the song.
  STDMETHOD(OnStart)(LONG lTime, IMfxEventQueue* pqOut) = 0;
  STDMETHOD(OnLoop)(LONG lTimeRestart, LONG lTimeStop, IMfxEventQueue* pqOut) = 0;
  STDMETHOD(OnStop)(LONG lTime, IMfxEventQueue* pqOut) = 0;
  // One window, lTimeThru inclusive.
  STDMETHOD(OnEvents)(LONG lTimeFrom, LONG lTimeThru, IMfxEventQueue* pqIn, IMfxEventQueue* pqOut) = 0;
  STDMETHOD(OnInput)(IMfxDataQueue* pqIn, IMfxDataQueue* pqOut) = 0;

protected:
  ~IMfxEventFilter() = default;
};

// A constant of each library that includes it: a plug-in gets the value
// without linking the engine (and stays unloadable, which a shared inline
// variable would prevent).
constexpr IID IID_IMfxEventFilter = {0x8D7FDE01, 0x1B1B, 0x11D2, {0xA8, 0xE0, 0x00, 0x00, 0xA0, 0x09, 0x0D, 0xAF}};
