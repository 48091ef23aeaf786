// The plug-in managers as the song document and the views see them: the
// audio and the MIDI plug-in menus each carry a range of 256 command ids, and
// the id chooses the plug-in. The plug-in host stands above the document and
// installs its two managers while the program starts; until it does, the
// ranges stay disabled and the menus' anchor items are taken out.
#pragma once

#include <string>

#include "win32/Guid.h"
#include "win32/Win32Types.h"

class CMenu;
class CTarvelinDoc;

class IPlugInCommands {
 public:
  virtual BOOL IsCommandEnabled(UINT nId, CTarvelinDoc* pDoc) = 0;
  virtual void RunCommand(UINT nId, CTarvelinDoc* pDoc) = 0;
  // Turns the manager's anchor item of the menu into its plug-in popup (or
  // takes it out when nothing is installed); a built menu is left alone.
  virtual void BuildMenu(CMenu* pMenu, BOOL bForBins) = 0;
  // The plug-in of a command of the manager's range, or of a class id: its
  // class id, its name and its second name. FALSE when there is none.
  virtual BOOL DescribeCommand(UINT nId, CLSID* pClsid, std::string* pName, std::string* pName2) { return FALSE; }
  virtual BOOL DescribeClsid(REFCLSID clsid, std::string* pName, std::string* pName2) { return FALSE; }

  // The instances (null: none installed; not owned).
  static IPlugInCommands* GetAudioInstance();
  static IPlugInCommands* GetMidiInstance();
  static void SetAudioInstance(IPlugInCommands* pManager);
  static void SetMidiInstance(IPlugInCommands* pManager);
  // Both managers' sections of one menu, the audio one first. Without a
  // manager its anchor item (found by its text) is deleted.
  static void BuildMenus(CMenu* pMenu, BOOL bForBins);

 protected:
  ~IPlugInCommands() = default;
};
