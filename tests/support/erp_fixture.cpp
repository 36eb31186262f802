#include "support/erp_fixture.h"

namespace danfe::test {

ErpFixture::ErpFixture(Rows rows, Engine engine)
    : server_(engine == Engine::Server ? std::make_unique<ServerDatabase>() : nullptr),
      builder_(server_ ? server_->uri() : base_.file(QStringLiteral("erp.db"))) {
  if (rows == Rows::Standard) {
    builder_.begin();
    builder_.addStandardRows();
    builder_.commit();
  }
}

ErpFixture::~ErpFixture() = default;

void ErpFixture::addInvoice(int32_t link, int items, const ErpBuilder::Columns& header) {
  builder_.addInvoice(link, header);
  builder_.addItems(link, items);
  builder_.updateTotals(link);
}

Invoice ErpFixture::load(int32_t link, bool* ok) const {
  Invoice invoice;
  const bool loaded = invoice.load(path(), link, false, QStringLiteral("Item"));
  if (ok != nullptr) *ok = loaded;
  return invoice;
}

void ErpFixture::open(Database& database) const {
  database.open(path(), OpenOptions{.readOnly = false, .connect = erpConnectString()});
}

Emitter ErpFixture::emitter() const {
  Database erp;
  open(erp);
  Emitter emitter;
  emitter.loadFromDatabase(erp);
  return emitter;
}

}  // namespace danfe::test
