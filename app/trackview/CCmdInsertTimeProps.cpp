/*
 * Starts with no amount, in measures, with only track events moving.
 */
#include "CCmdInsertTimeProps.h"

CCmdInsertTimeProps::CCmdInsertTimeProps() : m_at(0, 0, INT_MAX), m_amount(0), m_units(Measures, Measures, Frames), m_bEvents(TRUE), m_bMarkers(FALSE), m_bMeterKeys(FALSE), m_bTempos(FALSE), m_nReserved(0) {}
