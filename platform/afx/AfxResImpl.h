#pragma once

#include <QImage>
#include <vector>

#include "AfxRes.h"

// The decoded bitmap resource, searched in the resource module first.
bool AfxFindBitmapResource(LPCSTR name, QImage* out);
// The bitmap's picture at twice the resolution (device pixel ratio 2), when
// its resources have one.
bool AfxFindBitmapResource2x(LPCSTR name, QImage* out);

struct ResDialog;
// The dialog template of the id, searched like every resource.
const ResDialog* AfxFindDialogResource(UINT id);
std::vector<HINSTANCE> AfxResourceModules();
