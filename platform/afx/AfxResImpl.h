#pragma once

#include <QImage>

#include "AfxRes.h"

// The decoded bitmap resource, searched in the resource module first.
bool AfxFindBitmapResource(LPCSTR name, QImage* out);
