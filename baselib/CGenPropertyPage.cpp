#include "CGenPropertyPage.h"

#include <vector>

#include "CDialogPainter.h"
#include "CBaseApp.h"
#include "CGenDialog.h"
#include "com/VariantArchive.h"

BOOL CGenPropertyPage::BindProperty(int controlId, CProperty* value) {
  if (!value) return FALSE;
  m_persisted.SetAtGrow(m_persisted.GetSize(), value);
  if (controlId == -1) return TRUE;
  return m_binder.Bind(controlId, value);
}

void CGenPropertyPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  m_binder.Exchange(dx, GetActiveSeq());
}

BOOL CGenPropertyPage::OnInitDialog() {
  m_binder.CreateItems(this, GetActiveSeq());
  CPropertyPage::OnInitDialog();
  m_pPainter = new CDialogPainter;
  m_pPainter->Attach(this);
  return TRUE;
}

void CGenPropertyPage::OnDestroy() {
  delete m_pPainter;
  m_pPainter = nullptr;
  m_binder.DeleteItems();
  CWnd::OnDestroy();
}

void CGenPropertyPage::OnCancel() {
  CPropertyPage::OnCancel();
  DiscardEdits();
}

BOOL CGenPropertyPage::OnCommand(WPARAM w, LPARAM l) {
  // A page has no OK button of its own: a double-click has no further effect.
  (void)IsDoubleClickAsOK(w, l);
  return CPropertyPage::OnCommand(w, l);
}

HRESULT CGenPropertyPage::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPersistStream || iid == IID_IPersist) {
    *out = static_cast<IPersistStream*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

static std::vector<BYTE> SaveValues(const CWArray<CProperty*>& values) {
  std::vector<BYTE> bytes;
  for (int i = 0; i < values.GetSize(); ++i) {
    COleVariant v;
    values[i]->GetValue(v);
    WriteVariant(bytes, v);
  }
  return bytes;
}

HRESULT CGenPropertyPage::Save(IStream* stream, BOOL) {
  if (!stream) return E_POINTER;
  std::vector<BYTE> bytes = SaveValues(m_persisted);
  if (bytes.empty()) return S_OK;
  ULONG written = 0;
  HRESULT hr = stream->Write(bytes.data(), (ULONG)bytes.size(), &written);
  return FAILED(hr) || written != bytes.size() ? E_FAIL : S_OK;
}

HRESULT CGenPropertyPage::Load(IStream* stream) {
  if (!stream) return E_POINTER;
  // An empty list reads nothing: the stream may hold what others saved after it.
  if (m_persisted.GetSize() == 0) return S_OK;
  // The values follow one another without a count: read ahead, then give
  // back what the values did not use, so that the stream stands right after
  // the last value read, where a following reader's data starts.
  std::vector<BYTE> bytes;
  BYTE buf[4096];
  ULONG got = 0;
  do {
    got = 0;
    if (FAILED(stream->Read(buf, sizeof buf, &got))) return E_FAIL;
    bytes.insert(bytes.end(), buf, buf + got);
  } while (got == sizeof buf);
  size_t pos = 0;
  HRESULT hr = S_OK;
  for (int i = 0; i < m_persisted.GetSize() && hr == S_OK; ++i) {
    COleVariant v;
    if (!ReadVariant(bytes.data(), bytes.size(), &pos, v)) {
      hr = E_FAIL;
      break;
    }
    try {
      if (!m_persisted[i]->SetValue(v)) hr = E_FAIL;   // stops at the first refusal
    } catch (COleException&) {
      hr = E_FAIL;
    }
  }
  if (pos < bytes.size()) {
    LARGE_INTEGER back;
    back.QuadPart = -(LONGLONG)(bytes.size() - pos);
    stream->Seek(back, STREAM_SEEK_CUR, nullptr);
  }
  return hr;
}

HRESULT CGenPropertyPage::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  size->QuadPart = SaveValues(m_persisted).size();
  return S_OK;
}

CGenPropertyPage::~CGenPropertyPage() {
  delete m_pPainter;
  m_pPainter = nullptr;
}
