/*
 * Serves ranges of one clip as 16-bit or float samples, zeroing whatever lies beyond the clip's
 * duration before asking the clip for the rest.
 */
#include "CAudioEventSource.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "AudError.h"
#include "CAudEvent.h"

CAudioEventSource::CAudioEventSource(const CAudEvent* event, LONG length)
    : CAudioSource(0, length < 0 && event ? event->GetDuration() : std::max<LONG>(length, 0)), m_pEvent(event) {}

BOOL CAudioEventSource::GetWaveData(LONG first, LONG end, char* buffer) {
  if (!m_pEvent || !buffer || first < 0 || end < first) return AudFail(E_INVALIDARG), FALSE;
  SHORT* out = reinterpret_cast<SHORT*>(buffer);
  // With a duration of 1000, a read of 900 to 1200 gives have = 1000: 100 samples from the clip,
  // then 200 zeros. A range wholly past the end clamps to first and never reaches the clip.
  const LONG have = std::clamp<LONG>(m_pEvent->GetDuration(), first, end);
  std::fill(out + (have - first), out + (end - first), (SHORT)0);
  if (have == first) return TRUE;
  WAVEFORMATEX wf{};
  m_pEvent->GetImp()->GetWaveFormat(&wf, sizeof wf);
  if (wf.wBitsPerSample <= 16) return m_pEvent->GetWaveData(first, have, out);
  // Deeper material: the upper 16 bits of each sample.
  std::vector<LONG> wide;
  try {
    wide.resize((size_t)(have - first));
  } catch (const std::bad_alloc&) {
    return AudFail(E_OUTOFMEMORY), FALSE;
  }
  if (!m_pEvent->GetWaveDataLong(first, have, wide.data())) return FALSE;
  // The shift keeps the top half without rounding: 0x12348000 becomes 0x1234.
  for (size_t i = 0; i < wide.size(); ++i) out[i] = (SHORT)(wide[i] >> 16);
  return TRUE;
}

BOOL CAudioEventSource::GetWaveDataFloat(LONG first, LONG end, float* buffer) {
  if (!m_pEvent || !buffer || first < 0 || end < first) return AudFail(E_INVALIDARG), FALSE;
  const LONG have = std::clamp<LONG>(m_pEvent->GetDuration(), first, end);
  std::fill(buffer + (have - first), buffer + (end - first), 0.0f);
  return have == first || m_pEvent->GetWaveDataFloat(first, have, buffer);
}
