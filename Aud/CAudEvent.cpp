#include "CAudEvent.h"

#include <new>

CAudEvent::CAudEvent()
    : m_lHotSpot(0), m_lAnchorPoint(0), m_nVolume(0x67CF), m_nMaterialType(1), m_lDuration(0) {}

CAudEvent::~CAudEvent() = default;

CAudEvent* CAudEvent::Create() { return new (std::nothrow) CAudEvent(); }

void CAudEvent::Destroy(CAudEvent* pEvent) { delete pEvent; }

CAudEvent* CAudEvent::CreateClone() const { return new (std::nothrow) CAudEvent(*this); }

BOOL CAudEvent::InsertSilence(LONG lPosition, LONG lLength) {
  if (lPosition < 0 || lPosition > m_lDuration || lLength < 0) return FALSE;
  if (lLength > 0x7FFFFFFF - m_lDuration) return FALSE;
  m_lDuration += lLength;
  return TRUE;
}
