// The place in a track's chain of a plug-in that a song file names but that
// cannot be made here (not installed, not a registered MIDI plug-in, or its
// saved state refused). It keeps the file's effect record and state bytes
// as they were, so that a save writes them back unchanged, and it takes no
// part in playback: it does not answer IMfxEventFilter, which the host asks
// for before it runs an element, so events pass it by.
#pragma once

#include <vector>

#include "IFxChain.h"
#include "com/Unknwn.h"

class CMidiFxPlaceholder : public IMfxEventFilter, public IPersistStream {
 public:
  // One reference for the caller; null when out of memory.
  static CMidiFxPlaceholder* Create(const FxInfo& info, const BYTE* pState, size_t nState);
  // The placeholder behind an element, with one reference; null for a real
  // plug-in.
  static CMidiFxPlaceholder* FromUnknown(IUnknown* pUnk);

  const FxInfo& GetInfo() const { return m_Info; }
  const std::vector<BYTE>& GetState() const { return m_State; }

  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  // IMfxEventFilter: never run; each answers S_OK and does nothing.
  STDMETHOD(Connect)(IUnknown*) override { return S_OK; }
  STDMETHOD(Disconnect)() override { return S_OK; }
  STDMETHOD(OnStart)(LONG, IMfxEventQueue*) override { return S_OK; }
  STDMETHOD(OnLoop)(LONG, LONG, IMfxEventQueue*) override { return S_OK; }
  STDMETHOD(OnStop)(LONG, IMfxEventQueue*) override { return S_OK; }
  STDMETHOD(OnEvents)(LONG, LONG, IMfxEventQueue*, IMfxEventQueue*) override { return S_OK; }
  STDMETHOD(OnInput)(IMfxDataQueue*, IMfxDataQueue*) override { return S_OK; }
  // IPersistStream: the class id and the bytes of the file.
  STDMETHOD(GetClassID)(CLSID* pClsid) override;
  STDMETHOD(IsDirty)() override { return S_FALSE; }
  STDMETHOD(Load)(IStream* pStream) override;
  STDMETHOD(Save)(IStream* pStream, BOOL) override;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pSize) override;

 private:
  CMidiFxPlaceholder() = default;
  virtual ~CMidiFxPlaceholder() = default;

  volatile LONG m_nRef = 1;
  FxInfo m_Info{};
  std::vector<BYTE> m_State;
};
