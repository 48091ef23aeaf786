// The widget properties dialog's item table while it runs (tests read the
// values the dialog shows there); null outside the dialog.
#pragma once

#include "PanelItemDialog.h"

const PANELDLGITEM* WidgetPropsItems();
