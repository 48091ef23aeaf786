// The data a drag brings to a drop target: its formats are the registered
// clipboard formats (AfxClipboard.h), carried as their MIME types, so the
// same object reads a drag of the program's own and one from another
// program. The object is only valid during the drop target's call that
// received it.
#pragma once

#include <string>

#include "AfxDropEffect.h"
#include "win32/Win32Global.h"
#include "win32/Win32Types.h"

class CFile;
class QMimeData;

typedef WORD CLIPFORMAT;
// The tymed values name how data travels; the layer always renders into
// memory, whatever was asked.
constexpr DWORD TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4;
struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DWORD tymed = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM;
};
typedef FORMATETC* LPFORMATETC;

class COleDataObject {
public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  void Release() { m_pMime = nullptr; }
  BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
  // The data as a memory file positioned at its start, which the caller
  // deletes; null when the format is not offered or cannot be rendered.
  CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
  // The data in a global block the caller frees; null as above.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;

  // The layer's: the drag's data as Qt carries it (not owned), and its
  // bytes in a format (FALSE: not offered, or the source could not render).
  void AfxAttach(const QMimeData* pMime) { m_pMime = pMime; }
  BOOL AfxGetData(CLIPFORMAT cfFormat, std::string& out) const;

private:
  const QMimeData* m_pMime = nullptr;
};
