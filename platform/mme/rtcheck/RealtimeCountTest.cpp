// Counts the allocations and the lock and wait calls that this layer makes
// in its devices' real-time parts (the JACK process callback, the ALSA wave
// loop between its calls into alsa-lib) while sound streams through them:
// there must be none. The program replaces the allocator and the mutex calls
// of the whole process, so it is a program of its own; sanitizer builds,
// which replace them too, leave the check out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "AlsaTestHome.h"
#include "TestEnv.h"
#include "mme/MmDevices.h"
#include "WaveTestFormat.h"
#include "mme/MmWaveDevices.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define FM_RT_COUNT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FM_RT_COUNT 0
#endif
#endif
#ifndef FM_RT_COUNT
#define FM_RT_COUNT 1
#endif

namespace {
// Both counters cover the whole process, whichever thread makes the call, but only calls made
// while FmInRealtimeSection() is true add to them. Each test clears them just before it streams
// and reads them once the streams are closed.
std::atomic<unsigned> g_allocs{0}, g_locks{0};
}

#if FM_RT_COUNT
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

extern "C" {
// glibc's own entry points to its allocator. The replacements below call them directly, so malloc
// needs no dlsym lookup, which could allocate and so come back into malloc.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

static void CountAlloc() {
  // This runs inside every replaced allocation, so neither it nor FmInRealtimeSection() may
  // allocate: that would enter malloc again without end. An atomic add takes no memory and no
  // lock.
  if (FmInRealtimeSection()) g_allocs.fetch_add(1, std::memory_order_relaxed);
}
static void CountLock() {
  if (FmInRealtimeSection()) g_locks.fetch_add(1, std::memory_order_relaxed);
}

// free stays the C library's: the blocks come from its own heap, so it can release them.
void* malloc(size_t n) {
  CountAlloc();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t k) {
  CountAlloc();
  return __libc_calloc(n, k);
}
void* realloc(void* p, size_t n) {
  CountAlloc();
  return __libc_realloc(p, n);
}
void* aligned_alloc(size_t a, size_t n) {
  CountAlloc();
  return __libc_memalign(a, n);
}
int posix_memalign(void** p, size_t a, size_t n) {
  CountAlloc();
  *p = __libc_memalign(a, n);
  // posix_memalign reports failure by its return value, so a null block becomes ENOMEM here.
  return *p ? 0 : ENOMEM;
}

}  // extern "C"
// A template cannot have C linkage, so the extern "C" block ends before this one and opens again
// after it. RTLD_NEXT skips this program's own definition and finds the library's; a plain lookup
// could return the wrapper itself, which would then call itself.
template <class F>
static F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
extern "C" {
using MutexFn = int (*)(pthread_mutex_t*);
using SemFn = int (*)(sem_t*);
using CondFn = int (*)(pthread_cond_t*, pthread_mutex_t*);
// These pointers are null until this file's static initialisers run. Another initialiser may take
// a lock before that, so each wrapper looks its function up again when it finds null.
static MutexFn s_lock = Next<MutexFn>("pthread_mutex_lock");
static MutexFn s_trylock = Next<MutexFn>("pthread_mutex_trylock");
static SemFn s_semWait = Next<SemFn>("sem_wait");
static CondFn s_condWait = Next<CondFn>("pthread_cond_wait");

int pthread_mutex_lock(pthread_mutex_t* m) {
  CountLock();
  if (!s_lock) s_lock = Next<MutexFn>("pthread_mutex_lock");
  return s_lock(m);
}
int pthread_mutex_trylock(pthread_mutex_t* m) {
  // A try counts whether or not it gets the mutex: the tests ask for no lock calls at all, not
  // merely for none that block.
  CountLock();
  if (!s_trylock) s_trylock = Next<MutexFn>("pthread_mutex_trylock");
  return s_trylock(m);
}
int sem_wait(sem_t* s) {
  CountLock();
  if (!s_semWait) s_semWait = Next<SemFn>("sem_wait");
  return s_semWait(s);
}
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
  CountLock();
  if (!s_condWait) s_condWait = Next<CondFn>("pthread_cond_wait");
  return s_condWait(c, m);
}
}  // extern "C"

// operator new takes its memory from malloc: counted there.
#endif

namespace {

// Streams through an output and an input for a while, the buffers queued
// again as they come back; returns the buffers that came back.
size_t Stream(int outId, int inId, const WAVEFORMATEX& f, int ms) {
  // A device that does not open gives 0, which the callers' check for more than 20 buffers turns
  // into a failure.
  HWAVEOUT out = nullptr;
  HWAVEIN in = nullptr;
  if (waveOutOpen(&out, outId, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return 0;
  if (waveInOpen(&in, inId, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
    waveOutClose(out);
    return 0;
  }
  constexpr int kN = 4;
  // 700 frames last about 14.6 ms at 48000 Hz, so four queued buffers hold some 58 ms, well above
  // the 2 ms between polls of the loop below. Headers 0 to 3 belong to the output, 4 to 7 to the
  // input.
  const DWORD bytes = 700 * f.nBlockAlign;
  std::vector<std::vector<BYTE>> data(2 * kN, std::vector<BYTE>(bytes, 3));
  std::vector<WAVEHDR> hdrs(2 * kN);
  for (int i = 0; i < 2 * kN; ++i) {
    hdrs[i] = WAVEHDR{};
    hdrs[i].lpData = (LPSTR)data[i].data();
    hdrs[i].dwBufferLength = bytes;
    if (i < kN) {
      waveOutPrepareHeader(out, &hdrs[i], sizeof(WAVEHDR));
      waveOutWrite(out, &hdrs[i], sizeof(WAVEHDR));
    } else {
      waveInPrepareHeader(in, &hdrs[i], sizeof(WAVEHDR));
      waveInAddBuffer(in, &hdrs[i], sizeof(WAVEHDR));
    }
  }
  waveInStart(in);
  size_t back = 0;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < 2 * kN; ++i) {
      // Until WHDR_DONE is set the device still owns the header, so it is left alone.
      if (!(hdrs[i].dwFlags & WHDR_DONE)) continue;
      ++back;
      if (i < kN)
        waveOutWrite(out, &hdrs[i], sizeof(WAVEHDR));
      else
        waveInAddBuffer(in, &hdrs[i], sizeof(WAVEHDR));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The resets hand back every buffer still queued. They come before the unprepare and close
  // calls, which fail on queued buffers, and before data and hdrs go out of scope.
  waveOutReset(out);
  waveInReset(in);
  for (int i = 0; i < 2 * kN; ++i) {
    if (i < kN)
      waveOutUnprepareHeader(out, &hdrs[i], sizeof(WAVEHDR));
    else
      waveInUnprepareHeader(in, &hdrs[i], sizeof(WAVEHDR));
  }
  waveOutClose(out);
  waveInClose(in);
  return back;
}

TEST(RealtimeCount, TheJackProcessCallbackAllocatesNothingAndTakesNoLock) {
  if (!FM_RT_COUNT) GTEST_SKIP() << "the sanitizer replaces the allocator";
  DWORD rate = FmJackSampleRate();
  FM_NEED(rate, "a JACK server (jackd2; tools/test.sh starts one)");
  // MIDI through the same callback meanwhile.
  int midiOut = FmMidiFindOutDevice("JACK MIDI Out");
  HMIDIOUT mo = nullptr;
  ASSERT_EQ(midiOutOpen(&mo, midiOut, 0, 0, 0), MMSYSERR_NOERROR);
  std::atomic<bool> stop{false};
  std::thread notes([&] {
    while (!stop.load()) {
      // A note-on for key 0x3C with velocity 0x64, packed with the status byte lowest; the next
      // message is its note-off.
      midiOutShortMsg(mo, 0x643C90);
      midiOutShortMsg(mo, 0x003C80);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  g_allocs.store(0);
  g_locks.store(0);
  size_t back = Stream(FmWaveFindOutDevice(kFmWaveJackOutName), FmWaveFindInDevice(kFmWaveJackInName), fmtest::PcmFormat(rate, 2, 16),
                       1500);
  // Read before the note thread is joined and the MIDI output closed, so neither can add to the
  // result.
  unsigned allocs = g_allocs.load(), locks = g_locks.load();
  stop.store(true);
  notes.join();
  midiOutClose(mo);
  // Without this check, a stream that never ran would pass with both counts at zero.
  EXPECT_GT(back, 20u) << "sound streamed";
  EXPECT_EQ(allocs, 0u);
  EXPECT_EQ(locks, 0u);
}

TEST(RealtimeCount, TheAlsaLoopAllocatesNothingAndTakesNoLock) {
  if (!FM_RT_COUNT) GTEST_SKIP() << "the sanitizer replaces the allocator";
  fmtest::CAlsaTestHome home;
  ASSERT_TRUE(home.Ok());
  // 384000 bytes are two seconds of 16-bit stereo at 48000 Hz, twice the time streamed below.
  ASSERT_TRUE(fmtest::WriteFile(home.In(), std::string(48000 * 4 * 2, '\x05')));
  // Setting the cards makes the device list again, now that the test home exists, so the lookups
  // below can find its PCMs.
  ASSERT_TRUE(FmWaveSetVirtualCards(FmWaveDefaultVirtualCards()));
  g_allocs.store(0);
  g_locks.store(0);
  size_t back = Stream(FmWaveFindOutDevice("ALSA fmtest_play"), FmWaveFindInDevice("ALSA fmtest_rec"),
                       fmtest::PcmFormat(48000, 2, 16), 1000);
  unsigned allocs = g_allocs.load(), locks = g_locks.load();
  FmWaveSetVirtualCards(FmWaveDefaultVirtualCards());
  EXPECT_GT(back, 20u) << "sound streamed";
  EXPECT_EQ(allocs, 0u);
  EXPECT_EQ(locks, 0u);
}

}  // namespace
