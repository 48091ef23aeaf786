// Drag and drop between windows: a data source's drag on the layer's own
// loop over registered drop targets (enter, over, leave, drop with the key
// state and client points), delayed rendering into memory files, the data
// as MIME types for plain Qt windows and for drags from other programs,
// and desktop files still reaching a window that accepts them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Afx.h"
#include "AfxClipboard.h"
#include "AfxFrame.h"
#include "CFile.h"
#include "CMemFile.h"
#include "COleDataSource.h"
#include "COleDropTarget.h"
#include "CView.h"

namespace {

// A source that renders its delayed formats on demand and counts it.
class CTestSource : public COleDataSource {
public:
  BOOL OnRenderFileData(LPFORMATETC fe, CFile* f) override {
    ++renders;
    if (fe->cfFormat != delayed) return FALSE;
    f->Write(text.data(), (UINT)text.size());
    return TRUE;
  }
  CLIPFORMAT delayed = 0;
  std::string text = "rendered";
  int renders = 0;
};

// A target that logs its calls and answers with a rule of the key state.
class CLogTarget : public COleDropTarget {
public:
  struct Call {
    char kind;  // E, O, L, D
    DWORD keys;
    CPoint at;
    DROPEFFECT dflt, list;
  };
  DROPEFFECT OnDragEnter(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override {
    calls.push_back({'E', k, p, 0, 0});
    return Answer(d, k);
  }
  DROPEFFECT OnDragOver(CWnd* w, COleDataObject* d, DWORD k, CPoint p) override {
    calls.push_back({'O', k, p, 0, 0});
    return Answer(d, k);
  }
  void OnDragLeave(CWnd*) override { calls.push_back({'L', 0, CPoint(), 0, 0}); }
  DROPEFFECT OnDropEx(CWnd*, COleDataObject* d, DROPEFFECT dflt, DROPEFFECT list, CPoint p) override {
    calls.push_back({'D', 0, p, dflt, list});
    if (read) {
      std::unique_ptr<CFile> f(d->GetFileData(read));
      got.clear();
      if (f) {
        got.resize((size_t)f->GetLength());
        f->Read(got.data(), (UINT)got.size());
      }
      gotFile = f != nullptr;
    }
    return dflt;
  }
  DROPEFFECT Answer(COleDataObject* d, DWORD k) {
    if (need && !d->IsDataAvailable(need)) return DROPEFFECT_NONE;
    if ((k & MK_CONTROL) && (k & MK_SHIFT)) return DROPEFFECT_NONE;
    return (k & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  }
  std::string Kinds() const {
    std::string s;
    for (const Call& c : calls) s += c.kind;
    return s;
  }
  std::vector<Call> calls;
  CLIPFORMAT need = 0, read = 0;
  std::string got;
  bool gotFile = false;
};

class AfxOleDrag : public ::testing::Test {
protected:
  void SetUp() override {
    AfxEnsureApplication();
    fmt = (CLIPFORMAT)RegisterClipboardFormat("Afx Ole Drag Test");
    smf = (CLIPFORMAT)RegisterClipboardFormat("Standard MIDI File");
    ASSERT_TRUE(source.CreateEx(0, "AfxOleSource", "Source", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
    ASSERT_TRUE(target.CreateEx(0, "AfxOleTarget", "Target", WS_POPUP | WS_VISIBLE, RECT{300, 0, 500, 200}, nullptr, 0));
    ASSERT_TRUE(drop.Register(&target));
    data.delayed = fmt;
    data.DelayRenderFileData(fmt);
    AfxPumpMessages();
  }
  void TearDown() override {
    drop.Revoke();
    for (CWnd* w : {&source, &target})
      if (w->m_hWnd) w->DestroyWindow();
  }
  QWidget* W(CWnd& w) { return w.AfxGetWidget(); }
  // Presses on the source, then runs the steps inside the drag and drags.
  DROPEFFECT Drag(std::function<void()> steps, DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE) {
    QTest::mousePress(W(source), Qt::LeftButton, {}, QPoint(20, 20));
    QTimer::singleShot(0, steps);
    return data.DoDragDrop(effects);
  }
  void MoveTo(QPoint p) { QTest::mouseMove(W(target), p); }
  void ReleaseAt(QPoint p) { QTest::mouseRelease(W(target), Qt::LeftButton, {}, p); }

  CLIPFORMAT fmt = 0, smf = 0;
  CWnd source, target;
  CLogTarget drop;
  CTestSource data;
};

TEST_F(AfxOleDrag, TheTargetUnderThePointerHearsEnterOverAndTheDropInClientPoints) {
  drop.read = fmt;
  const DROPEFFECT r = Drag([&] {
    MoveTo(QPoint(10, 10));
    MoveTo(QPoint(30, 40));
    ReleaseAt(QPoint(30, 40));
  });
  EXPECT_EQ(r, DROPEFFECT_MOVE);
  EXPECT_EQ(drop.Kinds(), "EOOOD");
  EXPECT_EQ(drop.calls[0].at, CPoint(10, 10));
  EXPECT_EQ(drop.calls[0].keys, (DWORD)MK_LBUTTON);
  EXPECT_EQ(drop.calls.back().at, CPoint(30, 40));
  EXPECT_EQ(drop.calls.back().dflt, DROPEFFECT_MOVE);
  EXPECT_EQ(drop.calls.back().list, DROPEFFECT_COPY | DROPEFFECT_MOVE);
  // The delayed format was rendered when the target read it, not before.
  EXPECT_TRUE(drop.gotFile);
  EXPECT_EQ(drop.got, "rendered");
  EXPECT_EQ(data.renders, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(AfxOleDrag, KeysHeldDuringTheDragChangeTheEffectWhereThePointerIs) {
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    DWORD keys;
    DROPEFFECT effects, result;
  } cases[] = {
      {"plain", {}, MK_LBUTTON, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {"ctrl", Qt::ControlModifier, MK_LBUTTON | MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {"ctrl+shift", Qt::ControlModifier | Qt::ShiftModifier, MK_LBUTTON | MK_CONTROL | MK_SHIFT,
       DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},
      // A target's answer the source does not allow is no drop.
      {"move not allowed", {}, MK_LBUTTON, DROPEFFECT_COPY, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drop.calls.clear();
    const DROPEFFECT r = Drag(
        [&] {
          MoveTo(QPoint(10, 10));
          if (c.mods & Qt::ControlModifier) QTest::keyPress(W(target), Qt::Key_Control, Qt::ControlModifier);
          if (c.mods & Qt::ShiftModifier) QTest::keyPress(W(target), Qt::Key_Shift, c.mods);
          ReleaseAt(QPoint(12, 12));
          QTest::keyRelease(W(target), Qt::Key_Shift, {});
          QTest::keyRelease(W(target), Qt::Key_Control, {});
        },
        c.effects);
    EXPECT_EQ(r, c.result);
    ASSERT_GE(drop.calls.size(), 2u);
    // The key press offered again at the same point, with the keys.
    const CLogTarget::Call& last = drop.calls[drop.calls.size() - 2];
    EXPECT_EQ(last.keys, c.keys);
    EXPECT_EQ(drop.calls.back().kind, c.result == DROPEFFECT_NONE ? 'L' : 'D');
  }
}

TEST_F(AfxOleDrag, EscapeCancelsAndAClickStartsNoDrag) {
  EXPECT_EQ(Drag([&] {
              MoveTo(QPoint(10, 10));
              QTest::keyPress(W(target), Qt::Key_Escape);
              ReleaseAt(QPoint(10, 10));
            }),
            DROPEFFECT_NONE);
  EXPECT_EQ(drop.Kinds(), "EOL");
  // A release before the pointer moved the drag distance: no target hears
  // anything, whatever lies under the pointer.
  drop.calls.clear();
  EXPECT_EQ(Drag([&] { QTest::mouseRelease(W(source), Qt::LeftButton, {}, QPoint(21, 21)); }), DROPEFFECT_NONE);
  EXPECT_TRUE(drop.calls.empty());
  EXPECT_EQ(data.renders, 0);
}

TEST_F(AfxOleDrag, LeavingATargetTellsItAndADropElsewhereIsNone) {
  const DROPEFFECT r = Drag([&] {
    MoveTo(QPoint(10, 10));
    QTest::mouseMove(W(source), QPoint(50, 50));
    QTest::mouseRelease(W(source), Qt::LeftButton, {}, QPoint(50, 50));
  });
  EXPECT_EQ(r, DROPEFFECT_NONE);
  EXPECT_EQ(drop.Kinds(), "EOL");
}

TEST_F(AfxOleDrag, AFormatNotOfferedIsRefusedAndOneThatWillNotRenderGivesNoFile) {
  drop.need = smf;
  EXPECT_EQ(Drag([&] {
              MoveTo(QPoint(10, 10));
              ReleaseAt(QPoint(10, 10));
            }),
            DROPEFFECT_NONE);
  // The release offers once more where it happens, then leaves.
  EXPECT_EQ(drop.Kinds(), "EOOL");
  // Offered but failing to render: the target reads no file.
  data.DelayRenderFileData(smf);
  drop.calls.clear();
  drop.read = smf;
  EXPECT_EQ(Drag([&] {
              MoveTo(QPoint(10, 10));
              ReleaseAt(QPoint(10, 10));
            }),
            DROPEFFECT_MOVE);
  EXPECT_FALSE(drop.gotFile);
}

// A plain Qt window of the program: it sees the formats as MIME types.
class MimeWindow : public QWidget {
public:
  QStringList types;
  QByteArray midi, cached;
  Qt::DropAction action = Qt::IgnoreAction;

protected:
  void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
  void dropEvent(QDropEvent* e) override {
    types = e->mimeData()->formats();
    midi = e->mimeData()->data("audio/midi");
    cached = e->mimeData()->data(QString::fromStdString(AfxClipboardMimeType(kCached)));
    action = e->dropAction();
    e->acceptProposedAction();
  }

public:
  static inline UINT kCached = 0;
};

TEST_F(AfxOleDrag, APlainWindowReadsTheFormatsAsMimeTypes) {
  MimeWindow::kCached = RegisterClipboardFormat("Afx Ole Cached");
  data.delayed = smf;
  data.Empty();
  data.DelayRenderFileData(smf);
  data.AfxCacheData((CLIPFORMAT)MimeWindow::kCached, "cached bytes");
  MimeWindow plain;
  plain.setAcceptDrops(true);
  plain.setGeometry(600, 300, 100, 100);
  plain.show();
  AfxPumpMessages();
  const DROPEFFECT r = Drag([&] {
    QTest::mouseMove(&plain, QPoint(20, 20));
    QTest::mouseRelease(&plain, Qt::LeftButton, {}, QPoint(20, 20));
  });
  // The window took the action Qt proposed it, and the drag says which.
  ASSERT_NE(plain.action, Qt::IgnoreAction);
  EXPECT_EQ(r, plain.action == Qt::MoveAction ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
  EXPECT_TRUE(plain.types.contains("audio/midi"));
  EXPECT_EQ(plain.midi, QByteArray("rendered"));
  EXPECT_EQ(plain.cached, QByteArray("cached bytes"));
}

// Drops that Qt delivers itself (the desktop's drag from another program).
void SendDrop(QWidget* w, QMimeData* mime, QPoint at, Qt::KeyboardModifiers mods = {}) {
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, mods);
  QApplication::sendEvent(w, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, mods);
  QApplication::sendEvent(w, &move);
  if (!move.isAccepted()) return;
  QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::NoButton, mods);
  dropped.setDropAction(move.dropAction());
  QApplication::sendEvent(w, &dropped);
}

TEST_F(AfxOleDrag, ADragFromAnotherProgramReadsItsBytesByMimeType) {
  drop.need = drop.read = smf;
  QMimeData other;
  other.setData("audio/midi", QByteArray("MThd\0\0\0\6", 8));
  SendDrop(W(target), &other, QPoint(15, 25), Qt::ControlModifier);
  EXPECT_EQ(drop.Kinds(), "EOD");
  EXPECT_EQ(drop.calls[1].keys, (DWORD)(MK_LBUTTON | MK_CONTROL));
  EXPECT_EQ(drop.calls[2].dflt, DROPEFFECT_COPY);
  EXPECT_EQ(drop.got, std::string("MThd\0\0\0\6", 8));
}

// A view's target hands the calls to the view; files it refuses still come
// as WM_DROPFILES to a view that accepts files.
class CFileView : public CView, public COleDropView {
public:
  CFileView() {
    OnMessage(WM_DROPFILES, [this](WPARAM w, LPARAM) {
      HDROP d = (HDROP)w;
      files = DragQueryFile(d, 0xFFFFFFFF, nullptr, 0);
      DragFinish(d);
      return (LRESULT)0;
    });
  }
  DROPEFFECT OnDragEnter(COleDataObject* d, DWORD k, CPoint p) override { return OnDragOver(d, k, p); }
  DROPEFFECT OnDragOver(COleDataObject* d, DWORD, CPoint) override {
    ++overs;
    return d->IsDataAvailable(need) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  DROPEFFECT OnDropEx(COleDataObject*, DROPEFFECT dflt, DROPEFFECT, CPoint) override {
    ++drops;
    return dflt;
  }
  void PostNcDestroy() override {}
  CLIPFORMAT need = 0;
  int overs = 0, drops = 0;
  UINT files = 0;
};

TEST_F(AfxOleDrag, AViewHearsItsTargetAndStillTakesDesktopFiles) {
  CFileView view;
  view.need = smf;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 100}, &target, 1));
  COleDropTarget viewTarget;
  ASSERT_TRUE(viewTarget.Register(&view));
  EXPECT_FALSE(COleDropTarget().Register(&view)) << "one target per window";
  DragAcceptFiles(view.m_hWnd, TRUE);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/a.wav"), QUrl::fromLocalFile("/tmp/b.mid")});
  SendDrop(W(view), &files, QPoint(5, 5));
  EXPECT_EQ(view.files, 2u);
  EXPECT_EQ(view.drops, 0);
  QMimeData song;
  song.setData("audio/midi", "x");
  SendDrop(W(view), &song, QPoint(5, 5));
  EXPECT_EQ(view.drops, 1);
  EXPECT_GE(view.overs, 2);
  viewTarget.Revoke();
  view.DestroyWindow();
}

// A window that accepts files and has no drop target of its own: only
// files of this machine reach it, and only as one WM_DROPFILES.
TEST_F(AfxOleDrag, OnlyLocalFilesOfADesktopDragReachAWindowThatAcceptsFiles) {
  std::vector<std::string> got;
  int drops = 0;
  CWnd files;
  ASSERT_TRUE(files.CreateEx(0, "AfxOleFiles", "Files", WS_POPUP | WS_VISIBLE, RECT{0, 300, 200, 400}, nullptr, 0));
  files.OnMessage(WM_DROPFILES, [&](WPARAM w, LPARAM) {
    HDROP d = (HDROP)w;
    ++drops;
    got.clear();
    for (UINT i = 0, n = DragQueryFile(d, 0xFFFFFFFF, nullptr, 0); i < n; i++) {
      char path[300] = {};
      DragQueryFile(d, i, path, sizeof path);
      got.push_back(path);
    }
    DragFinish(d);
    return (LRESULT)0;
  });
  DragAcceptFiles(files.m_hWnd, TRUE);
  struct Case {
    const char* name;
    QList<QUrl> urls;
    bool accepted;
    std::vector<std::string> paths;
  } cases[] = {
      {"local files", {QUrl::fromLocalFile("/tmp/a b.wav"), QUrl::fromLocalFile("/tmp/c.mid")}, true,
       {"/tmp/a b.wav", "/tmp/c.mid"}},
      {"a web address beside a file is left out",
       {QUrl("https://example.org/x.mid"), QUrl::fromLocalFile("/tmp/c.mid")}, true, {"/tmp/c.mid"}},
      {"web and remote addresses only", {QUrl("https://example.org/x.mid"), QUrl("sftp://host/tmp/y.wav")}, false, {}},
      {"a file of another host is no file here", {QUrl("file://otherhost/tmp/z.wav")}, false, {}},
      {"a file of localhost is", {QUrl("file://localhost/tmp/z.wav")}, true, {"/tmp/z.wav"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drops = 0;
    QMimeData mime;
    mime.setUrls(c.urls);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    enter.ignore();
    QApplication::sendEvent(W(files), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::NoButton, {});
    dropped.ignore();
    QApplication::sendEvent(W(files), &dropped);
    EXPECT_EQ(dropped.isAccepted(), c.accepted);
    AfxPumpMessages();
    EXPECT_EQ(drops, c.accepted ? 1 : 0);
    if (c.accepted) {
      EXPECT_EQ(got, c.paths);
    }
  }
  files.DestroyWindow();
}

}  // namespace
