// Echomere's page (one class for the delay, chorus and flanger): the
// framework's page over dialog 129. Its knobs come with the framework's
// controls; until then it shows the template and writes nothing of its own.
#pragma once

#include "CPlugInPage.h"
#include "IEchomereParams.h"

class CEchomerePropPage final : public CPlugInPage {
 public:
  CEchomerePropPage() : CPlugInPage(IID_IEchomereParams, true) {}
};
