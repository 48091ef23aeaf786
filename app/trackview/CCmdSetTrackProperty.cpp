#include "CCmdSetTrackProperty.h"

CCmdSetTrackProperty::CCmdSetTrackProperty(int nValue) : m_nTrack(-1), m_nValue(nValue) {}
