/*
 * Starts with the four kinds chosen and with splitting, hole closing and alignment off.
 */
#include "CCmdCutOrDeleteProps.h"

CCmdCutOrDeleteProps::CCmdCutOrDeleteProps() : m_bEvents(TRUE), m_bTempos(TRUE), m_bMeterKeys(TRUE), m_bMarkers(TRUE), m_bSplitAudio(FALSE), m_bDeleteHole(FALSE), m_bAlignToMeasures(FALSE) {}

CCmdCutOrDeleteProps& CCmdCutOrDeleteProps::Remembered() {
  static CCmdCutOrDeleteProps s_props;
  return s_props;
}
