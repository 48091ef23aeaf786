// A list of pictures of one size, drawn with their masks (what is not
// picture is transparent). Pictures are kept with their alpha.
#pragma once

#include <QImage>
#include <vector>

#include "AfxGdi.h"

class CBitmap;
class CDC;
class CWnd;

constexpr UINT ILC_MASK = 0x1, ILC_COLOR32 = 0x20;
constexpr UINT ILD_NORMAL = 0x0, ILD_TRANSPARENT = 0x1;

class CImageList {
 public:
  CImageList() = default;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  BOOL DeleteImageList();
  // Non-null while the list exists.
  const void* GetSafeHandle() const { return m_bCreated ? this : nullptr; }
  int GetImageCount() const { return (int)m_images.size(); }
  CSize GetImageSize() const { return CSize(m_cx, m_cy); }

  // Cuts a bitmap into pictures of the list's width; pixels of the mask
  // colour become transparent. The index of the first picture, -1 on failure.
  int Add(CBitmap* bitmap, COLORREF mask);
  // The same for a bitmap resource (its alpha kept), with the tool-bar key
  // colours (black, dark grey, light grey, white) first mapped to the
  // system's 3D colours, as a list loaded with mapped 3D colours has them.
  // The resource's drawing at twice the resolution, when it has one, is cut
  // alongside and drawn on a DC of that pixel ratio.
  int AddResourceBitmap(UINT id, COLORREF mask, BOOL map3DColors);
  BOOL Draw(CDC* dc, int image, POINT pt, UINT style);
  // The picture itself (a null image for an index out of range).
  QImage GetImage(int image) const {
    return image >= 0 && image < (int)m_images.size() ? m_images[(size_t)image] : QImage();
  }
  // Takes a picture as it is, cut or scaled to the list's size; its index.
  int AddImageAsIs(const QImage& picture) {
    m_images.push_back(picture.scaled(m_cx, m_cy).convertToFormat(QImage::Format_ARGB32));
    m_images2x.emplace_back();
    return (int)m_images.size() - 1;
  }
  // The picture's shape (every pixel of it that is neither transparent nor
  // of the colour left out) in one colour: what a monochrome mask of the
  // picture blitted with a brush of the colour paints.
  BOOL DrawMask(CDC* dc, int image, POINT pt, COLORREF color, COLORREF leaveOut);
  // A cursor's (or icon's) picture, cut or scaled to the list's size; its
  // index, -1 for an unknown handle.
  int Add(HICON icon);

  // The drag image: one picture for the whole process that follows the
  // pointer while a drag runs, above every window (a window of its own that
  // takes no input). BeginDrag takes the list's picture, its hot spot the
  // point of it that stays under the pointer; DragEnter shows it at a point
  // of the lock window's client area (of the screen for none) and locks
  // that window; DragMove moves it, in the same coordinates; DragLeave
  // hides it; EndDrag ends the drag. SetDragCursorImage adds a picture of
  // the list as the pointer to the drag image, its hot spot on the drag's
  // point: a drag that hides the pointer shows its cursor that way.
  BOOL BeginDrag(int image, CPoint hotSpot);
  static BOOL DragEnter(CWnd* lock, CPoint point);
  static BOOL DragMove(CPoint point);
  static BOOL DragLeave(CWnd* lock);
  static void EndDrag();
  BOOL SetDragCursorImage(int image, CPoint hotSpot);

  // The layer's side: what the drag shows now.
  struct AfxDragView {
    bool dragging = false;  // between BeginDrag and EndDrag
    bool shown = false;     // entered and not left
    POINT screen{0, 0};     // the drag's point on the screen
    QImage picture;         // the dragged picture
    QImage cursor;          // the pointer's picture added to it (null: none)
  };
  static AfxDragView AfxGetDragView();

 private:
  int AddImage(QImage strip, COLORREF mask, QImage twice = QImage());
  // The pictures of a strip `scale` times the list's size, its mask colour transparent.
  std::vector<QImage> Cut(QImage strip, COLORREF mask, int scale) const;
  // The picture to draw on the DC: at twice the resolution where it has one.
  const QImage& PictureFor(CDC* dc, int image) const;
  bool m_bCreated = false;
  int m_cx = 0, m_cy = 0;
  std::vector<QImage> m_images;
  std::vector<QImage> m_images2x;   // each picture at twice the resolution, or null
};
