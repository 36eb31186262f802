#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace danfe {

class XmlChildren;

// One element of a parsed document: its local name, its trimmed text and its attributes.  The
// elements of a document lie in one array in document order, each followed by the elements
// below it, so a child is found by skipping over the descendants of the children before it.
struct XmlElement {
  // Every element of one name in a parse shares the one text of that name, so two elements'
  // names are the same exactly when their data are.
  QString name;
  QString text;
  std::vector<std::pair<QString, QString>> attributes;
  int descendants = 0;  // the elements below this one, which follow it in the array
  int offset = 0;       // where its start tag begins in the document, in bytes

  XmlChildren children() const;
  // The first child of that name, or nullptr; "a/b" walks down.
  const XmlElement* find(QStringView path) const;
  // Every child of that name, in document order.
  std::vector<const XmlElement*> all(QStringView name) const;
  // The text of the element at the path, or the empty text.
  QString textAt(QStringView path) const;
  QString attribute(QStringView name) const;
};

// The children of an element, in document order.
class XmlChildren {
 public:
  class Iterator {
   public:
    explicit Iterator(const XmlElement* at) : at_(at) {}
    const XmlElement& operator*() const { return *at_; }
    const XmlElement* operator->() const { return at_; }
    Iterator& operator++() {
      at_ += at_->descendants + 1;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    const XmlElement* at_;
  };

  explicit XmlChildren(const XmlElement& parent)
      : begin_(&parent + 1), end_(&parent + 1 + parent.descendants) {}
  Iterator begin() const { return Iterator(begin_); }
  Iterator end() const { return Iterator(end_); }
  bool empty() const { return begin_ == end_; }
  const XmlElement& front() const { return *begin_; }

 private:
  const XmlElement* begin_;
  const XmlElement* end_;
};

inline XmlChildren XmlElement::children() const { return XmlChildren(*this); }

struct XmlParse {
  std::vector<XmlElement> elements;  // in document order, the root first; empty when refused
  QString error;                     // Portuguese, with line and column

  const XmlElement* root() const { return elements.empty() ? nullptr : &elements.front(); }
};

// Parses the elements of one namespace; elements of any other namespace are skipped with
// everything inside them.  A DOCTYPE is refused (no entity is ever expanded), and so are a
// nesting deeper and far more elements than any document of that namespace has.
XmlParse parseXml(const QByteArray& document, const QString& namespaceUri);

}  // namespace danfe
