// Hallmere's page: the framework's page over dialog 129. Its controls come
// with the framework's controls; until then it shows the template and
// writes nothing of its own.
#pragma once

#include "CPlugInPage.h"
#include "IHallmereParams.h"

class CHallmerePropPage final : public CPlugInPage {
 public:
  CHallmerePropPage() : CPlugInPage(IID_IHallmereParams, false) {}
};
