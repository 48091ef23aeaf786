// A device context over an off-screen bitmap, for drawing a control or a
// view without flicker: Begin makes (or remakes) the bitmap at the size
// given; the caller draws into this context and copies the result to the
// target itself.
#pragma once

#include "Afx.h"

class COffscreenDC : public CDC {
public:
  COffscreenDC() = default;
  ~COffscreenDC() override;

  // The bitmap the new one replaced in the context, or null when the
  // selection failed.
  HBITMAP Begin(CDC* target, int width, int height);
  void FreeBitmap();

  CBitmap m_bitmap;
  HBITMAP m_hOldBitmap = nullptr;

private:
  BOOL m_bCreated = FALSE;   // the memory context exists
};
