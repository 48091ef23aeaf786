// A fixture for the MIDI plug-in host: the engine open with the capture
// device on port 0 (PlayTest), and the test plug-ins of the library folder
// registered (FmMfxTest: a transposer with one persistent interval, a
// plug-in without IPersistStream, and a class that is no listed MIDI
// plug-in).
#pragma once

#include <string>
#include <vector>

#include "CMidiFxChain.h"
#include "PlayTestSupport.h"
#include "com/ObjBase.h"

namespace mfxtest {

const CLSID kTranspose = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x01}};
const CLSID kNoPersist = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x02}};
const CLSID kUnlisted = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x03}};
const CLSID kNotInstalled = {0x6A3C0F10, 0x2B4D, 0x4E1A, {0x8C, 0x11, 0x30, 0x00, 0x00, 0x00, 0x00, 0x09}};

// A counter the test library exports by name.
inline LONG Counter(const char* name) {
  HMODULE lib = GetModuleHandle("FmMfxTest");
  auto fn = lib ? reinterpret_cast<LONG (*)()>(GetProcAddress(lib, name)) : nullptr;
  return fn ? fn() : -1;
}

inline HRESULT PulsesOfLastPlugIn(BOOL bBegin) {
  HMODULE lib = GetModuleHandle("FmMfxTest");
  auto fn = lib ? reinterpret_cast<HRESULT (*)(BOOL)>(GetProcAddress(lib, "MfxTestPulses")) : nullptr;
  return fn ? fn(bBegin) : E_FAIL;
}

// The interval of the transposer at the index, read through its saved
// state; -1000 when it cannot be read.
inline LONG Interval(IFxChain* c, int i) {
  IUnknown* unk = nullptr;
  IPersistStream* ps = nullptr;
  if (!c->GetAt(i, &unk)) return -1000;
  HRESULT hr = unk->QueryInterface(IID_IPersistStream, (void**)&ps);
  unk->Release();
  if (FAILED(hr)) return -1000;
  auto* s = new CMemoryStream;
  hr = ps->Save(s, FALSE);
  ps->Release();
  std::vector<BYTE> b = s->Bytes();
  s->Release();
  if (FAILED(hr) || b.size() != 4) return -1000;
  return (LONG)(b[0] | b[1] << 8 | b[2] << 16 | (DWORD)b[3] << 24);
}

inline BOOL SetInterval(IFxChain* c, int i, LONG v) {
  IUnknown* unk = nullptr;
  IPersistStream* ps = nullptr;
  if (!c->GetAt(i, &unk)) return FALSE;
  HRESULT hr = unk->QueryInterface(IID_IPersistStream, (void**)&ps);
  unk->Release();
  if (FAILED(hr)) return FALSE;
  auto* s = new CMemoryStream(std::vector<BYTE>{(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)});
  hr = ps->Load(s);
  s->Release();
  ps->Release();
  return SUCCEEDED(hr);
}

class PlugInTest : public playtest::PlayTest {
protected:
  void SetUp() override {
    PlayTest::SetUp();
    ASSERT_EQ(CoRegisterServerLibrary("FmMfxTest", FALSE), S_OK);
  }
  // The chain of the track's insert, the track made on port 0 when absent.
  IFxChain* Chain(int nTrack, CSeq* pSeq = nullptr) {
    CSeq* s = pSeq ? pSeq : song;
    CTrack* t = s->GetTrack(nTrack);
    if (!t) {
      t = CTrack::Create(s, nTrack);
      t->SetPort(0);
      t->SetChannel(0);
    }
    IFxChain* c = nullptr;
    t->GetFxInsert(nullptr, &c, TRUE);
    return c;
  }
};

}  // namespace mfxtest
