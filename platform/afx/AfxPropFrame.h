// The property frame: a modal sheet of property-page objects (made by class
// id) over the objects they edit. OK applies every page that says it
// changed; Cancel applies none.
#pragma once

#include "com/OleCtl.h"

// S_OK when the frame was shown (whatever the user pressed); the failure of
// making the pages when none could be made; E_INVALIDARG without pages.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount, IUnknown** objects,
                               ULONG pageCount, const CLSID* pages, LCID locale, DWORD reserved, void* reserved2);
