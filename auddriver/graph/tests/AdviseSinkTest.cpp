// The advise sink: one graph per document, the play document's graph kept
// or rebuilt, and the registered effect filters listed from their
// registrations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AudLibrary.h"
#include "CAudAdviseSink.h"
#include "CAudDocument.h"
#include "CAudTrack.h"
#include "CFilterGraph.h"
#include "CMainMixer.h"
#include "CTrackSource.h"
#include "CTestGainFilter.h"
#include "GraphTestSupport.h"
#include "TestEnv.h"
#include "com/ObjBase.h"

namespace {

using namespace graphtest;
using sonadrive::CAudAdviseSink;

// Only the first field varies with n, so different numbers give different class ids.
CLSID Clsid(int n) { return CLSID{0x6B000000u + (unsigned)n, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}}; }

void Register(REFCLSID clsid, const std::string& name) { EXPECT_EQ(RegisterTestEffect(clsid, name.c_str()), S_OK); }

TEST(AdviseSinkFilters, RegisteredFiltersAreListedSortedWithoutCase) {
  fmtest::ClearSettingsDir();
  Register(Clsid(1), "echo");
  Register(Clsid(2), "Chorus");
  Register(Clsid(3), "Echo");
  // This class and the next are registered just like the effects, with audio in and out, so their
  // absence from the list can only come from their being excluded.
  Register(CLSID{0xF8388A40, 0xD5BB, 0x11D0, {0xBE, 0x5A, 0x00, 0x80, 0xC7, 0x06, 0x56, 0x8E}}, "Infinite Pin Tee");
  Register(CLSID{0xA3BBEF80, 0xC3FD, 0x11D1, {0x9A, 0x70, 0x00, 0xA0, 0xC9, 0x0D, 0xA1, 0xEF}}, "Buffer matcher");
  Register(Clsid(4), std::string(200, 'z'));
  Register(Clsid(5), "Delay");
  // Starting from a failure code makes the assertion below catch a constructor that never writes
  // its result.
  HRESULT hr = E_FAIL;
  CAudAdviseSink sink(&hr);
  ASSERT_EQ(hr, S_OK);
  std::vector<std::string> names;
  for (const auto& f : sink.GetFilters()) names.push_back(f.strName);
  // Seven classes were registered and two are excluded, which leaves five.
  ASSERT_EQ(names.size(), 5u) << "the excluded classes are never listed";
  EXPECT_EQ(names[0], "Chorus");
  EXPECT_EQ(names[1], "Delay");
  // The two names differ only in case, so either may come first; comparing without case accepts
  // both orders.
  EXPECT_EQ(strcasecmp(names[2].c_str(), "echo"), 0);
  EXPECT_EQ(strcasecmp(names[3].c_str(), "echo"), 0);
  EXPECT_EQ(names[4], std::string(127, 'z')) << "a long name is cut and the list goes on";
  FXPLUGININFO info;
  EXPECT_TRUE(sink.FindFilterInfo(Clsid(5), &info));
  EXPECT_STREQ(info.szName, "Delay");
  EXPECT_EQ(info.dwFlags, 1u);
  EXPECT_FALSE(sink.FindFilterInfo(Clsid(9), &info));
  // Index 4 is the last entry, the long name; the 127 characters must also come through the lookup
  // by index.
  sink.GetFilterInfo(4, &info);
  EXPECT_EQ(std::strlen(info.szName), 127u);
}

// Only filters registered with an audio input and an audio output are
// effects; the list is made from the registrations without creating any
// filter (so without loading a filter's library).
TEST(AdviseSinkFilters, OnlyAudioInAndOutRegistrationsAreListedAndNoneIsCreated) {
  fmtest::ClearSettingsDir();
  struct {
    const char* name;
    const GUID* in;
    const GUID* out;
    bool listed;
  } cases[] = {
      {"Audio effect", &MEDIATYPE_Audio, &MEDIATYPE_Audio, true},
      {"Audio renderer", &MEDIATYPE_Audio, &GUID_NULL, false},
      {"Audio source", &GUID_NULL, &MEDIATYPE_Audio, false},
      {"Video effect", &MEDIATYPE_Video, &MEDIATYPE_Video, false},
      {"Audio to video", &MEDIATYPE_Audio, &MEDIATYPE_Video, false},
      {"No pins", &GUID_NULL, &GUID_NULL, false},
  };
  // Ids 20 to 25 follow the table's order, so the one case expected in the list is Clsid(20), the
  // class whose factory counts creations below.
  for (size_t i = 0; i < std::size(cases); i++)
    ASSERT_EQ(RegisterTestFilter(Clsid(20 + (int)i), cases[i].name, *cases[i].in, *cases[i].out), S_OK);
  std::atomic<int> made{0};
  // The factory counts each CreateInstance call before doing anything else, so even a refused
  // request would show up in made.
  CTestEffectFactory factory(Clsid(20), nullptr, &made);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(Clsid(20), &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  HRESULT hr = E_FAIL;
  {
    // The inner scope destroys the sink before the count is checked, so creations during its whole
    // lifetime are covered.
    CAudAdviseSink sink(&hr);
    ASSERT_EQ(hr, S_OK);
    for (size_t i = 0; i < std::size(cases); i++)
      EXPECT_EQ(sink.FindFilterInfo(Clsid(20 + (int)i), nullptr), cases[i].listed ? TRUE : FALSE) << cases[i].name;
    EXPECT_EQ(sink.GetFilterCount(), 1);
  }
  // The factory lives on the stack and its reference counts are dummies, so it must be revoked
  // before this function returns.
  CoRevokeClassObject(cookie);
  EXPECT_EQ(made.load(), 0) << "a filter was created to list it";
}

// Provides one open library, one sink and one document with two tracks. The document is announced
// to the sink by hand, as the tests themselves do for later notices.
class AdviseSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fmtest::ClearSettingsDir();
    ASSERT_EQ(AudOpen("Sonadrive", FALSE, 16), 0);   // tracks route to its outputs
    HRESULT hr = E_FAIL;
    m_sink = std::make_unique<CAudAdviseSink>(&hr);
    ASSERT_EQ(hr, S_OK);
    m_doc.reset(CAudDocument::Create());
    m_sink->OnDocCreated(m_doc.get());
    // Both tracks start on the same output, which is why the first test expects a single main
    // mixer.
    for (int n : {1, 2}) m_doc->GetTrack(n, TRUE)->SetOutputChannel(0);
  }
  void TearDown() override {
    // The notice goes out while sink and document both still exist; then the sink is released
    // before the document its graph was made for.
    if (m_doc) m_sink->OnDocDestroyed(m_doc.get());
    m_sink.reset();
    m_doc.reset();
    while (AudGetFileSys()) AudClose();
  }
  // Declared first and therefore destroyed last, after the sink and the document.
  CFakeDevices m_dev;
  std::unique_ptr<CAudAdviseSink> m_sink;
  std::unique_ptr<CAudDocument> m_doc;
};

TEST_F(AdviseSinkTest, ThePlayDocumentKeepsItsGraphUntilItsRoutingChanges) {
  sonadrive::CFilterGraph* g = m_sink->GetGraph(m_doc.get());
  ASSERT_NE(g, nullptr);
  m_sink->OnPlayDocChanged(m_doc.get());
  EXPECT_EQ(m_sink->GetPlayGraph(), g);
  ASSERT_TRUE(g->IsBuilt());
  ASSERT_EQ(g->GetMainMixerCount(), 1);
  sonadrive::CTrackSource* source = g->GetTrackSource();
  // The extra reference keeps the old source alive through the rebuild. Without it a new source
  // could be allocated at the same address, and the pointer comparison would prove nothing.
  source->AddRef();
  m_sink->OnPlayDocChanged(m_doc.get());
  EXPECT_EQ(g->GetTrackSource(), source) << "nothing changed: the graph stays";
  // Track 1 stays on output 0 and track 2 moves to output 1, so two outputs are in use and two
  // main mixers are expected.
  m_doc->GetTrack(2, FALSE)->SetOutputChannel(1);
  m_sink->OnPlayDocChanged(m_doc.get());
  EXPECT_NE(g->GetTrackSource(), source) << "one output changed: rebuilt";
  EXPECT_EQ(g->GetMainMixerCount(), 2);
  source->Release();

  // Track notices mark the graph; the archive notice only for a change.
  g->Prepare();
  // The flag is checked as clear after the FALSE notice, so that its being set further down can be
  // put down to the TRUE notice alone.
  m_sink->OnArchiveChanged(m_doc->GetTrack(1, FALSE), FALSE);
  EXPECT_FALSE(g->GetFlags() & sonadrive::CFilterGraph::FLAG_REBUILD);
  m_sink->OnArchiveChanged(m_doc->GetTrack(1, FALSE), TRUE);
  EXPECT_TRUE(g->GetFlags() & sonadrive::CFilterGraph::FLAG_REBUILD);

  // No play document: the old graph is torn down.
  m_sink->OnPlayDocChanged(nullptr);
  EXPECT_EQ(m_sink->GetPlayGraph(), nullptr);
  // The graph object is still valid here: losing the play document tears down its contents, but
  // the sink keeps the graph for the document.
  EXPECT_FALSE(g->IsBuilt());
  EXPECT_TRUE(g->GetFlags() & sonadrive::CFilterGraph::FLAG_ATTACHED);
}

TEST_F(AdviseSinkTest, DestroyingThePlayDocumentClearsIt) {
  m_sink->OnPlayDocChanged(m_doc.get());
  ASSERT_NE(m_sink->GetPlayGraph(), nullptr);
  // Only the notice is sent; the document object itself lives on, so it can still serve as a
  // lookup key and be announced again below.
  m_sink->OnDocDestroyed(m_doc.get());
  EXPECT_EQ(m_sink->GetPlayDocument(), nullptr);
  EXPECT_EQ(m_sink->GetPlayGraph(), nullptr);
  EXPECT_EQ(m_sink->GetGraph(m_doc.get()), nullptr);
  m_sink->OnDocCreated(m_doc.get());
  m_sink->OnDocCreated(m_doc.get());   // a second notice keeps the first graph
  EXPECT_NE(m_sink->GetGraph(m_doc.get()), nullptr);
}

}  // namespace
