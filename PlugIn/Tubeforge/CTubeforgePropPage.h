// Tubeforge's page: the framework's page over dialog 129. Its sliders and
// switches come with the framework's pages; until then it shows the
// template and writes nothing of its own.
#pragma once

#include "CPlugInPage.h"
#include "ITubeforgeParams.h"

class CTubeforgePropPage final : public CPlugInPage {
 public:
  CTubeforgePropPage() : CPlugInPage(IID_ITubeforgeParams, true) {}
};
