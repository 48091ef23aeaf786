// Bandmere's page: the framework's page over dialog 129. Its response graph
// and knobs come with the framework's controls; until then it shows the
// template and writes nothing of its own.
#pragma once

#include "CPlugInPage.h"
#include "IBandmereParams.h"

class CBandmerePropPage final : public CPlugInPage {
 public:
  CBandmerePropPage() : CPlugInPage(IID_IBandmereParams, true) {}
};
