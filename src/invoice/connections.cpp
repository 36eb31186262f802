#include "invoice/connections.h"

namespace danfe {

Database& dbSistema() {
  static Database database;
  return database;
}

Database& dbCeps() {
  static Database database;
  return database;
}

}  // namespace danfe
