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

  Invoice& invoice = inputs.invoice;

  // W x fraction in whole twips, halves to the even neighbour.
  static int32_t part(double fraction) { return int32_t(std::nearbyint(W * fraction)); }

  // Draws a block of captioned boxes at `top` and checks what every such block keeps: the
  // title above the boxes at the block's left, the boxes in their rows across the sheet, every
  // text in a box, each caption at its box's top left, the captions in reading order, and the
  // next block a margin below the last row.  Answers the boxes in reading order.
  QList<ReadBox> drawnCaptionedBlock(int32_t (*draw)(RenderContext&, int32_t, int32_t&, bool),
                                     int32_t top, bool blank, const QString& title,
                                     const QStringList& captions, qsizetype rows) {
    target.clear();
    int32_t y = top;
    const int32_t next = draw(run, X, y, blank);
    const Mark heading = text(title);
    EXPECT_EQ(heading.x, X);
    EXPECT_EQ(heading.y, top);
    const QList<double> edges = expectStackedRows(X, rows);
    EXPECT_EQ(y, edges.value(0)) << "the caller gets the top of the boxes";
    EXPECT_GT(y, heading.y);
    EXPECT_EQ(next, edges.value(rows) + run.margin);
    expectLaidOut(X, y, edges.value(rows), title);
    const QList<ReadBox> boxes = boxesInReadingOrder();
    EXPECT_EQ(this->captions(boxes), captions);
    for (const ReadBox& box : boxes) {
      if (box.texts.isEmpty()) continue;
      const Mark& caption = box.texts.first();
      expectLeftIn(caption, box.frame);
      EXPECT_LT(caption.fontSize, 8) << box.caption().toStdString();
      if (const auto value = box.value()) {
        EXPECT_EQ(value->fontSize, 8) << box.caption().toStdString();
        EXPECT_GT(value->y, caption.y) << box.caption().toStdString();
      }
    }
    return boxes;
  }
  static QString valueOf(const ReadBox& box) {
    const auto value = box.value();
    return value ? value->text : QString();
  }
  // The values of the boxes, each set against the right of its box.
  QStringList valuesAtTheRight(const QList<ReadBox>& boxes) const {
    QStringList values;
    for (const ReadBox& box : boxes) {
      const auto value = box.value();
      EXPECT_TRUE(value) << box.caption().toStdString();
      if (value) expectRightIn(*value, box.frame);
      values.append(valueOf(box));
    }
    return values;
  }
  QStringList texts() const {
    QStringList all;
    for (const Mark& mark : target.texts()) all.append(mark.text);
    return all;
  }

  InvoiceItem& addItem(const QString& code) {
    InvoiceItem item;
    item.code = code;
    item.description = QStringLiteral("PRODUTO ") + code;
    item.quantity = 1;
    invoice.items.append(std::move(item));
    ++invoice.itemCount;
    return invoice.items.last();
  }
};

inline SizeColourLine makeSizeColourLine(const char* colourName, const char* size, double quantity,
                                         const char* serialNumber = "") {
  SizeColourLine line;
  line.colourName = QString::fromUtf8(colourName);
  line.size = QString::fromUtf8(size);
  line.serialNumber = QString::fromUtf8(serialNumber);
  line.quantity = quantity;
  return line;
}

}  // namespace danfe::test
