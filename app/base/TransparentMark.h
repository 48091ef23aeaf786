// A small mark's picture with its top-left colour made transparent, as the
// port and source marks of the track grid and the track dialogs are drawn.
#pragma once

#include <QImage>

class CBitmap;

// Null when the bitmap is not loaded.
QImage TransparentMark(CBitmap& bmp);
