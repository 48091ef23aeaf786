/*
 * Holds a list of formats, cached or delayed, and runs the drag that offers them. DoDragDrop wraps
 * the source in an AfxOleMime, which calls back into AfxRender when a target wants bytes. The drag
 * starts on the layer's own loop and, if the pointer leaves the program, goes on as a QDrag. In
 * that case the carrier is frozen, so it answers from its own copies and no longer needs the
 * source.
 */
#include "COleDataSource.h"

#include <QApplication>
#include <QDrag>
#include <QPointer>
#include <QWidget>
#include <cstring>
#include <memory>

#include "AfxClipboard.h"
#include "AfxDragLoop.h"
#include "AfxOleMime.h"
#include "CMemFile.h"
#include "CWnd.h"
#include "win32/Win32Global.h"

namespace {
Qt::DropActions ActionsOf(DWORD effects) {
  Qt::DropActions a;
  if (effects & DROPEFFECT_COPY) a |= Qt::CopyAction;
  if (effects & DROPEFFECT_MOVE) a |= Qt::MoveAction;
  if (effects & DROPEFFECT_LINK) a |= Qt::LinkAction;
  return a;
}
DROPEFFECT EffectOf(Qt::DropAction a) {
  switch (a) {
    case Qt::CopyAction: return DROPEFFECT_COPY;
    case Qt::MoveAction: return DROPEFFECT_MOVE;
    case Qt::LinkAction: return DROPEFFECT_LINK;
    default: return DROPEFFECT_NONE;
  }
}
}  // namespace

COleDataSource::~COleDataSource() = default;

COleDataSource::Entry* COleDataSource::Find(CLIPFORMAT cfFormat) {
  for (Entry& e : m_entries)
    if (e.format == cfFormat) return &e;
  return nullptr;
}

void COleDataSource::Put(Entry e) {
  // Each format has one entry: offering it again replaces the data but keeps its place in the
  // order, and a delayed entry can so become a cached one or the reverse.
  if (Entry* old = Find(e.format)) *old = std::move(e);
  else m_entries.push_back(std::move(e));
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC) {
  std::string bytes;
  // A null handle, or one that cannot be locked, still adds the format, with no bytes.
  if (const void* p = hGlobal ? GlobalLock(hGlobal) : nullptr) {
    bytes.assign((const char*)p, GlobalSize(hGlobal));
    GlobalUnlock(hGlobal);
  }
  // The bytes are copied by now and the block is freed here, so the caller must not use or free
  // the handle after the call.
  if (hGlobal) GlobalFree(hGlobal);
  AfxCacheData(cfFormat, std::move(bytes));
}

void COleDataSource::AfxCacheData(CLIPFORMAT cfFormat, std::string bytes) {
  Put(Entry{cfFormat, false, std::move(bytes)});
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC) { Put(Entry{cfFormat, true, {}}); }

void COleDataSource::Empty() { m_entries.clear(); }

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) { return FALSE; }

std::vector<CLIPFORMAT> COleDataSource::AfxGetFormats() const {
  std::vector<CLIPFORMAT> v;
  for (const Entry& e : m_entries) v.push_back(e.format);
  return v;
}

BOOL COleDataSource::AfxRender(CLIPFORMAT cfFormat, std::string& out) {
  Entry* e = Find(cfFormat);
  if (!e) return FALSE;
  if (!e->delayed) {
    out = e->bytes;
    return TRUE;
  }
  // The renderer may be asked from inside the window system's drag, where
  // nothing may be thrown: a render that throws renders nothing.
  try {
    CMemFile f;
    FORMATETC fe;
    fe.cfFormat = cfFormat;
    fe.tymed = TYMED_FILE;
    if (!OnRenderFileData(&fe, &f)) return FALSE;
    // The length is that of everything the renderer wrote; the seek is needed because writing
    // leaves the position past the data.
    out.resize((size_t)f.GetLength());
    f.SeekToBegin();
    if (!out.empty()) f.Read(out.data(), (UINT)out.size());
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, void*) {
  const Qt::DropActions allowed = ActionsOf(dwEffects);
  if (!allowed || m_entries.empty() || !QApplication::instance()) return DROPEFFECT_NONE;
  POINT at;
  GetCursorPos(&at);
  const QPoint start(at.x, at.y);
  // A start rectangle counts by its smaller half-size around the press.
  int distance = QApplication::startDragDistance();
  if (lpRectStartDrag)
    distance = std::max<int>(1, std::min(lpRectStartDrag->right - lpRectStartDrag->left,
                                         lpRectStartDrag->bottom - lpRectStartDrag->top) / 2);
  std::unique_ptr<AfxOleMime> mime(new AfxOleMime(this));
  bool left = false;
  Qt::DropAction done;
  {
    AfxDragLoop loop(mime.get(), allowed);
    loop.WaitForDistance(start, distance);
    loop.EndOutsideProgram(&left);
    done = loop.Run();
  }
  if (left) {
    // Out of the program's windows: the desktop's drag takes the data on,
    // and ends with the release wherever it happens.
    QWidget* from = QApplication::widgetAt(start);
    if (!from) from = QApplication::activeWindow();
    // The window system's drag keeps (and deletes) its drag object and the
    // data: a target may ask for the data after the drop, once this source
    // is gone, so it is rendered before the source goes.
    auto* drag = new QDrag(from ? static_cast<QObject*>(from) : qApp);
    // Ownership passes from the unique_ptr to the QDrag on the next line. The QPointer turns null
    // if Qt deletes the data during exec, which the check before Freeze relies on.
    QPointer<AfxOleMime> carried = mime.release();
    drag->setMimeData(carried);
    done = drag->exec(allowed, allowed & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    if (carried) carried->Freeze();
    // The button may have been released over another program's window, so the layer's key state is
    // set to up by hand.
    AfxSetAsyncKeyState(VK_LBUTTON, false);
  } else {
    mime->Detach();
  }
  // The mask turns an effect the caller did not allow into DROPEFFECT_NONE.
  return EffectOf(done) & dwEffects;
}

// ---- the carrier

BOOL AfxOleMime::Render(UINT cfFormat, std::string& out) const {
  // While the source is attached each request renders afresh; after Freeze only the stored copies
  // answer.
  if (m_pSource) return m_pSource->AfxRender((CLIPFORMAT)cfFormat, out);
  auto it = m_frozen.find(QString::fromStdString(AfxClipboardMimeType(cfFormat)));
  if (it == m_frozen.end()) return FALSE;
  out.assign(it->second.constData(), (size_t)it->second.size());
  return TRUE;
}

void AfxOleMime::Freeze() {
  if (!m_pSource) return;
  for (CLIPFORMAT f : m_pSource->AfxGetFormats()) {
    std::string bytes;
    const std::string t = AfxClipboardMimeType(f);
    // A format that fails to render is left out, so after freezing it is no longer listed by
    // formats().
    if (!t.empty() && Render(f, bytes)) m_frozen[QString::fromStdString(t)] = QByteArray(bytes.data(), (qsizetype)bytes.size());
  }
  // Cleared last, because Render in the loop above still needs the source; from here on the source
  // may be destroyed.
  m_pSource = nullptr;
}

QStringList AfxOleMime::formats() const {
  QStringList types;
  if (!m_pSource) {
    for (auto& [t, b] : m_frozen) types << t;
    return types;
  }
  // Delayed formats are listed without being rendered, so one of them may still yield nothing when
  // its data is requested.
  for (CLIPFORMAT f : m_pSource->AfxGetFormats()) {
    const std::string t = AfxClipboardMimeType(f);
    if (!t.empty()) types << QString::fromStdString(t);
  }
  return types;
}

QVariant AfxOleMime::retrieveData(const QString& type, QMetaType) const {
  if (!m_pSource) {
    auto it = m_frozen.find(type);
    return it != m_frozen.end() ? QVariant(it->second) : QVariant();
  }
  for (CLIPFORMAT f : m_pSource->AfxGetFormats()) {
    if (QString::fromStdString(AfxClipboardMimeType(f)) != type) continue;
    std::string bytes;
    if (!Render(f, bytes)) return {};
    return QByteArray(bytes.data(), (qsizetype)bytes.size());
  }
  return {};
}
