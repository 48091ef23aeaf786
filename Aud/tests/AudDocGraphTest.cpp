/*
 * Creates a document, takes its filter graph, copies the document and compares the copy's graph
 * pointer, then deletes both and checks that the reference the test still holds was the last one.
 */
#include <gtest/gtest.h>

#include "CAudDocument.h"
#include "TestEnv.h"
#include "dshow/DShow.h"

namespace {

TEST(AudDocGraph, EveryDocumentHasAFilterGraphThatItsCopyShares) {
  fmtest::ClearSettingsDir();
  CAudDocument* doc = CAudDocument::Create();
  ASSERT_NE(doc, nullptr);
  // GetGraphBuilder adds a reference for its caller on each call.
  IGraphBuilder* graph = doc->GetGraphBuilder();
  ASSERT_NE(graph, nullptr);
  IMediaControl* control = nullptr;
  EXPECT_EQ(graph->QueryInterface(IID_IMediaControl, (void**)&control), S_OK);
  if (control) control->Release();
  CAudDocument* copy = doc->CreateCopy();
  ASSERT_NE(copy, nullptr);
  IGraphBuilder* shared = copy->GetGraphBuilder();
  EXPECT_EQ(shared, graph);
  if (shared) shared->Release();
  delete copy;
  delete doc;
  // The caller's reference outlives both documents.
  EXPECT_EQ(graph->Release(), 0u);
}

}  // namespace
