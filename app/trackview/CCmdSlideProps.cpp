#include "CCmdSlideProps.h"

CCmdSlideProps::CCmdSlideProps() : m_amount(0), m_units(Measures, Measures, Frames), m_bEvents(TRUE), m_bMarkers(FALSE) {}
