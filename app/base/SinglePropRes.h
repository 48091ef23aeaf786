// Resource ids of the dialog that asks for one typed value. The label and
// the value keep the ids of the dialog it replaces (TransportRes.h).
#pragma once

#define IDD_SINGLE_PROP 471
#define IDC_SINGLE_PROP_HELP 57670
