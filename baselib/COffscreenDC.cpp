/*
 * Keeps one memory context for the object's life and swaps the bitmap inside it at each Begin.
 */
#include "COffscreenDC.h"

COffscreenDC::~COffscreenDC() {
  FreeBitmap();
  if (m_bCreated) DeleteDC();
}

HBITMAP COffscreenDC::Begin(CDC* target, int width, int height) {
  if (!m_bCreated) {
    if (!CreateCompatibleDC(target)) return nullptr;
    m_bCreated = TRUE;
  } else {
    FreeBitmap();
  }
  if (!m_bitmap.CreateCompatibleBitmap(target, width, height)) return nullptr;
  CBitmap* old = SelectObject(&m_bitmap);
  m_hOldBitmap = old ? (HBITMAP)old->m_hObject : nullptr;
  return m_hOldBitmap;
}

void COffscreenDC::FreeBitmap() {
  // GDI does not delete a bitmap that is still selected, so the old one goes back first.
  if (m_hOldBitmap && m_bCreated) SelectObject(CBitmap::FromHandle(m_hOldBitmap));
  m_hOldBitmap = nullptr;
  if (m_bitmap.m_hObject) m_bitmap.DeleteObject();
}
