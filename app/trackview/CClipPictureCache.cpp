/*
 * Decides whether a stored clip picture still fits, by comparing two keys field by field.
 */
#include "CClipPictureCache.h"

#include <cstring>

namespace {
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// A field added to the key must be compared here too, or an outdated picture would match. The font
// is compared as raw bytes, so even what follows the face name's terminator counts.
bool CLIPPICTUREKEY::operator==(const CLIPPICTUREKEY& o) const {
  return pStore == o.pStore && nEditSerial == o.nEditSerial && nStart == o.nStart && nEnd == o.nEnd &&
         nOrigin == o.nOrigin && nZoom == o.nZoom && nTimebase == o.nTimebase &&
         nSongTimebase == o.nSongTimebase && nPaneWidth == o.nPaneWidth &&
         Same(rcClip, o.rcClip) && Same(rcPicture, o.rcPicture) && crBack == o.crBack &&
         crText == o.crText && crFrameLight == o.crFrameLight && crFrameDark == o.crFrameDark && nFlags == o.nFlags && nScanBack == o.nScanBack && nBkMode == o.nBkMode &&
         dDeviceScale == o.dDeviceScale && std::memcmp(&font, &o.font, sizeof font) == 0 && strName == o.strName;
}
