/*
 * Checks that MakeDeviceNames turns full device names into ones that are unique, fit the
 * capabilities' name field and do not depend on the rest of the list. Three tests pass in lists of
 * their own and compare the results. The last goes through the listed MIDI outputs, reading each
 * name from its capabilities and looking it up again to get the same index.
 */
#include <gtest/gtest.h>

#include <set>

#include "mme/MmBackend.h"
#include "mme/MmDevices.h"

using mm::MakeDeviceNames;

TEST(DeviceNames, LongNamesAreCutWithoutCollisions) {
  // The two names differ only in their last character, far beyond the cut, so the part after the
  // '~' has to tell them apart.
  const std::string a = "a2j:Midi Through [14] (playback): Midi Through Port-0";
  const std::string b = "a2j:Midi Through [14] (playback): Midi Through Port-1";
  std::vector<std::string> names = MakeDeviceNames({"Fretmora Loopback", a, b, "Short", "Short"});
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "Fretmora Loopback");
  EXPECT_EQ(names[3], "Short");
  EXPECT_EQ(names[4], "Short #2");
  std::set<std::string> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  // MAXPNAMELEN counts the terminating null, so a name may hold one byte less.
  for (const std::string& n : names) EXPECT_LE(n.size(), (size_t)MAXPNAMELEN - 1) << n;
  EXPECT_EQ(names[1].compare(0, 26, a, 0, 26), 0);
  EXPECT_EQ(names[1][26], '~');

  // The same device keeps its name whatever the others are and their order,
  // so a saved name finds it again.
  std::vector<std::string> again = MakeDeviceNames({b, "Other", a});
  EXPECT_EQ(again[0], names[2]);
  EXPECT_EQ(again[2], names[1]);
}

TEST(DeviceNames, ACutNameNeverTakesAnExistingName) {
  const std::string longName(40, 'x');
  std::vector<std::string> first = MakeDeviceNames({longName});
  // A device whose whole name is what the cut would give keeps it; the long
  // one moves on.
  std::vector<std::string> names = MakeDeviceNames({longName, first[0]});
  EXPECT_EQ(names[1], first[0]);
  EXPECT_NE(names[0], first[0]);
  EXPECT_LE(names[0].size(), (size_t)MAXPNAMELEN - 1);
}

TEST(DeviceNames, CutsKeepWholeCharacters) {
  // A cut after 26 bytes would split the first two-byte character, which takes bytes 25 and 26, so
  // the stem must fall back to 25.
  std::string n = std::string(25, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";   // 33 bytes
  std::vector<std::string> names = MakeDeviceNames({n});
  ASSERT_LE(names[0].size(), (size_t)MAXPNAMELEN - 1);
  std::string stem = names[0].substr(0, names[0].find('~'));
  EXPECT_EQ(stem, std::string(25, 'a'));
}

TEST(DeviceNames, CapabilitiesAndLookupUseTheShortName) {
  int id = FmMidiFindOutDevice(kMmCaptureName);
  ASSERT_GE(id, 0);
  MIDIOUTCAPS caps;
  ASSERT_EQ(midiOutGetDevCaps((UINT)id, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, kMmCaptureName);
  EXPECT_EQ(FmMidiFindOutDevice(caps.szPname), id);
  std::set<std::string> seen;
  for (UINT i = 0; i < midiOutGetNumDevs(); i++) {
    ASSERT_EQ(midiOutGetDevCaps(i, &caps, sizeof caps), MMSYSERR_NOERROR);
    // insert reports false for a name already seen, so two devices sharing one fail here.
    EXPECT_TRUE(seen.insert(caps.szPname).second) << caps.szPname;
    EXPECT_EQ(FmMidiFindOutDevice(caps.szPname), (int)i);
  }
  EXPECT_EQ(FmMidiFindOutDevice("Fretmora"), -1) << "a prefix is not a name";
}
