/*
 * Lets the user pick a video and an audio compressor for an export and adjust the video one's
 * settings. Each combo entry carries its compressor's moniker. Choosing an entry binds that
 * moniker to a filter, which the dialog holds until the next choice or its destruction. The video
 * filter's own defaults are then loaded into the key frame, data rate and quality values, and the
 * property buttons open the filter's pages.
 */
#include "CVideoFileSaveDlg.h"

#include <string>

#include "AfxCtrl.h"
#include "AfxPropFrame.h"
#include "AfxRes.h"
#include "CAppShell.h"
#include "CCommand.h"
#include "FileDialogSupport.h"
#include "SongCmdRes.h"
#include "ReleaseInto.h"
#include "VideoViewRes.h"
#include "com/ObjBase.h"
#include "dshow/PropPages.h"

namespace {

// The compressor the first entry stands for, where the system has one.
constexpr char kRleName[] = "Microsoft RLE";

}  // namespace

// The two lists are borrowed. The combos keep raw moniker pointers taken from them, so the lists
// must outlive the dialog's use. Either may be null, which leaves just the first entry.
CVideoFileSaveDlg::CVideoFileSaveDlg(CCompressorList* pVideo, CCompressorList* pAudio, CWnd* pParent)
    : CGenFileDialog(FALSE, AfxLoadResString(IDS_VIDEO_DEFEXT).c_str(), nullptr,
                     OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY |
                         OFN_OVERWRITEPROMPT,
                     FileFilterOfString(IDS_VIDEO_SAVE_FILTER).c_str(), pParent),
      m_pVideoList(pVideo),
      m_pAudioList(pAudio) {
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_VIDEO_FILE_SAVE);
  m_ofn.lpstrTitle = CCommand::NameFromMenu(ID_TOOLS_EXPORTVIDEO);
  if (CAppShell* app = CAppShell::Get()) m_ofn.lpstrInitialDir = app->m_pathVideos.GetCurrent().GetString();
  // Ties the three values to their controls, so that UpdateData can carry them both ways.
  BindProperty(IDC_VIDEO_KEYFRAME_RATE, &m_keyFrameRate);
  BindProperty(IDC_VIDEO_DATA_RATE, &m_dataRate);
  BindProperty(IDC_VIDEO_QUALITY, &m_quality);
}

CVideoFileSaveDlg::~CVideoFileSaveDlg() {
  ReleaseInto(m_pVideoFilter);
  ReleaseInto(m_pAudioFilter);
}

// The lists are filled before the two handlers run, since these read the current selection to make
// the filters and enable the buttons.
BOOL CVideoFileSaveDlg::OnInitDialog() {
  CGenFileDialog::OnInitDialog();
  FillList(IDC_VIDEO_VIDEO_COMPRESSOR, m_pVideoList, TRUE);
  FillList(IDC_VIDEO_AUDIO_COMPRESSOR, m_pAudioList, FALSE);
  OnVideoCompressor();
  OnAudioCompressor();
  return TRUE;
}

void CVideoFileSaveDlg::FillList(int nId, CCompressorList* pList, BOOL bVideo) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(nId));
  if (!combo) return;
  // A refill keeps the first entry's text as it stands.
  CString none;
  if (combo->GetCount() > 0) combo->GetLBText(0, none);
  if (none.IsEmpty()) none = AfxLoadResString(IDS_VIDEO_NO_COMPRESSION).c_str();
  combo->ResetContent();
  combo->SetItemData(combo->AddString(none), 0);
  // Forgotten before the loop, so that a refill from a list without this compressor leaves no old
  // moniker behind.
  if (bVideo) m_pRle = nullptr;
  for (int i = 0; pList && i < pList->GetCount(); i++) {
    IMoniker* moniker = pList->GetKeyAt(i);
    const CString* name = pList->GetValueAt(i);
    if (!moniker || !name) continue;
    // The comparison ignores case. The entry is still added under its own name as well.
    if (bVideo && lstrcmpi(*name, kRleName) == 0) m_pRle = moniker;
    combo->SetItemData(combo->AddString(*name), (DWORD_PTR)moniker);
  }
  combo->SetCurSel(0);
}

// Returns a filter whose reference passes to the caller, or null when nothing is selected, the
// entry has no moniker or binding fails. The first video entry has item data 0 and falls back to
// m_pRle, so it can yield a filter too. The first audio entry never does.
IBaseFilter* CVideoFileSaveDlg::MakeSelected(int nId, BOOL bVideo) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(nId));
  const int sel = combo ? combo->GetCurSel() : -1;
  if (sel < 0) return nullptr;
  auto* moniker = reinterpret_cast<IMoniker*>(combo->GetItemData(sel));
  if (!moniker && bVideo) moniker = m_pRle;
  IBaseFilter* filter = nullptr;
  if (moniker && FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, (void**)&filter))) filter = nullptr;
  return filter;
}

namespace {
// Asks only whether the interface is there and releases it at once. A null filter gives FALSE,
// which disables the property button.
BOOL HasPages(IBaseFilter* filter) {
  ISpecifyPropertyPages* pages = nullptr;
  if (!filter || FAILED(filter->QueryInterface(IID_ISpecifyPropertyPages, (void**)&pages)) || !pages) return FALSE;
  pages->Release();
  return TRUE;
}
}  // namespace

void CVideoFileSaveDlg::OnVideoCompressor() {
  // The old filter's reference is given up before the member is overwritten.
  ReleaseInto(m_pVideoFilter);
  m_pVideoFilter = MakeSelected(IDC_VIDEO_VIDEO_COMPRESSOR, TRUE);
  if (CWnd* w = GetDlgItem(IDC_VIDEO_VIDEO_PROPS)) w->EnableWindow(HasPages(m_pVideoFilter));
  for (int id : {IDC_VIDEO_KEYFRAME_RATE, IDC_VIDEO_DATA_RATE, IDC_VIDEO_QUALITY})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_pVideoFilter != nullptr);
  if (m_pVideoFilter) {
    IAMVideoCompression* compression = nullptr;
    if (SUCCEEDED(m_pVideoFilter->QueryInterface(IID_IAMVideoCompression, (void**)&compression)) && compression) {
      // Starting at -1 means that a value the compressor does not fill in counts as having no
      // default.
      long keyFrames = -1, pFrames = -1, caps = 0;
      double quality = -1.0;
      if (SUCCEEDED(compression->GetInfo(nullptr, nullptr, nullptr, nullptr, &keyFrames, &pFrames, &quality, &caps))) {
        m_keyFrameRate.m_nValue = keyFrames < 0 ? -1 : (int)keyFrames;
        // A negative quality is the compressor's own choice.
        m_quality.m_nValue = quality < 0 ? -1 : (int)(quality * 100);
      }
      compression->Release();
    }
    IAMStreamConfig* config = nullptr;
    if (SUCCEEDED(m_pVideoFilter->QueryInterface(IID_IAMStreamConfig, (void**)&config)) && config) {
      AM_MEDIA_TYPE* mt = nullptr;
      // The format block is read as a VIDEOINFOHEADER only if both its type and its size say that
      // it is one.
      if (SUCCEEDED(config->GetFormat(&mt)) && mt && mt->formattype == FORMAT_VideoInfo && mt->pbFormat &&
          mt->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const DWORD bitRate = reinterpret_cast<const VIDEOINFOHEADER*>(mt->pbFormat)->dwBitRate;
        m_dataRate.m_nValue = bitRate ? (int)(bitRate / 100) : -1;
      }
      DeleteMediaType(mt);
      config->Release();
    }
  }
  // The members go out to the controls first. ReadControls then reads them back and renews the
  // percentage text. In the reverse order the controls' old contents would overwrite the values
  // just loaded.
  UpdateData(FALSE);
  ReadControls();
}

void CVideoFileSaveDlg::OnAudioCompressor() {
  ReleaseInto(m_pAudioFilter);
  m_pAudioFilter = MakeSelected(IDC_VIDEO_AUDIO_COMPRESSOR, FALSE);
  if (CWnd* w = GetDlgItem(IDC_VIDEO_AUDIO_PROPS)) w->EnableWindow(HasPages(m_pAudioFilter));
}

// Opens the property pages of one filter, captioned with the text selected in its combo. Does
// nothing for a null filter or one without pages.
void CVideoFileSaveDlg::ShowPages(IBaseFilter* pFilter, int nListId) {
  ISpecifyPropertyPages* specify = nullptr;
  if (!pFilter || FAILED(pFilter->QueryInterface(IID_ISpecifyPropertyPages, (void**)&specify)) || !specify) return;
  // Starts out empty so that the CoTaskMemFree below gets a null pointer, which it ignores, if
  // GetPages fails. On success the page array belongs to this method.
  CAUUID pages{0, nullptr};
  if (SUCCEEDED(specify->GetPages(&pages)) && pages.cElems > 0) {
    CString name;
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(nListId)); combo && combo->GetCurSel() >= 0)
      combo->GetLBText(combo->GetCurSel(), name);
    const std::u16string caption(name.GetString(), name.GetString() + name.GetLength());
    IUnknown* object = pFilter;
    OleCreatePropertyFrame(m_hWnd, 100, 100, caption.c_str(), 1, &object, pages.cElems, pages.pElems, 0, 0, nullptr);
  }
  CoTaskMemFree(pages.pElems);
  specify->Release();
}

// Brings the bound values up to date from the controls and shows the quality beside them, 75 as
// "75%".
void CVideoFileSaveDlg::ReadControls() {
  UpdateData(TRUE);
  CString text;
  text.Format("%d%%", m_quality.m_nValue);
  SetDlgItemText(IDC_VIDEO_QUALITY_TEXT, text);
}

BOOL CVideoFileSaveDlg::OnCommand(WPARAM w, LPARAM l) {
  const UINT id = LOWORD(w), code = HIWORD(w);
  // The comma runs the handler, which returns nothing, and then yields TRUE to mark the message as
  // handled.
  if (code == CBN_SELCHANGE && id == IDC_VIDEO_VIDEO_COMPRESSOR) return OnVideoCompressor(), TRUE;
  if (code == CBN_SELCHANGE && id == IDC_VIDEO_AUDIO_COMPRESSOR) return OnAudioCompressor(), TRUE;
  if (code == BN_CLICKED && id == IDC_VIDEO_VIDEO_PROPS) return ShowPages(m_pVideoFilter, IDC_VIDEO_VIDEO_COMPRESSOR), TRUE;
  if (code == BN_CLICKED && id == IDC_VIDEO_AUDIO_PROPS) return ShowPages(m_pAudioFilter, IDC_VIDEO_AUDIO_COMPRESSOR), TRUE;
  if (code == BN_CLICKED && id == IDC_VIDEO_CHANGE_SETTINGS) return ReadControls(), TRUE;
  return CGenFileDialog::OnCommand(w, l);
}

// Scrolling renews the values and the percentage text, so the text follows the movement without a
// click on the settings button.
void CVideoFileSaveDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  ReadControls();
  CGenFileDialog::OnHScroll(code, pos, bar);
}
