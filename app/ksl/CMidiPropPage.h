// The MIDI page of the global options, its recording values: the six
// message kinds recorded, system-exclusive recording and the number of
// system-exclusive input buffers per port. Its values are those a script
// sets with SettingsRecordFilter, in that order.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"

class CMidiPropPage : public CGenPropertyPage {
 public:
  CMidiPropPage();

  // The message-kind mask of the six kinds (3 notes, 4 key aftertouch, 8
  // controllers, 16 patch changes, 32 channel aftertouch, 64 the wheel).
  DWORD GetKindMask() const;

  CPropBool m_notes, m_keyAftertouch, m_controllers, m_patches, m_channelAftertouch, m_wheel, m_sysx;
  CPropInt m_sysxBuffers;
};
