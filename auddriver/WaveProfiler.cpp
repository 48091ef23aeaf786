#include "WaveProfiler.h"

int RunWaveProfiler(BOOL, HWND) { return 0; }
