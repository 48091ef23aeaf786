// The MIDI Input page of the project options: the sixteen channels recorded
// and echoed, and the echo: mode (0 none, 1 manual, 2 auto), port (1-based),
// channel (1..16, 0 keeps each message's own), key and velocity offsets and
// the port whose local keyboard sound is not doubled (1-based, 0 none).
#pragma once

#include "CGenPropertyPage.h"
#include "CMidiEcho.h"
#include "CPropPlain.h"

class CMidiInputPropPage : public CGenPropertyPage {
 public:
  CMidiInputPropPage();
  // The channels ticked (bit n for channel n + 1).
  DWORD GetChannelMask() const;
  // The echo into the song's options (0-based; a page's 0 becomes -1) and
  // the process's local-on port, each applied at once with bApply.
  void StoreEcho(CMidiEcho& e, BOOL bApply) const;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // The echo's port, channel and offsets are offered only in Manual mode.
  void UpdateEnabling();

  CPropBool m_channels[16];
  CPropInt m_echoMode, m_echoPort, m_echoChannel, m_keyOffset, m_velocityOffset, m_localOnPort;
};
