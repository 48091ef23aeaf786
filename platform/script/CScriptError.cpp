/*
 * Holds a script error as a COM object that its reference count keeps alive. The constructor fixes
 * the values, and the getters give out copies, so a receiver may read them in whatever order it
 * likes.
 */
#include "CScriptError.h"

namespace {
// Built by length, so embedded nulls survive; the receiver frees the string.
BSTR Bstr(const std::u16string& s) { return SysAllocStringLen(s.data(), (UINT)s.size()); }
}  // namespace

CScriptError::CScriptError(HRESULT scode, std::u16string source, std::u16string description, DWORD context, ULONG line,
                           std::u16string lineText)
    : m_scode(scode), m_source(std::move(source)), m_description(std::move(description)), m_context(context),
      m_line(line), m_lineText(std::move(lineText)) {}

HRESULT CScriptError::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IActiveScriptError) {
    *out = static_cast<IActiveScriptError*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG CScriptError::AddRef() { return ++m_refs; }

ULONG CScriptError::Release() {
  ULONG n = --m_refs;
  // The destructor is private, so the object ends here; n is a local because m_refs is gone by the
  // return.
  if (n == 0) delete this;
  return n;
}

HRESULT CScriptError::GetExceptionInfo(EXCEPINFO* info) {
  if (!info) return E_POINTER;
  *info = EXCEPINFO{};
  info->bstrSource = Bstr(m_source);
  info->bstrDescription = m_description.empty() ? nullptr : Bstr(m_description);
  info->scode = m_scode;
  return S_OK;
}

HRESULT CScriptError::GetSourcePosition(DWORD* context, ULONG* line, LONG* charPosition) {
  if (context) *context = m_context;
  if (line) *line = m_line;
  // -1 stands for no known column.
  if (charPosition) *charPosition = -1;
  return S_OK;
}

HRESULT CScriptError::GetSourceLineText(BSTR* line) {
  if (!line) return E_POINTER;
  *line = nullptr;
  if (m_lineText.empty()) return E_FAIL;
  *line = Bstr(m_lineText);
  return S_OK;
}
