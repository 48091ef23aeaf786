// A plug-in manager as the song document's menus see it: the audio and the
// MIDI plug-in menus under Edit each carry a range of 256 command ids, and
// the id chooses the plug-in. The two managers are single instances that
// the plug-in hosts install when they load; until one is installed its menu
// range stays disabled.
#pragma once

#include "win32/Win32Types.h"

class CTarvelinDoc;

class CPlugInManager {
 public:
  virtual ~CPlugInManager() = default;
  virtual BOOL IsCommandEnabled(UINT nId, CTarvelinDoc* pDoc) = 0;
  virtual void RunCommand(UINT nId, CTarvelinDoc* pDoc) = 0;

  // The instances (null: none installed; not owned).
  static CPlugInManager* GetAudioInstance();
  static CPlugInManager* GetMidiInstance();
  static void SetAudioInstance(CPlugInManager* pManager);
  static void SetMidiInstance(CPlugInManager* pManager);
};
