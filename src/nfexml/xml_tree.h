#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace danfe {

// One element of a parsed document: its local name, its trimmed text and the elements below.
struct XmlElement {
  QString name;
  QString text;
  std::vector<std::pair<QString, QString>> attributes;
  std::vector<std::unique_ptr<XmlElement>> children;

  // The first child of that name, or nullptr; "a/b" walks down.
  const XmlElement* find(QStringView path) const;
  // Every child of that name, in document order.
  std::vector<const XmlElement*> all(QStringView name) const;
  // The text of the element at the path, or the empty text.
  QString textAt(QStringView path) const;
  QString attribute(QStringView name) const;
};

struct XmlParse {
  std::unique_ptr<XmlElement> root;  // null when the document was refused
  QString error;                     // Portuguese, with line and column
};

// Parses the elements of one namespace; elements of any other namespace are skipped with
// everything inside them.  A DOCTYPE is refused (no entity is ever expanded), and so are a
// nesting deeper and far more elements than any document of that namespace has.
XmlParse parseXml(const QByteArray& document, const QString& namespaceUri);

}  // namespace danfe
