// A test whose process the leak checker cannot stop at its exit (its tracer
// crashes on a thread the engine leaves ending there) turns the exit-time
// leak check off for its own process; memory errors are still caught.
#include "LeakCheckAtEnd.h"

namespace {
bool g_leakCheckOff = false;
}

void SkipLeakCheckAtExit() { g_leakCheckOff = true; }

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_is_turned_off() { return g_leakCheckOff ? 1 : 0; }
#endif
