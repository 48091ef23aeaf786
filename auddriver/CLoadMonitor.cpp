/*
 * Turns the counter ticks between StartTiming and StopTiming into seconds in the oldest ring slot,
 * so the two must be called as a pair; GetLoad then divides the mean by the buffer time read from
 * theWaveDevices.
 */
#include "CLoadMonitor.h"

#include "AudError.h"
#include "CWaveDevices.h"
#include "win32/Win32Time.h"

namespace {
double Frequency() {
  static double f = [] {
    LARGE_INTEGER q;
    QueryPerformanceFrequency(&q);
    return (double)q.QuadPart;
  }();
  return f;
}
}  // namespace

void CLoadMonitor::StartTiming() {
  LARGE_INTEGER q;
  QueryPerformanceCounter(&q);
  m_llStart = q.QuadPart;
}

void CLoadMonitor::StopTiming() {
  LARGE_INTEGER q;
  QueryPerformanceCounter(&q);
  m_dur[m_nIndex] = (double)(q.QuadPart - m_llStart) / Frequency();
  m_nIndex = (m_nIndex + 1) % 16;
}

HRESULT CLoadMonitor::GetLoad(float* value) {
  if (!value) return AudFail(E_POINTER);
  // Slots not yet written count as zero, so the load reads low until 16 spans are measured.
  double sum = 0;
  for (double d : m_dur) sum += d;
  const WAVEFORMATEX* f = theWaveDevices.GetFormat();
  DWORD a = f && f->nBlockAlign ? f->nBlockAlign : 4;
  DWORD rate = f && f->nSamplesPerSec ? f->nSamplesPerSec : 44100;
  double frames = (double)(theWaveDevices.m_cbWaveBuf / a);
  // No buffer yet: nothing plays, the load is what was measured.
  double buffer = frames > 0 ? frames / rate : 1.0;
  *value = (float)(sum * 0.0625 / buffer);
  return S_OK;
}

int CLoadMonitor::GetPercent() {
  float v = 0;
  GetLoad(&v);
  return (int)(v * 100.0f + 0.5f);
}
