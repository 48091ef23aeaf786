// One error met by a script engine, as the engine hands it to its site:
// the error's kind and text, the line (from 1) and that line's text.
#pragma once

#include <string>

#include "ActivScp.h"

class CScriptError final : public IActiveScriptError {
public:
  // Starts with one reference, owned by the creator.
  CScriptError(HRESULT scode, std::u16string source, std::u16string description, DWORD context, ULONG line,
               std::u16string lineText);

  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;
  STDMETHOD(GetExceptionInfo)(EXCEPINFO* info) override;
  STDMETHOD(GetSourcePosition)(DWORD* context, ULONG* line, LONG* charPosition) override;
  STDMETHOD(GetSourceLineText)(BSTR* line) override;

private:
  ~CScriptError() = default;
  ULONG m_refs = 1;
  HRESULT m_scode;
  std::u16string m_source, m_description;
  DWORD m_context;
  ULONG m_line;
  std::u16string m_lineText;
};
