// The frame every effect library of this system shares: its DllMain and
// the four COM exports, which forward to the plug-in library's
// CActiveMovieManager (its factory table answers the class objects and the
// registration). PlugInModule.cpp is built into each effect library; the
// library supplies PlugInLibraryAttach, which hands its factories over.
//
// Resources (string tables, dialog templates) are looked up in the current
// resource module first: CPlugInModuleState makes the library's own module
// the current one for the duration of a call that loads them, and restores
// the caller's afterwards (the page calls, the factories' name loads).
#pragma once

#include "ITarvelinPlugIn.h"

// The module handle of the library (of the program, for a test that builds
// the sources in).
HINSTANCE PlugInInstance();

// Defined by each library: hands its factories to the plug-in library,
// filters first, pages last. FALSE refuses the load; the frame then takes
// every factory of the library back out of the table.
BOOL PlugInLibraryAttach(HINSTANCE instance);

class CPlugInModuleState {
 public:
  CPlugInModuleState();
  ~CPlugInModuleState();
  CPlugInModuleState(const CPlugInModuleState&) = delete;
  CPlugInModuleState& operator=(const CPlugInModuleState&) = delete;

 private:
  HINSTANCE m_hPrevious;
};
