#include "CSeqPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SeqCoreClient.h"
#include "win32/Win32Sync.h"

CSeqPlayer::~CSeqPlayer() {
  for (auto& t : m_tracks) delete t.exchange(nullptr);
  free(m_bufA);
  free(m_bufB);
}

bool CSeqPlayer::AllocateBuffers() {
  m_bufA = (SeqOutputBuffer*)calloc(1, sizeof(SeqOutputBuffer));
  m_bufB = (SeqOutputBuffer*)calloc(1, sizeof(SeqOutputBuffer));
  if (!m_bufA || !m_bufB) return false;
  m_control.dwBufferA = SEQ_BUFFER_A_HANDLE;
  m_control.dwBufferB = SEQ_BUFFER_B_HANDLE;
  return true;
}

SeqOutputBuffer* CSeqPlayer::Buffer(DWORD handle) const {
  if (handle == SEQ_BUFFER_A_HANDLE) return m_bufA;
  if (handle == SEQ_BUFFER_B_HANDLE) return m_bufB;
  return nullptr;
}

CSeqTrackFilter* CSeqPlayer::Track(int track) {
  if (track < 0 || track > 255) return nullptr;
  CSeqTrackFilter* t = m_tracks[track].load(std::memory_order_acquire);
  if (t) return t;
  // Published whole: the timer sees either no record or a made one.
  auto* made = new (std::nothrow) CSeqTrackFilter;
  if (!made) return nullptr;
  if (m_tracks[track].compare_exchange_strong(t, made, std::memory_order_acq_rel)) return made;
  delete made;   // another client thread made it first
  return t;
}

BOOL CSeqPlayer::Locate(LONG ticks) {
  if (!m_source) return 0;
  for (auto& slot : m_tracks)
    if (CSeqTrackFilter* t = slot.load(std::memory_order_acquire)) {
      t->m_mute.store(0, std::memory_order_relaxed);
      t->m_keyOffset.store(0, std::memory_order_relaxed);
      t->m_velocityOffset.store(0, std::memory_order_relaxed);
    }
  m_shortLoop = (LONG)(m_loopEnd1 - m_loopStart) < 2 * (LONG)m_source->m_timebase;
  m_inputTime = ticks;
  // A loop jump the timer has not made yet belongs to the old position. The
  // flag is cleared before the time is published: a step that reads the new
  // time (acquire) sees no jump of the old one.
  m_jumpPending = 0;
  std::atomic_ref<LONG>(m_control.lSongTime).store(ticks, std::memory_order_release);
  return 1;
}

void CSeqPlayer::SetLoop(BOOL on, LONG start, LONG end) {
  m_loopOn = on;
  m_loopStart = start;
  m_loopEnd1 = std::max(start, end) + 1;
}

BOOL CSeqPlayer::IsDrained() const {
  // Asked on a client thread while the timer plays and the engine fills:
  // the read indexes (the timer's), the counts (the engine's) and the heap's
  // count are each read whole.
  auto played = [](SeqOutputBuffer* b) {
    return std::atomic_ref<WORD>(b->wRead).load(std::memory_order_relaxed) ==
           std::atomic_ref<WORD>(b->wCount).load(std::memory_order_relaxed);
  };
  return played(m_bufA) && played(m_bufB) && m_heapCount.Get() == 0;
}

// ---- note-off heap ----

void CSeqPlayer::PushNoteOff(LONG time, HMIDIOUT out, WORD msg) {
  if (m_heapCount >= (int)(sizeof m_heap / sizeof m_heap[0]) - 1) {
    // Full: the note that would end first ends now, so that no note is left
    // sounding (this thread cannot grow the heap).
    SeqSend(m_heap[1].out, m_heap[1].msg);
    PopNoteOff();
  }
  int i = ++m_heapCount;
  while (i > 1 && m_heap[i / 2].time - time > 0) {
    m_heap[i] = m_heap[i / 2];
    i /= 2;
  }
  m_heap[i] = {time, out, msg};
}

void CSeqPlayer::PopNoteOff() {
  CNoteOff last = m_heap[m_heapCount.Get()];
  --m_heapCount;
  int i = 1;
  for (;;) {
    int c = i * 2;
    if (c > m_heapCount) break;
    if (c < m_heapCount && m_heap[c + 1].time - m_heap[c].time < 0) ++c;
    if (m_heap[c].time - last.time >= 0) break;
    m_heap[i] = m_heap[c];
    i = c;
  }
  m_heap[i] = last;
}

void CSeqPlayer::FlushNoteOffs() {
  while (m_heapCount > 0) {
    SeqSend(m_heap[1].out, m_heap[1].msg);
    PopNoteOff();
  }
}

// ---- delayed output ----

// An entry's time is its owner flag: while it is 0 or less the entry is the
// client's (the timer only reads the time), once it is above 0 the timer's.
// The client writes the rest of the entry first and publishes it with the
// time (release); the timer hands it back by storing the time that ends it
// (release) after its last read of the entry. Only the engine's input thread
// queues, so the free entries have one writer.
void CSeqPlayer::QueueDelayed(int count, const SeqOutputEvent* events) {
  if (!events) return;
  int i = 0;
  for (int e = 0; e < count; ++e) {
    const SeqOutputEvent& ev = events[e];
    if (ev.lTime <= 0) continue;   // no delay: nothing to count down
    while (i < 512 && std::atomic_ref<LONG>(m_delayed[i].lTime).load(std::memory_order_acquire) > 0) ++i;
    if (i == 512) return;   // full: the rest is dropped
    SeqOutputEvent& slot = m_delayed[i++];
    slot.dwKind = ev.dwKind;
    slot.wTrack = ev.wTrack;
    memcpy(slot.hOut, ev.hOut, sizeof slot.hOut);
    slot.wDuration = ev.wDuration;
    ++m_delayedInUse;
    std::atomic_ref<LONG>(slot.lTime).store(ev.lTime, std::memory_order_release);
  }
}

void CSeqPlayer::CountDownDelayed(DWORD periodMs) {
  if (m_delayedInUse <= 0) return;
  for (auto& ev : m_delayed) {
    std::atomic_ref<LONG> time(ev.lTime);
    LONG left = time.load(std::memory_order_acquire);
    if (left <= 0) continue;
    left -= (LONG)periodMs;
    if (left > 0) {
      time.store(left, std::memory_order_relaxed);
      continue;
    }
    if (ev.Kind() == SEQEV_SHORT) SeqSend(ev.Out(), ev.Payload() & 0xFFFFFF);
    --m_delayedInUse;
    time.store(left, std::memory_order_release);   // the entry is free again
  }
}

// ---- input ring ----

void CSeqPlayer::PutInput(LONG time, DWORD msg) {
  std::atomic_ref<WORD> write(m_ring.wWrite), read(m_ring.wRead);
  WORD w = write.load(std::memory_order_relaxed);
  WORD next = (WORD)((w + 1) % SEQ_INPUT_ENTRIES);
  if (next == read.load(std::memory_order_acquire)) {
    ++m_ringDrops;   // full: the unread entries stay as they are
    return;
  }
  m_ring.entries[w] = {time, msg};
  write.store(next, std::memory_order_release);
  if (m_client->inputEvent) SetEvent(m_client->inputEvent);
}

void CSeqPlayer::PutStamped(DWORD msg, DWORD timeMs) {
  LONG ticks = 0;
  if (m_source && m_source->m_running) {
    LONG counted = m_source->TakeInputTicks();
    LONG ago = m_client->clock.TicksSince(timeMs);
    if (ago > counted) ago = counted;
    ticks = counted - ago;
    m_source->KeepInputTicks(ago);
  }
  m_inputTime += ticks;
  PutInput(m_inputTime, msg);
}

// ---- playing ----

void CSeqPlayer::PlayEvent(const SeqOutputEvent& ev) {
  DWORD payload = ev.Payload();
  // Tempo and meter changes belong to the song, not to a track: they apply
  // whether or not the track they carry has a state.
  if (ev.Kind() == SEQEV_TEMPO) {
    m_client->clock.SetTempo(payload & 0xFFFF);
    return;
  }
  if (ev.Kind() == SEQEV_METER) {
    m_client->metronome.SetClocksPerBeat(payload & 0xFF);
    m_client->metronome.SetBeatsPerMeasure((payload >> 8) & 0xFF);
    return;
  }
  if (ev.wTrack > 255) return;
  CSeqTrackFilter* t = m_tracks[ev.wTrack].load(std::memory_order_acquire);
  if (!t) return;
  const BYTE mute = t->m_mute.load(std::memory_order_relaxed);
  switch (ev.Kind()) {
    case SEQEV_SHORT: {
      if (mute) return;
      DWORD msg = payload & 0xFFFFFF;
      BYTE status = (BYTE)msg, d1 = (BYTE)(msg >> 8), d2 = (BYTE)(msg >> 16);
      int ch = status & 0x0F;
      switch (status & 0xF0) {
        case 0x90:
          if (t->Matches(CSeqTrackFilter::kNotes, ch, d1)) return;
          break;
        case 0xA0:
          if (t->Matches(CSeqTrackFilter::kKeyAftertouch, ch, d1)) return;
          break;
        case 0xB0:
          if (t->Matches(CSeqTrackFilter::kControllers, ch, d1)) return;
          break;
        case 0xD0:
          if (t->Matches(CSeqTrackFilter::kChannelAftertouch, ch, 0)) return;
          break;
        case 0xE0:
          if (t->Matches(CSeqTrackFilter::kPitchWheel, ch, 0)) return;
          break;
      }
      if ((status & 0xF0) == 0x90) {
        const int key = t->m_keyOffset.load(std::memory_order_relaxed);
        const int velocity = t->m_velocityOffset.load(std::memory_order_relaxed);
        d1 = SeqFoldKey(d1 + key);
        if (d2 && velocity) d2 = (BYTE)std::clamp(d2 + velocity, 1, 127);
        msg = status | ((DWORD)d1 << 8) | ((DWORD)d2 << 16);
      }
      SeqSend(ev.Out(), msg);
      if ((status & 0xF0) == 0x90) {
        if (ev.wDuration == 0) SeqSend(ev.Out(), msg & 0xFFFF);
        else PushNoteOff(ev.lTime + ev.wDuration, ev.Out(), (WORD)(msg & 0xFFFF));
      }
      break;
    }
    case SEQEV_RPN:
    case SEQEV_NRPN: {
      bool rpn = ev.Kind() == SEQEV_RPN;
      int ch = (payload >> 16) & 0xFF;
      DWORD number = ev.wDuration;
      if (mute || t->Matches(rpn ? CSeqTrackFilter::kRpn : CSeqTrackFilter::kNrpn, ch, number)) return;
      DWORD st = 0xB0 | (ch & 0x0F);
      DWORD value = payload & 0x3FFF;
      SeqSend(ev.Out(), st | ((rpn ? 101u : 99u) << 8) | (((number >> 7) & 0x7F) << 16));
      SeqSend(ev.Out(), st | ((rpn ? 100u : 98u) << 8) | ((number & 0x7F) << 16));
      SeqSend(ev.Out(), st | (6u << 8) | (((value >> 7) & 0x7F) << 16));
      SeqSend(ev.Out(), st | (38u << 8) | ((value & 0x7F) << 16));
      break;
    }
    case SEQEV_AUDIO:
      if (!mute && m_audioAdvise) m_audioAdvise->OnTrackMessage(ev.wTrack, ev.dwKind);
      break;
    default:
      break;   // other kinds are skipped
  }
}

// The hand-over of the two buffers (the engine's side is in its timer
// manager): a buffer whose ready flag is 0 is the engine's; it fills it and
// publishes it by setting the flag (release). A ready buffer is the core's
// from the moment the core reads the flag (acquire) until it clears it
// (release) after its last read. The active number is set by the engine at a
// locate and a stop and by the core at a switch; the core changes it only
// from the value it found, so an engine's change made meanwhile stands.
bool CSeqPlayer::SwitchBuffers(WORD active, LONG* nextStart) {
  SeqBufferControl& c = m_control;
  std::atomic_ref<WORD> activeRef(c.wActive);
  SeqOutputBuffer* cur = active == 1 ? m_bufA : m_bufB;
  SeqOutputBuffer* other = active == 1 ? m_bufB : m_bufA;
  SeqOutputBuffer* now = nullptr;
  std::atomic_ref<WORD> otherReady(other->wReady);
  WORD next = 0;
  *nextStart = cur->lEnd;   // where the song is when no buffer follows
  if (m_loopOn && m_shortLoop && !otherReady.load(std::memory_order_acquire)) {
    // A loop shorter than two quarter notes replays this buffer until the
    // engine delivers the next one. The buffer stays the core's: it never
    // stopped being ready.
    cur->wLoop = 1;
    std::atomic_ref<WORD>(cur->wRead).store(0, std::memory_order_relaxed);
    now = cur;
    next = active;
  } else {
    if (otherReady.load(std::memory_order_acquire)) {
      next = active == 1 ? 2 : 1;
      now = other;
    }
    if (!activeRef.compare_exchange_strong(active, next, std::memory_order_acq_rel)) return false;
    std::atomic_ref<WORD>(cur->wReady).store(0, std::memory_order_release);
  }
  if (!next) std::atomic_ref<WORD>(c.wStarved).store(1, std::memory_order_release);
  if (now) *nextStart = now->lStart;
  if (now && now->wLoop) {
    PutInput(std::atomic_ref<LONG>(c.lSongTime).load(std::memory_order_relaxed), SEQIN_LOOP);
    m_jumpPending = 1;
    m_jumpTime = now->lStart;
    if (m_source) m_source->ResetCounters();
    m_client->metronome.Restart();
    FlushNoteOffs();
    if (m_client->inputEvent) SetEvent(m_client->inputEvent);
    if (m_client->playEvent) SetEvent(m_client->playEvent);
    return true;
  }
  if (m_client->playEvent) SetEvent(m_client->playEvent);
  return false;
}

LONG CSeqPlayer::Step(LONG elapsed, BOOL running) {
  CSyncSource* src = m_source;
  LONG perClock = src ? src->m_ticksPerClock.Get() : 5;
  if (!running) {
    if (m_countIn > 0) {
      m_countIn -= elapsed;
      return 1;
    }
    return perClock < 1 ? 1 : perClock;
  }
  // The song time is read by the engine and set by Locate on client
  // threads. It is moved on only from the value this step found: a locate
  // that came in between is never undone, its time is the song's.
  std::atomic_ref<LONG> songTime(m_control.lSongTime);
  LONG song = songTime.load(std::memory_order_acquire);
  auto moveSong = [&](LONG to) {
    if (songTime.compare_exchange_strong(song, to, std::memory_order_relaxed)) song = to;
  };
  if (m_jumpPending) {
    m_jumpPending = 0;
    m_inputTime = m_jumpTime.Get();
    moveSong(m_jumpTime);
  } else {
    moveSong(song + elapsed);
  }
  LONG next = perClock;
  while (m_heapCount > 0 && m_heap[1].time - song <= 0) {
    SeqSend(m_heap[1].out, m_heap[1].msg);
    PopNoteOff();
  }
  if (m_heapCount > 0) next = std::min(next, std::max<LONG>(0, m_heap[1].time - song));

  bool jumped = false;
  // After an ordinary switch the next buffer's events that are due now play
  // in this same step: an event at a buffer's start is not a tick late.
  for (int pass = 0; pass < 2; ++pass) {
    WORD active = std::atomic_ref<WORD>(m_control.wActive).load(std::memory_order_acquire);
    if (active != 1 && active != 2) break;
    SeqOutputBuffer* b = active == 1 ? m_bufA : m_bufB;
    std::atomic_ref<WORD> read(b->wRead);
    WORD count = std::min<WORD>(b->wCount, SEQ_OUTPUT_EVENTS);
    WORD r = read.load(std::memory_order_relaxed);
    while (r < count && b->events[r].lTime - song <= 0) {
      PlayEvent(b->events[r]);
      read.store(++r, std::memory_order_relaxed);
    }
    if (r < count) {
      next = std::min(next, std::max<LONG>(0, b->events[r].lTime - song));
    } else if (song - b->lEnd >= 0) {
      LONG t;
      jumped = SwitchBuffers(active, &t);
      if (jumped) {
        // The loop end and the loop start are the same moment: the song
        // jumps now, not a tick later, so that a loop never drifts.
        m_jumpPending = 0;
        m_inputTime = m_jumpTime.Get();
        moveSong(m_jumpTime);
      }
      next = std::min(next, std::max<LONG>(0, t - song));
      continue;
    } else {
      next = std::min(next, std::max<LONG>(0, b->lEnd - song));
    }
    break;
  }
  // Notes played in this step put their note-offs on the heap: the next
  // step must come in time for the earliest of them too.
  if (m_heapCount > 0) next = std::min(next, std::max<LONG>(0, m_heap[1].time - song));
  if (jumped) m_client->clock.CountJump();
  return next < 1 ? 1 : next;
}

DWORD CSeqPlayer::GetClockCount() { return m_client->clock.Count(); }
DWORD CSeqPlayer::GetClockPeriod() { return m_client->clock.Increment(); }
DWORD CSeqPlayer::GetClocksPerSec() { return m_client->clock.Timebase() * 1000000u; }
