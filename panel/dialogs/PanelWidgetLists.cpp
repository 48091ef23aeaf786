/*
 * Fills combo boxes with aliases, tracks and output ports, and turns list positions into track and
 * port numbers and back. The fill functions return the number of alias entries at the head of the
 * list, and the caller must pass that number on to the select functions, which add it to the
 * position they work out. The positions hold only while the list keeps the order in which it was
 * filled.
 */
#include "PanelWidgetLists.h"

#include <cstdint>
#include <cstdio>

#include "AfxCtrl.h"
#include "CPanel.h"
#include "CSeq.h"
#include "CTrack.h"
#include "CVariable.h"
#include "SeqEngine.h"
#include "SeqPorts.h"

namespace {
std::string Numbered(int k, const std::string& name) {
  char buf[300];
  // A longer name is cut so that the entry fits in 299 characters.
  std::snprintf(buf, sizeof buf, "%d: %s", k, name.c_str());
  return buf;
}

std::string Number(int n) { return std::to_string(n); }

int AddAliases(CPanel* panel, CComboBox* list) {
  int n = 0;
  for (CVariable* v : panel->GetAliases()) {
    list->AddString(v->GetName());
    ++n;
  }
  return n;
}
}  // namespace

int FillTrackList(CPanel* panel, CComboBox* list, bool withAliases) {
  if (!panel || !list) return 0;
  list->ResetContent();
  const int aliases = withAliases ? AddAliases(panel, list) : 0;
  CSeq* seq = panel->GetSeq();
  for (int i = 0; i < panel->GetTrackCount(); ++i) {
    const int index = panel->GetTrackNumber(i);
    CTrack* t = seq ? seq->GetTrack(index) : nullptr;
    list->AddString(Numbered(index + 1, t ? t->m_strName : std::string()).c_str());
  }
  return aliases;
}

int FillPortList(CComboBox* list, CPanel* panel, bool withAliases) {
  if (!list) return 0;
  list->ResetContent();
  const int aliases = withAliases && panel ? AddAliases(panel, list) : 0;
  const int audio = SeqGetAudioOutputCount(), midi = SeqGetMidiOutPortCount();
  // Audio outputs have negative port numbers: with two of them, entry 1 asks for port -2 and entry
  // 2 for port -1. MIDI ports start at 0.
  for (int k = 1; k <= audio; ++k) list->AddString(Numbered(k, SeqGetOutputPortName(k - 1 - audio)).c_str());
  for (int k = 1; k <= midi; ++k) list->AddString(Numbered(k, SeqGetOutputPortName(k - 1)).c_str());
  return aliases;
}

int TrackOfEntry(CPanel* panel, int i) {
  const int index = panel ? panel->GetTrackNumber(i) : -1;
  return index < 0 ? 0 : index + 1;
}

int SelectOrAddText(CComboBox* list, const std::string& text, int insertAt) {
  // Starting at -1 searches the whole list, and the match ignores case.
  int i = (int)list->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
  if (i < 0) i = insertAt < 0 ? list->AddString(text.c_str()) : list->InsertString(insertAt, text.c_str());
  list->SetCurSel(i);
  return i;
}

int SelectTrackEntry(CPanel* panel, CComboBox* list, int aliases, int track) {
  for (int i = 0; panel && i < panel->GetTrackCount(); ++i)
    if (TrackOfEntry(panel, i) == track) {
      list->SetCurSel(aliases + i);
      return aliases + i;
    }
  const int i = list->AddString(Number(track).c_str());
  list->SetCurSel(i);
  return i;
}

int SelectPortEntry(CComboBox* list, int aliases, int port) {
  const int audio = SeqGetAudioOutputCount(), midi = SeqGetMidiOutPortCount();
  if (port >= -audio && port < midi) {
    // With 3 aliases and 2 audio outputs, port -1 gives 3 - 1 + 2 = 4, the second audio entry.
    list->SetCurSel(aliases + port + audio);
    return aliases + port + audio;
  }
  const int i = list->AddString(Number(port).c_str());
  list->SetCurSel(i);
  return i;
}

bool ParseWholeNumber(const char* text, int* value) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  const char* p = text ? text : "";
  while (blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p++ == '-';
    while (blank(*p)) ++p;
  }
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits beyond this bound are read but not added, so a very long number cannot overflow v and
    // still fails the range test below.
    if (v < 10000000000LL) v = v * 10 + (*p - '0');
    ++p;
  }
  while (blank(*p)) ++p;
  if (*p) return false;
  if (negative) v = -v;
  // Tested after the sign is applied, so -2147483648 is accepted; on failure *value stays as it
  // was.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = (int)v;
  return true;
}
