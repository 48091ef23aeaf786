// The "waveaudio" device of MCI's command form. Each open device holds its
// file's frames as 16-bit PCM in the file's rate and channel count and one
// wave-out handle in that format; a play queues one buffer from the current
// frame to the end. The current frame is kept while stopped and read from
// the handle's position while a buffer is queued.
#include "MmMciCommand.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MmWave.h"
#include "win32/Win32PostQueue.h"

namespace {

// Lives behind a unique_ptr so that its address stays put: the wave-out callback gets that address
// as its instance, and hdr and data are in use by the output while a buffer is queued. A device
// opened without a file has a null out and no frames.
struct CMciWaveDevice {
  MCIDEVICEID id = 0;
  WAVEFORMATEX format{};
  std::vector<BYTE> data;
  DWORD frames = 0;
  HWAVEOUT out = nullptr;
  WAVEHDR hdr{};
  // Stays true after a buffer has played out, until EndPlay clears it; ended tells the two states
  // apart.
  bool queued = false;
  DWORD startFrame = 0;   // where the queued buffer begins
  DWORD frame = 0;        // the current frame while nothing is queued
  // Shared with the delivery thread: the window a pending notification goes
  // to (taken by whoever posts it, so a play posts once), whether the
  // buffer completed, and whether a command ended the play.
  std::atomic<HWND> notify{nullptr};
  std::atomic<bool> ended{false};
  std::atomic<bool> aborted{false};
};

std::mutex g_lock;
std::map<MCIDEVICEID, std::unique_ptr<CMciWaveDevice>> g_devices;
MCIDEVICEID g_nextId = 1;

// Runs on the delivery thread and takes no lock, touching just the device's atomics and its fixed
// id. A WOM_DONE caused by EndPlay's reset finds aborted set and posts nothing, leaving the
// message to EndPlay.
void DeviceProc(HANDLE, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (msg != WOM_DONE) return;
  auto* d = (CMciWaveDevice*)instance;
  d->ended = true;
  if (d->aborted) return;
  if (HWND w = d->notify.exchange(nullptr)) PostMessage(w, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)d->id);
}

DWORD CurrentFrame(CMciWaveDevice& d) {
  if (!d.queued) return d.frame;
  if (d.ended) return d.frames;
  MMTIME t{TIME_SAMPLES, {0}};
  waveOutGetPosition(d.out, &t, sizeof t);
  // The handle counts from the last reset, so the start of the buffer is added: a play from frame
  // 44100 that has put out 1000 frames stands at 45100.
  return std::min<DWORD>(d.frames, d.startFrame + t.u.sample);
}

DWORD FramesToMs(const CMciWaveDevice& d, DWORD frames) {
  // The product needs 64 bits: 100 s at 44100 Hz is 4410000 frames, and times 1000 that exceeds 32
  // bits. The rate is 0 for a device without a file, which then reports 0 ms.
  return d.format.nSamplesPerSec ? (DWORD)((uint64_t)frames * 1000 / d.format.nSamplesPerSec) : 0;
}

// Ends a queued play where it stands; its notification, when one is still
// owed, says it was aborted.
void EndPlay(CMciWaveDevice& d) {
  if (!d.queued) return;
  // The position has to be taken first, since the reset sets it back to zero and its WOM_DONE sets
  // ended, which would make CurrentFrame answer the end of the file. aborted is set before the
  // reset so that the callback sees it.
  d.frame = CurrentFrame(d);
  d.aborted = true;
  waveOutReset(d.out);
  waveOutUnprepareHeader(d.out, &d.hdr, sizeof d.hdr);
  d.queued = false;
  // The exchange settles a race with a buffer that completes just now: whoever takes the window
  // posts, the other gets null.
  if (HWND w = d.notify.exchange(nullptr)) PostMessage(w, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, (LPARAM)d.id);
}

MCIERROR ReadWave(const char* path, CMciWaveDevice& d) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path, SFM_READ, &info);
  if (!f) return ::access(path, R_OK) == 0 ? MCIERR_UNSUPPORTED_FILE : MCIERR_FILE_NOT_FOUND;
  const int sub = info.format & SF_FORMAT_SUBMASK;
  const bool pcm = sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_16 ||
                   sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_PCM_32;
  // With at most 8 channels of 2 bytes, a frame takes up to 16 bytes, so the limit on frames keeps
  // the byte count below 2^31 and within the DWORD of the buffer length.
  if ((info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV || !pcm || info.channels < 1 || info.channels > 8 ||
      info.samplerate <= 0 || info.frames < 0 || info.frames > 0x7FFFFFFF / 16) {
    sf_close(f);
    return MCIERR_UNSUPPORTED_FILE;
  }
  d.format.wFormatTag = WAVE_FORMAT_PCM;
  d.format.nChannels = (WORD)info.channels;
  d.format.nSamplesPerSec = (DWORD)info.samplerate;
  d.format.wBitsPerSample = 16;
  d.format.nBlockAlign = (WORD)(2 * info.channels);
  d.format.nAvgBytesPerSec = d.format.nSamplesPerSec * d.format.nBlockAlign;
  d.data.resize((size_t)info.frames * d.format.nBlockAlign);
  const sf_count_t got = sf_readf_short(f, (short*)d.data.data(), info.frames);
  sf_close(f);
  if (got != info.frames) return MCIERR_UNSUPPORTED_FILE;
  d.frames = (DWORD)info.frames;
  return MCIERR_NOERROR;
}

bool IsWaveAudio(LPCSTR type) {
  if (!type) return false;
  std::string t(type);
  for (auto& c : t) c = (char)std::tolower((unsigned char)c);
  return t == "waveaudio";
}

MCIERROR Open(DWORD flags, MCI_OPEN_PARMSA* p) {
  if (!p) return MCIERR_MISSING_PARAMETER;
  if (!(flags & MCI_OPEN_TYPE) || !IsWaveAudio(p->lpstrDeviceType)) return MCIERR_INVALID_DEVICE_NAME;
  auto d = std::make_unique<CMciWaveDevice>();
  // Without an element the device is opened with no file: Status answers a length of 0, while Play
  // and Seek refuse it for lack of a handle.
  if (flags & MCI_OPEN_ELEMENT) {
    if (!p->lpstrElementName || !*p->lpstrElementName) return MCIERR_MISSING_PARAMETER;
    if (MCIERROR rc = ReadWave(p->lpstrElementName, *d)) return rc;
    if (waveOutOpen(&d->out, WAVE_MAPPER, &d->format, (DWORD_PTR)&DeviceProc, (DWORD_PTR)d.get(),
                    CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
      return MCIERR_WAVE_OUTPUTSUNSUITABLE;
  }
  d->id = g_nextId++;
  p->wDeviceID = d->id;
  g_devices[d->id] = std::move(d);
  return MCIERR_NOERROR;
}

MCIERROR Play(CMciWaveDevice& d, DWORD flags, const MCI_PLAY_PARMS* p) {
  if (!d.out) return MCIERR_UNSUPPORTED_FUNCTION;
  if (flags & (MCI_TO | MCI_WAIT)) return MCIERR_UNSUPPORTED_FUNCTION;
  if ((flags & MCI_FROM) && !p) return MCIERR_MISSING_PARAMETER;
  // Ends a running play and posts its aborted message before the new window is stored. Without
  // MCI_FROM the new play then goes on from the frame EndPlay kept.
  EndPlay(d);
  if (flags & MCI_FROM) {
    const uint64_t f = (uint64_t)p->dwFrom * d.format.nSamplesPerSec / 1000;
    if (f > d.frames) return MCIERR_OUTOFRANGE;
    d.frame = (DWORD)f;
  }
  const HWND w = (flags & MCI_NOTIFY) && p ? (HWND)p->dwCallback : nullptr;
  if (d.frame >= d.frames) {
    // Nothing left to play: the play is over as soon as it began.
    if (w) PostMessage(w, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, (LPARAM)d.id);
    return MCIERR_NOERROR;
  }
  d.hdr = WAVEHDR{};
  d.hdr.lpData = (LPSTR)d.data.data() + (size_t)d.frame * d.format.nBlockAlign;
  d.hdr.dwBufferLength = (d.frames - d.frame) * d.format.nBlockAlign;
  if (waveOutPrepareHeader(d.out, &d.hdr, sizeof d.hdr) != MMSYSERR_NOERROR) return MCIERR_DEVICE_NOT_READY;
  // The state has to be complete before waveOutWrite, because the callback may run on its own
  // thread before that call returns.
  d.aborted = false;
  d.ended = false;
  d.notify = w;
  d.startFrame = d.frame;
  d.queued = true;
  if (waveOutWrite(d.out, &d.hdr, sizeof d.hdr) != MMSYSERR_NOERROR) {
    d.notify = nullptr;
    d.queued = false;
    waveOutUnprepareHeader(d.out, &d.hdr, sizeof d.hdr);
    return MCIERR_DEVICE_NOT_READY;
  }
  return MCIERR_NOERROR;
}

MCIERROR Seek(CMciWaveDevice& d, DWORD flags, const MCI_SEEK_PARMS* p) {
  if (!d.out) return MCIERR_UNSUPPORTED_FUNCTION;
  const DWORD how = flags & (MCI_TO | MCI_SEEK_TO_START | MCI_SEEK_TO_END);
  if (how != MCI_TO && how != MCI_SEEK_TO_START && how != MCI_SEEK_TO_END) return MCIERR_MISSING_PARAMETER;
  uint64_t f = 0;
  if (how == MCI_TO) {
    if (!p) return MCIERR_MISSING_PARAMETER;
    f = (uint64_t)p->dwTo * d.format.nSamplesPerSec / 1000;
    // Compares in milliseconds, rounded down as Status reports them, so the reported length is a
    // valid target: 50000 frames at 44100 Hz are 1133 ms, and 1134 is refused. The refusals come
    // before EndPlay, so a bad seek leaves a play running.
    if (p->dwTo > FramesToMs(d, d.frames)) return MCIERR_OUTOFRANGE;
  } else if (how == MCI_SEEK_TO_END) {
    f = d.frames;
  }
  EndPlay(d);
  d.frame = (DWORD)std::min<uint64_t>(f, d.frames);
  return MCIERR_NOERROR;
}

MCIERROR Status(CMciWaveDevice& d, DWORD flags, MCI_STATUS_PARMS* p) {
  if (!(flags & MCI_STATUS_ITEM) || !p) return MCIERR_MISSING_PARAMETER;
  switch (p->dwItem) {
    case MCI_STATUS_LENGTH: p->dwReturn = FramesToMs(d, d.frames); return MCIERR_NOERROR;
    case MCI_STATUS_POSITION: p->dwReturn = FramesToMs(d, CurrentFrame(d)); return MCIERR_NOERROR;
    case MCI_STATUS_MODE:
      p->dwReturn = d.queued && !d.ended ? MCI_MODE_PLAY : MCI_MODE_STOP;
      return MCIERR_NOERROR;
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

MCIERROR Close(MCIDEVICEID id) {
  auto it = g_devices.find(id);
  // mciSendCommand has found the id under the same lock, so the iterator is valid. The reset in
  // EndPlay must precede waveOutClose, which fails while a buffer is queued, and the device must
  // outlive the handle whose callback points to it.
  CMciWaveDevice& d = *it->second;
  EndPlay(d);
  if (d.out) waveOutClose(d.out);
  g_devices.erase(it);
  return MCIERR_NOERROR;
}

}  // namespace

MCIERROR mciSendCommand(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR param) {
  std::lock_guard<std::mutex> g(g_lock);
  // An open has no device yet, so id is ignored for it.
  if (msg == MCI_OPEN) return Open((DWORD)flags, (MCI_OPEN_PARMSA*)param);
  auto it = g_devices.find(id);
  if (it == g_devices.end()) return MCIERR_INVALID_DEVICE_ID;
  CMciWaveDevice& d = *it->second;
  switch (msg) {
    case MCI_CLOSE: return Close(id);
    case MCI_PLAY: return Play(d, (DWORD)flags, (const MCI_PLAY_PARMS*)param);
    case MCI_STOP: EndPlay(d); return MCIERR_NOERROR;
    case MCI_SEEK: return Seek(d, (DWORD)flags, (const MCI_SEEK_PARMS*)param);
    case MCI_SET: {
      // Other settings are accepted without effect.
      if (!(flags & MCI_SET_TIME_FORMAT)) return MCIERR_NOERROR;
      auto* p = (const MCI_SET_PARMS*)param;
      if (!p) return MCIERR_MISSING_PARAMETER;
      return p->dwTimeFormat == MCI_FORMAT_MILLISECONDS ? MCIERR_NOERROR : MCIERR_BAD_TIME_FORMAT;
    }
    case MCI_STATUS: return Status(d, (DWORD)flags, (MCI_STATUS_PARMS*)param);
    default: return MCIERR_UNRECOGNIZED_COMMAND;
  }
}

BOOL mciGetErrorStringA(MCIERROR code, LPSTR buf, UINT len) {
  static const std::map<MCIERROR, const char*> kTexts = {
      {MCIERR_INVALID_DEVICE_ID, "The device is not open."},
      {MCIERR_UNRECOGNIZED_KEYWORD, "The command holds a word the device does not know."},
      {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
      {MCIERR_INVALID_DEVICE_NAME, "There is no such multimedia device."},
      {MCIERR_MISSING_PARAMETER, "The command lacks a value it needs."},
      {MCIERR_UNSUPPORTED_FUNCTION, "The device can not do this."},
      {MCIERR_FILE_NOT_FOUND, "The file could not be found or opened."},
      {MCIERR_DEVICE_NOT_READY, "The sound device is not ready."},
      {MCIERR_ACCESS_DENIED, "The file lies outside the folders that may be played."},
      {MCIERR_UNSUPPORTED_FILE, "The file is not a PCM wave file."},
      {MCIERR_NOT_OPEN, "The file is not playing."},
      {MCIERR_OUTOFRANGE, "The time lies beyond the end of the file."},
      {MCIERR_BAD_TIME_FORMAT, "The device keeps time in milliseconds only."},
      {MCIERR_WAVE_OUTPUTSUNSUITABLE, "No wave output device can play this file's format."},
  };
  // Cleared first, so an unknown code leaves an empty text. A text longer than the buffer is cut
  // and still terminated.
  if (buf && len) buf[0] = 0;
  auto it = kTexts.find(code);
  if (it == kTexts.end()) return FALSE;
  if (buf && len) std::snprintf(buf, len, "%s", it->second);
  return TRUE;
}

int FmMciCommandOpenCount() {
  std::lock_guard<std::mutex> g(g_lock);
  // Stopped devices and those opened without a file count too.
  return (int)g_devices.size();
}
