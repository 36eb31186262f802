#include "invoice/connections.h"

namespace danfe {

// Both live until the process ends and are never destroyed: a destructor running after the
// SQL driver registry is gone (static destruction order) would crash the exit.  The main
// window closes dbSistema itself at unload.
Database& dbSistema() {
  static Database* database = new Database;
  return *database;
}

Database& dbCeps() {
  static Database* database = new Database;
  return *database;
}

}  // namespace danfe
