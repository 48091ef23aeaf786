#include "CCmdTrackName.h"

#include "CTrack.h"

CCmdTrackName::CCmdTrackName() {}

const TrackPropDef& CCmdTrackName::Def() const {
  static const TrackPropDef def = {"TrackName", TrackPropDef::Text, "Track Name", "Name:", 528, 0, 0, 0, 0, 5,
                                     nullptr};
  return def;
}

std::string CCmdTrackName::RecordedText(CTrkEvtSelection*) const {
  return "(TrackName \"" + m_strName + "\" -1)";
}

int CCmdTrackName::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  // A track whose strip the console's automation drives keeps its name (it
  // still counts as done).
  if (!pTrack->m_bConsoleAutomation) pTrack->SetName(m_strName.c_str());
  return FOREACH_NEXT;
}
