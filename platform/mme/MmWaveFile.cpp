/*
 * Writes raw sample bytes to a RIFF wave file, and reads sound files back converted to a requested
 * format. For writing, Open puts down a header with a data size of zero, Write appends and counts
 * bytes, and Commit rewrites the header from that count before renaming. A short write is
 * remembered rather than returned, so the caller learns of it from Commit. Reading shares no state
 * with the sink and fills a byte vector in one call.
 */
#include "MmWaveFile.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "win32/Win32Settings.h"

namespace mm {

std::string VirtualWavePath(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
      name.find('\0') != std::string::npos)
    return std::string();
  FmEnsureSettingsDir();
  return FmGetSettingsDir() + "/" + name;
}

namespace {

void Put16(BYTE* p, uint32_t v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}
// Low byte first whatever the host's order: 0x11223344 is stored as 44 33 22 11.
void Put32(BYTE* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// The 44-byte header of a file with this much data (sizes cut at 4 GB).
void MakeHeader(const WAVEFORMATEX& f, uint64_t bytes, BYTE* h) {
  // The cap leaves room for the 36 added below, so the RIFF size reaches at most 0xFFFFFFFF and
  // cannot wrap.
  uint32_t data = bytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : (uint32_t)bytes;
  memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + data);
  memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, f.wFormatTag);
  Put16(h + 22, f.nChannels);
  Put32(h + 24, f.nSamplesPerSec);
  Put32(h + 28, f.nAvgBytesPerSec);
  Put16(h + 32, f.nBlockAlign);
  Put16(h + 34, f.wBitsPerSample);
  memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}

}  // namespace

CWaveFileSink::~CWaveFileSink() { Drop(); }

// Does nothing once Commit has cleared m_file, so destroying a committed sink removes no file.
void CWaveFileSink::Drop() {
  if (!m_file) return;
  fclose(m_file);
  m_file = nullptr;
  unlink(m_temp.c_str());
}

bool CWaveFileSink::Open(const std::string& path, const WAVEFORMATEX& format) {
  Drop();
  m_path = path;
  m_temp = path + ".part";
  m_format = format;
  m_bytes = 0;
  m_failed = false;
  unlink(m_temp.c_str());   // a link or a leftover of an earlier run: removed, never followed
  int fd = open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  m_file = fdopen(fd, "wb");
  if (!m_file) {
    close(fd);
    unlink(m_temp.c_str());
    return false;
  }
  BYTE h[44];
  MakeHeader(format, 0, h);
  // Reserves the first 44 bytes, which Commit overwrites in place.
  m_failed = fwrite(h, 1, sizeof h, m_file) != sizeof h;
  return true;
}

void CWaveFileSink::Write(const BYTE* data, size_t bytes) {
  if (!m_file || m_failed || !bytes) return;
  // The early return above keeps a failure set: no later write can clear it.
  m_failed = fwrite(data, 1, bytes, m_file) != bytes;
  m_bytes += bytes;
}

bool CWaveFileSink::Commit() {
  if (!m_file) return false;
  BYTE h[44];
  MakeHeader(m_format, m_bytes, h);
  // The data is synced before the rename, so the target name is not given to contents still
  // unwritten.
  bool ok = !m_failed && fseek(m_file, 0, SEEK_SET) == 0 && fwrite(h, 1, sizeof h, m_file) == sizeof h &&
            fflush(m_file) == 0 && fsync(fileno(m_file)) == 0;
  if (!ok) {
    Drop();
    return false;
  }
  fclose(m_file);
  m_file = nullptr;
  // rename puts the file in the name's place; a link there is replaced, not followed.
  if (rename(m_temp.c_str(), m_path.c_str()) != 0) {
    unlink(m_temp.c_str());
    return false;
  }
  return true;
}

bool ReadWaveFile(const std::string& path, const WAVEFORMATEX& f, std::vector<BYTE>* out) {
  out->clear();
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  SF_INFO info{};
  SNDFILE* sf = sf_open_fd(fd, SFM_READ, &info, 1);
  if (!sf) {
    close(fd);
    return false;
  }
  const int fileCh = info.channels;
  const WORD ch = f.nChannels;
  const DWORD width = f.nBlockAlign / ch;
  const bool isFloat = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
  std::vector<double> buf(4096 * (size_t)fileCh);
  // Samples arrive scaled to ±1.0, which the multiplication by full scale below relies on.
  sf_command(sf, SFC_SET_NORM_DOUBLE, nullptr, SF_TRUE);
  BYTE sample[4];
  for (;;) {
    sf_count_t n = sf_readf_double(sf, buf.data(), 4096);
    if (n <= 0) break;
    for (sf_count_t i = 0; i < n; ++i) {
      for (WORD c = 0; c < ch; ++c) {
        double x = buf[(size_t)i * fileCh + (c < fileCh ? c : 0)];
        memset(sample, 0, sizeof sample);
        if (isFloat) {
          float v = (float)x;
          memcpy(sample, &v, 4);
        } else {
          // Full scale of the sample's width; 24 bits in 32 left-justified.
          double full = width == 1 ? 128.0 : width == 2 ? 32768.0 : width == 3 ? 8388608.0 : 2147483648.0;
          double v = std::nearbyint(x * full);
          // At 16 bits, 1.0 scales to 32768 and is cut to 32767; a NaN becomes -full, since fmax
          // returns its other argument.
          v = std::fmin(std::fmax(v, -full), full - 1);
          // Eight-bit samples are stored unsigned, so silence is 128.
          int64_t s = (int64_t)v + (width == 1 ? 128 : 0);
          for (DWORD b = 0; b < width; ++b) sample[b] = (BYTE)((uint64_t)s >> (8 * b));
        }
        out->insert(out->end(), sample, sample + width);
      }
    }
  }
  sf_close(sf);
  return true;
}

}  // namespace mm
