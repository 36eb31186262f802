#pragma once

#include <QString>
#include <QTemporaryDir>

namespace danfe::test {

// A fresh folder for one test; it also points logBaseFolder at itself so that the log written by
// the error path lands there, and restores the old base when it goes.
class TempBase {
 public:
  TempBase();
  ~TempBase();
  TempBase(const TempBase&) = delete;
  TempBase& operator=(const TempBase&) = delete;

  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  // The lines of LOGs/Log_Err.txt under this folder (without their line ends).
  QStringList logLines() const;

 private:
  QTemporaryDir dir_;
  QString previousBase_;
};

}  // namespace danfe::test
