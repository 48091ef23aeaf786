// The audio view's default tool. It has the tools' common behaviour; its
// gestures (dragging clips, rubber bands, the ruler's ranges, the lasso)
// come with the view's tool commands.
#pragma once

#include "CAudioTool.h"

class CAudioToolSelect : public CAudioTool {
 public:
  CAudioToolSelect() : CAudioTool(ToolSelect) {}
};
