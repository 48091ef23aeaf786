// Page faults of this process so far, for benches that count what an
// operation costs in fresh pages.
#pragma once

#include <sys/resource.h>

// Minor faults: pages given to the process without a disk read.
inline long MinorFaults() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_minflt;
}
