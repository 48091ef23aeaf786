// Style files: the list of the content folder's ".mid" files, and one file
// cut into patterns at its markers, read through the host's song loader.
#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "CThumpwell.h"
#include "win32/CodePage.h"

namespace {

// A style is a file name of the content folder: nothing that could name a
// file elsewhere.
bool IsPlainStyleName(const std::string& s) {
  return !s.empty() && s.find('/') == std::string::npos && s.find('\\') == std::string::npos &&
         s.find("..") == std::string::npos;
}

template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

}  // namespace

void CThumpwell::FillStyleList() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_styles.clear();
  std::error_code ec;
  if (m_folder.empty()) return;
  for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)tolower(c); });
    std::error_code fe;
    if (ext != ".mid" || !it->is_regular_file(fe)) continue;
    m_styles.push_back(p.stem().string());
  }
  std::sort(m_styles.begin(), m_styles.end());
}

int CThumpwell::FindPattern(const std::string& style, const std::string& name) const {
  for (size_t i = 0; i < m_patterns.size(); i++)
    if (thumpwell::SameText(m_patterns[i].m_style, style) && thumpwell::SameText(m_patterns[i].m_name, name)) return (int)i;
  return -1;
}

void CThumpwell::DropPatternsAndSong() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_song.clear();
  m_patterns.clear();
  m_nPreview = -1;
  m_nPlayingEntry = -1;
}

void CThumpwell::AddEvent(CPattern::CPatLoop& loop, const MfxEvent& e) {
  // The record is packed: its time is read out, never bound by reference.
  const LONG time = e.m_lTime;
  auto at = std::upper_bound(loop.m_events.begin(), loop.m_events.end(), time,
                             [](LONG t, const MfxEvent& x) { return t < x.m_lTime; });
  loop.m_events.insert(at, e);
}

void CThumpwell::Shift(CPattern::CPatLoop& loop, LONG delta) {
  loop.m_lStart += delta;
  for (MfxEvent& e : loop.m_events) e.m_lTime += delta;
}

// Times scale by new/old in 64 bits, truncating: long patterns at high
// timebases would overflow 32.
void CThumpwell::Rescale(CPattern& p, int nTimebase) {
  const int64_t N = nTimebase, O = p.m_nTimebase;
  if (N == O || N <= 0 || O <= 0) return;
  auto scale = [&](int64_t v) { return (LONG)std::clamp<int64_t>(N * v / O, INT32_MIN, INT32_MAX); };
  if (p.m_lLength > 0) p.m_lLength = scale(p.m_lLength);
  for (CPattern::CPatLoop& loop : p.m_loops) {
    for (MfxEvent& e : loop.m_events) {
      e.m_lTime = scale(e.m_lTime);
      if (e.m_eType == MfxEvent::Note)
        e.m_Note.m_dwDuration = (DWORD)std::min<uint64_t>((uint64_t)N * e.m_Note.m_dwDuration / (uint64_t)O, 0xFFFFFFFFu);
    }
    loop.m_lStart = scale(loop.m_lStart);
  }
  p.m_nTimebase = nTimebase;
}

BOOL CThumpwell::LoadStyle(const std::string& style) {
  std::string folder;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const CPattern& p : m_patterns)
      if (thumpwell::SameText(p.m_style, style)) return TRUE;
    folder = m_folder;
  }
  if (!m_pDocFactory || !IsPlainStyleName(style)) return TRUE;
  // The file is read and cut without the lock: playback goes on meanwhile,
  // and the patterns join the others at once when they are ready.
  std::vector<CPattern> made;

  Held<IMfxDocument> doc;
  if (FAILED(m_pDocFactory->CreateDocument(nullptr, IID_IMfxDocument, (void**)&doc)) || !doc) return TRUE;
  {
    std::ifstream in(std::filesystem::path(folder) / (style + ".mid"), std::ios::binary);
    if (!in) return TRUE;
    std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return TRUE;
    // The document takes the stream's one reference; the block goes with it.
    auto* stream = new (std::nothrow) CMemoryStream(std::move(bytes));
    if (!stream) return TRUE;
    if (FAILED(doc->Load(stream))) return TRUE;
  }
  Held<IMfxTempoMap> tempo;
  Held<IMfxMeterMap> meter;
  Held<IMfxMarkerMap> markers;
  if (FAILED(doc->GetTempoMap(&tempo)) || !tempo || FAILED(doc->GetMeterMap(&meter)) || !meter) return TRUE;
  if (FAILED(doc->GetMarkerMap(&markers)) || !markers || markers->GetMarkerCount() <= 0) return FALSE;
  const int fileTimebase = tempo->GetTimebase();
  auto measureOf = [&](LONG t) {
    int m = 1, b = 1, k = 0;
    meter->TicksToMeasureBeatTick(t, &m, &b, &k);
    return m;
  };
  auto tempoAt = [&](LONG t) {
    LONG at = 0;
    int bpm100 = 12000;
    const int i = tempo->FindTempoIndex(t);
    if (i < 0 || FAILED(tempo->GetTempo(i, &at, &bpm100))) bpm100 = 12000;
    return (float)(bpm100 * 0.01);
  };

  // Each tick-based marker starts a pattern that runs to the next marker of
  // any kind; the last one runs to the end for now.
  std::vector<std::string> names;
  const int count = markers->GetMarkerCount();
  struct Marker {
    LONG time;
    int kind;
    std::string name;
  };
  std::vector<Marker> list;
  for (int i = 0; i < count; i++) {
    Marker mk{0, 0, {}};
    LPOLESTR text = nullptr;
    if (FAILED(markers->GetMarker(i, &mk.time, &mk.kind, &text))) continue;
    if (text) {
      mk.name = Utf16ToAnsi(std::u16string_view(reinterpret_cast<const char16_t*>(text)));
      CoTaskMemFree(text);
    }
    if (mk.name.size() > 255) mk.name.resize(255);
    list.push_back(std::move(mk));
  }
  if (list.empty()) return FALSE;
  LONG lastStart = 0;
  for (size_t i = 0; i < list.size(); i++) {
    if (list[i].kind != 0) continue;
    CPattern p;
    p.m_loops.resize(1);
    p.m_loops[0].m_lStart = list[i].time;
    p.m_style = style;
    p.m_nTimebase = fileTimebase;
    std::string name = list[i].name;
    for (int n = 1; std::find(names.begin(), names.end(), name) != names.end(); n++) {
      char buf[300];
      std::snprintf(buf, sizeof buf, "%s %d", list[i].name.c_str(), n);
      name = buf;
    }
    names.push_back(name);
    p.m_name = name;
    p.m_fTempo = tempoAt(list[i].time);
    if (i + 1 < list.size()) {
      // Markers of other time bases count in their own units: a later one
      // that reads as earlier ends the pattern where it starts.
      p.m_lLength = std::max<LONG>(0, list[i + 1].time - list[i].time);
      p.m_nMeasures = measureOf(list[i + 1].time) - measureOf(list[i].time);
    } else {
      p.m_lLength = -1;
    }
    lastStart = list[i].time;
    made.push_back(std::move(p));
  }
  if (made.empty()) return TRUE;
  const size_t first = 0, end = made.size();

  // Every track's events into the pattern whose range holds them, relative
  // to its start; what lies outside every range belongs to no pattern.
  auto holds = [&](const CPattern& p, LONG t) {
    const LONG s = p.m_loops[0].m_lStart;
    return t >= s && (p.m_lLength < 0 || t <= (LONG)((int64_t)s + p.m_lLength - 1));
  };
  for (int track = 0; track < 256; track++) {
    Held<IMfxEventQueue> q;
    if (FAILED(doc->GetTrackEvents(track, &q)) || !q) continue;
    int n = 0;
    q->GetCount(&n);
    size_t cur = first;
    for (int i = 0; i < n; i++) {
      MfxEvent e{};
      if (FAILED(q->GetAt(i, &e))) continue;
      if (!holds(made[cur], e.m_lTime)) {
        cur = end;
        for (size_t k = first; k < end; k++)
          if (holds(made[k], e.m_lTime)) {
            cur = k;
            break;
          }
        if (cur == end) {
          cur = first;
          continue;
        }
      }
      CPattern& p = made[cur];
      e.m_lTime -= p.m_loops[0].m_lStart;
      AddEvent(p.m_loops[0], e);
    }
  }

  // The last pattern ends at the start of the measure after its last event.
  for (size_t k = first; k < end; k++) {
    CPattern& p = made[k];
    if (p.m_lLength >= 0) continue;
    const LONG start = p.m_loops[0].m_lStart;
    const LONG last = p.m_loops[0].m_events.empty() ? 0 : p.m_loops[0].m_events.back().m_lTime;
    int m = 1, b = 1, t = 0;
    meter->TicksToMeasureBeatTick(start + last, &m, &b, &t);
    const LONG stop = meter->MeasureBeatTickToTicks(m + 1, 1, 0);
    p.m_lLength = std::max<LONG>(0, stop - start);
    p.m_nMeasures = m + 1 - measureOf(start);
  }

  const int host = HostTimebase();
  for (size_t k = first; k < end; k++) {
    if (host > 0) Rescale(made[k], host);
    made[k].m_loops[0].m_lStart = 0;
  }

  // "Silence" leads every style: one measure holding only a neutral wheel
  // event at its end, so a song can rest.
  CPattern silence;
  silence.m_loops.resize(1);
  silence.m_style = style;
  silence.m_name = "Silence";
  silence.m_nTimebase = fileTimebase;
  silence.m_fTempo = tempoAt(lastStart);
  silence.m_nMeasures = 1;
  silence.m_lLength = meter->MeasureBeatTickToTicks(2, 1, 0);
  MfxEvent wheel{};
  if (!made[first].m_loops[0].m_events.empty()) wheel = made[first].m_loops[0].m_events.front();
  wheel.m_lTime = std::max<LONG>(0, silence.m_lLength - 1);
  wheel.m_eType = MfxEvent::Wheel;
  std::memset(wheel.m_abyData, 0, sizeof wheel.m_abyData);
  wheel.m_nWheel = 0;
  silence.m_loops[0].m_events.push_back(wheel);
  if (host > 0) Rescale(silence, host);
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  for (const CPattern& p : m_patterns)
    if (thumpwell::SameText(p.m_style, style)) return TRUE;   // loaded meanwhile
  m_patterns.push_back(std::move(silence));
  for (CPattern& p : made) m_patterns.push_back(std::move(p));
  return TRUE;
}
