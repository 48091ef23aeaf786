/*
 * Starts Slide at amount 0 in measures, events on, markers off, and copies enumeration values.
 */
#include "CCmdSlideProps.h"

CCmdSlideProps::CCmdSlideProps() : m_amount(0), m_units(Measures, Measures, Frames), m_bEvents(TRUE), m_bMarkers(FALSE) {}

void AssignValueFields(CPropEnum& dst, const CPropEnum& src) {
  dst.m_int.m_nValue = src.m_int.m_nValue;
  dst.m_int.m_nMin = src.m_int.m_nMin;
  dst.m_int.m_nMax = src.m_int.m_nMax;
}
