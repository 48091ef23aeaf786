// The lyrics view: one track's lyrics as an editable text over a row of
// buttons (two display fonts, the font dialog, Shift-JIS, Hyphenate, Pick
// Track). The text goes back into the track's lyric events after a pause
// of "UpdateDelayMS" since the last keystroke, as one undo step; while the
// song plays, typing is undone and the syllable being sung is selected.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AfxCtrl.h"
#include "CAppView.h"
#include "CGdiObject.h"
#include "CToolTipCtrl.h"
#include "LyricsText.h"

class CLyricsView;
class CPrintInfo;

// The text box: Tab types a blank, '/' types itself, and while the song
// plays a box is drawn round the caret's line.
class CLyricsViewEdit : public CEdit {
 public:
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnPaint() override;
  // Puts the caret's line in the middle of the visible lines.
  void CentreCaretLine();

  CRect m_rcLineBox;
  BOOL m_bPlaying = FALSE;
  int m_nCaretLine = -1;
  int m_nLineHeight = 1;
  int m_nVisibleLines = 1;
  int m_nHighlight = -1;
};

// A display font: face, size in points, weight, italic.
struct LyricsFontDesc {
  char szFace[32];
  int nSize;
  int nWeight;
  int nItalic;
};

class CLyricsView : public CAppView {
  DECLARE_DYNCREATE(CLyricsView)
 public:
  CLyricsView();
  ~CLyricsView() override;

  // --- the application view ---
  CBaseAppViewFactory* GetFactory() override;
  UINT GetViewId() override;
  void GetFrameTitle(CString& strTitle) override;
  BOOL GetSelectedTracks(BOOL bAll, CSet<CTrack*>* pTracks) override;
  BOOL SaveLayout(CFile* pFile) override;
  BOOL LoadLayout(CFile* pFile, const LayoutChunkHeader* pHeader, DWORD nLength, int nSource) override;
  // The last lyrics view's record as a new view's defaults: its placement
  // and font, never its track.
  void LoadViewData() override;

  // Builds the text and the syllable table from the track's events.
  BOOL TextFromEvents(CTrack* pTrack, std::string* pText);
  // Replaces the track's lyric events by the syllables of the text (one
  // undo step); FALSE when that could not be done (the song is unchanged).
  BOOL EventsFromText(const char* pszText);
  // Rebuilds the text from the events, keeping selection and scroll.
  void RefreshText();
  // Applies the box's text to the track (not while the song plays).
  void ApplyText();
  // Selects the syllable sung at a time.
  void FollowNow(LONG nNow);
  void SelectFont(int nWhich);
  void OnFontDialog();
  void OnShiftJis();
  void OnPickTrack();
  void HyphenateText();

  // Hyphenation through the library (libSyllabrix.so in the program's
  // library folder).
  typedef int (*HyphenateWordFn)(const char* word, char* out, int size);
  static BOOL LoadHyphenator(HMODULE* phModule, HyphenateWordFn* pfnHyphenate, BOOL bOpen);
  static void UnloadHyphenator(HMODULE hModule);
  // The folder of the library folder the hyphenator is loaded from (empty:
  // the library folder itself); tests choose one of theirs.
  static std::string s_strHyphenFolder;

  // --- printing ---
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnTimer(UINT_PTR id) override;
  void OnSetFocus(CWnd* pOld) override;
  void OnDestroy() override;

  // The track picker (the caller's dialog; null: Pick Track is disabled).
  // TRUE on OK with the chosen number.
  static std::function<BOOL(CWnd* pParent, int* pnTrack)> s_pickTrack;
  // The pause before typed text is applied, read from "Lyrics view" each
  // time a view is made (ms).
  static UINT s_nUpdateDelayMs;

  CLyricsViewEdit m_edit;
  CButton m_btnFont, m_btnFontA, m_btnFontB, m_btnHyphenate, m_btnShiftJis, m_btnPick;
  CToolTipCtrl m_tips;
  CTrack* m_pTrack = nullptr;
  int m_nTrack = -1;
  std::vector<LyricSyllable> m_table;
  CFont m_screenFont;
  LyricsFontDesc m_fonts[2];
  int m_nFont = 0;  // 0 font A, 1 font B
  BOOL m_bHyphenAvailable = FALSE;
  BOOL m_bTimerArmed = FALSE;
  int m_nTimerStarts = 0;  // how often typing (re)started the pause
  BOOL m_bFilling = FALSE;
  BOOL m_bApplyingViewData = FALSE;
  // Printing.
  CFont m_printFont;
  int m_nLastPage = -1;
  BOOL m_bPrintContinue = FALSE;

 private:
  void InstallCommands();
  void MakeScreenFont();
  void UpdateTitle();
  BOOL Playing() const;
  // The lines of one printed page's text (hyphens dropped) from a start.
  std::string PrintText() const;
};
