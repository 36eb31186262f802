#include "invoice/invoice.h"

#include "address/address_line.h"

namespace danfe {

QString Invoice::Recipient::addressLine() const {
  return formatAddress(street, number, complement);
}

QString Invoice::Carrier::addressLine() const { return formatAddress(street, number, complement); }

}  // namespace danfe
