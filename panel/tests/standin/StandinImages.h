// Small images for tests: a packed 24-bit DIB filled with one shade.
#pragma once

#include <vector>

#include "win32/Win32Types.h"

std::vector<BYTE> MakeTestDib(int width, int height, BYTE shade);
