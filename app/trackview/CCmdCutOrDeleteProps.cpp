#include "CCmdCutOrDeleteProps.h"

CCmdCutOrDeleteProps::CCmdCutOrDeleteProps() : m_bEvents(TRUE), m_bTempos(TRUE), m_bMeters(TRUE), m_bMarkers(TRUE), m_bSplitAudio(FALSE), m_bDeleteHole(FALSE), m_bAlignToMeasures(FALSE) {}
