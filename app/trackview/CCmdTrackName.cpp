#include "CCmdTrackName.h"

#include "CTrack.h"

CCmdTrackName::CCmdTrackName() {}

const TrackPropSpec& CCmdTrackName::Spec() const {
  static const TrackPropSpec spec = {"TrackName", TrackPropSpec::Text, "Track Name", "Name:", 528, 0, 0, 0, 0, 5,
                                     nullptr};
  return spec;
}

std::string CCmdTrackName::RecordedText(CTrkEvtSelection*) const {
  return "(TrackName \"" + m_strName + "\" -1)";
}

int CCmdTrackName::OnTrack(CTrkEvtSelection*, CTrack* pTrack) {
  pTrack->SetName(m_strName.c_str());
  return FOREACH_NEXT;
}
