#include "CClipPictureCache.h"

#include <cstring>

namespace {
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

bool CLIPPICTUREKEY::operator==(const CLIPPICTUREKEY& o) const {
  return pStore == o.pStore && nEditSerial == o.nEditSerial && nStart == o.nStart && nEnd == o.nEnd &&
         nOrigin == o.nOrigin && nZoom == o.nZoom && nTimebase == o.nTimebase &&
         nSongTimebase == o.nSongTimebase && nPaneWidth == o.nPaneWidth &&
         Same(rcClip, o.rcClip) && Same(rcPicture, o.rcPicture) && crBack == o.crBack &&
         crText == o.crText && nFlags == o.nFlags && nScanBack == o.nScanBack && nBkMode == o.nBkMode &&
         dDeviceScale == o.dDeviceScale && std::memcmp(&font, &o.font, sizeof font) == 0 && strName == o.strName;
}

void CClipPictureCache::BeginPass() {
  ++m_nPass;
  m_nUsedInPass = 0;
}

void CClipPictureCache::EndPass() {
  // Pictures of clips scrolled out of view, edited away or destroyed (their
  // pointers are only ever compared, never followed) leave once they
  // outnumber what a pass uses; the last passes' stay for partial repaints.
  if ((int)m_entries.size() <= 2 * m_nUsedInPass + 64) return;
  for (auto it = m_entries.begin(); it != m_entries.end();)
    if (m_nPass - it->second->nPass > 2) it = m_entries.erase(it);
    else ++it;
}

CDC* CClipPictureCache::Find(const CStream* pClip, const CLIPPICTUREKEY& key, CDC* pTarget, BOOL* pbDraw) {
  *pbDraw = FALSE;
  const CSize size(key.rcPicture.right - key.rcPicture.left, key.rcPicture.bottom - key.rcPicture.top);
  if (size.cx <= 0 || size.cy <= 0) return nullptr;
  std::unique_ptr<Entry>& slot = m_entries[pClip];
  if (!slot) slot = std::make_unique<Entry>();
  Entry& e = *slot;
  if (e.nPass != m_nPass) ++m_nUsedInPass;
  e.nPass = m_nPass;
  if (e.size == size && e.key == key) return &e.dc;
  if (e.size != size || e.key.dDeviceScale != key.dDeviceScale) {
    e.size = CSize(0, 0);
    if (!e.dc.Begin(pTarget, size.cx, size.cy)) {
      m_entries.erase(pClip);
      return nullptr;
    }
    e.size = size;
  }
  e.key = key;
  e.dc.SetViewportOrg(-key.rcPicture.left, -key.rcPicture.top);
  ++m_nDrawn;
  *pbDraw = TRUE;
  return &e.dc;
}
