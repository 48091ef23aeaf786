// Times rounded to measures through a song's meter/key map, as the edit
// commands that align to measures take them.
#pragma once

#include "win32/Win32Types.h"

class CMeterKeyMap;

// The start of the measure nearest a time: the measure holding the time
// plus half the length of the measure there.
LONG NearestMeasureStart(const CMeterKeyMap* pMap, LONG lTime);
// An interval at a time rounded to whole measures: the distance between the
// starts of the measures nearest the time and nearest time + interval (one
// measure more when both are the same).
LONG RoundIntervalToMeasures(const CMeterKeyMap* pMap, LONG lTime, LONG lInterval);
