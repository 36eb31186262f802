#include "nfexml/xml_tree.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <utility>

namespace danfe {
namespace {

constexpr int kMaximumDepth = 32;
// A 990-item NF-e has about 40 000 elements.  Each costs far more memory than its few bytes
// of text, so the count is bounded as well as the size.
constexpr int kMaximumElements = 400000;
// No NF-e element carries more than a handful of attributes (namespaces, versao, Id, nItem),
// nor a start tag of more than some hundred bytes.  The XML reader checks every attribute of
// a tag against the others, so a tag of many thousands would cost minutes: such tags are
// refused before the reader sees them.
constexpr int kMaximumAttributes = 16;
constexpr qsizetype kMaximumStartTag = 4096;

QString where(const QXmlStreamReader& reader) {
  return QStringLiteral(" (linha %1, coluna %2)")
      .arg(reader.lineNumber())
      .arg(reader.columnNumber());
}

// Line and column of a byte offset, as the XML reader counts them (columns in characters).
QString whereInBytes(const QByteArray& document, qsizetype offset) {
  const qsizetype lineStart = document.lastIndexOf('\n', offset - 1) + 1;
  qsizetype column = 0;
  for (qsizetype i = lineStart; i < offset; ++i)
    if ((uchar(document.at(i)) & 0xC0) != 0x80) ++column;
  return QStringLiteral(" (linha %1, coluna %2)")
      .arg(document.left(offset).count('\n') + 1)
      .arg(column + 1);
}

// Where the markup that opens at `at` ends (one past its last byte), -1 when it does not.
// Comments, CDATA sections and processing instructions may hold any '<' and '>'; a start
// tag may hold '>' inside a quoted value.
qsizetype markupEnd(const QByteArray& document, qsizetype at) {
  const auto after = [&](const char* end) {
    const qsizetype found = document.indexOf(end, at + 1);
    return found < 0 ? found : found + qsizetype(qstrlen(end));
  };
  const QByteArrayView rest = QByteArrayView(document).sliced(at);
  if (rest.startsWith("<!--")) return after("-->");
  if (rest.startsWith("<![CDATA[")) return after("]]>");
  if (rest.startsWith("<?")) return after("?>");
  char quote = 0;
  for (qsizetype i = at + 1; i < document.size(); ++i) {
    const char c = document.at(i);
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return -1;
}

// The attributes of a start tag: its '=' outside quoted values.
int attributeCount(QByteArrayView tag) {
  int count = 0;
  char quote = 0;
  for (const char c : tag) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '=') {
      ++count;
    }
  }
  return count;
}

// One pass over the bytes before the XML reader: a DOCTYPE, a start tag longer than any NF-e
// has or with more attributes than an NF-e element carries.  Empty when none.
QString refusedMarkup(const QByteArray& document) {
  for (qsizetype at = document.indexOf('<'); at >= 0; at = document.indexOf('<', at + 1)) {
    if (QByteArrayView(document).sliced(at).startsWith("<!DOCTYPE"))
      return QStringLiteral("uma NF-e não tem DOCTYPE") + whereInBytes(document, at);
    const qsizetype end = markupEnd(document, at);
    if (end < 0) return {};  // unterminated: the reader says where
    const QByteArrayView tag = QByteArrayView(document).sliced(at, end - at);
    const bool startTag =
        tag.size() > 1 && tag.at(1) != '/' && tag.at(1) != '!' && tag.at(1) != '?';
    if (startTag && tag.size() > kMaximumStartTag)
      return QStringLiteral("marcação de início com mais de %1 bytes").arg(kMaximumStartTag) +
             whereInBytes(document, at);
    if (startTag && attributeCount(tag) > kMaximumAttributes)
      return QStringLiteral("elemento com mais de %1 atributos").arg(kMaximumAttributes) +
             whereInBytes(document, at);
    at = end - 1;
  }
  return {};
}

// The XML reader's messages in Portuguese; one it does not know says only that the XML is
// malformed.
QString portugueseError(const QString& english) {
  static const std::pair<const char*, const char*> kMessages[] = {
      {"^Extra content at end of document", "conteúdo depois do fim do documento"},
      {"^Invalid entity value", "valor de entidade inválido"},
      {"^Invalid XML character", "caractere inválido em XML"},
      {"^Sequence ']]>' not allowed in content", "a sequência ']]>' não é permitida no conteúdo"},
      {"^Encountered incorrectly encoded content", "byte inválido em UTF-8"},
      {"^Namespace prefix '(.*)' not declared", "prefixo de espaço de nomes '%1' não declarado"},
      {"^Illegal namespace declaration", "declaração de espaço de nomes inválida"},
      {"^Attribute '(.*)' redefined", "atributo '%1' repetido"},
      {"^Invalid XML version string", "versão de XML inválida"},
      {"^Unsupported XML version", "versão de XML não suportada"},
      {"^(.*) is an invalid encoding name", "%1 não é um nome de codificação válido"},
      {"^Encoding (.*) is unsupported", "a codificação %1 não é suportada"},
      {"^Standalone accepts only yes or no", "standalone aceita apenas yes ou no"},
      {"^Invalid attribute in XML declaration", "atributo inválido na declaração XML"},
      {"^Premature end of document", "o documento termina antes do fim"},
      {"^Invalid document", "documento inválido"},
      {"^Expected .*, but got '(.*)'", "'%1' inesperado"},
      {"^Unexpected '(.*)'", "'%1' inesperado"},
      {"^Opening and ending tag mismatch", "a marcação de fim não corresponde à de início"},
      {"^Entity '(.*)' not declared", "entidade '%1' não declarada"},
      {"^Reference to unparsed entity '(.*)'", "referência à entidade não analisada '%1'"},
      {"^Recursive entity detected", "entidade recursiva"},
      {"^Start tag expected", "falta o elemento de início"},
      {"^XML declaration not at start of document",
       "a declaração XML não está no início do documento"},
      {"^Invalid processing instruction name", "nome de instrução de processamento inválido"},
      {"^Invalid character reference", "referência de caractere inválida"},
      {"^Invalid XML name", "nome XML inválido"},
  };
  for (const auto& [pattern, portuguese] : kMessages) {
    const QRegularExpressionMatch match =
        QRegularExpression(QString::fromUtf8(pattern)).match(english);
    if (!match.hasMatch()) continue;
    QString text = QString::fromUtf8(portuguese);
    return match.lastCapturedIndex() >= 1 ? text.arg(match.captured(1)) : text;
  }
  return QStringLiteral("XML mal formado");
}

// Where the first byte that is not UTF-8 lies, -1 when all are.
qsizetype firstInvalidUtf8(const QByteArray& bytes) {
  for (qsizetype i = 0; i < bytes.size();) {
    const uchar lead = uchar(bytes.at(i));
    const int following = lead < 0x80                   ? 0
                          : lead >= 0xC2 && lead < 0xE0 ? 1
                          : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3
                                                        : -1;
    if (following < 0 || i + following >= bytes.size()) return i;
    for (int k = 1; k <= following; ++k)
      if ((uchar(bytes.at(i + k)) & 0xC0) != 0x80) return i;
    i += following + 1;
  }
  return -1;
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

  XmlParse run(const QByteArray& document) {
    error_ = refusedMarkup(document);
    while (!reader_.atEnd() && error_.isEmpty()) step(reader_.readNext());
    if (error_.isEmpty() && reader_.hasError()) error_ = readerError(document);
    if (error_.isEmpty() && !root_)
      error_ = QStringLiteral("documento sem elemento") + where(reader_);
    if (!error_.isEmpty()) return {nullptr, QStringLiteral("XML inválido: ") + error_};
    return {std::move(root_), QString()};
  }

 private:
  // The reader's error in Portuguese, where it happened: an encoding error at the bad byte
  // itself (the reader would place it where its decoding began).
  QString readerError(const QByteArray& document) const {
    const QString text = portugueseError(reader_.errorString());
    const qsizetype badByte = firstInvalidUtf8(document);
    if (reader_.errorString().startsWith(QLatin1String("Encountered incorrectly encoded")) &&
        badByte >= 0)
      return text + whereInBytes(document, badByte);
    return text + where(reader_);
  }

  void step(QXmlStreamReader::TokenType token) {
    switch (token) {
      case QXmlStreamReader::DTD:
        error_ = QStringLiteral("uma NF-e não tem DOCTYPE") + where(reader_);
        break;
      case QXmlStreamReader::StartElement: open(); break;
      case QXmlStreamReader::EndElement: close(); break;
      case QXmlStreamReader::Characters:
        if (!open_.empty() && foreignDepth_ == 0) open_.back()->text += reader_.text();
        break;
      default: break;
    }
  }

  // Every element counts toward the limits, those of other namespaces too, whose content is
  // then read past without being kept.
  void open() {
    if (open_.size() + foreignDepth_ >= kMaximumDepth) {
      error_ = QStringLiteral("elementos aninhados demais") + where(reader_);
      return;
    }
    if (++elements_ > kMaximumElements) {
      error_ = QStringLiteral("mais de %1 elementos").arg(kMaximumElements) + where(reader_);
      return;
    }
    if (foreignDepth_ > 0 || reader_.namespaceUri() != namespace_) {
      if (!root_)
        error_ = QStringLiteral("o elemento raiz não é do leiaute da NF-e") + where(reader_);
      ++foreignDepth_;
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
    if (foreignDepth_ > 0) {
      --foreignDepth_;
      return;
    }
    if (open_.empty()) return;
    open_.back()->text = open_.back()->text.trimmed();
    open_.pop_back();
  }

  QXmlStreamReader reader_;
  QString namespace_;
  std::unique_ptr<XmlElement> root_;
  std::vector<XmlElement*> open_;
  int elements_ = 0;
  int foreignDepth_ = 0;  // open elements of another namespace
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
  return TreeBuilder(document, namespaceUri).run(document);
}

}  // namespace danfe
