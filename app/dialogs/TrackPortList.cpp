/*
 * Fills the track dialogs' output list, turns a chosen item back into its port, and measures and
 * draws the items. Each item carries its signed port as item data, so reading a choice needs no
 * index arithmetic. The marks have to be loaded before the first measurement, since an unloaded
 * mark counts as height 0.
 */
#include "TrackPortList.h"

#include <algorithm>
#include <string>

#include "CBaseApp.h"
#include "SeqEngine.h"
#include "SeqPorts.h"
#include "TrackDlgRes.h"
#include "TransparentMark.h"

int FillTrackPortList(CComboBox* pList, int nPort) {
  pList->ResetContent();
  const int nAudio = SeqGetAudioOutputCount(), nMidi = SeqGetMidiOutPortCount();
  for (int p = -nAudio; p < nMidi; p++) pList->SetItemData(pList->AddString(SeqGetOutputPortName(p).c_str()), (DWORD_PTR)(LONG_PTR)p);
  // With 2 audio outputs and 3 MIDI ports the items hold -2..2, so port 1 is item 3. This counts
  // on the combo box keeping the order of insertion, so it must not sort.
  int sel = nPort + nAudio;
  if (nPort >= nMidi) {
    // A port the song names but the devices of this machine do not give.
    sel = pList->AddString(SeqGetOutputPortName(nPort).c_str());
    pList->SetItemData(sel, (DWORD_PTR)(LONG_PTR)nPort);
  }
  // An audio port beyond the present ones gives a negative index, which becomes -1: nothing is
  // selected.
  if (sel < 0 || sel >= pList->GetCount()) sel = -1;
  pList->SetCurSel(sel);
  return sel;
}

int TrackPortOfItem(CComboBox* pList, int nItem, int nFallback) {
  if (nItem < 0 || nItem >= pList->GetCount()) return nFallback;
  return (int)(LONG_PTR)pList->GetItemData(nItem);
}

namespace {
QImage LoadMark(UINT id) {
  CBitmap bmp;
  return bmp.LoadBitmap(id) ? TransparentMark(bmp) : QImage();
}
}  // namespace

void TrackPortMarks::Load() {
  audio = LoadMark(IDB_TRKPROP_DESTAUDIO);
  midi = LoadMark(IDB_TRKPROP_DESTMIDI);
}

int TrackPortMarks::ItemHeight() const {
  CClientDC screen(nullptr);
  CFont* old = screen.SelectObject(&g_fontNormal);
  TEXTMETRIC tm{};
  screen.GetTextMetrics(&tm);
  screen.SelectObject(old);
  return std::max({(int)tm.tmHeight, audio.height() + 2, midi.height() + 2});
}

void DrawTrackListItem(const DRAWITEMSTRUCT* dis, const QImage* pMark, const char* pszText) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  if (!dc) return;
  CRect r(dis->rcItem);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  int x = r.left + 2;
  if (pMark && !pMark->isNull()) {
    dc->AfxDrawImage(x, r.top + 1, *pMark);
    x += pMark->width() + 4;
  }
  CFont* oldFont = dc->SelectObject(&g_fontNormal);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CRect t = r;
  t.left = x;
  // DT_NOPREFIX keeps an '&' in a name from turning into an underline.
  dc->DrawText(pszText, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  dc->SelectObject(oldFont);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}
