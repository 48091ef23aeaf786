// The wave profiler: measures, for every output port and the input port
// paired with it, the input's DMA buffer size, the output's delay in
// buffers and whether the pair records and plays at once, at the ten device
// formats (five rates, stereo and mono, 16 bits); writes them as the
// devices' DMA profiles into Sonadrive.INI and logs every step in
// WaveProf.Txt of the settings folder. Runs on the user-interface thread,
// one run at a time, with a small progress window whose Cancel stops it.
#pragma once

#include "win32/Win32Types.h"

typedef struct HWND__* HWND;

// First use asks with the first-use text. 1 when the run finished without
// errors, else 0 (also when the user said No, or cancelled).
int RunWaveProfiler(BOOL firstUse, HWND parent);
// The progress window while a run is on (null otherwise).
HWND WaveProfilerWindow();
