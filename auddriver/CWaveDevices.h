// The driver's one device set: the port tables (which system devices the
// driver uses), the device format, one record per output and input port with
// its device block, the buffer sizes, the transport state and the timing.
//
// The control operations run on the host's thread; RenderBlock on the
// renderer's streaming thread; the wave core's completion routines change
// the device blocks concurrently (their completed index and queued count).
#pragma once

#include <mutex>
#include <set>

#include "CLockedMemBuf.h"
#include "CWaveInDev.h"
#include "CWaveOutDev.h"
#include "IDXRecordContext.h"
#include "IDXWaveCore.h"

struct IMediaSample;
class CDXConfig;

// Driver results: 0x8CA00000 | code; a multimedia error e becomes 0x8CA00000 | e.
HRESULT DXMmError(MMRESULT e);

class CWaveDevices {
public:
  CWaveDevices() = default;
  ~CWaveDevices() = default;
  CWaveDevices(const CWaveDevices&) = delete;
  CWaveDevices& operator=(const CWaveDevices&) = delete;

  // Port tables (library globals): port i is the i-th system device whose
  // "UseWaveOut%d"/"UseWaveIn%d" is set.
  static void BuildPortTables();
  static int GetOutDeviceCount() { return s_nOutDevs; }
  static int GetInDeviceCount() { return s_nInDevs; }
  static int GetOutPortCount() { return s_nOutPorts; }
  static int GetInPortCount() { return s_nInPorts; }
  static UINT OutPortDevice(int port);   // port taken modulo the count
  static UINT InPortDevice(int port);
  static MMRESULT GetOutPortCaps(int port, WAVEOUTCAPS* caps);
  static MMRESULT GetInPortCaps(int port, WAVEINCAPS* caps);
  static bool IsRunning();
  // The rate of the JACK server, whose wave devices ("JACK Wave Out" and
  // "JACK Wave In") take only that rate; 0 when no server answers. A test
  // puts a stand-in here.
  static DWORD (*s_pfnServerRate)();

  // Set-up (the host's thread that opens the engine or shows the settings).
  HRESULT PairPorts();
  HRESULT Initialize();
  HRESULT CheckFormatAtPorts();
  HRESULT CheckDevices(BOOL forceDuplex);
  HRESULT SetFormat(int rate, int bits);
  HRESULT IsFormatSupported(const WAVEFORMATEX* format);
  HRESULT AllocateBuffers();
  HRESULT FreeBuffers();
  void CloseAll();
  DWORD GetDmaBytes(BOOL record);
  LONG GetDmaOffset(BOOL record);
  // The format index 0..9, its rate into *rate; -1 for a rate outside the table.
  int GetFormatIndex(int* rate);
  HRESULT Reconfigure();
  HRESULT GetOutputDescription(int index, LPSTR text, int length);
  HRESULT GetInputDescription(int index, LPSTR text, int length);
  int GetOutputRecordCount() const { return m_nOutRecs; }
  int GetInputRecordCount() const { return m_nInRecs; }
  CWaveOutDev* GetOutputRecord(int i) { return i >= 0 && i < m_nOutRecs ? m_ppOut[i] : nullptr; }
  CWaveInDev* GetInputRecord(int i) { return i >= 0 && i < m_nInRecs ? m_ppIn[i] : nullptr; }
  int GetPairedInput(int output) const { return output >= 0 && output < 128 ? m_pair[output] : -1; }
  const WAVEFORMATEX* GetFormat() const { return m_pFormat; }

  // Transport and timing.
  HRESULT SetTimeAdvise(CAudTimeAdvise* advise, DWORD cookie);
  HRESULT SetTimeMaster(CAudTimeMaster* master, DWORD cookie);
  HRESULT SetLoop(LONG from, LONG thru);
  HRESULT GetLoop(LONG* from, LONG* thru);
  HRESULT ArmInput(int port, BOOL arm);
  void SetStartPosition(LONG samples);
  void SetRecordContext(IDXRecordContext* context) { m_pRecord = context; }
  IDXRecordContext* GetRecordContext() const { return m_pRecord; }
  BOOL HasTimeMaster() const { return m_pMaster != nullptr; }
  HRESULT ChooseTimingDevices();
  HRESULT Prepare();
  HRESULT Run();
  HRESULT Stop();
  void ClearTimingFlags();
  HRESULT OpenInputs(int* reported);
  HRESULT PrimeInputs();
  HRESULT ProcessInputs();
  // A half-duplex card that records only (its outputs closed) records up to
  // the current take's end (over a loop: unless the next pass's take follows
  // at once): the end, or -1 when it records on. The inputs are primed up to
  // it, and a buffer that would next record from it on is not queued again
  // (RecordsPast), so that the input runs dry there and the renderer turns
  // the card back to playing.
  LONG RecordOnlyEnd();
  bool RecordsPast(const CWaveInDev* r, int k);
  HRESULT ProcessInputBuffer(int input, int buffer);
  HRESULT StopInputs();
  LONG GetPosition();
  void PumpTiming();
  void SimulateCompletions();
  int GetState() const { return m_nState; }
  // The output record whose device times playback (null when none is chosen).
  CWaveOutDev* GetOutputTimingRecord() const { return m_pOutTiming; }
  CWaveInDev* GetInputTimingRecord() const { return m_pInTiming; }

  // Chase lock.
  void InitChase();
  void ResetChase(LONG position);
  HRESULT AddChaseSample(LONG drift);
  void ChaseStep(DXDEVBLOCK* block, LONG position);
  HRESULT ChaseCorrection(LONG frames, LONG* correction, LONG* drift, LONG* raw);

  // Outputs.
  HRESULT SetPortUsed(int port, BOOL used);
  HRESULT OpenOutputs(int* reported);
  HRESULT PrepareOutputs();
  HRESULT RenderBlock(int port, IMediaSample* sample);
  HRESULT CloseOutputs();
  HRESULT GetOutputLevels(float* levels);
  // Input meters: one value per channel of every input port, in dB of full
  // scale (-1e30 for silence), under the device lock.
  HRESULT GetInputLevels(float* levels);

  // Buffer sizes (bytes), set by AllocateBuffers.
  DWORD m_cbWaveBuf = 0, m_cbOutBuf = 0, m_cbHalfMargin = 0, m_cbInBuf = 0, m_cbScrub = 0;
  LONG m_lMaxCorrection = 0;   // frames per buffer
  BOOL m_bHalfDuplex = FALSE, m_bMonitor = FALSE, m_bScrub = FALSE;
  BOOL m_bTakeVault = TRUE;   // takes keep their vault mark; the effect factory can switch it off
  int m_nAuxBusses = 2;
  int m_nPortsUsed = 0, m_nOpenOutputs = 0, m_nOpenInputs = 0, m_nArmed = 0;
  std::recursive_mutex m_lock;   // the device queues and the input meters

private:
  void DestroyRecords();
  HRESULT AllocateRecords();
  void MakeFormat(WAVEFORMATEX* f, int rate, int channels, int bits) const;
  // The failed sets: the output and input ports that can not take the format.
  void FindBadPorts(const WAVEFORMATEX& f);
  // A settings folder without a format: "Fs" becomes the server's rate when
  // a server answers, else the rate the ports take.
  void ChooseFirstFormat();
  // A stored format whose rate is not the server's: the user chooses to
  // follow the server or to keep the format (remembered until either rate
  // changes); kept, the server's devices are not offered for disabling.
  void CheckServerRate();
  // The device ids of the server's wave output and input, -1 when absent.
  static int ServerOutDevice();
  static int ServerInDevice();
  BOOL IsSync(int outPort);
  DXDEVBLOCK* TimingBlock();
  bool IsLooping() const { return m_lLoopFrom >= 0 && m_lLoopThru > m_lLoopFrom; }
  // The song position frames after pos: past the loop's end play goes on at
  // its start (a position at or past the end goes to the start at once).
  LONG LoopAdvance(LONG pos, LONG frames) const;
  // A position of the output's own count (which runs on past the loop's
  // end) as a song position inside the loop.
  LONG LoopFold(LONG pos) const;
  // Frames of song time from one song position forward to another, over
  // the loop's end when the second lies behind the first (the largest LONG when it
  // lies before the loop's start: play never comes back to it).
  LONG LoopDistance(LONG from, LONG to) const;
  // Whether an output block of the positions [from, to) of the output's
  // count reaches the take [takeFrom, takeTo) (to: -1 while open) and ends
  // before the take does: the card plays no more after it.
  bool ReachesTake(LONG from, LONG to, LONG takeFrom, LONG takeTo) const;
  CDXConfig& Cfg() const;

  WAVEFORMATEX* m_pFormat = nullptr;        // lives in the wave core
  DXCONTROLLERS* m_pControllers = nullptr;
  WAVEOUTCAPS m_outCaps{};
  WAVEINCAPS m_inCaps{};
  int m_nRate = 44100, m_nBits = 16;
  int m_nOutRecs = 0, m_nInRecs = 0;
  CWaveOutDev** m_ppOut = nullptr;
  CWaveInDev** m_ppIn = nullptr;
  int m_pair[128];
  std::set<int> m_badOut, m_badIn;
  // The user kept a format the server's devices do not take.
  bool m_bKeepServerDevices = false;
  // The last SetFormat: rate, bits, channels (0: none yet).
  int m_nLastRate = 0, m_nLastBits = 0, m_nLastChannels = 0;

  int m_nState = 0;   // 0 stopped, 1 prepared, 2 running
  LONG m_lStartPos = 0, m_lLastPos = 0, m_lPumpPos = 0;
  LONG m_lLoopFrom = -1, m_lLoopThru = -1;
  int m_nLoopPasses = 0;
  CAudTimeAdvise* m_pAdvise = nullptr;
  DWORD m_dwAdviseCookie = 0;
  CAudTimeMaster* m_pMaster = nullptr;
  DWORD m_dwMasterCookie = 0;
  CWaveOutDev* m_pOutTiming = nullptr;
  CWaveInDev* m_pInTiming = nullptr;
  IDXRecordContext* m_pRecord = nullptr;
  DXDRIFT* m_pDrift = nullptr;
  DXTIMING* m_pTiming = nullptr;
  LONG m_lNominal = 0, m_lCorrected = 0;
  LONG m_lNominalRing[8] = {};
  int m_nNominalIndex = 0;
  DWORD m_dwChaseFrames = 0;
  int m_nPumpCount = 0;
  CLockedMemBuf m_scratch[2];

  static int s_nOutDevs, s_nInDevs, s_nOutPorts, s_nInPorts;
  static UINT s_outPorts[128], s_inPorts[128];
};

extern CWaveDevices theWaveDevices;

// Resamples n frames in place to n + extra frames (the buffer holds both).
void StretchBuffer16(int channels, SHORT* data, int frames, int extra);
void StretchBuffer32(int channels, BYTE* data, int frames, int extra, BOOL unpacked);
void StretchBufferFloat(int channels, float* data, int frames, int extra);
