// The MIDI page of the global options: the six message kinds recorded,
// system-exclusive recording and the number of system-exclusive input
// buffers per port (the values a script sets with SettingsRecordFilter, in
// that order), then the system-exclusive echo and the play-out buffer time
// in milliseconds.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"

class CMidiPropPage : public CGenPropertyPage {
 public:
  CMidiPropPage();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  // Buffers and echo are offered only with system-exclusive recording.
  void UpdateEnabling();
  // The values SettingsRecordFilter takes.
  static constexpr int kRecordFilterValues = 8;

  // The message-kind mask of the six kinds (3 notes, 4 key aftertouch, 8
  // controllers, 16 patch changes, 32 channel aftertouch, 64 the wheel).
  DWORD GetKindMask() const;

  CPropBool m_notes, m_keyAftertouch, m_controllers, m_patches, m_channelAftertouch, m_wheel, m_sysx;
  CPropInt m_sysxBuffers;
  CPropBool m_sysxEcho;
  CPropInt m_playOutMs;
  // The kind mask the page was filled from.
  DWORD m_dwShownKinds = 0;
};
