// Shared by the name-list, instrument and instrument-file tests: every test
// starts from the engine's freshly made defaults and leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CGeneratedNameList.h"
#include "CInstrument.h"
#include "CRealNameList.h"

class InstrumentState : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    ASSERT_TRUE(SeqCreateDefaultNameLists());
  }
  void TearDown() override {
    SeqSetPitchNameProvider(nullptr);
    Reset();
  }
  static void Reset() {
    SeqDestroyInstruments();
    SeqDestroyNameLists();
  }
  // A new real list added to a set (the set's range size).
  static CRealNameList* AddList(CNameListSet* set, const char* name, int size = 128) {
    CRealNameList* list = new CRealNameList(size, name, nullptr);
    EXPECT_TRUE(SeqAddNameList(set, list));
    return list;
  }
  static CInstrument* AddInstrument(const char* name) {
    CInstrument* inst = new CInstrument(name);
    EXPECT_TRUE(SeqAddInstrument(SeqGetInstruments(), inst));
    return inst;
  }
  static CNameList* Find(CNameListSet* set, const char* name) {
    CNameList* list = nullptr;
    return SeqFindNameList(set, name, &list) ? list : nullptr;
  }
  static CInstrument* FindInstrument(const char* name) {
    CInstrument* inst = nullptr;
    return SeqFindInstrumentByName(SeqGetInstruments(), name, &inst) ? inst : nullptr;
  }
};
