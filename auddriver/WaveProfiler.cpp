/*
 * Measures paired output and input ports by opening, recording and playing on them, and stores the
 * results as INI lines. RunWaveProfiler asks the user, then walks the output ports;
 * CheckDeviceKnown picks those to measure and ProfileDevice runs three steps on each. Their order
 * matters: FindBufferOffsets uses the sizes from FindDmaBufferSizes, and CheckFullDuplex reads the
 * open flags of both. The steps share state through g_run and choose a format by writing into the
 * wave core's own WAVEFORMATEX, which is restored at the end. Cancel takes effect in NextStep,
 * called before each format.
 */
#include "WaveProfiler.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AudError.h"
#include "AudMediaTypes.h"
#include "CClassFactory.h"
#include "CCore32.h"
#include "CDXConfig.h"
#include "CWaveDevices.h"
#include "CWaveProfilerDialog.h"
#include "SonadriveRes.h"
#include "afx/AfxMsgBox.h"
#include "afx/CWnd.h"
#include "win32/Win32Profile.h"
#include "win32/Win32Time.h"

namespace {

// Mono rates first, then stereo: the order the measuring steps visit.
const int kOrder[10] = {5, 6, 7, 8, 9, 0, 1, 2, 3, 4};

// One profiling run (one at a time, on the user-interface thread).
struct ProfilerRun {
  std::string logPath, iniPath, knownPath;
  int log = -1;
  int outPorts = 0, inPorts = 0;
  int out = 0, in = -1;   // the output port measured and its paired input port
  std::string outSection, inSection, outName, inName;
  // These arrays are indexed by device format: 0 to 4 are stereo and 5 to 9 the same rates in
  // mono, so f and f + 5 differ only in channels.
  BOOL inOpened[10] = {}, outOpened[10] = {}, duplex[10] = {};
  DWORD size[10] = {};
  int offset[10] = {};
  int errors = 0;        // -1 once the user cancelled
  // Formats a device refused to open. They are not errors: the run can still return 1, and the
  // closing text only gains a sentence.
  int unsupported = 0;
  CWaveProfilerDialog* window = nullptr;
};

// Points at a local of RunWaveProfiler, so it is valid only until that function clears it.
// Non-null also marks a run in progress.
ProfilerRun* g_run = nullptr;

void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A line of any length, written at once.
void LogLine(const char* format, ...) {
  if (!g_run || g_run->log < 0) return;
  va_list a, b;
  va_start(a, format);
  // The first vsnprintf only measures, but it uses up its argument list, so the real formatting
  // needs a copy taken beforehand.
  va_copy(b, a);
  int n = vsnprintf(nullptr, 0, format, a);
  va_end(a);
  if (n > 0) {
    std::vector<char> text((size_t)n + 1);
    vsnprintf(text.data(), text.size(), format, b);
    const char* p = text.data();
    size_t left = (size_t)n;
    // write may take only part of the text, so the rest is offered again. On an error the
    // remainder is dropped and profiling goes on.
    while (left) {
      ssize_t w = write(g_run->log, p, left);
      if (w <= 0) break;
      p += w;
      left -= (size_t)w;
    }
  }
  va_end(b);
}

// Builds the INI section name of a device: ids 1 and 100 with version 0x400 give "1.100.0400".
// Ports that agree in all three numbers share a section.
std::string Section(WORD mid, WORD pid, DWORD version) {
  char s[64];
  snprintf(s, sizeof s, "%u.%u.%04x", (unsigned)mid, (unsigned)pid, (unsigned)version);
  return s;
}

// Runs what the window system has, then answers whether the run goes on.
BOOL Pump() {
  AfxPumpMessages();
  return g_run->window && g_run->window->m_bRunning;
}

// Between formats: the animation, the messages and the Cancel button.
BOOL NextStep(DXDEVBLOCK* block) {
  if (g_run->window) g_run->window->Animate();
  if (Pump()) return TRUE;
  LogLine("Aborted by user\r\n");
  // A negative count means cancelled, not failed, and picks the closing text, so nothing may add
  // to errors after this.
  g_run->errors = -1;
  // The caller returns at once, so a step that holds a single block passes it in to be freed. A
  // step with none, or with two, passes null.
  if (block) theWaveCore->FreeDeviceBlock(block);
  return FALSE;
}

void SetProfileFormat(int f) {
  WAVEFORMATEX* w = theWaveCore->GetFormat();
  w->wFormatTag = WAVE_FORMAT_PCM;
  w->nChannels = (WORD)(f < 5 ? 2 : 1);
  w->nSamplesPerSec = (DWORD)CDXConfig::RateOf(f);
  w->wBitsPerSample = 16;
  w->cbSize = 0;
  // Needs the channels and bits set above, and the byte rate needs this result: 16-bit stereo
  // gives 4 bytes a frame, which at 44100 Hz makes 176400 bytes a second.
  w->nBlockAlign = (WORD)CalcBlockAlign(w);
  w->nAvgBytesPerSec = (DWORD)w->nBlockAlign * w->nSamplesPerSec;
  LogLine("%lu Hz (%s) ", (unsigned long)w->nSamplesPerSec, f < 5 ? "S" : "M");
}

// A step's result at 48000 Hz is the one of 44100 Hz with the same channels.
bool From44k(int f) {
  // Formats 3 and 8 qualify. Callers copy the result of f - 1, so kOrder must keep 2 before 3 and
  // 7 before 8.
  if (f % 5 != 3) return false;
  LogLine("[from 44kHz] ");
  return true;
}

// Waits up to ms for the block's buffers to come back.
bool WaitQueued(DXDEVBLOCK* b, DWORD ms) {
  // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps: from
  // 0xFFFFFFF0 to 0x10 is 32 ms.
  DWORD began = timeGetTime();
  while (b->nQueued && timeGetTime() - began < ms) DXSleep(1);
  return b->nQueued == 0;
}

// Records into one buffer per format and lets MeasureDmaBuffer find the size while the device
// runs. Trouble with a single format is logged and counted and the step goes on; only a cancel or
// a failed allocation returns FALSE.
BOOL FindDmaBufferSizes() {
  ProfilerRun& r = *g_run;
  LogLine("\r\n--- FindDmaBufferSizes ---\r\n");
  DXDEVBLOCK* b = theWaveCore->AllocDeviceBlock(3, 1, 64512);
  if (!b) {
    AudFail(E_OUTOFMEMORY);
    LogLine("Failed allocating waveIn memory\r\n");
    r.errors++;
    return FALSE;
  }
  b->bRecordTimes = 1;
  b->bTrace = (WORD)(theDXConfig ? theDXConfig->m_nTraceISR : 0);
  const UINT device = CWaveDevices::InPortDevice(r.in);
  DWORD last = 0;
  for (int f : kOrder) {
    if (!NextStep(b)) return FALSE;
    SetProfileFormat(f);
    // A format that can't be opened inherits the size of the format visited before it, or 0 if it
    // is the first. A failure after a successful open gives 0 instead.
    DWORD size = last;
    if (From44k(f)) {
      size = r.size[f - 1];
      r.inOpened[f] = r.inOpened[f - 1];
    } else if (MMRESULT e = theWaveCore->InOpen(b, device, CALLBACK_FUNCTION)) {
      LogLine("Warning: Open waveIn returned %u\r\n", (unsigned)e);
      r.unsupported++;
    } else {
      r.inOpened[f] = TRUE;
      WAVEHDR* h = &b->Header(0);
      memset(h->lpData, 0x7F, h->dwBufferLength);
      b->nQueued = 0;
      b->iDone = 0;
      if ((e = theWaveCore->InPrepare(b, h))) {
        LogLine("Error %d preparing waveIn header\r\n", (int)e);
        r.errors++;
        size = 0;
      } else if ((e = theWaveCore->InAddBuffer(b, h))) {
        LogLine("Error %u adding waveIn buffer\r\n", (unsigned)e);
        r.errors++;
        size = 0;
      } else if ((e = theWaveCore->InStart(b))) {
        LogLine("Error %u starting record\r\n", (unsigned)e);
        r.errors++;
        size = 0;
      } else {
        size = theWaveCore->MeasureDmaBuffer(b);
      }
      // Runs after failures too, since the device is open. The reset hands the queued buffer back;
      // wave devices refuse to unprepare or close while one is still queued, hence the wait before
      // both.
      theWaveCore->InReset(b);
      theWaveCore->InStop(b);
      if (b->nQueued && !WaitQueued(b, 2000)) LogLine("Warning: Timed out waiting for waveIn buffer to come back\r\n");
      if ((e = theWaveCore->InUnprepare(b, h))) LogLine("Warning: Error %d unpreparing waveIn header\r\n", (int)e);
      if ((e = theWaveCore->InClose(b))) LogLine("Warning: Error %u closing waveIn device\r\n", (unsigned)e);
    }
    r.size[f] = size;
    last = size;
    LogLine("Size = %u\r\n", (unsigned)size);
  }
  theWaveCore->FreeDeviceBlock(b);
  return TRUE;
}

// Plays silence, times how long the first buffer takes to come back, and classes that delay
// against the DMA size of the same format. A format with size 0 plays nothing and gets offset 0.
BOOL FindBufferOffsets() {
  ProfilerRun& r = *g_run;
  LogLine("\r\n--- FindBufferOffsets ---\r\n");
  const UINT device = CWaveDevices::OutPortDevice(r.out);
  for (int f : kOrder) {
    if (!NextStep(nullptr)) return FALSE;
    SetProfileFormat(f);
    if (From44k(f)) {
      r.offset[f] = r.offset[f - 1];
      r.outOpened[f] = r.outOpened[f - 1];
      LogLine("Offset = %d\r\n", r.offset[f]);
      continue;
    }
    const DWORD s = r.size[f];
    const DWORD bps = theWaveCore->GetFormat()->nAvgBytesPerSec;
    int64_t delay = 0, t1 = 0, t2 = 0;
    if (s && bps) {
      // Each wave buffer spans two DMA buffers; t1 and t2 are the playing times of two and three
      // of them. With s = 8192 at 176400 bytes a second, bytes is 16384, t1 is 92 ms and t2 is 139
      // ms.
      const uint64_t bytes = 2ull * s;
      t1 = (int64_t)(bytes * 1000 / bps);
      t2 = (int64_t)(3ull * s * 1000 / bps);
      // Enough buffers for 131072 bytes plus one, kept between 3 and 32: 16384 bytes gives 8 + 1 =
      // 9, while 2048 gives 65 and is cut to 32. Only the first two are played.
      uint64_t n = (2 * bytes < 131072 ? 131072 / bytes : 2) + 1;
      n = std::min<uint64_t>(32, std::max<uint64_t>(3, n));
      // The size is computed in 64 bits, so one too large is caught here and takes the
      // allocation-failure path instead of wrapping in the DWORD argument.
      DXDEVBLOCK* b = bytes <= 0x7FFFFFFF ? theWaveCore->AllocDeviceBlock((int)n, 2, (DWORD)bytes) : nullptr;
      if (!b) {
        AudFail(E_OUTOFMEMORY);
        LogLine("Error allocating waveOut memory\r\n");
        r.errors++;
      } else {
        b->bRecordTimes = 1;
        b->bTrace = (WORD)(theDXConfig ? theDXConfig->m_nTraceISR : 0);
        MMRESULT e = theWaveCore->OutOpen(b, device, CALLBACK_FUNCTION);
        if (e) {
          LogLine("Warning: Open waveOut returned %u\r\n", (unsigned)e);
          r.unsupported++;
        } else {
          r.outOpened[f] = TRUE;
          for (int i = 0; i < 2; ++i) {
            memset(b->Header(i).lpData, 0, b->Header(i).dwBufferLength);
            if ((e = theWaveCore->OutPrepare(b, &b->Header(i)))) {
              LogLine("Error %u preparing waveOut header\r\n", (unsigned)e);
              r.errors++;
            }
          }
          // Paused before anything is queued, so that both buffers are already waiting when
          // OutRestart sets them going.
          if ((e = theWaveCore->OutPause(b))) {
            LogLine("Error %u pausing waveOut device\r\n", (unsigned)e);
            r.errors++;
          }
          // Cleared so that a nonzero value later can only mean that the first buffer has come
          // back since.
          b->pFrames[0] = 0;
          for (int i = 0; i < 2; ++i)
            if ((e = theWaveCore->OutWrite(b, &b->Header(i)))) {
              LogLine("Error %u adding waveOut buffer\r\n", (unsigned)e);
              r.errors++;
            }
          // A millisecond more than the two buffers' time (which is cut to
          // whole milliseconds): a device that plays while paused has surely
          // completed the first by then.
          DXSleep((DWORD)t1 + 1);
          if (b->pFrames[0]) {
            LogLine("Warning: Driver doesn't obey waveOutPause on an empty queue\r\n");
            delay = timeGetTime();
          } else {
            // Taken before the restart, so the delay includes the time the device needs to begin.
            const DWORD t0 = timeGetTime();
            if ((e = theWaveCore->OutRestart(b))) {
              LogLine("Error %u restarting waveOut device\r\n", (unsigned)e);
              r.errors++;
            }
            // Two buffers of t1 each need 2 * t1; the third t1 is slack for a device that returns
            // them late. With t1 = 92 this waits 276 ms.
            DXSleep((DWORD)(3 * t1));
            if (b->nQueued == 0 && b->pFrames[0]) {
              delay = (int64_t)(DWORD)(b->pFrames[0] - t0);
            } else {
              LogLine("Warning: Timed out waiting for waveOut buffer to come back\r\n");
              delay = 0;
            }
          }
          theWaveCore->OutReset(b);
          if (b->nQueued && !WaitQueued(b, 1000))
            LogLine("Warning: Timed out waiting for waveOut buffers to come back\r\n");
          for (int i = 0; i < 2; ++i)
            if ((e = theWaveCore->OutUnprepare(b, &b->Header(i))))
              LogLine("Warning: Error %u unpreparing waveOut header\r\n", (unsigned)e);
          if ((e = theWaveCore->OutClose(b))) LogLine("Warning: Error %u closing waveOut device\r\n", (unsigned)e);
        }
        theWaveCore->FreeDeviceBlock(b);
      }
    }
    // With t1 = 92 and t2 = 139, a delay of 80 gives -1, 100 gives 0 and 150 gives 1.
    r.offset[f] = delay < t1 ? -1 : delay <= t2 ? 0 : 1;
    LogLine("Offset = %d [size=%lu delay=%lu delta=%ld]\r\n", r.offset[f], (unsigned long)t1, (unsigned long)delay,
            (long)(delay - t1));
  }
  return TRUE;
}

// Opens both devices together at each format; nothing is played or recorded. A refused open is an
// answer here, so it adds to neither errors nor unsupported.
BOOL CheckFullDuplex() {
  ProfilerRun& r = *g_run;
  LogLine("\r\n--- CheckFullDuplex ---\r\n");
  DXDEVBLOCK* ob = theWaveCore->AllocDeviceBlock(32, 1, 4096);
  DXDEVBLOCK* ib = ob ? theWaveCore->AllocDeviceBlock(32, 1, 4096) : nullptr;
  if (!ob || !ib) {
    AudFail(E_OUTOFMEMORY);
    LogLine(ob ? "Failed allocating waveIn memory\r\n" : "Failed allocating waveOut memory\r\n");
    r.errors++;
    theWaveCore->FreeDeviceBlock(ob);
    return FALSE;
  }
  for (int f : kOrder) {
    // NextStep can free only one block, so it gets null and both are freed here.
    if (!NextStep(nullptr)) {
      theWaveCore->FreeDeviceBlock(ob);
      theWaveCore->FreeDeviceBlock(ib);
      return FALSE;
    }
    SetProfileFormat(f);
    if (From44k(f)) {
      r.duplex[f] = r.duplex[f - 1];
    } else if (!r.inOpened[f] && !r.outOpened[f]) {
      LogLine("... skipping unsupported format\r\n");
      continue;
    } else {
      // The output stays open while the input is tried; opening them in turn would only prove that
      // each works alone.
      bool outOk = theWaveCore->OutOpen(ob, CWaveDevices::OutPortDevice(r.out), CALLBACK_FUNCTION) == 0;
      bool inOk = theWaveCore->InOpen(ib, CWaveDevices::InPortDevice(r.in), CALLBACK_FUNCTION) == 0;
      r.duplex[f] = outOk && inOk;
      if (inOk) theWaveCore->InClose(ib);
      if (outOk) theWaveCore->OutClose(ob);
    }
    LogLine(r.duplex[f] ? "Full-duplex\r\n" : "Half-duplex\r\n");
  }
  theWaveCore->FreeDeviceBlock(ob);
  theWaveCore->FreeDeviceBlock(ib);
  return TRUE;
}

// The measurements of the current pair written to both its sections.
BOOL ProfileDevice() {
  ProfilerRun& r = *g_run;
  if (r.window) {
    CWnd::FromHandle(r.window->GetHWnd())->ShowWindow(SW_SHOW);
    r.window->SetDevice(r.outName.c_str());
    // Must be set before the steps start, since NextStep takes a cleared flag as Cancel.
    r.window->m_bRunning = TRUE;
  }
  Pump();
  // A step that returns FALSE skips the rest, and nothing is written for this pair.
  if (!FindDmaBufferSizes() || !FindBufferOffsets() || !CheckFullDuplex()) return FALSE;
  // Filled in only now, because FindBufferOffsets relies on 0 to recognise a format without a
  // measured size.
  for (DWORD& s : r.size)
    if (s == 0) s = 8192;
  LogLine("\r\n--- Write to %s ---\r\n", r.iniPath.c_str());
  WritePrivateProfileString(r.outSection.c_str(), "Name", r.outName.c_str(), r.iniPath.c_str());
  WritePrivateProfileString(r.inSection.c_str(), "Name", r.inName.c_str(), r.iniPath.c_str());
  for (int k = 0; k < 5; ++k) {
    char key[4] = {(char)('0' + k), 0}, value[128];
    // Stereo comes before mono. Sizes 4096 and 2048, offsets 0 and -1 and full duplex in both give
    // "4096 2 0 3 2048 2 -1 3 1 1".
    snprintf(value, sizeof value, "%u 2 %d 3 %u 2 %d 3 %d %d", (unsigned)r.size[k], r.offset[k], (unsigned)r.size[k + 5],
             r.offset[k + 5], r.duplex[k] ? 1 : 0, r.duplex[k + 5] ? 1 : 0);
    WritePrivateProfileString(r.outSection.c_str(), key, value, r.iniPath.c_str());
    WritePrivateProfileString(r.inSection.c_str(), key, value, r.iniPath.c_str());
    LogLine("%s=%s\r\n", key, value);
  }
  return TRUE;
}

// Whether the current output port and its paired input are to be measured.
BOOL CheckDeviceKnown() {
  // FALSE only skips this port and the walk goes on. A caps failure also counts as an error, so
  // the run then returns 0.
  ProfilerRun& r = *g_run;
  WAVEOUTCAPS oc;
  if (MMRESULT e = CWaveDevices::GetOutPortCaps(r.out, &oc)) {
    LogLine("Error %u getting waveOut caps\r\n", (unsigned)e);
    r.errors++;
    return FALSE;
  }
  r.outSection = Section(oc.wMid, oc.wPid, oc.vDriverVersion);
  r.outName = oc.szPname;
  LogLine("\r\n[%s] '%s' Fmt=%08lX Chan=%u Support=%08lX\r\n", r.outSection.c_str(), oc.szPname,
          (unsigned long)oc.dwFormats, (unsigned)oc.wChannels, (unsigned long)oc.dwSupport);
  r.in = theWaveDevices.GetPairedInput(r.out);
  if (r.in < 0 || r.in >= r.inPorts) {
    LogLine("This driver supports playback only.  Skipping...\r\n");
    return FALSE;
  }
  WAVEINCAPS ic;
  if (MMRESULT e = CWaveDevices::GetInPortCaps(r.in, &ic)) {
    LogLine("Error %u getting waveIn caps\r\n", (unsigned)e);
    r.errors++;
    return FALSE;
  }
  r.inSection = Section(ic.wMid, ic.wPid, ic.vDriverVersion);
  r.inName = ic.szPname;
  LogLine("[%s] '%s' Fmt=%08lX Chan=%u\r\n", r.inSection.c_str(), ic.szPname, (unsigned long)ic.dwFormats,
          (unsigned)ic.wChannels);
  // Only whether the section has content matters, so a tiny buffer will do: a longer section is
  // cut and the count is still above 0.
  char probe[4] = {0};
  if (!r.knownPath.empty() &&
      GetPrivateProfileSection(r.outSection.c_str(), probe, sizeof probe, r.knownPath.c_str()) > 0) {
    char text[1024];
    snprintf(text, sizeof text, DXLoadString(IDS_DX_PROF_KNOWN).c_str(), oc.szPname);
    if (MessageBox(r.window ? r.window->GetHWnd() : nullptr, text, DXLoadString(IDS_DX_PROF_TITLE).c_str(),
                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // Seeded again from the known devices when next read.
      WritePrivateProfileString(r.outSection.c_str(), nullptr, nullptr, r.iniPath.c_str());
      // A null key removes the whole section, not just one entry.
      WritePrivateProfileString(r.inSection.c_str(), nullptr, nullptr, r.iniPath.c_str());
      return FALSE;
    }
  }
  return TRUE;
}

}  // namespace

int RunWaveProfiler(BOOL firstUse, HWND parent) {
  if (g_run) return 0;   // one run at a time
  // FRETMORA_NO_WAVE_PROFILER (anything but "0") answers the first-use
  // question with No before it is asked: for machines and test runs where
  // nobody is there to answer it.
  if (const char* off = getenv("FRETMORA_NO_WAVE_PROFILER"); firstUse && off && *off && strcmp(off, "0") != 0)
    return 0;
  const std::string title = DXLoadString(IDS_DX_PROF_TITLE);
  std::string ask;
  if (firstUse) {
    for (UINT id : {IDS_DX_PROF_FIRST1, IDS_DX_PROF_FIRST2, IDS_DX_PROF_FIRST3, IDS_DX_PROF_FIRST4})
      ask += DXLoadString(id);
  } else {
    ask = DXLoadString(IDS_DX_PROF_ASK1) + DXLoadString(IDS_DX_PROF_ASK2);
  }
  if (MessageBox(parent, ask.c_str(), title.c_str(), MB_YESNO | MB_ICONINFORMATION) != IDYES) return 0;

  ProfilerRun run;
  run.outPorts = CWaveDevices::GetOutPortCount();
  run.inPorts = CWaveDevices::GetInPortCount();
  WAVEFORMATEX* format = theWaveCore ? theWaveCore->GetFormat() : nullptr;
  if (!format || !theDXConfig) {
    AudFail(E_OUTOFMEMORY);
    return 0;
  }
  run.logPath = CDXConfig::SettingsFile("WaveProf.Txt");
  run.iniPath = theDXConfig->GetPath();
  run.knownPath = CDXConfig::WaveProfPath();
  // The log is made anew; a link in its place is not followed.
  run.log = open(run.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (run.log < 0) return 0;
  // Set after the last early return, so none of those has to undo it.
  g_run = &run;
  // The steps overwrite the core's format in place, so a copy is kept to put back afterwards.
  const WAVEFORMATEX saved = *format;
  CWaveProfilerDialog window(parent);
  if (window.Create()) run.window = &window;

  for (run.out = 0; run.out < run.outPorts; ++run.out)
    if (CheckDeviceKnown() && !ProfileDevice()) break;

  window.Destroy();
  // Cleared while g_run is still set: the message box below runs messages, and WaveProfilerWindow
  // must not hand out a destroyed window.
  run.window = nullptr;
  *format = saved;

  std::string text;
  if (run.errors == 0) {
    text = DXLoadString(IDS_DX_PROF_DONE);
    if (run.unsupported) text += "\n\n" + DXLoadString(IDS_DX_PROF_SOMERATES);
  } else if (run.errors < 0) {
    text = DXLoadString(IDS_DX_PROF_ABORTED);
  } else {
    text = DXLoadString(IDS_DX_PROF_ERROR1) + DXLoadString(IDS_DX_PROF_ERROR2);
  }
  MessageBox(parent, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
  // LogLine writes through g_run, so the file is closed and the pointer cleared only after this
  // last line.
  LogLine("\r\n%s\r\n", text.c_str());
  close(run.log);
  g_run = nullptr;
  return run.errors == 0 ? 1 : 0;
}

HWND WaveProfilerWindow() { return g_run && g_run->window ? g_run->window->GetHWnd() : nullptr; }
