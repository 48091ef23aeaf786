// The "Mixing" page of the plug-in dialog: how an audio plug-in applied
// offline writes its result (in place, onto new stereo tracks, or into a
// send submix on a pair of return tracks) and whether the source audio
// stays. It is a page of the program's own and a property page object, so
// that the dialog hosts it beside the plug-in's own pages.
#pragma once

#include "CGenPropertyPage.h"
#include "CPropPlain.h"
#include "com/OleCtl.h"

class CSeq;

// The Mixing settings an audio run reads: how the outputs are placed
// (EAMFilterMixMode), the first of the two return tracks of a submix (a
// zero-based track number), and whether the source audio stays when the
// outputs go to other tracks. The song names the tracks the page lists
// (null: the active song).
struct MixingTabProps {
  CPropInt m_nMixMode{0, 0, 2};
  CPropInt m_nReturnTrack{0};
  CPropBool m_bKeepSource{FALSE};
  CSeq* m_pMixSong = nullptr;
};

class CMixingPropPage : public CGenPropertyPage, public IPropertyPage {
 public:
  // pProps: the dialog's settings (it outlives the page).
  explicit CMixingPropPage(MixingTabProps* pProps);
  ~CMixingPropPage() override;

  // One count for both faces; the page is never deleted here (its owner does).
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override { return (ULONG)++m_nRef; }
  STDMETHOD_(ULONG, Release)() override { return (ULONG)--m_nRef; }

  STDMETHOD(SetPageSite)(IPropertyPageSite*) override { return S_OK; }
  STDMETHOD(Activate)(HWND parent, LPCRECT rect, BOOL modal) override;
  STDMETHOD(Deactivate)() override;
  STDMETHOD(GetPageInfo)(PROPPAGEINFO* info) override;
  STDMETHOD(SetObjects)(ULONG, IUnknown**) override { return S_OK; }
  STDMETHOD(Show)(UINT show) override;
  STDMETHOD(Move)(LPCRECT rect) override;
  STDMETHOD(IsPageDirty)() override { return S_OK; }
  STDMETHOD(Apply)() override;
  STDMETHOD(Help)(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHOD(TranslateAccelerator)(MSG*) override { return E_NOTIMPL; }

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;

  // The return track combo box and the keep-source check follow the mode.
  void ApplyEnableRules();

 private:
  MixingTabProps* m_pProps;
};
