/*
 * Shows the property pages of one effect of the song in a view, with a preset row when the effect
 * offers IPersistStream. Attach takes over a reference to the effect, makes the pages, lays out
 * the controls and activates a page; LoadLayout reaches the same path from a saved record. Pages
 * report changes through OnStatusChange, which posts them back to the window. The factory's map
 * from effect identity to view is shared: Attach adds the entry, OnDestroy and ReleaseAll take it
 * out. The effect's place in the song is not stored but searched for when needed.
 */
#include "CEffectPropsView.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "AfxMsg.h"
#include "AppViews.h"
#include "CAudChannels.h"
#include "CAudDocument.h"
#include "CBaseApp.h"
#include "CEffectPropsViewFactory.h"
#include "CFile.h"
#include "CFrameWnd.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTrack.h"
#include "EditCmdRes.h"
#include "EffectViewRes.h"
#include "IFxFactory.h"
#include "VnxDraw.h"
#include "win32/CodePage.h"

IMPLEMENT_DYNCREATE(CEffectPropsView, CAppView)

namespace {
// One chain of a track, loop or master: the engine's MIDI chain or an audio
// chain, read the same way.
struct ChainOf {
  ::IFxChain* midi = nullptr;
  // At most one of the two is set, and midi is asked first; with neither, Count gives 0 and Info
  // fails.
  aud::IFxChain* audio = nullptr;
  int Count() const { return midi ? midi->GetCount() : audio ? audio->GetCount() : 0; }
  // The entry's object with a reference, null for an empty entry.
  IUnknown* At(int i) const {
    IUnknown* u = nullptr;
    if (midi) {
      if (!midi->GetAt(i, &u)) u = nullptr;
    } else if (IBaseFilter* f = nullptr; audio && audio->GetObject(i, &f) && f) {
      u = f;
    }
    return u;
  }
  BOOL Info(int i, FxInfo* out) const {
    std::memset(out, 0, sizeof *out);
    if (midi) return midi->GetInfo(i, out);
    FXPLUGININFO info{};
    if (!audio || !audio->GetInfo(i, &info)) return FALSE;
    static_assert(sizeof info == sizeof *out, "both chains describe an effect in 152 bytes");
    std::memcpy(out, &info, sizeof *out);
    out->szName[sizeof out->szName - 1] = 0;
    return TRUE;
  }
};

IUnknown* Identity(IUnknown* p) { return CEffectPropsViewFactory::Identity(p); }

// The place of the effect in the chain, -1 when it is not there.
int PlaceIn(const ChainOf& chain, IUnknown* identity) {
  for (int i = 0; i < chain.Count(); ++i) {
    IUnknown* u = chain.At(i);
    if (!u) continue;
    // Interface pointers to one object can differ, so identities are compared. At returned a
    // reference, which has to go back on each pass, match or not.
    const bool same = Identity(u) == identity;
    u->Release();
    if (same) return i;
  }
  return -1;
}

// A track's insert: its audio chain or, on a MIDI track, its plug-ins.
BOOL TrackChain(CTrack* t, ChainOf* chain) {
  if (!t) return FALSE;
  if (t->IsAudioTrack()) {
    IFxInsert* ins = nullptr;
    return t->GetFxInsert(&ins, &chain->audio, FALSE) && chain->audio;
  }
  void* ins = nullptr;
  return t->GetFxInsert(&ins, &chain->midi, FALSE) && chain->midi;
}

BOOL LoopChain(CSeq* seq, int n, ChainOf* chain, CString* pText) {
  IFxLoop* loop = nullptr;
  if (!seq || n < 0 || n >= CAudDocument::GetFxLoopCount() || !seq->GetFxLoop(n, &loop, &chain->audio) ||
      !chain->audio)
    return FALSE;
  if (pText) *pText = loop && loop->GetName() ? loop->GetName() : "";
  return TRUE;
}

BOOL MasterChain(CSeq* seq, int n, ChainOf* chain, CString* pText) {
  IFxMaster* master = nullptr;
  if (!seq || n < 0 || n >= seq->GetFxMasterCount() || !seq->GetFxMaster(n, &master, &chain->audio) || !chain->audio)
    return FALSE;
  if (pText) {
    const int out = master ? master->GetOutputBus() : -1;
    LPCSTR desc = out >= 0 ? CAudChannels::GetOutputDescription(out) : nullptr;
    *pText = desc ? desc : "";
  }
  return TRUE;
}

std::string Narrow(LPCOLESTR s) { return s ? Utf16ToAnsi(std::u16string_view(s)) : std::string(); }

void CharMetrics(int* cx, int* cy) {
  // Until the shared font measures are set, the dialog base units stand in: width in the low word,
  // height in the high one. Neither result is below 1.
  const LONG units = GetDialogBaseUnits();
  *cx = g_nAveCharWidth > 0 ? g_nAveCharWidth : std::max(1, (int)LOWORD(units));
  *cy = g_nLineHeight > 0 ? g_nLineHeight : std::max(1, (int)HIWORD(units));
}
}  // namespace

CEffectPropsView::CEffectPropsView()
    : m_rcPage(0, 0, 0, 0), m_nOwnerKind(0), m_info{}, m_pEffect(nullptr), m_bAttached(FALSE),
      m_pPersist(nullptr), m_pageIds{0, nullptr}, m_nActive(0) {}

CEffectPropsView::~CEffectPropsView() { ReleaseAll(); }

CBaseAppViewFactory* CEffectPropsView::GetFactory() { return &CEffectPropsViewFactory::GetInstance(); }
UINT CEffectPropsView::GetViewId() { return ID_VIEW_EFFECT_PROPS; }

void CEffectPropsView::ReleaseAll() {
  for (PageEntry& e : m_entries) {
    if (e.page) {
      // Objects and site are taken back before Release, since the page may hold references to the
      // effect and to this view.
      e.page->SetObjects(0, nullptr);
      e.page->SetPageSite(nullptr);
      e.page->Release();
    }
    CoTaskMemFree(e.info.pszTitle);
    CoTaskMemFree(e.info.pszDocString);
    CoTaskMemFree(e.info.pszHelpFile);
  }
  m_entries.clear();
  CoTaskMemFree(m_pageIds.pElems);
  m_pageIds = CAUUID{0, nullptr};
  m_pPresets.reset();
  if (m_pPersist) m_pPersist->Release();
  m_pPersist = nullptr;
  if (m_pEffect) {
    auto& views = CEffectPropsViewFactory::GetInstance().m_views;
    CEffectPropsView* v = nullptr;
    // The entry is removed only if it names this view, as it may belong to another one by now. The
    // identity is read while the effect is still held.
    IUnknown* id = Identity(m_pEffect);
    if (views.Lookup(id, &v) && v == this) views.RemoveKey(id);
    m_pEffect->Release();
  }
  m_pEffect = nullptr;
  m_bAttached = FALSE;
}

// On FALSE the pages made so far stay in m_entries, and the caller has to call ReleaseAll.
BOOL CEffectPropsView::CreatePages() {
  ISpecifyPropertyPages* named = nullptr;
  if (FAILED(m_pEffect->QueryInterface(IID_ISpecifyPropertyPages, (void**)&named)) || !named) return FALSE;
  const HRESULT hr = named->GetPages(&m_pageIds);
  named->Release();
  if (FAILED(hr) || m_pageIds.cElems == 0 || !m_pageIds.pElems) return FALSE;
  m_entries.reserve(m_pageIds.cElems);
  for (ULONG i = 0; i < m_pageIds.cElems; ++i) {
    IPropertyPage* page = nullptr;
    if (FAILED(CoCreateInstance(m_pageIds.pElems[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                (void**)&page)) ||
        !page)
      return FALSE;
    // Stored before the calls that can fail, so ReleaseAll also frees a page that breaks off here.
    m_entries.push_back(PageEntry{page, {}});
    PageEntry& e = m_entries.back();
    e.info.cb = sizeof(PROPPAGEINFO);
    IUnknown* objects[1] = {m_pEffect};
    if (FAILED(page->SetPageSite(this)) || FAILED(page->SetObjects(1, objects)) || FAILED(page->GetPageInfo(&e.info)))
      return FALSE;
  }
  return TRUE;
}

// Takes over the caller's reference to pEffect without AddRef, even when it fails, as ReleaseAll
// then releases it. The caller must not release it afterwards.
BOOL CEffectPropsView::Attach(IUnknown* pEffect, const FxInfo& info, int nOwnerKind) {
  if (!pEffect) return FALSE;
  ReleaseAll();
  m_pEffect = pEffect;
  m_info = info;
  m_info.szName[sizeof m_info.szName - 1] = 0;
  m_nOwnerKind = nOwnerKind;
  CEffectPropsViewFactory::GetInstance().m_views.SetAt(Identity(pEffect), this);
  if (FAILED(m_pEffect->QueryInterface(IID_IPersistStream, (void**)&m_pPersist))) m_pPersist = nullptr;
  if (!m_hWnd || !CreatePages()) {
    ReleaseAll();
    return FALSE;
  }
  // The page sizes must be known by now, and the preset list made in here has to exist before
  // CPlugInPresets is given it.
  LayOut();
  m_nActive = 0;
  if (m_pPersist) {
    m_pPresets = std::make_unique<CPlugInPresets>(&m_presetList, m_info.clsid, this, m_pPersist, m_pEffect);
    m_pPresets->FindRemembered();
    m_pPresets->FillList(FALSE);
    // A remembered page is used only if the effect still has it: index 2 with two pages leaves
    // page 0 active.
    const int page = m_pPresets->GetRememberedPage();
    if (page >= 0 && page < GetPageCount()) m_nActive = page;
  }
  if (GetPageCount() > 1) m_tabs.SetCurSel(m_nActive);
  if (!ActivatePage(m_nActive) && m_nActive != 0) ActivatePage(m_nActive = 0);
  m_bAttached = TRUE;
  Invalidate(TRUE);
  if (auto* frame = dynamic_cast<CFrameWnd*>(GetParentFrame())) frame->OnUpdateFrameTitle(TRUE);
  return TRUE;
}

// With cx 8, cy 16 and a text of 8 characters, the label spans 5 to 56, the list 62 to 302, and
// the buttons 304 to 324 and 324 to 344.
void CEffectPropsView::CreatePresetRow(int cx, int cy, CRect* pRow) {
  CString text;
  text.LoadString(IDS_EFFECTVIEW_PRESETS);
  const int listTop = std::max(0, cy / 4);
  // The height given to a drop-down list includes its opened part, hence the 16 lines; the closed
  // height is measured further down.
  CRect list(0, listTop, 0, listTop + 16 * cy);
  CRect label(5, 0, std::max(6, (text.GetLength() - 1) * cx), cy);
  list.left = label.right + 6;
  list.right = list.left + 30 * cx;
  m_presetList.Create(CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, list,
                      this, IDC_EFFECTVIEW_PRESETS);
  m_presetList.SetFont(&g_fontNormal);
  CRect closed;
  m_presetList.GetWindowRect(&closed);
  const int h = std::max(cy, closed.Height() > 0 && closed.Height() < list.Height() ? closed.Height() : cy + 6);
  label.OffsetRect(0, listTop + (h - cy) / 2);
  m_label.Create(text, SS_LEFT | WS_CHILD | WS_VISIBLE, label, this, IDC_EFFECTVIEW_LABEL);
  m_label.SetFont(&g_fontNormal);
  const CRect save(list.right + 2, listTop, list.right + 22, listTop + h);
  const CRect del(save.right, listTop, save.right + 20, listTop + h);
  m_save.Create("", BS_OWNERDRAW | WS_TABSTOP | WS_CHILD | WS_VISIBLE, save, this, IDC_EFFECTVIEW_SAVE);
  m_delete.Create("", BS_OWNERDRAW | WS_TABSTOP | WS_CHILD | WS_VISIBLE, del, this, IDC_EFFECTVIEW_DELETE);
  if (m_tips.Create(this)) {
    m_tips.AddTool(&m_save, IDS_PRESET_SAVE);
    m_tips.AddTool(&m_delete, IDS_PRESET_DELETE);
  }
  *pRow = CRect(label.left, listTop, del.right, listTop + h);
}

void CEffectPropsView::LayOut() {
  int cx = 0, cy = 0;
  CharMetrics(&cx, &cy);
  CRect row(0, 0, 0, 0);
  if (m_pPersist) CreatePresetRow(cx, cy, &row);
  int w = 0, h = 0;
  for (const PageEntry& e : m_entries) {
    w = std::max<int>(w, e.info.size.cx);
    h = std::max<int>(h, e.info.size.cy);
  }
  const int top = 2 * cy;
  m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, top, w, top + h), this, IDC_EFFECTVIEW_TABS);
  m_tabs.SetFont(&g_fontNormal);
  if (GetPageCount() > 1)
    for (int i = 0; i < GetPageCount(); ++i) {
      std::string title = Narrow(m_entries[(size_t)i].info.pszTitle);
      if (title.size() > 255) title.resize(255);
      m_tabs.InsertItem(i, title.c_str());
    }
  // The tab control around the page area, two character heights down.
  CRect area(0, 0, w, h);
  // TRUE turns a page area into the control's outer rectangle. If that adds 4 at the sides and
  // bottom and 24 on top, a 300 x 200 area becomes (-4, -24, 304, 204) and, with top 32, is moved
  // to (0, 32, 308, 260). The FALSE call below then gives (4, 56, 304, 256), again 300 x 200.
  m_tabs.AdjustRect(TRUE, &area);
  area.OffsetRect(-area.left, top - area.top);
  m_tabs.MoveWindow(&area);
  m_rcPage = area;
  m_tabs.AdjustRect(FALSE, &m_rcPage);
  // The frame around the view; with the preset row, at least as wide as it.
  int cxView = area.right, cyView = area.bottom;
  if (m_pPersist) cxView = std::max<int>(cxView, row.right + cx);
  CWnd* frame = GetParentFrame();
  if (!frame || !frame->m_hWnd) return;
  CRect fw, fc, vc;
  frame->GetWindowRect(&fw);
  frame->GetClientRect(&fc);
  const int dx = fw.Width() - fc.Width(), dy = fw.Height() - fc.Height();
  // A child frame is placed in its parent's client coordinates, while GetWindowRect gives screen
  // coordinates.
  if (CWnd* parent = frame->GetParent()) parent->ScreenToClient(&fw);
  frame->MoveWindow(fw.left, fw.top, cxView + dx, cyView + dy);
  // A frame whose view is not its whole client keeps that difference.
  GetClientRect(&vc);
  frame->GetClientRect(&fc);
  if (vc.Width() != fc.Width() || vc.Height() != fc.Height())
    frame->MoveWindow(fw.left, fw.top, cxView + dx + fc.Width() - vc.Width(), cyView + dy + fc.Height() - vc.Height());
}

// Null while there are no pages. Callers rely on this as their test, since m_nActive is 0 even
// then.
IPropertyPage* CEffectPropsView::ActivePage() const {
  return m_nActive >= 0 && m_nActive < GetPageCount() ? m_entries[(size_t)m_nActive].page : nullptr;
}

// Does not deactivate the page shown before; OnNotify does that first. m_nActive moves only after
// Activate succeeds, so a failure keeps the earlier index.
BOOL CEffectPropsView::ActivatePage(int i) {
  if (i < 0 || i >= GetPageCount()) return FALSE;
  IPropertyPage* page = m_entries[(size_t)i].page;
  if (FAILED(page->Activate(m_hWnd, &m_rcPage, FALSE))) return FALSE;
  m_nActive = i;
  page->Show(SW_SHOW);
  return TRUE;
}

// The chains are searched on each call, so the answer stays right after the effect has moved to
// another owner of the same kind. The output pointers may be null and are written only on a hit.
BOOL CEffectPropsView::FindOwner(int* pnOwner, int* pnPosition, CString* pText) const {
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  if (!seq || !m_pEffect) return FALSE;
  IUnknown* id = Identity(m_pEffect);
  auto found = [&](int owner, int pos, const CString& text) {
    if (pnOwner) *pnOwner = owner;
    if (pnPosition) *pnPosition = pos;
    if (pText) *pText = text;
    return TRUE;
  };
  switch (m_nOwnerKind) {
    case CEffectPropsViewFactory::kTrackInsert:
      for (int i = 0; i < seq->m_Tracks.GetCount(); ++i) {
        CTrack* t = seq->m_Tracks.GetValueAt(i);
        ChainOf chain;
        if (!TrackChain(t, &chain)) continue;
        const int pos = PlaceIn(chain, id);
        if (pos < 0) continue;
        // The track key is zero-based and the text one-based: key 4 with the name Bass gives "5:
        // Bass".
        const int n = seq->m_Tracks.GetKeyAt(i);
        CString text;
        if (t->m_strName.empty()) {
          CString fmt;
          fmt.LoadString(IDS_EFFECTVIEW_TRACK);
          text.Format(fmt, n + 1);
        } else {
          text.Format("%d: %s", n + 1, t->m_strName.c_str());
        }
        return found(n, pos, text);
      }
      return FALSE;
    case CEffectPropsViewFactory::kAuxLoop:
      for (int n = 0; n < CAudDocument::GetFxLoopCount(); ++n) {
        ChainOf chain;
        CString text;
        if (!LoopChain(seq, n, &chain, &text)) continue;
        const int pos = PlaceIn(chain, id);
        if (pos >= 0) return found(n, pos, text);
      }
      return FALSE;
    case CEffectPropsViewFactory::kMasterInsert:
      for (int n = 0; n < seq->GetFxMasterCount(); ++n) {
        ChainOf chain;
        CString text;
        if (!MasterChain(seq, n, &chain, &text)) continue;
        const int pos = PlaceIn(chain, id);
        if (pos >= 0) return found(n, pos, text);
      }
      return FALSE;
    default: return FALSE;
  }
}

void CEffectPropsView::GetFrameTitle(CString& strTitle) {
  CString owner;
  if (FindOwner(nullptr, nullptr, &owner) && !owner.IsEmpty())
    strTitle.Format("%s [%s]", m_info.szName, owner.GetString());
  else
    strTitle = m_info.szName;
}

BOOL CEffectPropsView::SaveLayout(CFile* pFile) {
  if (!pFile) return FALSE;
  // A view that closes without its effect leaves no record.
  if (!m_bAttached) return TRUE;
  EffectViewLayout rec{};
  if (CWnd* frame = GetParentFrame(); frame && frame->m_hWnd) GetWindowPlacement(frame->m_hWnd, &rec.placement);
  rec.placement.length = sizeof rec.placement;
  rec.clsid = m_info.clsid;
  rec.nOwnerKind = m_nOwnerKind;
  int owner = -1, pos = -1;
  // An effect that is no longer in the song is no error: nothing is written and saving goes on.
  if (!FindOwner(&owner, &pos, nullptr)) return TRUE;
  rec.nOwner = owner;
  rec.nPosition = pos;
  try {
    pFile->Write(&rec, sizeof rec);
  } catch (const CFileException&) {
    return FALSE;
  }
  return TRUE;
}

// Posted, not sent, so the frame is still there when LoadLayout returns to its caller.
void CEffectPropsView::CloseFrame() {
  if (CWnd* frame = GetParentFrame(); frame && frame->m_hWnd) frame->PostMessage(WM_CLOSE);
}

BOOL CEffectPropsView::LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) {
  // Whatever does not match the song now closes the view; the rest of the
  // layout still loads.
  EffectViewLayout rec{};
  const BOOL kindOk = pHeader && CEffectPropsViewFactory::GetInstance().AcceptsChunk(&pHeader->guid, nLength);
  if (!pFile || !kindOk || nSource != 0 || pFile->Read(&rec, sizeof rec) != sizeof rec) {
    CloseFrame();
    return TRUE;
  }
  int kind = rec.nOwnerKind;
  // Records under the old id know two kinds of owner: 0 is a track insert, and any other value an
  // aux loop.
  if (pHeader->guid == CEffectPropsViewFactory::kOldGuid)
    kind = rec.nOwnerKind ? CEffectPropsViewFactory::kAuxLoop : CEffectPropsViewFactory::kTrackInsert;
  CTarvelinDoc* doc = GetDocument();
  CSeq* seq = doc ? doc->GetSeq() : nullptr;
  ChainOf chain;
  BOOL owner = FALSE;
  switch (kind) {
    case CEffectPropsViewFactory::kTrackInsert: owner = seq && TrackChain(seq->GetTrack(rec.nOwner), &chain); break;
    case CEffectPropsViewFactory::kAuxLoop: owner = LoopChain(seq, rec.nOwner, &chain, nullptr); break;
    case CEffectPropsViewFactory::kMasterInsert: owner = MasterChain(seq, rec.nOwner, &chain, nullptr); break;
    default: break;
  }
  FxInfo info{};
  IUnknown* effect = nullptr;
  // The position must exist and hold an effect of the saved class, since the chain may have
  // changed after the record was written.
  if (owner && rec.nPosition >= 0 && rec.nPosition < chain.Count() && chain.Info(rec.nPosition, &info) &&
      info.clsid == rec.clsid)
    effect = chain.At(rec.nPosition);
  // An effect that already has its view keeps that one.
  CEffectPropsView* other = effect ? CEffectPropsViewFactory::GetInstance().FindEffectView(effect) : nullptr;
  if (!effect || (other && other != this) || !Attach(effect, info, kind)) {
    // Attach consumes the reference from At even when it fails, so it is released here only when
    // Attach was not called because another view has the effect.
    if (effect && (other && other != this)) effect->Release();
    CloseFrame();
    return TRUE;
  }
  // Comes after Attach, whose LayOut sizes the frame to the pages; the saved placement has the
  // last word.
  RestorePlacement(&rec.placement);
  return TRUE;
}

// Pending edits are applied and the page is deactivated while its parent window still exists. The
// map entry goes now, so the map no longer offers a view without a window; the pages and the
// effect wait for ReleaseAll.
void CEffectPropsView::OnDestroy() {
  if (IPropertyPage* page = ActivePage()) {
    page->Apply();
    page->Deactivate();
  }
  if (m_pEffect) {
    auto& views = CEffectPropsViewFactory::GetInstance().m_views;
    CEffectPropsView* v = nullptr;
    IUnknown* id = Identity(m_pEffect);
    if (views.Lookup(id, &v) && v == this) views.RemoveKey(id);
  }
  CAppView::OnDestroy();
}

void CEffectPropsView::OnSetFocus(CWnd* pOld) {
  if (IPropertyPage* page = ActivePage()) {
    // A page that is shown is expected to take the focus itself, so the base class is not asked to
    // place it.
    page->Show(SW_SHOW);
    return;
  }
  CAppView::OnSetFocus(pOld);
}

void CEffectPropsView::OnShowWindow(BOOL bShow, UINT nStatus) {
  CAppView::OnShowWindow(bShow, nStatus);
  if (IPropertyPage* page = ActivePage()) page->Show(bShow ? SW_SHOW : SW_HIDE);
}

BOOL CEffectPropsView::OnNotify(WPARAM w, LPARAM l, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(l);
  if (!nm || nm->idFrom != IDC_EFFECTVIEW_TABS || nm->code != TCN_SELCHANGE) return CAppView::OnNotify(w, l, result);
  const int sel = m_tabs.GetCurSel();
  if (sel == m_nActive || sel < 0 || sel >= m_tabs.GetItemCount()) return TRUE;
  // The tab has already changed when this notice comes, so a page that refuses to be deactivated
  // gets its tab selected again.
  if (IPropertyPage* page = ActivePage(); page && FAILED(page->Deactivate())) {
    m_tabs.SetCurSel(m_nActive);
    return TRUE;
  }
  if (ActivatePage(sel) && m_pPresets) m_pPresets->RememberSelection(sel);
  return TRUE;
}

BOOL CEffectPropsView::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  if (m_pPresets) {
    if (id == IDC_EFFECTVIEW_PRESETS && code == CBN_SELCHANGE) {
      if (m_pPresets->Apply())
        if (CDocument* doc = CView::GetDocument()) doc->SetModifiedFlag(TRUE);
      return TRUE;
    }
    if (id == IDC_EFFECTVIEW_SAVE && code == BN_CLICKED) {
      IPropertyPage* page = ActivePage();
      // Edits still held by the page must reach the effect before it is saved; an answer other
      // than S_OK, S_FALSE included, drops the save.
      if (!page || page->Apply() == S_OK) m_pPresets->Save();
      return TRUE;
    }
    if (id == IDC_EFFECTVIEW_DELETE && code == BN_CLICKED) {
      m_pPresets->Delete();
      return TRUE;
    }
  }
  return CAppView::OnCommand(w, l);
}

void CEffectPropsView::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != IDC_EFFECTVIEW_SAVE && id != IDC_EFFECTVIEW_DELETE) {
    CAppView::OnDrawItem(id, dis);
    return;
  }
  DrawBitmapButton(AfxGetResourceHandle(),
                   MAKEINTRESOURCE(id == IDC_EFFECTVIEW_SAVE ? IDB_PRESET_SAVE : IDB_PRESET_DELETE), dis);
  if (dis->itemState & ODS_FOCUS) {
    CRect r(dis->rcItem);
    r.DeflateRect(1, 1);
    if (CDC* dc = CDC::FromHandle(dis->hDC)) dc->DrawFocusRect(&r);
  }
}

// bWhileLoading is the state at the time the page reported, not now. Changes caused by a loading
// preset still mark the document modified but leave the remembered preset alone.
void CEffectPropsView::OnPageDirty(BOOL bWhileLoading) {
  if (CDocument* doc = CView::GetDocument()) doc->SetModifiedFlag(TRUE);
  if (m_pPresets && !bWhileLoading) m_pPresets->ForgetPosition();
}

BOOL CEffectPropsView::OnWndMsg(UINT msg, WPARAM w, LPARAM l, LRESULT* result) {
  if (msg == WM_PAGE_DIRTY) {
    OnPageDirty((BOOL)w);
    if (result) *result = 0;
    return TRUE;
  }
  if (msg == WM_HELP) {
    IPropertyPage* page = ActivePage();
    if (page && page->Help(nullptr) != E_NOTIMPL) {
      if (result) *result = TRUE;
      return TRUE;
    }
  }
  return CAppView::OnWndMsg(msg, w, l, result);
}

BOOL CEffectPropsView::PreTranslateMessage(MSG* msg) {
  if (!msg || msg->message != WM_KEYDOWN || msg->wParam != VK_TAB || GetKeyState(VK_CONTROL) < 0 || !m_hWnd)
    return CAppView::PreTranslateMessage(msg);
  // The stops: the view's own controls that take Tab, and the active page
  // (its window, a child dialog, as one stop).
  std::vector<CWnd*> stops;
  for (CWnd* c = GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    if (!c->IsWindowVisible() || !c->IsWindowEnabled()) continue;
    // A child with children of its own is taken for a page; the tab control and the preset list
    // are excepted, as they can have inner windows too.
    const bool page = c->GetWindow(GW_CHILD) && !(c == &m_tabs || c == &m_presetList);
    if ((c->GetStyle() & WS_TABSTOP) || page) stops.push_back(c);
  }
  if (stops.empty()) return FALSE;
  CWnd* focus = CWnd::GetFocus();
  int at = -1;
  // Focus on a control inside a page counts as the page's stop, so Tab leaves the page rather than
  // walking through it.
  for (int i = 0; i < (int)stops.size() && at < 0; ++i)
    if (focus == stops[(size_t)i] || stops[(size_t)i]->IsChild(focus)) at = i;
  const int n = (int)stops.size();
  // Adding n keeps Shift+Tab from going negative: with 3 stops, stop 0 goes back to (0 + 3 - 1) %
  // 3 = 2. Focus outside the stops starts at the first.
  const int next = at < 0 ? 0 : (GetKeyState(VK_SHIFT) < 0 ? at + n - 1 : at + 1) % n;
  CWnd* to = stops[(size_t)next];
  // Into a page: its first control that takes Tab.
  if (to->GetWindow(GW_CHILD) && !(to->GetStyle() & WS_TABSTOP))
    for (CWnd* c = to->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
      if ((c->GetStyle() & WS_TABSTOP) && c->IsWindowVisible() && c->IsWindowEnabled()) {
        to = c;
        break;
      }
  to->SetFocus();
  return TRUE;
}

// Only the dirty flag is acted on, and only while there is a window to post to. Posting lets the
// page finish its own call first; OnPageDirty runs later with the loading state from wParam.
HRESULT CEffectPropsView::OnStatusChange(DWORD flags) {
  // Whether a preset was loading is known now, not when the message comes.
  if ((flags & PROPPAGESTATUS_DIRTY) && m_hWnd) PostMessage(WM_PAGE_DIRTY, m_pPresets && m_pPresets->IsLoading());
  return S_OK;
}

// The effect holds new values while the controls may still show the old ones; handing the active
// page the same object again lets it read them.
void CEffectPropsView::OnNewPreset() {
  IUnknown* objects[1] = {m_pEffect};
  if (IPropertyPage* page = ActivePage()) page->SetObjects(1, objects);
}
