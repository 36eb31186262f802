#include "nfexml/xml_tree.h"

#include <QXmlStreamReader>

namespace danfe {
namespace {

constexpr int kMaximumDepth = 32;
// A 990-item NF-e has about 40 000 elements.  Each costs far more memory than its few bytes
// of text, so the count is bounded as well as the size.
constexpr int kMaximumElements = 400000;

QString where(const QXmlStreamReader& reader) {
  return QStringLiteral(" (linha %1, coluna %2)")
      .arg(reader.lineNumber())
      .arg(reader.columnNumber());
}

std::unique_ptr<XmlElement> startElement(const QXmlStreamReader& reader) {
  auto element = std::make_unique<XmlElement>();
  element->name = reader.name().toString();
  // Const, so that walking them does not copy the reader's list.
  const QXmlStreamAttributes attributes = reader.attributes();
  for (const QXmlStreamAttribute& attribute : attributes)
    element->attributes.emplace_back(attribute.name().toString(), attribute.value().toString());
  return element;
}

class TreeBuilder {
 public:
  TreeBuilder(const QByteArray& document, const QString& namespaceUri)
      : reader_(document), namespace_(namespaceUri) {}

  XmlParse run() {
    while (!reader_.atEnd() && error_.isEmpty()) step(reader_.readNext());
    if (error_.isEmpty() && reader_.hasError()) error_ = reader_.errorString() + where(reader_);
    if (error_.isEmpty() && !root_)
      error_ = QStringLiteral("documento sem elemento") + where(reader_);
    if (!error_.isEmpty()) return {nullptr, QStringLiteral("XML inválido: ") + error_};
    return {std::move(root_), QString()};
  }

 private:
  void step(QXmlStreamReader::TokenType token) {
    switch (token) {
      case QXmlStreamReader::DTD:
        error_ = QStringLiteral("uma NF-e não tem DOCTYPE") + where(reader_);
        break;
      case QXmlStreamReader::StartElement: open(); break;
      case QXmlStreamReader::EndElement: close(); break;
      case QXmlStreamReader::Characters:
        if (!open_.empty()) open_.back()->text += reader_.text();
        break;
      default: break;
    }
  }

  void open() {
    if (reader_.namespaceUri() != namespace_) {
      if (!root_)
        error_ = QStringLiteral("o elemento raiz não é do leiaute da NF-e") + where(reader_);
      reader_.skipCurrentElement();
      return;
    }
    if (open_.size() >= kMaximumDepth) {
      error_ = QStringLiteral("elementos aninhados demais") + where(reader_);
      return;
    }
    if (++elements_ > kMaximumElements) {
      error_ = QStringLiteral("mais de %1 elementos").arg(kMaximumElements) + where(reader_);
      return;
    }
    std::unique_ptr<XmlElement> element = startElement(reader_);
    XmlElement* raw = element.get();
    if (open_.empty()) {
      root_ = std::move(element);
    } else {
      open_.back()->children.push_back(std::move(element));
    }
    open_.push_back(raw);
  }

  void close() {
    if (open_.empty()) return;
    open_.back()->text = open_.back()->text.trimmed();
    open_.pop_back();
  }

  QXmlStreamReader reader_;
  QString namespace_;
  std::unique_ptr<XmlElement> root_;
  std::vector<XmlElement*> open_;
  int elements_ = 0;
  QString error_;
};

}  // namespace

const XmlElement* XmlElement::find(QStringView path) const {
  // Walks the path a step at a time rather than splitting it: the reader looks up every field.
  const qsizetype slash = path.indexOf(QLatin1Char('/'));
  const QStringView step = slash < 0 ? path : path.left(slash);
  for (const auto& child : children) {
    if (child->name != step) continue;
    return slash < 0 ? child.get() : child->find(path.mid(slash + 1));
  }
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::all(QStringView wanted) const {
  std::vector<const XmlElement*> found;
  for (const auto& child : children)
    if (child->name == wanted) found.push_back(child.get());
  return found;
}

QString XmlElement::textAt(QStringView path) const {
  const XmlElement* element = find(path);
  return element ? element->text : QString();
}

QString XmlElement::attribute(QStringView wanted) const {
  for (const auto& [name, value] : attributes)
    if (name == wanted) return value;
  return {};
}

XmlParse parseXml(const QByteArray& document, const QString& namespaceUri) {
  return TreeBuilder(document, namespaceUri).run();
}

}  // namespace danfe
