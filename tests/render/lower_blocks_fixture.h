#pragma once

#include "invoice/invoice.h"
#include "render_fixture.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace danfe::test {

// The recording sheet with the line heights the run measures on it, an empty invoice and a
// single-page run.
class LowerBlocks : public OnRecordingTarget {
 protected:
  static constexpr int32_t X = 15;
  static constexpr int32_t W = 11309;  // the recording sheet's usable width

  LowerBlocks() {
    run.lineHeight5 = 115;
    run.lineHeight8 = 184;
  }

  Invoice& nota = inputs.invoice;

  // W x fraction in whole twips, halves to the even neighbour.
  static int32_t part(double fraction) { return int32_t(std::nearbyint(W * fraction)); }

  Mark text(const QString& value) const {
    const std::optional<Mark> mark = target.findText(value);
    EXPECT_TRUE(mark) << "no text " << value.toStdString();
    return mark.value_or(Mark{});
  }

  QStringList texts() const {
    QStringList all;
    for (const Mark& mark : target.texts()) all.append(mark.text);
    return all;
  }

  InvoiceItem& addItem(const QString& codigo) {
    InvoiceItem objItem;
    objItem.code = codigo;
    objItem.description = QStringLiteral("PRODUTO ") + codigo;
    objItem.quantity = 1;
    nota.items.append(std::move(objItem));
    ++nota.itemCount;
    return nota.items.last();
  }
};

inline SizeColourLine makeGrade(const char* descricaoCor, const char* tamanho, double quantidade,
                                const char* serie = "") {
  SizeColourLine objGrade;
  objGrade.colourName = QString::fromUtf8(descricaoCor);
  objGrade.size = QString::fromUtf8(tamanho);
  objGrade.serialNumber = QString::fromUtf8(serie);
  objGrade.quantity = quantidade;
  return objGrade;
}

}  // namespace danfe::test
