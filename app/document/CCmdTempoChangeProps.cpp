/*
 * Creates the shared Tempo Change values on first use and gives access to them by index.
 */
#include "CCmdTempoChangeProps.h"

// The table's order defines the index: 0 is m_startTempo, 24 is m_method, and -1 or 25 gives null.
// A new value needs a place here and a higher Count.
CProperty* CCmdTempoChangeProps::At(int i) {
  CProperty* all[Count] = {&m_startTempo,  &m_endTempo,       &m_step,         &m_density,          &m_bLockStart,
                           &m_bLockEnd,    &m_setTempo,       &m_gradualFrom,  &m_gradualTo,        &m_bLockGradualFrom,
                           &m_bLockGradualTo, &m_curve,       &m_endsAt,       &m_fitsTo,           &m_scaleMethod,
                           &m_changeBy,    &m_scaleBy,        &m_spare,        &m_randomRange,      &m_tendency,
                           &m_bRandomize,  &m_randomizeMethod, &m_bStretchAudio, &m_bDeleteRedundant, &m_method};
  return i >= 0 && i < Count ? all[i] : nullptr;
}

// From and Thru are made before the block and so outlive it.
CPropTime& CCmdTempoChangeProps::From() {
  static CPropTime from(0, 0, INT_MAX);
  return from;
}

CPropTime& CCmdTempoChangeProps::Thru() {
  static CPropTime thru(0, 0, INT_MAX);
  return thru;
}

CCmdTempoChangeProps& CCmdTempoChangeProps::Get() {
  // Called only to construct them, since function statics are destroyed in reverse order.
  From();
  Thru();
  static CCmdTempoChangeProps props;
  return props;
}
