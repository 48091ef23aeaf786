// The data of a drag the program started (inside the layer only): Qt's
// carrier of a COleDataSource, whose formats it lists as MIME types and
// renders when a target, here or in another program, asks for them.
#pragma once

#include <QMimeData>
#include <map>
#include <string>

#include "win32/Win32Types.h"

class COleDataSource;

class AfxOleMime : public QMimeData {
public:
  explicit AfxOleMime(COleDataSource* pSource) : m_pSource(pSource) {}
  // The source's drag is over: nothing more is rendered.
  void Detach() { m_pSource = nullptr; }
  // Renders every format now and lets go of the source: the desktop's drag
  // may still be asked for the data after the source is gone.
  void Freeze();
  BOOL Render(UINT cfFormat, std::string& out) const;

  QStringList formats() const override;
  bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
  QVariant retrieveData(const QString& type, QMetaType) const override;

private:
  COleDataSource* m_pSource;
  std::map<QString, QByteArray> m_frozen;
};
