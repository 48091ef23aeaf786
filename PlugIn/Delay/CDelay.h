// The delay engine of the three delay effects (delay/echo, chorus,
// flanger): one modulated delay line for mono audio with feedback, dry and
// wet gains and a quarter-sine LFO that sweeps the read position. 16-bit
// PCM runs in integers (Q16 gains, 64-bit products); 32-bit float in
// floating point with the double gains.
//
// One lock guards the parameters and the streaming state: the page's puts
// come from the UI thread while the streaming thread processes, and each
// put's recomputation is atomic with respect to Process.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "IDelayParams.h"
#include "ITarvelinPlugIn.h"

// The 64-byte state block: eight little-endian doubles, in this order.
struct DelayState {
  double ModWidth;       // ms       offset 0
  double ModRate;        // Hz       offset 8
  double GainFB;         // factor   offset 16
  double GainWet;        // factor   offset 24
  double GainDry;        // factor   offset 32
  double DelayTime;      // ms       offset 40
  double MaxDelayTime;   // ms       offset 48 (bounds the page's control only)
  double MinDelayTime;   // ms       offset 56
};
static_assert(sizeof(DelayState) == 64);

extern const CLSID CLSID_DelayEcho, CLSID_DelayChorus, CLSID_DelayFlanger, CLSID_DelayPage;

class CDelay final : public IInPlaceFilter, public IDelayParams {
 public:
  // The initial values of each effect, put when an object is made.
  static const DelayState kEcho, kChorus, kFlanger;
  explicit CDelay(const DelayState& initial);
  ~CDelay();

  // IUnknown (shared by both parts)
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override { return (ULONG)++m_refs; }
  ULONG Release() override;

  // ITarvelinPlugIn / IInPlaceFilter
  HRESULT GetPages(CAUUID* pages) override;
  int GetPassCount() override { return 1; }
  BOOL BeginPass(int pass, long start, long length) override;
  int GetStateSize() override { return (int)sizeof(DelayState); }
  BOOL GetState(void* buffer, int size) override;
  BOOL SetState(const void* buffer, int size) override;
  BOOL IsFormatSupported(const WAVEFORMATEX* format) override;
  BOOL SetFormat(const WAVEFORMATEX* format) override;
  BOOL StartStreaming() override;
  BOOL GetTail(void* buffer, int room, int* written) override;
  BOOL StopStreaming() override { return TRUE; }
  BOOL Process(void* buffer, int frames) override;

  // IDispatch: this build has no type library to serve names.
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override;

  // IDelayParams
  HRESULT get_MinDelayTime(double* v) override { return Get(v, m_s.MinDelayTime); }
  HRESULT put_MinDelayTime(double v) override;
  HRESULT get_MaxDelayTime(double* v) override { return Get(v, m_s.MaxDelayTime); }
  HRESULT put_MaxDelayTime(double v) override;
  HRESULT get_DelayTime(double* v) override { return Get(v, m_s.DelayTime); }
  HRESULT put_DelayTime(double v) override;
  HRESULT get_GainDry(double* v) override { return Get(v, m_s.GainDry); }
  HRESULT put_GainDry(double v) override;
  HRESULT get_GainWet(double* v) override { return Get(v, m_s.GainWet); }
  HRESULT put_GainWet(double v) override;
  HRESULT get_GainFB(double* v) override { return Get(v, m_s.GainFB); }
  HRESULT put_GainFB(double v) override;
  HRESULT get_ModRate(double* v) override { return Get(v, m_s.ModRate); }
  HRESULT put_ModRate(double v) override;
  HRESULT get_ModWidth(double* v) override { return Get(v, m_s.ModWidth); }
  HRESULT put_ModWidth(double v) override;

  // For tests and the page: the read offset D, the tail length (samples).
  int GetReadOffset() const { return m_D; }
  int GetTailLength() const { return m_nTail; }

 private:
  HRESULT Get(double* out, const double& v);
  // Each value a state may hold: false for one the engine cannot use.
  static bool DelayOk(int rate, double v);
  static bool WidthOk(int rate, double v);
  static bool GainOk(double v);
  static bool FeedbackOk(double v);
  static bool RateOk(double v);

  // Recomputations (under the lock).
  void UpdateDepth();
  void UpdateQuarter();
  void BuildTable();
  void SetPhase(int64_t s);
  void UpdateGains();
  void UpdateTail();
  // D and the line's length; false when the line cannot grow (old one kept).
  bool UpdateLine();

  int LfoValue() const;
  void LfoStep();
  template <bool Modulated>
  void Run16(short* io, int frames, bool tail);
  template <bool Modulated>
  void RunFloat(float* io, int frames, bool tail);
  void RunBlock(void* io, int frames, bool tail);

  union Cell {
    int32_t i;
    float f;
  };

  std::mutex m_lock;
  int m_refs = 0;
  DelayState m_s{};
  int m_nRate = 44100;
  bool m_bFloat = false;
  std::vector<Cell> m_line;
  int m_nMask = 0;
  int m_nWrite = 0;
  int m_D = 0;
  int m_nDepth = 0;
  int m_nCentre = 0;
  int m_nQuarter = 0;
  int m_nTable = 0;   // N
  std::vector<int> m_table;
  // LFO position
  int m_nIndex = 0, m_nDir = 1, m_nQuadrant = 0, m_nAcc = 0, m_nCur = 0, m_nNext = 0;
  int m_nDry = 0, m_nWet = 0, m_nFB = 0;
  int m_nTail = 0, m_nTailLeft = 0;
  long m_nPassStart = 0;
};

// The page class's factory (the page lives in its own files).
IPropPageFactory* DelayPageFactory();
