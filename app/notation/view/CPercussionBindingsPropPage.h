// Percussion Bindings: the page that edits how a drum track's notes show on
// its percussion staff. Each MIDI note is bound to a display note (a staff
// position) with a notehead type, an articulation and a circled flag;
// unbound notes take the map's default binding. The track's map is edited
// in place (the caller keeps a copy for Cancel). The key below the lists
// (CPercussionKey) draws the bindings in notation with the staff view's
// fonts. As a stored state (presets) the page holds the whole map.
#pragma once

#include <memory>

#include "AfxCtrl.h"
#include "CGenPropertyPage.h"
#include "CGdiObject.h"

class CListBoxPairLine;
class CPercussionBindingsPropPage;
class CPercussionMap;
class CStaffView;
class CTrack;

class CPercussionKey : public CWnd {
 public:
  CPercussionKey(CPercussionBindingsPropPage* pPage, CStaffView* pView) : m_pPage(pPage), m_pView(pView) {}
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

  CPercussionBindingsPropPage* m_pPage;
  CStaffView* m_pView;
};

class CPercussionBindingsPropPage : public CGenPropertyPage {
 public:
  // The presets' class identity of the page.
  static const GUID kClassId;
  enum { HeadCount = 5, ArticCount = 4, FirstDisplayNote = 53, LastDisplayNote = 91, MaxText = 31 };

  // Where a played note comes from (the engine's last remote note).
  using RemoteNoteFn = BOOL (*)(int*);
  static RemoteNoteFn s_pfnGetLastRemoteNote;
  static constexpr UINT_PTR kListenTimer = 1;

  CPercussionBindingsPropPage(CStaffView* pView, CTrack* pTrack);
  ~CPercussionBindingsPropPage() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM w, LPARAM l) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  STDMETHOD(GetClassID)(CLSID* pId) override;
  STDMETHOD(Load)(IStream* stream) override;
  STDMETHOD(Save)(IStream* stream, BOOL clearDirty) override;
  STDMETHOD(GetSizeMax)(ULARGE_INTEGER* size) override;

  // The "Recommended for" text of a display note: by its diatonic steps
  // above middle C, 0 .. 17; empty outside.
  static CString RecommendedText(int nDisplayNote);
  // The MIDI Note list's text of a note: "*" when bound, its pitch name and
  // its name in the track's instrument, at most 31 characters.
  CString MidiNoteText(int nNote) const;
  // The instrument's name of a note of the track ("" without one).
  CString InstrumentNoteName(int nNote) const;

  // The selections (-1: none); the MIDI note drawn first by the key.
  int SelectedMidiNote() const;
  int SelectedDisplayNote() const;
  int KeyNote() const;
  CPercussionMap* GetMap() const;
  CTrack* GetTrack() const { return m_pTrack; }
  CFont* GetKeyFont() { return m_keyFont.GetSafeHandle() ? &m_keyFont : nullptr; }

  CListBox m_MidiNotes, m_DisplayAs, m_Default;
  int m_nHead = -1, m_nArtic = -1;
  BOOL m_bCircled = FALSE;

 private:
  void FillLists();
  void RewriteMidiEntry(int nNote);
  void RewriteDisplayEntry(int nDisplay);
  void RewriteDefault();
  void OnMidiNoteChosen();
  void OnDisplayNoteChosen();
  void OnDisplayDoubleClicked();
  void OnDefaultFocused();
  void OnDefaultDoubleClicked();
  void ShowAttributes(int nHead, int nArtic, BOOL bCircled);
  void ReadAttributes();
  void OnAttributeClicked();
  void OnBind();
  void OnUnbind();
  void OnDefaultNote();
  void OnZapAll();
  void UpdateButtons();
  void ShowRecommended(int nDisplay);
  void SelectDisplay(int nDisplay);
  void RedrawKey();
  void FocusMidiNotes();
  void StartListening(BOOL bOn);
  static int DisplayIndex(int nDisplay);

  CStaffView* m_pView;
  CTrack* m_pTrack;
  int m_nSavedPointSize = 26;
  CFont m_keyFont;
  std::unique_ptr<CListBoxPairLine> m_pLine;
  std::unique_ptr<CPercussionKey> m_pKey;
  BOOL m_bListening = FALSE;
  int m_nListeningList = 0;  // the list that has the focus
};

// Percussion Settings of a track in a staff view: the page in a sheet
// with presets; the map comes back as it was unless the sheet ends with
// OK. TRUE on OK.
BOOL EditPercussionBindings(CStaffView* pView, CTrack* pTrack, CWnd* pParent);
