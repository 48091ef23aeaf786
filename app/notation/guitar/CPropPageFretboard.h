// The Fretboard page: the neck's texture (with a preview tiled from it)
// and the mirrored orientation. Both are the program's and reach every bar
// when the page's values are applied.
#pragma once

#include "CGenPropertyPage.h"

class CPropPageFretboard : public CGenPropertyPage {
 public:
  CPropPageFretboard();

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnPaint() override;
  // What the settings dialog's OK does with the page's values.
  void Apply() const;

  UINT m_nTexture;
  BOOL m_bMirror;
};
