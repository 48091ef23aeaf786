// The base of the platform layer in one include.
#pragma once

#include "CodePage.h"
#include "Guid.h"
#include "Resources.h"
#include "Win32Beep.h"
#include "Win32Memory.h"
#include "Win32Heap.h"
#include "Win32Module.h"
#include "Win32PostQueue.h"
#include "Win32Profile.h"
#include "Win32Ref32.h"
#include "Win32Registry.h"
#include "Win32Settings.h"
#include "Win32Sync.h"
#include "Win32Time.h"
#include "Win32Types.h"
