/*
 * Tries to give a thread SCHED_FIFO directly and, where that fails, asks RTKit over D-Bus with
 * blocking calls. The outcome goes into process-wide atomics that the two readers at the end load
 * without a lock. They describe the last request that finished, not a particular thread. The text
 * is stored before the state, so a reader that loads the state first finds a text at least as new.
 */
#include "Win32Realtime.h"

#include <dbus/dbus.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr const char kRefused[] =
    "Real-time priority was refused: MIDI timing may suffer while the machine is busy. "
    "To allow it, add your user to the 'audio' group and give that group a real-time limit "
    "(a line '@audio - rtprio 95' in /etc/security/limits.d/audio.conf), then log in again; "
    "or install and start RTKit (rtkit-daemon), which grants it over the system bus.";

std::atomic<int> g_state{FM_RT_NOT_ASKED};
// Holds only string literals, so a pointer handed out earlier stays good after a later request
// replaces it.
std::atomic<const char*> g_text{""};
std::atomic<bool> g_logged{false};

// An int property of RTKit's object, or `fallback`.
long long RtkitProperty(DBusConnection* c, const char* name, long long fallback) {
  DBusMessage* m = dbus_message_new_method_call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                                "org.freedesktop.DBus.Properties", "Get");
  if (!m) return fallback;
  const char* iface = "org.freedesktop.RealtimeKit1";
  // Stays at the fallback unless a reply arrives that holds one of the two integer types below.
  long long value = fallback;
  if (dbus_message_append_args(m, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
    DBusError err;
    dbus_error_init(&err);
    // Blocks for up to 1000 ms. RtkitMakeRealtime makes up to three such calls, so a silent
    // service can hold the caller for about three seconds.
    DBusMessage* r = dbus_connection_send_with_reply_and_block(c, m, 1000, &err);
    if (r) {
      DBusMessageIter it, v;
      // Properties.Get wraps its answer in a variant, so the number is reached only through a
      // second iterator.
      if (dbus_message_iter_init(r, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &v);
        // dbus_message_iter_get_basic writes as many bytes as the wire type has, so each width
        // needs a variable of its own size.
        int type = dbus_message_iter_get_arg_type(&v);
        if (type == DBUS_TYPE_INT32) {
          dbus_int32_t x;
          dbus_message_iter_get_basic(&v, &x);
          value = x;
        } else if (type == DBUS_TYPE_INT64) {
          dbus_int64_t x;
          dbus_message_iter_get_basic(&v, &x);
          value = x;
        }
      }
      dbus_message_unref(r);
    }
    dbus_error_free(&err);
  }
  dbus_message_unref(m);
  return value;
}

// RTKit grants SCHED_FIFO to a thread of the calling process over the system
// bus, within its own maximum, to a process that limits its real-time CPU
// time (RLIMIT_RTTIME) to what RTKit allows.
bool RtkitMakeRealtime(pid_t tid, int priority) {
  DBusError err;
  dbus_error_init(&err);
  // A private connection can be closed here without cutting off other users of a shared one.
  DBusConnection* c = dbus_bus_get_private(DBUS_BUS_SYSTEM, &err);
  dbus_error_free(&err);
  if (!c) return false;
  // libdbus by default ends the process when a bus connection drops; a lost bus must not do that
  // here.
  dbus_connection_set_exit_on_disconnect(c, FALSE);
  bool ok = false;
  // The fallback of -1 fails the test below, so without both limits no request is sent.
  long long maxPriority = RtkitProperty(c, "MaxRealtimePriority", -1);
  long long maxRtTime = RtkitProperty(c, "RTTimeUSecMax", -1);
  if (maxPriority > 0 && maxRtTime > 0) {
    rlimit rl;
    // The hard limit is only ever lowered, since an unprivileged process cannot raise it again. It
    // counts microseconds and holds for the whole process: with a maximum of 200000, an unlimited
    // process gets 200000 for both limits.
    if (getrlimit(RLIMIT_RTTIME, &rl) == 0 && (rl.rlim_max == RLIM_INFINITY || rl.rlim_max > (rlim_t)maxRtTime)) {
      rl.rlim_cur = rl.rlim_max = (rlim_t)maxRtTime;
      setrlimit(RLIMIT_RTTIME, &rl);
    }
    DBusMessage* m = dbus_message_new_method_call("org.freedesktop.RealtimeKit1", "/org/freedesktop/RealtimeKit1",
                                                  "org.freedesktop.RealtimeKit1", "MakeThreadRealtime");
    dbus_uint64_t thread = (dbus_uint64_t)tid;
    // A request for 80 where RTKit allows 20 is sent as 20.
    dbus_uint32_t prio = (dbus_uint32_t)std::min<long long>(priority, maxPriority);
    if (m && dbus_message_append_args(m, DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &prio, DBUS_TYPE_INVALID)) {
      dbus_error_init(&err);
      DBusMessage* r = dbus_connection_send_with_reply_and_block(c, m, 1000, &err);
      ok = r && !dbus_error_is_set(&err);
      if (r) dbus_message_unref(r);
      dbus_error_free(&err);
    }
    if (m) dbus_message_unref(m);
  }
  // libdbus requires a private connection to be closed before its last reference goes.
  dbus_connection_close(c);
  dbus_connection_unref(c);
  return ok;
}

}  // namespace

BOOL FmMakeThreadRealtime(unsigned long pthread, pid_t tid, int priority) {
  sched_param sp{};
  // 0 becomes 1 and 150 becomes 99; RTKit is asked for the same clamped value.
  sp.sched_priority = std::clamp(priority, 1, 99);
  if (pthread_setschedparam((pthread_t)pthread, SCHED_FIFO, &sp) == 0) {
    g_text.store("SCHED_FIFO");
    g_state.store(FM_RT_GRANTED);
    return TRUE;
  }
  // RTKit is another process, to which a pthread handle means nothing, so it gets the kernel
  // thread id.
  if (RtkitMakeRealtime(tid, sp.sched_priority)) {
    g_text.store("RTKit");
    g_state.store(FM_RT_GRANTED);
    return TRUE;
  }
  g_text.store(kRefused);
  g_state.store(FM_RT_REFUSED);
  // exchange returns the old value, so just one caller prints even when several threads are
  // refused at once.
  if (!g_logged.exchange(true)) std::fprintf(stderr, "Fretmora: %s\n", kRefused);
  return FALSE;
}

FmRealtimeState FmGetRealtimeState() { return (FmRealtimeState)g_state.load(); }
LPCSTR FmRealtimeText() { return g_text.load(); }
