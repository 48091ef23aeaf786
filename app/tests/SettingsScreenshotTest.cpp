// The settings dialogs offscreen against their reference pictures: the MIDI
// Ports dialog over the layer's own devices, and every page of Project
// Options and Global Options over a new song.
#include <QApplication>

#include <functional>
#include <string>

#include "AfxImageCompare.h"
#include "AppTestSupport.h"
#include "CGenPropertySheet.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "EngineTestSupport.h"
#include "GlobalOptions.h"
#include "ProjectOptions.h"
#include "SettingsRes.h"
#include "TarvelinRes.h"
#include "mme/MmDevices.h"

using apptest::ShellTest;

namespace {
std::string Reference(const std::string& name) {
  const bool doubled = qApp && qApp->devicePixelRatio() > 1.5;
  return std::string(FM_TEST_DATA_DIR) + "/" + name + (doubled ? "@2x.png" : ".png");
}
}  // namespace

TEST_F(ShellTest, SettingsDialogsMatchTheirReferences) {
  // The ports and input settings are in place before Start, so the program comes up with them.
  enginetest::SetOutPorts({kMmCaptureName});
  enginetest::SetIni("MIDI Input Devices", "0", kMmLoopbackName);
  enginetest::SetIni("MIDI Input Devices", "MaxInPort", "0");
  ASSERT_TRUE(Start());
  // Without this flag a dialog that never opened would pass, as the checks sit in the hook.
  bool shown = false;
  CDialog::SetModalHook([&](CDialog* d) {
    shown = true;
    EXPECT_EQ(AfxCompareWithReference(d->AfxGrab(), Reference("settings-midi-ports"), 16, 80), "");
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_MIDIDEVICES, 0);
  CDialog::SetModalHook(nullptr);
  EXPECT_TRUE(shown);

  auto* doc = dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(doc, nullptr);
  AfxPumpMessages();
  struct Sheet {
    const char* prefix;
    std::function<void()> open;
    const char* const* pages;
  };
  // The names must follow the order of the sheet's pages, because one index serves both; the null
  // ends the loop.
  static const char* const kProject[] = {"clock", "metronome", "midi-input", "midi-out", nullptr};
  static const char* const kGlobal[] = {"general", "midi", "folders", nullptr};
  const Sheet sheets[] = {
      {"settings-project-", [&] { ShowProjectOptions(doc, 0); }, kProject},
      {"settings-global-", [&] { ShowGlobalOptions(Frame(), 0); }, kGlobal},
  };
  for (const Sheet& sh : sheets) {
    int grabbed = 0;
    CPropertySheet::SetModalHook([&](CPropertySheet* s) {
      for (int i = 0; sh.pages[i]; i++) {
        SCOPED_TRACE(sh.pages[i]);
        s->SetActivePage(i);
        // Pending messages are handled first so that the new page is drawn before the grab.
        AfxPumpMessages();
        EXPECT_EQ(AfxCompareWithReference(s->AfxGrab(), Reference(std::string(sh.prefix) + sh.pages[i]), 16, 80), "");
        grabbed++;
      }
      s->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    sh.open();
    CPropertySheet::SetModalHook(nullptr);
    EXPECT_GT(grabbed, 0) << sh.prefix;
  }
  doc->SetModifiedFlag(FALSE);
}
