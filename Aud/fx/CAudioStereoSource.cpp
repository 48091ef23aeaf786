/*
 * Mixes a set of tracks to stereo and hands the result out as 16-bit or float frames. Both
 * constructors fill m_tracks and then build the private mixer; both read methods go through Read,
 * which cuts the request into chunks, flattens the tracks of a chunk into mix 0 and lets Mix write
 * it to the caller's buffer. The tracks are held by plain pointer, so they must outlive the
 * source.
 */
#include "CAudioStereoSource.h"

#include <algorithm>
#include <cstring>

#include "AudError.h"
#include "AudIds.h"
#include "AudLibrary.h"
#include "CAudMixer.h"
#include "CAudTrack.h"
#include "IWaveDev.h"

CAudioStereoSource::CAudioStereoSource(CAudTrack* left, CAudTrack* right, LONG first, LONG end, LONG bufferBytes)
    : CAudioSource(first, end), m_lBufferBytes(bufferBytes) {
  if (left) m_tracks.SetAt(left->GetTrackNumber(), left);
  if (right) m_tracks.SetAt(right->GetTrackNumber(), right);
  MakeMixer();
}

CAudioStereoSource::CAudioStereoSource(const CDict<int, CAudTrack*>& tracks, LONG first, LONG end, LONG bufferBytes)
    : CAudioSource(first, end), m_lBufferBytes(bufferBytes) {
  for (int i = 0; i < tracks.GetCount(); ++i) m_tracks.SetAt(tracks.GetKeyAt(i), tracks.GetValueAt(i));
  MakeMixer();
}

// Defined here, where CAudMixer is a complete type, as the unique_ptr needs in order to delete it.
CAudioStereoSource::~CAudioStereoSource() = default;

void CAudioStereoSource::MakeMixer() {
  // A mix to a device's driver can keep 32 voices with polyphony; without
  // hardware the engine's own track limit decides (two voices a track).
  int voices = 1, poly = FALSE;
  if (IWaveDev* dev = AudGetWaveDev()) {
    GUID clsid{};
    const GUID& c = *dev->GetDriverClass(&clsid);
    if (c == CLSID_WaveWindowsMM || c == CLSID_WaveDX) voices = 32, poly = TRUE;
  } else {
    voices = (int)std::min<LONG>(64, 2 * std::max<LONG>(1, AudGetMaxTracks()));
  }
  // At least two voices for each track given, up to 64: 20 tracks raise a 32-voice driver to 40, 5
  // tracks raise the default of 1 to 10.
  voices = std::max(voices, std::min(64, 2 * m_tracks.GetCount()));
  try {
    m_pMixer = std::make_unique<CAudMixer>(2, voices, 1, m_lBufferBytes, poly);
  } catch (const std::bad_alloc&) {
    // m_pMixer stays null and the constructor still completes; IsValid then tells the caller, and
    // Read refuses.
    AudFail(E_OUTOFMEMORY);
  }
}

BOOL CAudioStereoSource::IsValid() const {
  return m_pMixer && m_pMixer->GetWaveMix(0) && m_pMixer->GetVoiceBufPtr(0, 0);
}

BOOL CAudioStereoSource::Read(LONG first, LONG end, void* buffer, bool wide) {
  if (!buffer || end < first) return AudFail(E_INVALIDARG), FALSE;
  if (!IsValid()) return AudFail(E_OUTOFMEMORY), FALSE;
  const size_t frameBytes = wide ? 8 : 4;
  BYTE* out = static_cast<BYTE*>(buffer);
  const LONG chunk = std::max<LONG>(1, m_lBufferBytes / (wide ? 4 : 2));
  for (LONG at = first; at < end;) {
    const LONG n = std::min(chunk, end - at);
    // Outside the range: silence.
    const LONG a = std::clamp(at, m_lFirst, m_lEnd), b = std::clamp(at + n, m_lFirst, m_lEnd);
    // A read of [90, 110) from a source of [100, 200) gives a = 100 and b = 110: the first 10
    // frames stay zero and the mix goes in behind them. Wholly outside, a equals b and nothing is
    // mixed.
    std::memset(out, 0, (size_t)n * frameBytes);
    if (a < b) {
      if (FAILED(m_pMixer->Flatten(0, &m_tracks, a, b - a, wide ? 1 : 0))) return FALSE;
      BYTE* dst = out + (size_t)(a - at) * frameBytes;
      const HRESULT hr = wide ? m_pMixer->Mix(reinterpret_cast<float*>(dst), 0)
                              : m_pMixer->Mix(reinterpret_cast<DWORD*>(dst), 0);
      if (FAILED(hr)) return FALSE;
    }
    out += (size_t)n * frameBytes;
    at += n;
  }
  return TRUE;
}

BOOL CAudioStereoSource::GetWaveData(LONG first, LONG end, char* buffer) { return Read(first, end, buffer, false); }

BOOL CAudioStereoSource::GetWaveDataFloat(LONG first, LONG end, float* buffer) {
  return Read(first, end, buffer, true);
}
