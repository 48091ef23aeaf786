// Track > Property > Name: it holds the new name in place of a value.
#pragma once

#include <string>
#include "CCmdSetTrackProperty.h"

class CCmdTrackName : public CCmdSetTrackProperty {
 public:
  CCmdTrackName();
  UINT GetCommandId() override { return 32915; }

  std::string m_strName;
};
