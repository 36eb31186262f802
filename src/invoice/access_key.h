#pragma once

#include <QString>

#include <cstdint>

namespace danfe {

// The modulo 11 check digit of a string of digits (weights 2 to 9 from the right, again and
// again), "0" to "9"; "0" for an empty string.  Since July 2026 a CNPJ, and so a key, may hold
// capital letters: each character counts as its ASCII code minus 48 (digits keep their value,
// "A" to "Z" count 17 to 42).  Any other character goes through the error path under
// "Rotinas_NFe.Func_Calcula_DV_Modulo11" and gives the empty text.
QString modulo11CheckDigit(const QString& digits);

inline constexpr qsizetype kAccessKeyLength = 44;

enum class AccessKeyCheck {
  Valid,
  WrongLength,      // not 44 characters
  WrongCheckDigit,  // the 44th character is not the check digit of the 43 before it
  OtherInvoice,     // places 26 to 34 hold another invoice number
};

// Checks an NF-e access key against the invoice it is meant for: its length, its check digit
// and the invoice number it holds.  A key with anything but a digit or a capital letter among
// its first 43 characters is reported by the check digit's error path and answers
// WrongCheckDigit.
AccessKeyCheck checkAccessKey(const QString& key, int64_t invoiceNumber);

// What the operator is told when a key belongs to another invoice.
QString otherInvoiceKeyMessage();

// What the operator is told when the key of that invoice fails its length or check digit.
QString invalidKeyMessage(int64_t invoiceNumber);

}  // namespace danfe
