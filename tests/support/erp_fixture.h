#pragma once

#include "demodata/erp_builder.h"
#include "invoice/database.h"
#include "invoice/emitter.h"
#include "invoice/invoice.h"
#include "support/engines.h"
#include "support/temp_folder.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace danfe::test {

// An ERP database in a fresh temporary folder (also the log's base folder), or in a fresh
// database of the test server for Engine::Server, built from
// the project's schema with the standard rows of ErpBuilder: emitter, customer 1, supplier 1,
// business unit 2, carriers 1 and 2, employee 1, payment methods, invoice types, colours and
// the discount permission.  Add invoices through builder() or the shortcuts below.
class ErpFixture {
 public:
  enum class Rows { Standard, SchemaOnly };
  explicit ErpFixture(Rows rows = Rows::Standard, Engine engine = Engine::File);
  explicit ErpFixture(Engine engine) : ErpFixture(Rows::Standard, engine) {}
  ~ErpFixture();
  ErpFixture(const ErpFixture&) = delete;
  ErpFixture& operator=(const ErpFixture&) = delete;

  ErpBuilder& builder() { return builder_; }
  // The file's path or the server database's URI: what the command line names.
  const QString& path() const { return builder_.path(); }
  Engine engine() const { return builder_.engine(); }
  // The server database (Engine::Server only).
  const ServerDatabase& server() const { return *server_; }
  TempBase& base() { return base_; }

  // An electronic sale (link = number, valid key) with `items` goods lines and its totals;
  // `header` replaces or adds header columns (a null QVariant stores Null).
  void addInvoice(int32_t link, int items, const ErpBuilder::Columns& header = {});

  // Loads the invoice into a new record the way the program does (no carrier fallback,
  // items by line number).  `ok` receives the loader's answer.
  Invoice load(int32_t link, bool* ok = nullptr) const;

  // Opens `database` on this database for reading and writing, as the main window does.
  void open(Database& database) const;
  // The emitter as the document run reads it, through a connection of its own.
  Emitter emitter() const;

 private:
  TempBase base_;
  std::unique_ptr<ServerDatabase> server_;
  ErpBuilder builder_;
};

}  // namespace danfe::test
