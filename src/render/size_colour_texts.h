#pragma once

#include "invoice/collections.h"

#include <QString>

namespace danfe {

// The texts of an item's breakdown lines, the same in the products table and the packing list.

// A quantity as its plain number text, with the decimal comma: 2, 2,5, 1234,75.
QString plainQuantityText(double quantity);

// "COR: AZUL TAM: M"; a colour "SC" (no colour) and the size "U" (one size) are left out.
QString sizeColourText(const SizeColourLine& breakdown);

// Appends one serial number, with its quantity in brackets when above 1, to the list.
void appendSerialNumbers(QString& accumulated, const SizeColourLine& breakdown);

// Appends one carpet piece "1,50x2,00:3(2)": colour and size codes hold centimetres.
void appendCarpetSizes(QString& accumulated, const SizeColourLine& breakdown);

}  // namespace danfe
