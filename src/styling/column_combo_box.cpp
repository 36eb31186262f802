#include "styling/column_combo_box.h"

#include <QStandardItemModel>
#include <QStylePainter>
#include <QTreeView>

namespace danfe {
namespace {
constexpr int kTextColumn = 0;
constexpr int kKeyColumn = 1;
}  // namespace

ColumnComboBox::ColumnComboBox(QWidget* parent)
    : QComboBox(parent), entries_(new QStandardItemModel(0, 2, this)) {
  setModel(entries_);
  setModelColumn(kTextColumn);
  auto* view = new QTreeView(this);
  view->setHeaderHidden(true);
  view->setRootIsDecorated(false);
  view->setAllColumnsShowFocus(true);
  view->setUniformRowHeights(true);
  view->setItemsExpandable(false);
  setView(view);
  // The key is the program's, not the operator's: the list shows the texts only.
  view->setColumnHidden(kKeyColumn, true);
}

void ColumnComboBox::addEntry(const QString& entry) {
  const qsizetype split = entry.lastIndexOf(columnDelimiter());
  const QString text = split < 0 ? entry : entry.left(split);
  const QString key = split < 0 ? QString() : entry.mid(split + columnDelimiter().size());
  entries_->appendRow({new QStandardItem(text), new QStandardItem(key)});
}

QString ColumnComboBox::keyAt(int index) const {
  if (index < 0 || index >= entries_->rowCount()) return {};
  return entries_->item(index, kKeyColumn)->text();
}

QString ColumnComboBox::keyValue() const { return keyAt(currentIndex()); }

void ColumnComboBox::setKeyValue(const QString& code) {
  for (int row = 0; row < entries_->rowCount(); ++row) {
    if (keyAt(row) == code) {
      setCurrentIndex(row);
      return;
    }
  }
  setCurrentIndex(-1);
}

void ColumnComboBox::showPopup() {
  auto* tree = static_cast<QTreeView*>(view());
  tree->resizeColumnToContents(kTextColumn);
  tree->setMinimumWidth(
      qMax(width(), tree->columnWidth(kTextColumn) + tree->frameWidth() * 2 + 24));
  QComboBox::showPopup();
}

void ColumnComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The closed list looks like a text field, flat in its own background (the one the form
  // styling colours), rather than like a button.
  option.editable = true;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.editable = false;  // a style draws the label of a list that has no line edit only
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace danfe
