// The application object of a framework effect library: one static
// instance of the library's CPlugInApp subclass, constructed as the library
// loads (it belongs to the library and never becomes the program's
// application). When the library attaches, the frame runs its InitInstance,
// which hands the library's factories to the plug-in library -- every
// filter factory first, then every page factory -- and a FALSE fails the
// load.
#pragma once

#include <initializer_list>

#include "ITarvelinPlugIn.h"
#include "afx/CWinApp.h"

class CPlugInApp : public CWinApp {
 public:
  CPlugInApp() : CWinApp(nullptr) {}

 protected:
  // Adds the factories in the order given; the first refusal ends the
  // sequence with FALSE. TRUE otherwise, as CWinApp::InitInstance answers.
  BOOL AddFactories(std::initializer_list<IInPlaceFactory*> filters, std::initializer_list<IPropPageFactory*> pages);
};
