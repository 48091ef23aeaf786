// A small effect filter for the tests of offline processing: per-channel
// gains, an optional echo whose tail outlasts the input, the channel
// layouts it takes, and, when asked, the plug-in face with a pass count that
// records every BeginPass.
#pragma once

#include <cstring>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "AudMediaTypes.h"
#include "ITarvelinPlugIn.h"
#include "dshow/CBaseFilter.h"
#include "dshow/CBaseInputPin.h"
#include "dshow/CBaseOutputPin.h"

class CTestEffect;

// Works on the caller's thread: a sample goes straight through the filter's Process inside
// Receive, and the end of the stream is passed on only after the tail.
class CTestEffectIn : public CBaseInputPin {
 public:
  CTestEffectIn(CTestEffect* f, CCritSec* lock, HRESULT* hr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

 private:
  CTestEffect* m_f;
};

// Offers one type, the one the input is connected with, so the format passes through unchanged and
// the output cannot be connected before the input.
class CTestEffectOut : public CBaseOutputPin {
 public:
  CTestEffectOut(CTestEffect* f, CCritSec* lock, HRESULT* hr);
  HRESULT CheckMediaType(const CMediaType* pmt) override;
  HRESULT GetMediaType(int position, CMediaType* pmt) override;
  HRESULT DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* request) override;

 private:
  CTestEffect* m_f;
};

// Samples come in at m_in, go through Process and leave by m_out within one call; no queue or
// thread of its own lies between. It is a COM object, kept alive by reference counts once made
// with new.
class CTestEffect : public CBaseFilter, public ITarvelinPlugIn {
 public:
  struct Options {
    bool mono = true, stereo = true;   // the layouts the input takes
    float gainL = 1, gainR = 1;
    int echoFrames = 0;   // the delay of an echo of echoGain; its tail follows the input
    float echoGain = 0.5f;
    int passes = 0;       // 0: no plug-in face
  };
  explicit CTestEffect(const Options& o)
      : CBaseFilter("CTestEffect", nullptr, &m_lock, GUID_NULL), m_o(o), m_in(this, &m_lock, &m_hr), m_out(this, &m_lock, &m_hr) {}
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
    // Without passes the query falls through to the base class, so callers see a plain filter.
    if (m_o.passes > 0 && iid == IID_ITarvelinPlugIn) {
      *out = static_cast<ITarvelinPlugIn*>(this);
      AddRef();
      return S_OK;
    }
    return CBaseFilter::NonDelegatingQueryInterface(iid, out);
  }
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override { return n == 0 ? (CBasePin*)&m_in : n == 1 ? (CBasePin*)&m_out : nullptr; }
  HRESULT Pause() override {
    // The history is cleared only on leaving the stopped state, and this is tested before the base
    // class changes m_State; a pause while running keeps the echo. Two floats per frame hold up to
    // two channels.
    if (m_State == State_Stopped) m_history.assign((size_t)m_o.echoFrames * 2, 0.0f);
    return CBaseFilter::Pause();
  }

  // The plug-in face.
  HRESULT GetPages(CAUUID* pages) override { return E_NOTIMPL; }
  int GetPassCount() override { return m_o.passes; }
  BOOL BeginPass(int pass, long start, long length) override {
    passesBegun.emplace_back(pass, start, length);
    return TRUE;
  }
  int GetStateSize() override { return 0; }
  BOOL GetState(void*, int) override { return FALSE; }
  BOOL SetState(const void*, int) override { return FALSE; }
  BOOL IsFormatSupported(const WAVEFORMATEX*) override { return TRUE; }
  BOOL SetFormat(const WAVEFORMATEX*) override { return TRUE; }
  BOOL StartStreaming() override { return TRUE; }
  BOOL GetTail(void*, int, int*) override { return FALSE; }
  BOOL StopStreaming() override { return TRUE; }

  std::vector<std::tuple<int, long, long>> passesBegun;
  // The channel count of the last type the input accepted.
  int connectedChannels = 0;

  const WAVEFORMATEX* Wf() const { return reinterpret_cast<const WAVEFORMATEX*>(m_in.CurrentMediaType().Format()); }
  // Processes frames of input (null: silence, for the tail) into the output.
  HRESULT Process(const BYTE* in, LONG frames) {
    const WAVEFORMATEX* wf = Wf();
    const int ch = wf->nChannels;
    const bool isFloat = wf->wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
    IMediaSample* s = nullptr;
    HRESULT hr = m_out.GetDeliveryBuffer(&s, nullptr, nullptr, 0);
    if (FAILED(hr)) return hr;
    BYTE* out = nullptr;
    s->GetPointer(&out);
    const int d = m_o.echoFrames;
    // Unity gain without an echo gives the input back sample for sample.
    const bool unity = in && d == 0 && m_o.gainL == 1.0f && m_o.gainR == 1.0f;
    if (unity) std::memcpy(out, in, (size_t)frames * wf->nBlockAlign);
    for (LONG i = 0; !unity && i < frames; ++i)
      for (int c = 0; c < ch; ++c) {
        float x = 0;
        if (in) x = isFloat ? reinterpret_cast<const float*>(in)[i * ch + c] : reinterpret_cast<const SHORT*>(in)[i * ch + c] / 32768.0f;
        float y = x * (c == 0 ? m_o.gainL : m_o.gainR);
        if (d > 0) {
          // A ring of d frames that holds the dry input: with d = 100, frame 250 reads slot 50,
          // which frame 150 wrote, and then replaces it. Storing x rather than y gives one echo,
          // not a repeating one.
          float& h = m_history[(size_t)(((m_pos + i) % d) * 2 + c)];
          y += m_o.echoGain * h;
          h = x;
        }
        // Only 16-bit output is limited: 1.0 * 32768 would not fit and becomes 32767.
        if (isFloat)
          reinterpret_cast<float*>(out)[i * ch + c] = y;
        else
          reinterpret_cast<SHORT*>(out)[i * ch + c] = (SHORT)std::clamp(std::lround(y * 32768.0f), -32768L, 32767L);
      }
    m_pos += frames;
    s->SetActualDataLength(frames * wf->nBlockAlign);
    hr = m_out.Deliver(s);
    s->Release();
    return hr;
  }
  // Feeds as much silence as the echo is long, so the last input frames come out as echoes and the
  // history is left zeroed. The end of stream follows the tail and is not sent when delivering the
  // tail fails.
  HRESULT Tail() {
    HRESULT hr = m_o.echoFrames > 0 ? Process(nullptr, m_o.echoFrames) : S_OK;
    m_pos = 0;
    return FAILED(hr) ? hr : m_out.DeliverEndOfStream();
  }

  Options m_o;
  CCritSec m_lock;
  // Must stay above the pins: members are built in this order, and the pins get its address while
  // they are constructed.
  HRESULT m_hr = S_OK;
  CTestEffectIn m_in;
  CTestEffectOut m_out;
  std::vector<float> m_history;
  LONG m_pos = 0;
};

inline CTestEffectIn::CTestEffectIn(CTestEffect* f, CCritSec* lock, HRESULT* hr)
    : CBaseInputPin("in", f, lock, hr, u"In"), m_f(f) {}
inline HRESULT CTestEffectIn::CheckMediaType(const CMediaType* pmt) {
  if (::CheckMediaType(pmt, TRUE) != S_OK) return E_INVALIDARG;
  const int ch = reinterpret_cast<const WAVEFORMATEX*>(pmt->Format())->nChannels;
  if ((ch == 1 && !m_f->m_o.mono) || (ch == 2 && !m_f->m_o.stereo)) return E_INVALIDARG;
  m_f->connectedChannels = ch;
  return S_OK;
}
inline HRESULT CTestEffectIn::Receive(IMediaSample* sample) {
  // The base class has to accept the sample first; a result other than S_OK, S_FALSE included,
  // ends here without output.
  HRESULT hr = CBaseInputPin::Receive(sample);
  if (hr != S_OK) return hr;
  BYTE* p = nullptr;
  sample->GetPointer(&p);
  return m_f->Process(p, sample->GetActualDataLength() / m_f->Wf()->nBlockAlign);
}
inline HRESULT CTestEffectIn::EndOfStream() { return m_f->Tail(); }

inline CTestEffectOut::CTestEffectOut(CTestEffect* f, CCritSec* lock, HRESULT* hr)
    : CBaseOutputPin("out", f, lock, hr, u"Out"), m_f(f) {}
inline HRESULT CTestEffectOut::CheckMediaType(const CMediaType* pmt) {
  if (!m_f->m_in.IsConnected()) return E_UNEXPECTED;
  return *pmt == m_f->m_in.CurrentMediaType() ? S_OK : E_INVALIDARG;
}
inline HRESULT CTestEffectOut::GetMediaType(int position, CMediaType* pmt) {
  if (position != 0 || !m_f->m_in.IsConnected()) return VFW_S_NO_MORE_ITEMS;
  *pmt = m_f->m_in.CurrentMediaType();
  return S_OK;
}
inline HRESULT CTestEffectOut::DecideBufferSize(IMemAllocator* a, ALLOCATOR_PROPERTIES* request) {
  request->cBuffers = 2;
  // Process writes a whole input sample, or the whole tail, into one buffer, so 0x40000 bytes
  // bound both: 65536 frames of 16-bit stereo.
  request->cbBuffer = 0x40000;
  if (request->cbAlign <= 0) request->cbAlign = 1;
  ALLOCATOR_PROPERTIES actual{};
  return a->SetProperties(request, &actual);
}
