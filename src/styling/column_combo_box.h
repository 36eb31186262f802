#pragma once

#include <QComboBox>

class QStandardItemModel;

namespace danfe {

// A drop-down list whose entries have two columns: the text shown and a key (a code).  An
// entry is given as one text with the column delimiter between the two; the list shows the
// text only, open or closed, and keeps the key as the entry's data.
class ColumnComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ColumnComboBox(QWidget* parent = nullptr);

  // A tab: names from the database may hold ";" or "|", never a tab in the middle.
  QString columnDelimiter() const { return QStringLiteral("\t"); }

  // Adds "text<delimiter>key", or a text without delimiter as an entry with an empty key.
  // The key is what follows the last delimiter, so a delimiter inside the text stays there.
  void addEntry(const QString& entry);
  void removeAll() { clear(); }

  // 0 is the first entry; a negative index means no selection.
  int listIndex() const { return currentIndex(); }
  void setListIndex(int index) { setCurrentIndex(index < 0 ? -1 : index); }

  // The second column of the selected entry; empty when nothing is selected.
  QString keyValue() const;
  QString keyAt(int index) const;
  // Selects the entry whose key equals `code`.  A code no entry has clears the selection: the
  // list then shows nothing rather than pretending the entry "none" was chosen.
  void setKeyValue(const QString& code);

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStandardItemModel* entries_;
};

}  // namespace danfe
