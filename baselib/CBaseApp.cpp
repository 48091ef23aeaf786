/*
 * Serves application-wide needs: a profile file beside the executable, shared fonts and their
 * metrics, a halftone palette, window classes and the lookup of the active song. SetIniFile has to
 * run before the profile methods, which all use the path it stores. The lookup goes from view to
 * document to song and gives null as soon as one is missing.
 */
#include "CBaseApp.h"

#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "CBaseDocument.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "VnxDraw.h"
#include "win32/Win32Profile.h"

CFont g_fontNormal;
CFont g_fontNormalAnsi;
CFont g_fontBold;
CFont g_fontItalic;
int g_nAveCharWidth = 0;
int g_nLineHeight = 0;
CPalette g_palHalftone;

namespace {
std::string g_modulePath;
ActiveViewFinder g_finder = nullptr;
CSeq* g_seqOverride = nullptr;

// The link's text comes without a terminator, so its returned length sets the string's. A failed
// read gives an empty string.
std::string ModuleFileName() {
  if (!g_modulePath.empty()) return g_modulePath;
  char buf[MAX_PATH + 1] = {};
  ssize_t n = readlink("/proc/self/exe", buf, MAX_PATH);
  return n > 0 ? std::string(buf, (size_t)n) : std::string();
}
}  // namespace

CBaseApp* CBaseApp::Get() { return dynamic_cast<CBaseApp*>(AfxGetApp()); }

void CBaseApp::SetModuleFileNameForTest(LPCSTR path) { g_modulePath = path ? path : ""; }

// Replaces the last path component: "/opt/app/prog" with "App.ini" gives "/opt/app/App.ini". When
// the module name is empty, the bare file name remains.
void CBaseApp::SetIniFile(LPCSTR fileName, LPCSTR section) {
  std::string path = ModuleFileName().substr(0, MAX_PATH);
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) path += fileName ? fileName : "";
  else path = path.substr(0, cut + 1) + (fileName ? fileName : "");
  m_strIniFile = path.c_str();
  m_strIniSection = section ? section : "";
}

DWORD CBaseApp::GetProfileSectionNames(LPCSTR section, char* buffer, DWORD size) {
  return GetPrivateProfileString(section ? section : m_strIniSection.GetString(), nullptr, "", buffer, size,
                                 m_strIniFile);
}

UINT CBaseApp::GetIniInt(LPCSTR key, int defaultValue, LPCSTR section) {
  return GetPrivateProfileInt(section ? section : m_strIniSection.GetString(), key, defaultValue, m_strIniFile);
}

CString CBaseApp::GetIniString(LPCSTR key, LPCSTR defaultValue, LPCSTR section) {
  // Room for 4095 characters and the terminator; a longer value is cut.
  std::vector<char> buf(4096);
  GetPrivateProfileString(section ? section : m_strIniSection.GetString(), key, defaultValue ? defaultValue : "",
                          buf.data(), (DWORD)buf.size(), m_strIniFile);
  buf.back() = 0;
  return CString(buf.data());
}

// A null value deletes the key.
BOOL CBaseApp::WriteIniString(LPCSTR key, LPCSTR value, LPCSTR section) {
  return WritePrivateProfileString(section ? section : m_strIniSection.GetString(), key, value, m_strIniFile);
}

void CBaseApp::CreateScreenFonts(int points, BYTE charSet, int boldWeight) {
  CDC dc;
  dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  int ppi = dc.GetDeviceCaps(LOGPIXELSY);
  LOGFONT lf{};
  // A negative height asks for the character height without internal leading. 8 points at 96
  // pixels per inch give 8 * 96 / 72 = 10.67, rounded to -11.
  lf.lfHeight = -MulDiv(points, ppi, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charSet;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  CString face;
  face.LoadString(IDS_UI_FACE_NAME);
  if (face.IsEmpty()) face = "MS Sans Serif";
  strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  g_fontNormal.DeleteObject();
  g_fontNormal.CreateFontIndirect(&lf);
  lf.lfCharSet = ANSI_CHARSET;
  g_fontNormalAnsi.DeleteObject();
  g_fontNormalAnsi.CreateFontIndirect(&lf);
  // One LOGFONT serves all four fonts, so each change is undone before the next font that must not
  // have it.
  lf.lfCharSet = charSet;
  lf.lfWeight = boldWeight;
  g_fontBold.DeleteObject();
  g_fontBold.CreateFontIndirect(&lf);
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = TRUE;
  g_fontItalic.DeleteObject();
  g_fontItalic.CreateFontIndirect(&lf);
  CFont* old = dc.SelectObject(&g_fontBold);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  g_nAveCharWidth = tm.tmAveCharWidth;
  g_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
  if (g_nLineHeight < 8) g_nLineHeight = 8;
  dc.SelectObject(old);
}

void CBaseApp::CreateHalftonePalette() {
  CClientDC dc(nullptr);
  g_palHalftone.DeleteObject();
  g_palHalftone.CreateHalftonePalette(&dc);
  // The fills get the raw handle, which the next call of this method deletes, so the new one has
  // to be handed over each time.
  SetGradientPalette(g_palHalftone.m_hObject);
}

LPCSTR CBaseApp::RegisterControlClass(LPCSTR className, UINT style, HCURSOR cursor, HBRUSH background, HICON icon) {
  HINSTANCE inst = AfxGetInstanceHandle();
  // An existing class is kept as first registered; the style, cursor, brush and icon passed now
  // are ignored.
  if (GetClassInfo(inst, className, nullptr)) return className;
  WNDCLASS wc{style, ::DefWindowProc, 0, 0, inst, icon, cursor, background, nullptr, className};
  if (!RegisterClass(&wc)) throw CResourceException();
  return className;
}

void SetActiveViewFinder(ActiveViewFinder finder) { g_finder = finder; }
CView* GetActiveView() {
  // An installed finder has the last word: its null is not followed by a look at the main window.
  if (g_finder) return g_finder();
  // The view of the main window's active frame.
  auto* main = AfxGetApp() ? dynamic_cast<CFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr;
  return main ? dynamic_cast<CView*>(main->GetActiveView()) : nullptr;
}
CDocument* GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}
CBaseDocument* GetActiveBaseDocument() { return dynamic_cast<CBaseDocument*>(GetActiveDocument()); }
CSeq* GetActiveSeq() {
  // The override wins even over an active document, until it is set back to null.
  if (g_seqOverride) return g_seqOverride;
  CBaseDocument* doc = GetActiveBaseDocument();
  return doc ? doc->GetSeq() : nullptr;
}
void SetActiveSeqOverride(CSeq* song) { g_seqOverride = song; }
