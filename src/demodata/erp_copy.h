#pragma once

#include <QList>
#include <QString>

namespace danfe {

struct CopiedTable {
  QString table;
  int rows = 0;
};

// Copies every table of an ERP database file into an empty server database (named by its
// URI), which gets the ERP's schema first.  Every table and column of the file must exist on
// the server: a mismatch stops the copy before any row is written (failure 3265, naming the
// table or column).  The rows go in one transaction, so a failure leaves none of them.
QList<CopiedTable> copyErpDatabase(const QString& sourceFile, const QString& targetUri);

}  // namespace danfe
