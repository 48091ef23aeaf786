// Window messages registered by name: the same name gives the same number
// (0xC000..0xFFFF) for the life of the process, so that independent parts
// agree on a message without a shared header. Names compare without regard
// to case, as the platform compares them.
#pragma once

#include "Win32Types.h"

// 0 when the name is empty or the range is used up.
UINT RegisterWindowMessage(LPCSTR name);
inline UINT RegisterWindowMessageA(LPCSTR name) { return RegisterWindowMessage(name); }
