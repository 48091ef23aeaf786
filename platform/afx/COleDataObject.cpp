/*
 * Reads a drag's data by clipboard format, translating each format to its MIME type. AfxGetData is
 * the single path to the bytes; GetFileData and GetGlobalData call it and wrap its result in a
 * memory file or a global block that the caller owns.
 */
#include "COleDataObject.h"

#include <QMimeData>
#include <cstring>

#include "AfxClipboard.h"
#include "AfxOleMime.h"
#include "CMemFile.h"
#include "win32/Win32Global.h"

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC) const {
  const std::string type = AfxClipboardMimeType(cfFormat);
  // A format without a MIME type counts as not offered.
  return m_pMime && !type.empty() && m_pMime->hasFormat(QString::fromStdString(type));
}

BOOL COleDataObject::AfxGetData(CLIPFORMAT cfFormat, std::string& out) const {
  if (!IsDataAvailable(cfFormat)) return FALSE;
  // The program's own drag renders straight from its source, which says
  // whether it could.
  if (auto* own = dynamic_cast<const AfxOleMime*>(m_pMime)) return own->Render(cfFormat, out);
  const QByteArray b = m_pMime->data(QString::fromStdString(AfxClipboardMimeType(cfFormat)));
  out.assign(b.constData(), (size_t)b.size());
  return TRUE;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC) const {
  std::string bytes;
  if (!AfxGetData(cfFormat, bytes)) return nullptr;
  auto* f = new CMemFile;
  if (!bytes.empty()) f->Write(bytes.data(), (UINT)bytes.size());
  // Writing leaves the position at the end, where a reader would get nothing.
  f->SeekToBegin();
  return f;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC) const {
  std::string bytes;
  if (!AfxGetData(cfFormat, bytes)) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!h) return nullptr;
  if (void* p = GlobalLock(h)) {
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  return h;
}
