// The values of Tempo Change: one block of 25 typed values held once for
// the whole program and shared by every Tempo Change, with the program's
// From and Thru of the selected range. They keep their last values until
// the program ends (so the page offers them again). Tempos are hundredths
// of a beat per minute; the edits keep them within 8.00..250.00.
#pragma once

#include "CPropPlain.h"
#include "CPropTime.h"

struct CCmdTempoChangeProps {
  enum EMethod { TempoRange = 0, SetTempo = 1, ChangeGradually = 2, ScaleToSelection = 3, ChangeBy = 4, ScaleBy = 5 };
  enum EScaleMethod { EndsAt = 0, FitsTo = 1 };
  enum ERandomizeMethod { RandomizeBy = 0, RandomizeWithin = 1 };
  enum ECurve { CurveSteps = 0, CurveTable = 1 };
  enum { Count = 25 };

  CPropIntFix100 m_startTempo{10000, 800, 25000};
  CPropIntFix100 m_endTempo{10000, 800, 25000};
  CPropIntFix100 m_step{100, 1, 100};
  CPropInt m_density{0, 0, 1000};  // ticks
  CPropBool m_bLockStart{FALSE};
  CPropBool m_bLockEnd{FALSE};
  CPropIntFix100 m_setTempo{10000, 800, 25000};
  CPropIntFix100 m_gradualFrom{10000, 800, 25000};
  CPropIntFix100 m_gradualTo{10000, 800, 25000};
  CPropBool m_bLockGradualFrom{FALSE};
  CPropBool m_bLockGradualTo{FALSE};
  CPropInt m_curve{CurveSteps, 0, 1};
  CPropHMSF m_endsAt{0, 0, INT_MAX};  // ticks
  CPropHMSF m_fitsTo{0, 0, INT_MAX};  // ticks
  CPropEnum m_scaleMethod{EndsAt, 0, 1};
  CPropIntFix100 m_changeBy{10000, -25000, 25000};
  CPropInt m_scaleBy{0, -2000, 2000};  // percent
  CPropInt m_spare{10, 0, 100};
  CPropIntFix100 m_randomRange{10, 0, 1000};
  CPropInt m_tendency{-5, -10, 10};  // hundredths of a beat per minute
  CPropBool m_bRandomize{FALSE};
  CPropEnum m_randomizeMethod{RandomizeWithin, 0, 1};
  CPropBool m_bStretchAudio{FALSE};
  CPropBool m_bDeleteRedundant{FALSE};
  CPropEnum m_method{TempoRange, 0, 5};

  // In block order; null outside 0..24.
  CProperty* At(int i);

  // The program's block, and its From and Thru (ticks), made at first use.
  static CCmdTempoChangeProps& Get();
  static CPropTime& From();
  static CPropTime& Thru();
};
