/*
 * Turns one recording, which may start at an offset inside a larger file, into mono PCM files of
 * the project's rate and depth. Convert settles the format, creates one or two temporary outputs
 * and passes them on through m_pOut; ConvertData then streams blocks from libsndfile, through soxr
 * when the rates differ, down to the target depth. Between the stages samples are 32-bit and
 * left-justified. A source that already fits is handed back by its own path, so a path in
 * m_strOutPath is not always a temporary file. On failure the outputs are deleted.
 */
#include "CAudFileConverter.h"

#include <fcntl.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "AudError.h"
#include "AudLibrary.h"
#include "AudSampleFormats.h"
#include "CAudProgress.h"

namespace {

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT differ only in their first word.
bool SubtypeIs(const BYTE* guid, DWORD first) {
  static const BYTE tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  DWORD d1 = (DWORD)guid[0] | ((DWORD)guid[1] << 8) | ((DWORD)guid[2] << 16) | ((DWORD)guid[3] << 24);
  return d1 == first && memcmp(guid + 4, tail, 12) == 0;
}

// Whether the importer can read a format: PCM of 8 to 32 bits or float,
// plain or extensible.
bool Importable(const std::vector<BYTE>& f) {
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(f.data());
  WORD tag = wf->wFormatTag;
  if (tag == WAVE_FORMAT_EXTENSIBLE) {
    if (wf->cbSize < 22 || f.size() < 18 + 22) return false;
    // The sub-format GUID follows the 18 bytes of the base, two of valid bits and four of channel
    // mask, so it starts at byte 24.
    const BYTE* sub = f.data() + 18 + 6;
    if (SubtypeIs(sub, WAVE_FORMAT_PCM)) tag = WAVE_FORMAT_PCM;
    else if (SubtypeIs(sub, WAVE_FORMAT_IEEE_FLOAT)) tag = WAVE_FORMAT_IEEE_FLOAT;
    else return false;
  }
  // A rate or channel count no recording has is a damaged header, not a
  // request for gigabytes of output.
  if (wf->nChannels < 1 || wf->nChannels > 64 || wf->nSamplesPerSec < 1000 || wf->nSamplesPerSec > 1000000)
    return false;
  if (tag == WAVE_FORMAT_PCM) return wf->wBitsPerSample >= 8 && wf->wBitsPerSample <= 32;
  if (tag == WAVE_FORMAT_IEEE_FLOAT) return wf->wBitsPerSample == 32 || wf->wBitsPerSample == 64;
  return false;
}

// libsndfile reads the RIFF form at an offset inside a file through these.
struct Window {
  int fd;
  LONGLONG base, length, pos;
};
sf_count_t VioLength(void* u) { return static_cast<Window*>(u)->length; }
sf_count_t VioSeek(sf_count_t off, int whence, void* u) {
  auto* w = static_cast<Window*>(u);
  LONGLONG p = whence == SEEK_SET ? off : whence == SEEK_CUR ? w->pos + off : w->length + off;
  if (p < 0 || p > w->length) return -1;
  return w->pos = p;
}
// Cuts a request at the window's end: with length 1000 and pos 900, asking for 200 gives 100. A
// read error looks like the end of the data.
sf_count_t VioRead(void* ptr, sf_count_t count, void* u) {
  auto* w = static_cast<Window*>(u);
  count = std::max<sf_count_t>(0, std::min<sf_count_t>(count, w->length - w->pos));
  ssize_t n = count ? pread(w->fd, ptr, (size_t)count, (off_t)(w->base + w->pos)) : 0;
  if (n < 0) return 0;
  w->pos += n;
  return n;
}
sf_count_t VioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VioTell(void* u) { return static_cast<Window*>(u)->pos; }

// A left-justified 32-bit sample as a right-justified sample of the target
// depth, rounded and clipped.
LONG ToDepth(LONG x, int bits) {
  if (bits >= 32) return x;
  const int shift = 32 - bits;
  // Adding half a step before the shift rounds to nearest. At 16 bits 0x00018000 (1.5 steps)
  // becomes 2, and 0x7FFFFFFF would become 32768 and is clipped to 32767. The sum is 64 bits wide
  // because it can pass the 32-bit range.
  const LONGLONG top = ((LONGLONG)1 << (bits - 1)) - 1;
  return (LONG)std::clamp<LONGLONG>(((LONGLONG)x + ((LONGLONG)1 << (shift - 1))) >> shift, -top - 1, top);
}

// The same, its bytes little-endian to out (8-bit samples unsigned).
void Store(LONG x, int bits, BYTE*& out) {
  LONG v = ToDepth(x, bits);
  if (bits == 8) {
    *out++ = (BYTE)(v + 128);
    return;
  }
  for (int i = 0; i < bits / 8; i++) *out++ = (BYTE)((DWORD)v >> (8 * i));
}

}  // namespace

CAudFileConverter::CAudFileConverter(CAudDocument* doc) : m_pDoc(doc) {}

// Closes and releases an output before its file is deleted. A path without an open file is handled
// too, as Open may have failed after the name was stored.
void CAudFileConverter::DropOutputs() {
  for (int i = 0; i < 2; i++) {
    if (m_pOut[i]) {
      m_pOut[i]->Close();
      m_pOut[i]->Release();
      m_pOut[i] = nullptr;
    }
    // Convert can have stored the source's own path here, and the source must not be deleted.
    if (!m_strOutPath[i].empty() && m_pDstFileSys && m_strOutPath[i] != m_strSrcPath)
      m_pDstFileSys->Delete(m_strOutPath[i].c_str());
    m_strOutPath[i].clear();
  }
}

HRESULT CAudFileConverter::Convert() {
  m_strOutPath[0].clear();
  m_strOutPath[1].clear();
  if (!m_pSrcFileSys || m_strSrcPath.empty() || !m_pDstFileSys) return AudFail(E_INVALIDARG);
  int rate = m_nTargetRate, bits = m_nTargetBits;
  // Without a play document the device's defaults are the project's format.
  IWaveDev* dev = AudGetWaveDev();
  // A target below 1 means not set; without a device either, the result is 44100 Hz and 16 bits.
  if (rate < 1) rate = dev ? dev->GetDefaultSampleRate() : 44100;
  if (bits < 1) bits = dev ? dev->GetDefaultBitDepth() : 16;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return AudFail(AUDERR_BADFORMAT);

  IFile* src = nullptr;
  HRESULT hr = m_pSrcFileSys->Open(m_strSrcPath.c_str(), 9, 0, m_lSrcOffset, &src);
  if (FAILED(hr)) return AudFail(hr);
  std::vector<BYTE> format(18 + 64, 0);
  hr = src->GetWaveFormat(reinterpret_cast<WAVEFORMATEX*>(format.data()), (int)format.size());
  LONG duration = src->GetDuration();
  src->Release();
  if (FAILED(hr)) return AudFail(hr);
  if (!Importable(format)) return AudFail(AUDERR_BADFORMAT);
  const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(format.data());
  const int channels = wf->nChannels;

  // Already the project's format, mono, and where the destination sees it.
  WAVEFORMATEX target{WAVE_FORMAT_PCM, (WORD)channels, (DWORD)rate, 0, 0, (WORD)bits, 0};
  target.nBlockAlign = (WORD)(channels * bits / 8);
  target.nAvgBytesPerSec = (DWORD)rate * target.nBlockAlign;
  // All 18 bytes are compared, cbSize included, so an extensible header does not match even when
  // its samples would.
  if (memcmp(&target, wf, 18) == 0 && channels == 1 && m_pDstFileSys->Exists(m_strSrcPath.c_str()) &&
      m_lSrcOffset == 0 && !m_bCopy) {
    m_strOutPath[0] = m_strSrcPath;
    return S_OK;
  }

  int fd = open(m_strSrcPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return AudFail(AUDERR_CANTOPEN);
  BYTE head[8];
  LONGLONG riffLength = 0;
  struct stat st;
  if (fstat(fd, &st) == 0 && pread(fd, head, 8, m_lSrcOffset) == 8) {
    // The RIFF size field counts from byte 8, so 1036 there means 1044 bytes in all. It is capped
    // at what the file holds after the offset; an unreadable head leaves the length 0.
    LONGLONG declared = 8 + ((LONGLONG)head[4] | ((LONGLONG)head[5] << 8) | ((LONGLONG)head[6] << 16) |
                             ((LONGLONG)head[7] << 24));
    riffLength = std::min<LONGLONG>(declared, st.st_size - m_lSrcOffset);
  }
  const int outputs = channels == 2 && !m_bMakeMono ? 2 : 1;
  const LONGLONG frames = duration < 0 ? 0 : duration;
  // Rounded up: 1000 frames from 44100 to 48000 Hz are 1088.4, so 1089.
  const LONGLONG expected = (frames * rate + wf->nSamplesPerSec - 1) / std::max<DWORD>(1, wf->nSamplesPerSec);
  WAVEFORMATEX mono{WAVE_FORMAT_PCM, 1, (DWORD)rate, (DWORD)(rate * bits / 8), (WORD)(bits / 8), (WORD)bits, 0};
  for (int i = 0; i < outputs && SUCCEEDED(hr); i++) {
    char name[260];
    hr = AudGetTempName(m_pDstFileSys, name, sizeof name, "CV", "WAV");
    if (FAILED(hr)) break;
    // Stored before Open, so that DropOutputs also deletes a file whose opening failed.
    m_strOutPath[i] = name;
    hr = m_pDstFileSys->Open(name, 4, mono.nBlockAlign, (LONG)std::min<LONGLONG>(expected, 0x7FFFFFFF), &m_pOut[i]);
    if (SUCCEEDED(hr)) hr = m_pOut[i]->SetWaveFormat(&mono);
  }
  if (SUCCEEDED(hr)) hr = ConvertData(fd, riffLength, channels, (int)wf->nSamplesPerSec, frames, outputs);
  close(fd);
  if (SUCCEEDED(hr)) {
    for (int i = 0; i < outputs && SUCCEEDED(hr); i++) hr = m_pOut[i]->Close();
  }
  if (FAILED(hr)) {
    DropOutputs();
    return AudFail(hr);
  }
  for (int i = 0; i < 2; i++)
    if (m_pOut[i]) {
      m_pOut[i]->Release();
      m_pOut[i] = nullptr;
    }
  return S_OK;
}

// Returns plain error codes, which Convert passes through AudFail. Needs m_pOut[0] open with its
// format set, as rate and depth are read back from it.
HRESULT CAudFileConverter::ConvertData(int srcFd, LONGLONG riffLength, int channels, int srcRate, LONGLONG frames,
                                       int outputs) {
  Window w{srcFd, m_lSrcOffset, riffLength, 0};
  SF_VIRTUAL_IO vio{VioLength, VioSeek, VioRead, VioWrite, VioTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&vio, SFM_READ, &info, &w);
  if (!sf) return AUDERR_READ;
  // libsndfile fills raw by its own channel count, while the buffers are sized by channels; a
  // mismatch could write past them.
  if (info.channels != channels) {
    sf_close(sf);
    return AUDERR_READ;
  }

  WAVEFORMATEX outFmt{};
  m_pOut[0]->GetWaveFormat(&outFmt, sizeof outFmt);
  const int rate = (int)outFmt.nSamplesPerSec, bits = outFmt.wBitsPerSample;
  // Channels through the resampler: a stereo source stays stereo (split or
  // averaged after it), more channels are averaged to one first.
  const int lanes = channels == 2 ? 2 : 1;
  soxr_t rs = nullptr;
  if (rate != srcRate) {
    soxr_error_t err = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_INT32_I, SOXR_INT32_I);
    soxr_quality_spec_t q = soxr_quality_spec(SOXR_VHQ, 0);
    rs = soxr_create(srcRate, rate, (unsigned)lanes, &err, &io, &q, nullptr);
    if (!rs || err) {
      sf_close(sf);
      return AUDERR_BADFORMAT;
    }
  }

  const LONG kBlock = 16384;
  // Read as doubles: integers of every depth and floats alike come exactly
  // in -1..1, and go on as left-justified 32-bit samples.
  std::vector<double> raw((size_t)kBlock * channels);
  std::vector<int> in((size_t)kBlock * channels);
  std::vector<int> lane((size_t)kBlock * lanes);
  // Room for one block after resampling and 64 spare frames: 16384 * 48000 / 44100 + 64 = 17896.
  // Eight bytes per frame in bytes hold two lanes of 32 bits.
  const size_t outCap = (size_t)((LONGLONG)kBlock * rate / srcRate + 64);
  std::vector<int> res(outCap * lanes);
  std::vector<BYTE> bytes(outCap * 8 + 16);
  std::vector<LONG> words(outCap * 2), mono(outCap);
  CAudProgress progress(27004, 0);
  HRESULT hr = S_OK;
  LONGLONG done = 0;

  auto write = [&](int o, const void* data, size_t n) -> HRESULT {
    return m_pOut[o]->Write(data, (LONG)n) == (LONG)n ? S_OK : AUDERR_WRITE;
  };
  // Writes n frames of the lanes (interleaved, left-justified 32-bit) to the
  // outputs: at the project's depths of 16 and 24 bits through the engine's
  // own split, mono and packing routines.
  auto emit = [&](const int* data, size_t n) -> HRESULT {
    if (n == 0) return S_OK;
    const size_t count = n * lanes;
    if (bits == 16 || bits == 24) {
      for (size_t i = 0; i < count; i++) words[i] = ToDepth(data[i], bits);
      if (bits == 16) {
        SHORT* s16 = reinterpret_cast<SHORT*>(bytes.data());
        for (size_t i = 0; i < count; i++) s16[i] = (SHORT)words[i];
        if (outputs == 2) {
          SHORT* planar = reinterpret_cast<SHORT*>(mono.data());
          // The left channel fills the first n samples of planar, the right one the next n. mono
          // has a LONG per frame, just enough for both as SHORTs.
          WaveMix_Deinterleave(16, s16, planar, (int)n, (int)n);
          HRESULT hr = write(0, planar, n);
          return SUCCEEDED(hr) ? write(1, planar + n, n) : hr;
        }
        if (lanes == 2) {
          SHORT* m = reinterpret_cast<SHORT*>(mono.data());
          WaveMix_Stereo2Mono(16, s16, m, (int)n);
          return write(0, m, n);
        }
        return write(0, s16, n);
      }
      if (outputs == 2) {
        WaveMix_DeinterleaveAndPack(words.data(), bytes.data(), (int)n, (int)n);
        HRESULT hr = write(0, bytes.data(), n);
        // The second channel starts 4 * n bytes in, although a packed sample takes three.
        return SUCCEEDED(hr) ? write(1, bytes.data() + 4 * n, n) : hr;
      }
      const LONG* m = words.data();
      if (lanes == 2) {
        WaveMix_Stereo2Mono(32, words.data(), mono.data(), (int)n);
        m = mono.data();
      }
      WaveMix_Pack(bytes.data(), m, (int)n);
      return write(0, bytes.data(), n);
    }
    // 8 and 32 bits: sample by sample, a stereo source made mono by the
    // floored average at the target depth.
    for (int o = 0; o < outputs; o++) {
      BYTE* p = bytes.data();
      for (size_t i = 0; i < n; i++) {
        LONG x = data[i * lanes + (outputs == 2 ? o : 0)];
        if (outputs == 1 && lanes == 2) {
          // Both sides are cut to the target depth before averaging, and >> rounds down: 3 and 4
          // give 3, -3 and -4 give -4. The product puts the result back left-justified for Store.
          LONGLONG sum = (LONGLONG)(data[i * 2] >> (32 - bits)) + (data[i * 2 + 1] >> (32 - bits));
          x = (LONG)((sum >> 1) * ((LONGLONG)1 << (32 - bits)));
        }
        Store(x, bits, p);
      }
      HRESULT hr = write(o, bytes.data(), n);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  };

  bool end = false;
  while (!end && SUCCEEDED(hr)) {
    sf_count_t got = sf_readf_double(sf, raw.data(), kBlock);
    if (got < 0) got = 0;
    // Full scale 1.0 would give 2^31, one more than an int holds, so the upper bound is just below
    // it. Float sources beyond full scale are clipped here.
    for (size_t i = 0; i < (size_t)got * channels; i++)
      in[i] = (int)std::llrint(std::clamp(raw[i], -1.0, 2147483647.0 / 2147483648.0) * 2147483648.0);
    // Less than a full block marks the end. A source of exactly 32768 frames needs a third read
    // that gives 0, which is no error since done has reached frames.
    end = got < kBlock;
    if (got == 0 && done < frames) {
      hr = AUDERR_READ;   // the data chunk promised more than could be read
      break;
    }
    for (sf_count_t i = 0; i < got; i++) {
      const int* f = &in[(size_t)i * channels];
      if (lanes == 2) {
        lane[(size_t)i * 2] = f[0];
        lane[(size_t)i * 2 + 1] = f[1];
      } else {
        // Mono as it is, or the floored average of every channel at the
        // target depth.
        if (channels == 1) {
          lane[(size_t)i] = f[0];
        } else {
          LONGLONG sum = 0;
          for (int c = 0; c < channels; c++) sum += f[c] >> (32 - bits);
          // Division drops the fraction toward zero, so negative sums are turned round to get the
          // floor: -7 over 3 channels gives -((7 + 2) / 3) = -3, not -2.
          LONGLONG avg = sum >= 0 ? sum / channels : -((-sum + channels - 1) / channels);
          lane[(size_t)i] = (int)(avg * ((LONGLONG)1 << (32 - bits)));
        }
      }
    }
    done += got;
    if (rs) {
      size_t idone = 0, odone = 0;
      const int* src = lane.data();
      size_t left = (size_t)got;
      // soxr may take only part of the input per call, so src and left advance by what it took.
      while (left > 0) {
        if (soxr_process(rs, src, left, &idone, res.data(), outCap, &odone)) {
          hr = AUDERR_BADFORMAT;
          break;
        }
        src += idone * lanes;
        left -= idone;
        if (FAILED(hr = emit(res.data(), odone))) break;
      }
      // At the end the resampler gives out what it still holds.
      while (end && SUCCEEDED(hr)) {
        // A null input tells soxr that nothing more follows; the calls go on until one gives no
        // frames.
        if (soxr_process(rs, nullptr, 0, nullptr, res.data(), outCap, &odone)) hr = AUDERR_BADFORMAT;
        if (SUCCEEDED(hr)) hr = emit(res.data(), odone);
        if (odone == 0) break;
      }
    } else {
      hr = emit(lane.data(), (size_t)got);
    }
    // Progress counts source frames, capped to a LONG. A false answer ends the loop with E_ABORT,
    // and Convert then deletes the outputs.
    if (SUCCEEDED(hr) && !progress.Update((LONG)std::min<LONGLONG>(done, 0x7FFFFFFF), (LONG)std::min<LONGLONG>(frames, 0x7FFFFFFF)))
      hr = E_ABORT;
  }
  if (rs) soxr_delete(rs);
  sf_close(sf);
  return hr;
}
