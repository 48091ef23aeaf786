// A song document with the views of its maps opened through their
// factories, offscreen: the screen font's line height 16 and average width
// 7, timebase 120, a fresh settings folder, a beep counter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AfxMsgBox.h"
#include "AppViews.h"
#include "CAppShell.h"
#include "CBaseApp.h"
#include "CBaseAppView.h"
#include "CDialog.h"
#include "CSeq.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "CTrkEvtSelection.h"
#include "TarvelinRes.h"
#include "TestEnv.h"
#include "win32/Win32Beep.h"

namespace mapstest {

// A tone with frequency 0 is left out of the count, so n rises only for tones that have a pitch.
struct CBeeps : IBeepSink {
  int n = 0;
  void Tone(DWORD freq, DWORD) override {
    if (freq) n++;
  }
};

// Lends the addresses of m_beeps and m_registry to program-wide state, so TearDown has to take
// both back before the members are destroyed.
class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    AfxEnsureApplication();
    if (!CAppShell::Get()) m_app = std::make_unique<CAppShell>("MapViewTest");
    // Comes before the metrics are saved, so TearDown restores whatever values the font creation
    // leaves behind.
    if (g_nLineHeight == 0) {
      CBaseApp fonts;
      fonts.CreateScreenFonts(8, ANSI_CHARSET, FW_SEMIBOLD);
    }
    m_nOldLineHeight = g_nLineHeight;
    m_nOldCharWidth = g_nAveCharWidth;
    g_nLineHeight = 16;
    g_nAveCharWidth = 7;
    SetSongFrameAndView(nullptr, nullptr);
    m_doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(nullptr, m_doc);
    m_seq = m_doc->GetSeq();
    m_seq->SetTimebase(120);
    m_pOldBeep = SetBeepSink(&m_beeps);
    AfxClearMessageBoxLog();
  }
  void TearDown() override {
    CDialog::SetModalHook(nullptr);
    SetBeepSink(m_pOldBeep);
    if (CAppShell* app = CAppShell::Get()) app->m_bPlaying = FALSE;
    AfxPumpMessages();
    {
      // Answers No to a message box shown while closing, such as the question whether to save a
      // changed song. The loop runs over a copy of the list because closing a document can take it
      // out of the template's own list.
      CMessageBoxAnswer no(IDNO);
      for (CDocument* d : std::vector<CDocument*>(GetDocTemplate()->GetDocuments())) d->OnCloseDocument();
    }
    AfxPumpMessages();
    CBaseAppViewFactory::InitAll(nullptr);
    DestroyDocTemplate();
    g_nLineHeight = m_nOldLineHeight;
    g_nAveCharWidth = m_nOldCharWidth;
    m_app.reset();
  }
  // The view of a kind, opened through its factory on the song.
  template <class V>
  V* Open(UINT nKind, CBaseAppViewFactory* pFactory) {
    // Replaces the whole registry, so after a second Open only the newer kind is registered. The
    // result is null when opening fails, the factory has no view for the song, or the view is not
    // a V.
    m_registry = {{nKind, pFactory}};
    CBaseAppViewFactory::InitAll(&m_registry);
    if (!OpenViewOfKind(m_doc, (int)nKind)) return nullptr;
    CBaseAppView* v = pFactory->FindView(m_doc);
    V* view = v ? dynamic_cast<V*>(v->GetView()) : nullptr;
    if (view && view->GetParent()) {
      view->GetParent()->ShowWindow(SW_SHOW);
      AfxPumpMessages();
    }
    return view;
  }
  static void Select(CListBox& list, std::vector<int> rows, int caret) {
    // Index -1 clears every row of a multiple-selection list, so rows {1, 3} end up as the exact
    // selection whatever was selected before. SetSel sends the parent no notification, hence the
    // message below.
    list.SetSel(-1, FALSE);
    for (int r : rows) list.SetSel(r, TRUE);
    list.SetCaretIndex(caret);
    // As the list tells its parent when the user selects.
    list.GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), LBN_SELCHANGE), (LPARAM)list.m_hWnd);
  }
  static std::vector<int> Selected(const CListBox& list) {
    std::vector<int> out;
    // GetSel gives a positive value for a selected row, 0 for an unselected one and LB_ERR, which
    // is -1, on error; testing for above 0 leaves errors out.
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetSel(i) > 0) out.push_back(i);
    return out;
  }
  // Sends straight to the window procedure, so no accelerator or WM_CHAR translation takes place;
  // the pump then handles whatever the key handler posted.
  static void Key(CWnd& w, UINT vk) {
    w.SendMessage(WM_KEYDOWN, vk, 0);
    AfxPumpMessages();
  }
  // Runs the dialog's handler before returning. The control must exist, since its handle is read
  // unchecked, and a check box does not change its state by this message.
  static void Click(CDialog* d, int id) {
    d->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)d->GetDlgItem(id)->m_hWnd);
  }
  int UndoSteps() { return m_doc->GetUndoHistory().GetPos(); }

  std::unique_ptr<CAppShell> m_app;
  CTarvelinDoc* m_doc = nullptr;
  CSeq* m_seq = nullptr;
  CBaseAppViewFactory::Registry m_registry;
  CBeeps m_beeps;
  IBeepSink* m_pOldBeep = nullptr;
  int m_nOldLineHeight = 0, m_nOldCharWidth = 0;
};

}  // namespace mapstest
