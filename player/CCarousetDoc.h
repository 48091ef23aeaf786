// The play-list document: it stands for the .ply file. The lines live in the
// view's list box and are read and written by the view's controller; the
// document's own serialisation has nothing to do.
#pragma once

#include "Afx.h"
#include "CDocument.h"

class CPlaylistCtrl;
class CCarousetView;

class CCarousetDoc : public CDocument {
  DECLARE_DYNCREATE(CCarousetDoc)
public:
  CCarousetDoc();

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  BOOL OnSaveDocument(LPCSTR lpszPathName) override;

  CCarousetView* GetView() const;
  CPlaylistCtrl* GetCtrl() const;

  // The edit commands, as the menu, keys and buttons reach them.
  void OnDelete();
  void OnCut();
  void OnCopy();
  void OnPaste();
  // Add files and Insert: a file box for several files, each added before
  // the selection; one undo step that offers neither undo nor redo.
  void OnAddFiles();
  // Find: the Search for title box with the last text, then to what it finds.
  void OnFind();
  // Show Tarvelin File Information: on shows the box for the selected song,
  // bundle or MIDI file; off closes it.
  void OnShowFileInfo();

private:
  // Empties the list to its end line, line 0 selected, focus on the list.
  void ResetList();
  // Delete or cut of the selected entry (never the end line), undoable.
  void RemoveSelected(int undoKind);
  BOOL HasEntry() const;
};
