// The site a host of property pages gives its pages: its reference count
// counts only (the host owns itself), its locale is the user's default, it
// has no page container and passes every key on. The host says what a
// page's change means.
#pragma once

#include "com/OleCtl.h"

class CPropertyPageSite : public IPropertyPageSite {
 public:
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
      *out = static_cast<IPropertyPageSite*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_nSiteRefs; }
  STDMETHOD_(ULONG, Release)() override { return --m_nSiteRefs; }
  STDMETHOD(GetLocaleID)(LCID* locale) override {
    if (!locale) return E_INVALIDARG;
    *locale = kUserDefaultLocale;
    return S_OK;
  }
  STDMETHOD(GetPageContainer)(IUnknown** container) override {
    if (container) *container = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(TranslateAccelerator)(MSG*) override { return S_FALSE; }
  ULONG GetSiteRefs() const { return m_nSiteRefs; }

 protected:
  static constexpr LCID kUserDefaultLocale = 0x0409;
  ~CPropertyPageSite() = default;

 private:
  ULONG m_nSiteRefs = 0;
};
