// Helpers of the song document tests: the Qt file dialog answered with a
// path, a Standard MIDI File made by mido, songs compared as the bytes they
// save to.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "AfxMsgBox.h"
#include "CMemFile.h"
#include "CWnd.h"
#include "CSeq.h"
#include "CSeqBag.h"
#include "CTarvelinDoc.h"
#include "CTarvelinDocTemplate.h"
#include "DocCommandClasses.h"
#include "testsupport/TestEnv.h"

namespace doctest {

// Answers the next file dialog with the path (empty: cancels it), as a user
// would: the name typed into the dialog's field, then Open or Save.
inline void AnswerFileDialog(const std::string& path) {
  AfxEnsureApplication();
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, path] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    timer->stop();
    timer->deleteLater();
    if (path.empty()) {
      dlg->reject();
      return;
    }
    // The dialog leaves its name field alone while that has the focus.
    if (QWidget* focus = dlg->focusWidget()) focus->clearFocus();
    dlg->selectFile(QString::fromUtf8(path.c_str()));
    QMetaObject::invokeMethod(dlg, "accept");
  });
  timer->start();
}

// A new song in the template's plain window, and closing every song again
// without saving.
inline CTarvelinDoc* OpenPlainSong() {
  SetSongFrameAndView(nullptr, nullptr);
  return dynamic_cast<CTarvelinDoc*>(GetDocTemplate()->OpenDocumentFile(nullptr));
}
inline void CloseSongsUnsaved() {
  CMessageBoxAnswer no(IDNO);
  DestroyDocTemplate();
}

inline bool HaveMido() { return fmtest::HavePythonModule("mido"); }

// Runs a Python program with the system interpreter (which sees Debian's
// mido); the program finds the output path in argv[1], `arg` in argv[2].
inline bool RunMidoScript(const std::string& py, const std::string& path, const std::string& arg = "") {
  std::string script = fmtest::MakeTempDir("py") + "/make.py";
  fmtest::WriteFile(script, py);
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + path + "'";
  if (!arg.empty()) cmd += " '" + arg + "'";
  return system(cmd.c_str()) == 0;
}

// A format-1 Standard MIDI File of two tracks, made by mido.
inline bool MakeMidiFile(const std::string& path, int type = 1) {
  std::string py =
      "import mido,sys\n"
      "m=mido.MidiFile(type=" + std::to_string(type) + ",ticks_per_beat=480)\n"
      "t=mido.MidiTrack();m.tracks.append(t)\n"
      "t.append(mido.MetaMessage('track_name',name='Mido Song',time=0))\n"
      "t.append(mido.MetaMessage('set_tempo',tempo=500000,time=0))\n"
      "u=t if m.type==0 else mido.MidiTrack()\n"
      "if m.type==1: m.tracks.append(u)\n"
      "for i in range(8):\n"
      "  u.append(mido.Message('note_on',note=60+i,velocity=100,channel=0,time=0 if i==0 else 240))\n"
      "  u.append(mido.Message('note_off',note=60+i,velocity=0,channel=0,time=240))\n"
      "m.save(sys.argv[1])\n";
  return RunMidoScript(py, path);
}

// The bytes a song saves to, without the document's own file statistics
// and with its named blocks in name order (a load may list them in another).
inline std::string SongBytes(const CSeq* pSeq) {
  CSeq* copy = pSeq->Clone();
  copy->m_Bags.Remove("FILESTATS", TRUE);
  std::vector<CSeqBag*> bags;
  for (int i = 0; i < copy->m_Bags.GetCount(); ++i) bags.push_back(copy->m_Bags.GetAt(i));
  copy->m_Bags.RemoveAll(FALSE);
  std::sort(bags.begin(), bags.end(), [](CSeqBag* a, CSeqBag* b) { return strcmp(a->szName, b->szName) > 0; });
  for (CSeqBag* b : bags) copy->m_Bags.Add(b);  // each to the front: name order
  CMemFile f;
  copy->Save(f);
  CSeq::Destroy(copy);
  std::string out(f.GetLength(), '\0');
  f.SeekToBegin();
  f.Read(out.data(), (UINT)out.size());
  return out;
}

inline std::string FileSongBytes(const std::string& path) {
  CSeq* s = CSeq::Create();
  CFile f;
  EXPECT_TRUE(f.Open(path.c_str(), CFile::modeRead));
  EXPECT_EQ(12, s->Load(f, path.c_str()));
  std::string out = SongBytes(s);
  CSeq::Destroy(s);
  return out;
}

}  // namespace doctest
