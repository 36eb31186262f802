#pragma once

#include "invoice/engine.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <utility>

namespace danfe {

// Writes databases in the ERP's format (or the municipality file's): the schema, then rows,
// into a new file or into an empty database on a server (named by its postgresql:// URI).
// The demo program, the benchmarks and the tests build their databases with it.  Failures
// raise the engine's Failure.
class ErpBuilder {
 public:
  // Column values of one row; a null QVariant stores Null.  In the add* helpers they replace
  // the helper's own values of the same name and add the others.
  using Columns = QList<std::pair<QString, QVariant>>;
  enum class Schema { Erp, MunicipalityFile };

  // Creates the file (failure 58 when it exists), or fills the server database (failure 58
  // when it holds tables already), with the schema's tables and indexes.
  explicit ErpBuilder(const QString& path, Schema schema = Schema::Erp);
  ~ErpBuilder();
  ErpBuilder(const ErpBuilder&) = delete;
  ErpBuilder& operator=(const ErpBuilder&) = delete;

  const QString& path() const { return path_; }
  Engine engine() const { return engine_; }
  void insert(const QString& table, const Columns& columns);
  void execute(const QString& sql, const QVariantList& parameters = {});
  void begin();
  void commit();
  void close();

  // The emitter (business unit 1, configured as the installation's own), employee 1, the
  // payment methods 1 and 2, the invoice types 1 (sale) to 4, four colours, customer 1 (with
  // carrier 1 as usual carrier), supplier 1, business unit 2, carriers 1 and 2 and the discount
  // permission 9105 of employee 0 enabled.
  void addStandardRows();
  void addEmitter(const Columns& overrides = {});
  void addCustomer(int32_t code, const Columns& overrides = {});
  void addSupplier(int32_t code, const Columns& overrides = {});
  void addUnit(int32_t code, const Columns& overrides = {});
  void addCarrier(int32_t code, const Columns& overrides = {});
  void addProduct(const QString& code, const Columns& overrides = {});  // goods, unit "UN"

  // An electronic sale (print type 4) to customer 1 with carrier 1, number = link, a valid
  // access key holding that number, no items yet.
  void addInvoice(int32_t link, const Columns& overrides = {});
  // One goods line of product `code` (created when missing): quantity 2, value 100, ICMS
  // at 18% of the value.
  void addItem(int32_t link, int16_t item, const QString& code, const Columns& overrides = {});
  // Lines 1..count of products P001, P002, ... with varied descriptions and values.
  void addItems(int32_t link, int count, const Columns& overrides = {});
  // A separate breakdown row (Tipo 35) of product `code`.
  void addBreakdownRow(int32_t link, const QString& code, const Columns& overrides = {});
  // `count` monthly installments (Tabela_Fluxo) splitting the header's Valor, due a month
  // apart from 2027-01-10 on.
  void addInstallments(int32_t link, int count);
  void joinInvoices(int32_t link, int32_t sourceLink);
  // Sets the header's goods and tax totals from its lines.
  void updateTotals(int32_t link);

 private:
  // Goods product `code`, unless it exists.
  void ensureProduct(const QString& code, const QString& description, const QString& ncm);
  void openFile();
  void openServerDatabase();
  QString connectionName_;
  QString path_;
  Engine engine_;
};

// A 44-digit NF-e access key: state code, year and month of `issued`, the emitter's CNPJ,
// model 55, series, number, emission type 1, a numeric code and the modulo 11 check digit.
QString accessKeyFor(const QString& stateCode, const QDate& issued, const QString& cnpj, int series,
                     int32_t number);

// The CNPJ of the standard emitter.
inline constexpr const char* kEmitterCnpj = "11222333000181";

}  // namespace danfe
