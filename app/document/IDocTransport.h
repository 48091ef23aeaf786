// The transport as the song document sees it. The document includes no
// header of the transport: where a change of the document concerns the
// transport (the current track moved while recording follows it; a document
// going away that the hardware-state send still waits for), it goes through
// this interface. The transport implements it and installs it when the
// program loads; with none installed the calls do nothing.
#pragma once

class CTarvelinDoc;

class IDocTransport {
 public:
  // The document's current track is now nTrack.
  virtual void CurrentTrackChanged(CTarvelinDoc* pDoc, int nTrack) = 0;
  // The document is being destroyed: forget it.
  virtual void DocumentClosing(CTarvelinDoc* pDoc) = 0;

 protected:
  ~IDocTransport() = default;
};

// The installed transport, or a stand-in that does nothing; never null.
IDocTransport& DocTransport();
// Installs the transport (null: the stand-in again).
void SetDocTransport(IDocTransport* pTransport);
