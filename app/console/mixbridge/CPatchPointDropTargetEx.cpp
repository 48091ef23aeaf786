/*
 * Takes a drag in two stages. Entry asks the source bin's chain whether the effect can be dropped
 * and keeps the answer in m_bAccepted; the repeated hover calls read only that flag, so they cost
 * no driver call. The drop needs the flag too, then reads the payload again and leaves the move to
 * the bin's DropPayload.
 */
#include "CPatchPointDropTargetEx.h"

#include <cstring>
#include <string>

#include "AfxClipboard.h"
#include "CPatchPointCtrlEx.h"
#include "dshow/PropPages.h"

namespace {
// The payload of the data object; FALSE when it is not one of ours.
BOOL ReadPayload(COleDataObject* data, CPatchPointCtrlEx::SPayload* out) {
  std::string bytes;
  // Registered formats are shared by name across processes, so the length must match exactly
  // before the bytes are copied over the struct. Magic, process and token are still unchecked
  // here.
  if (!data || !data->AfxGetData(CPatchPointDropTargetEx::Format(), bytes) || bytes.size() != sizeof *out) return FALSE;
  std::memcpy(out, bytes.data(), sizeof *out);
  return TRUE;
}
}  // namespace

CPatchPointDropTargetEx::CPatchPointDropTargetEx(CPatchPointCtrlEx* pBin) : m_pBin(pBin) { Format(); }

CLIPFORMAT CPatchPointDropTargetEx::Format() {
  static const CLIPFORMAT cf = (CLIPFORMAT)RegisterClipboardFormat("FXINFO");
  return cf;
}

DROPEFFECT CPatchPointDropTargetEx::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  m_bAccepted = FALSE;
  CPatchPointCtrlEx::SPayload p{};
  if (ReadPayload(pDataObject, &p) && m_pBin->IsLivePayload(p)) {
    // The effect must have pages to be one a bin can hold.
    CPatchPointCtrlEx* source = CPatchPointCtrlEx::FindByToken(p.token);
    IMixbridgeEffects* chain = source ? source->GetTarget() : nullptr;
    IUnknown* fx = nullptr;
    if (chain && SUCCEEDED(chain->GetEffect(p.index, &fx)) && fx) {
      void* pages = nullptr;
      if (SUCCEEDED(fx->QueryInterface(IID_ISpecifyPropertyPages, &pages)) && pages) {
        // Only the presence of the interface counts, so its reference is given back at once.
        static_cast<IUnknown*>(pages)->Release();
        m_bAccepted = TRUE;
      }
      fx->Release();
    }
    if (chain) chain->Release();
  }
  return OnDragOver(pWnd, pDataObject, dwKeyState, point);
}

DROPEFFECT CPatchPointDropTargetEx::OnDragOver(CWnd*, COleDataObject*, DWORD dwKeyState, CPoint) {
  if (!m_bAccepted) return DROPEFFECT_NONE;
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

BOOL CPatchPointDropTargetEx::OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint point) {
  CPatchPointCtrlEx::SPayload p{};
  return m_bAccepted && ReadPayload(pDataObject, &p) && m_pBin->DropPayload(p, point);
}
