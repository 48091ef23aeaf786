// File watchers, checked each time the program becomes active: a wave file
// handed to an outside editor is imported back into its audio event when
// it changed (after asking), and the watcher is dropped once the editor
// has ended. The watchers are the program's own; only the wave-editing
// launcher makes them.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "CStream.h"

class CWatcher {
 public:
  virtual ~CWatcher() = default;
  // FALSE when the watcher is finished and is to be dropped.
  virtual BOOL Check() = 0;
};

class CWaveWatcher : public CWatcher, public IStreamAdviseSink, public IStreamEventsAdviseSink {
 public:
  // Watches the file for the audio event at nIndex of the clip; nEditor is
  // the editor, a child of this program (0: none, the watcher ends at its
  // first check after the file). The file is the watcher's: it is deleted
  // with the watcher.
  CWaveWatcher(CStream* pClip, int nIndex, std::string strPath, pid_t nEditor);
  ~CWaveWatcher() override;

  BOOL Check() override;

  void OnStreamDestroyed(CStream* pClip) override;
  void OnEventsInserted(CStream* pClip, int nIndex, int nCount) override;
  void OnEventsRemoved(CStream* pClip, int nIndex, int nCount) override;
  void OnEventsExchanged(CStream* pClip, int nIndexA, int nIndexB) override;

  int GetIndex() const { return m_nIndex; }
  CStream* GetClip() const { return m_pClip; }
  const std::string& GetPath() const { return m_strPath; }

 private:
  // The file imported into a copy of the event, which replaces the event
  // as one undo step; FALSE (the event as it was) when either fails.
  BOOL Reload();
  // Whether the editor still runs (reaped once it has ended).
  BOOL EditorRuns();

  CStream* m_pClip;
  int m_nIndex;
  std::string m_strPath;
  long long m_nLastWrite = 0;   // nanoseconds of the file's last write as last seen
  pid_t m_nEditor;
  BOOL m_bEditorEnded = FALSE;
};

class CWatcherArray {
 public:
  static CWatcherArray& Get();

  void Add(std::unique_ptr<CWatcher> pWatcher);
  // Asks every watcher in turn; a finished one is dropped. A pass under way
  // (a question box's own loop may activate the program) starts none.
  void CheckAll();
  int GetCount() const { return (int)m_watchers.size(); }
  CWatcher* GetAt(int i) const { return m_watchers[(size_t)i].get(); }
  void RemoveAll() { m_watchers.clear(); }

  // The answers of this pass's question boxes: Yes to All, No to All.
  BOOL m_bYesToAll = FALSE;
  BOOL m_bNoToAll = FALSE;

 private:
  std::vector<std::unique_ptr<CWatcher>> m_watchers;
  BOOL m_bChecking = FALSE;
};
