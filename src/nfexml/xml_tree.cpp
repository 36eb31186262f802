#include "nfexml/xml_tree.h"

#include <QStringDecoder>

#include <expat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

namespace danfe {
namespace {

constexpr int kMaximumDepth = 32;
// A 990-item NF-e has about 40 000 elements.  Each costs far more memory than its few bytes
// of text, so the count is bounded as well as the size.
constexpr int kMaximumElements = 400000;
// No NF-e element carries more than a handful of attributes (namespaces, versao, Id, nItem),
// nor a start tag of more than some hundred bytes.  The parser reads every attribute of a tag,
// keeping each new name, before it hands the tag over, so a tag of millions would cost
// seconds and hundreds of megabytes: such tags are refused before the parser sees them.
constexpr int kMaximumAttributes = 16;
constexpr qsizetype kMaximumStartTag = 4096;

// Between a namespace and the local name in the names the parser hands over; no XML name or
// namespace holds it.
constexpr char kNamespaceSeparator = '\x01';

QString where(qint64 line, qint64 column) {
  return QStringLiteral(" (linha %1, coluna %2)").arg(line).arg(column);
}

// The parser's place as a message says it: lines and columns from 1, columns in characters.
QString where(XML_Parser parser) {
  return where(XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser) + 1);
}

// Line and column of a byte offset, columns in characters.
QString whereInBytes(QByteArrayView document, qsizetype offset) {
  const qsizetype lineStart = document.first(offset).lastIndexOf('\n') + 1;
  qsizetype column = 0;
  for (qsizetype i = lineStart; i < offset; ++i)
    if ((uchar(document.at(i)) & 0xC0) != 0x80) ++column;
  return where(document.first(offset).count('\n') + 1, column + 1);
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

// The attributes of a start tag, namespace declarations among them: its '=' outside quoted
// values.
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

// One pass over the bytes before the parser: a start tag longer than any NF-e has or with more
// attributes than an NF-e element carries.  Empty when none.
QString refusedStartTag(const QByteArray& document) {
  for (qsizetype at = document.indexOf('<'); at >= 0; at = document.indexOf('<', at + 1)) {
    const qsizetype end = markupEnd(document, at);
    if (end < 0) return {};  // unterminated: the parser says where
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

// How many bytes the UTF-8 character at `at` takes; 0 when they are no character (an overlong
// form, a surrogate, a code point past U+10FFFF, a sequence cut short).
int utf8CharacterLength(QByteArrayView bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes[at + i]) : 0; };
  const uchar lead = byte(0);
  if (lead < 0x80) return 1;
  const int following = lead >= 0xC2 && lead < 0xE0   ? 1
                        : lead >= 0xE0 && lead < 0xF0 ? 2
                        : lead >= 0xF0 && lead < 0xF5 ? 3
                                                      : 0;
  if (following == 0) return 0;
  // The second byte's range is narrower after the leads that could start a forbidden form.
  const uchar second = byte(1);
  const uchar low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const uchar high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (second < low || second > high) return 0;
  for (int k = 2; k <= following; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  return following + 1;
}

bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Where the XML name that begins at `at` (an entity's, an attribute's) ends: at its first
// delimiter.
qsizetype nameEnd(QByteArrayView document, qsizetype at) {
  const std::string_view delimiters = " \t\r\n=;/>\"'<&";
  while (at < document.size() && delimiters.find(document[at]) == delimiters.npos) ++at;
  return at;
}

QString nameAt(QByteArrayView document, qsizetype at) {
  return QString::fromUtf8(document.sliced(at, nameEnd(document, at) - at));
}

// The names in the start tag at `at`: its element's, then its attributes'.  The parser has
// read the whole tag before it is asked about one, so every value in it is quoted.
std::vector<std::string_view> namesInTag(QByteArrayView document, qsizetype at) {
  const auto skipBlanks = [&](qsizetype i) {
    while (i < document.size() && isBlank(document[i])) ++i;
    return i;
  };
  std::vector<std::string_view> names;
  for (qsizetype i = at + 1; i < document.size() && document[i] != '>' && document[i] != '/';) {
    const qsizetype end = nameEnd(document, i);
    if (end == i) break;
    names.emplace_back(document.data() + i, std::size_t(end - i));
    i = skipBlanks(end);
    if (i < document.size() && document[i] == '=') {
      i = skipBlanks(i + 1);
      const qsizetype closingQuote = document.indexOf(document[i], i + 1);
      if (closingQuote < 0) break;
      i = skipBlanks(closingQuote + 1);
    }
  }
  return names;
}

// The first prefix in the start tag at `at` that neither a declaration in the tag itself nor
// one of the prefixes in scope around it binds.
QString unboundPrefix(QByteArrayView document, qsizetype at, std::vector<std::string> bound) {
  const std::vector<std::string_view> names = namesInTag(document, at);
  constexpr std::string_view kDeclaration = "xmlns:";
  for (const std::string_view name : names)
    if (name.starts_with(kDeclaration)) bound.emplace_back(name.substr(kDeclaration.size()));
  for (const std::string_view name : names) {
    const std::string_view prefix = name.substr(0, name.find(':'));
    if (prefix.size() < name.size() && prefix != "xmlns" && prefix != "xml" &&
        std::find(bound.begin(), bound.end(), prefix) == bound.end())
      return QString::fromUtf8(prefix);
  }
  return {};
}

// Where the parser stopped on a fault, and what its message is told from.
struct StopPoint {
  QByteArrayView document;
  qsizetype at;                              // the byte the parser stopped at
  QString encoding;                          // the document's, by the name it gives
  const std::vector<std::string>& prefixes;  // the namespace prefixes in scope
};

// The character at the stop as the document's encoding has it; empty when the bytes there are
// no character of it.
QString characterAt(const StopPoint& stop) {
  if (stop.encoding == QLatin1String("UTF-8")) {
    const int length = utf8CharacterLength(stop.document, stop.at);
    return length == 0 ? QString() : QString::fromUtf8(stop.document.sliced(stop.at, length));
  }
  QStringDecoder decoder(qPrintable(stop.encoding));
  const QString character = decoder(stop.document.sliced(stop.at, 1));
  return character.size() == 1 && character.at(0) != QChar::ReplacementCharacter ? character
                                                                                 : QString();
}

// What the parser calls an invalid token, said more precisely where the bytes tell more.
QString invalidTokenText(const StopPoint& stop) {
  if (stop.at >= stop.document.size()) return QStringLiteral("o documento termina antes do fim");
  const QString character = characterAt(stop);
  if (character.isEmpty()) return QStringLiteral("byte inválido em %1").arg(stop.encoding);
  const char16_t code = character.at(0).unicode();
  if (code < 0x20 && code != '\t' && code != '\n' && code != '\r')
    return QStringLiteral("caractere inválido em XML");
  if (code == '>' && stop.document.first(stop.at).endsWith("]]"))
    return QStringLiteral("a sequência ']]>' não é permitida no conteúdo");
  return QStringLiteral("'%1' inesperado").arg(character);
}

// The parser's errors in Portuguese; one without a text of its own says only that the XML is
// malformed.  Those that name something take the name from where the parser stopped.
QString parserErrorText(XML_Error code, const StopPoint& stop) {
  switch (code) {
    case XML_ERROR_NO_MEMORY: return QStringLiteral("memória insuficiente");
    // Raised before the root, by what may not stand there.
    case XML_ERROR_SYNTAX: return QStringLiteral("falta o elemento de início");
    case XML_ERROR_NO_ELEMENTS:
    case XML_ERROR_UNCLOSED_TOKEN:
    case XML_ERROR_UNCLOSED_CDATA_SECTION:
      return QStringLiteral("o documento termina antes do fim");
    case XML_ERROR_INVALID_TOKEN: return invalidTokenText(stop);
    case XML_ERROR_PARTIAL_CHAR: return QStringLiteral("byte inválido em %1").arg(stop.encoding);
    case XML_ERROR_TAG_MISMATCH:
      return QStringLiteral("a marcação de fim não corresponde à de início");
    case XML_ERROR_DUPLICATE_ATTRIBUTE:
      return QStringLiteral("atributo '%1' repetido").arg(nameAt(stop.document, stop.at));
    case XML_ERROR_JUNK_AFTER_DOC_ELEMENT:
      return QStringLiteral("conteúdo depois do fim do documento");
    case XML_ERROR_UNDEFINED_ENTITY:
      return QStringLiteral("entidade '%1' não declarada").arg(nameAt(stop.document, stop.at + 1));
    case XML_ERROR_BAD_CHAR_REF: return QStringLiteral("referência de caractere inválida");
    case XML_ERROR_MISPLACED_XML_PI:
      return QStringLiteral("a declaração XML não está no início do documento");
    case XML_ERROR_XML_DECL: return QStringLiteral("declaração XML inválida");
    case XML_ERROR_UNKNOWN_ENCODING:
      return QStringLiteral("a codificação %1 não é suportada").arg(stop.encoding);
    case XML_ERROR_INCORRECT_ENCODING:
      return QStringLiteral("a codificação declarada não é a do arquivo");
    case XML_ERROR_UNBOUND_PREFIX:
      return QStringLiteral("prefixo de espaço de nomes '%1' não declarado")
          .arg(unboundPrefix(stop.document, stop.at, stop.prefixes));
    case XML_ERROR_UNDECLARING_PREFIX:
    case XML_ERROR_RESERVED_PREFIX_XML:
    case XML_ERROR_RESERVED_PREFIX_XMLNS:
    case XML_ERROR_RESERVED_NAMESPACE_URI:
      return QStringLiteral("declaração de espaço de nomes inválida");
    default: return QStringLiteral("XML mal formado");
  }
}

// Element names of a document repeat a few dozen names thousands of times: each is made a
// text once and shared.
class NameTable {
 public:
  const QString& operator[](std::string_view utf8) {
    const auto found = names_.find(utf8);
    if (found != names_.end()) return found->second;
    return names_.emplace(std::string(utf8), QString::fromUtf8(utf8)).first->second;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };
  std::unordered_map<std::string, QString, Hash, std::equal_to<>> names_;
};

// A text the parser handed in pieces, trimmed as the document's texts are read.
QString trimmedText(std::string_view utf8) {
  // Blanks between elements are most of the pieces; they leave no text to build.
  while (!utf8.empty() && isBlank(utf8.front())) utf8.remove_prefix(1);
  while (!utf8.empty() && isBlank(utf8.back())) utf8.remove_suffix(1);
  if (utf8.empty()) return {};
  return QString::fromUtf8(utf8).trimmed();
}

// The bytes of an encoding the parser does not know itself, each decoded by the toolkit: a
// document of one of the single-byte code pages (windows-1252 and the like) is read as before.
// A character of several bytes stays refused.
int XMLCALL singleByteEncoding(void*, const XML_Char* name, XML_Encoding* encoding) {
  QStringDecoder decoder(name);
  if (!decoder.isValid()) return XML_STATUS_ERROR;
  for (int byte = 0; byte < 256; ++byte) {
    const char bytes[] = {char(byte)};
    const QString character = decoder(QByteArrayView(bytes, 1));
    decoder.resetState();
    const bool decoded = character.size() == 1 && character.at(0) != QChar::ReplacementCharacter;
    encoding->map[byte] = decoded ? character.at(0).unicode() : -1;
  }
  encoding->data = nullptr;
  encoding->convert = nullptr;
  encoding->release = nullptr;
  return XML_STATUS_OK;
}

class TreeBuilder {
 public:
  TreeBuilder(const QByteArray& document, const QString& namespaceUri)
      : document_(document), namespace_(namespaceUri.toUtf8() + kNamespaceSeparator),
        parser_(XML_ParserCreateNS(nullptr, kNamespaceSeparator)) {
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &TreeBuilder::onStart, &TreeBuilder::onEnd);
    XML_SetCharacterDataHandler(parser_, &TreeBuilder::onText);
    XML_SetNamespaceDeclHandler(parser_, &TreeBuilder::onNamespaceDeclaration,
                                &TreeBuilder::onNamespaceEnd);
    XML_SetStartDoctypeDeclHandler(parser_, &TreeBuilder::onDoctype);
    XML_SetXmlDeclHandler(parser_, &TreeBuilder::onXmlDeclaration);
    XML_SetUnknownEncodingHandler(parser_, &singleByteEncoding, nullptr);
  }
  ~TreeBuilder() { XML_ParserFree(parser_); }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  XmlParse run() {
    if (!parser_) return refused(QStringLiteral("memória insuficiente"));
    const QString refusedTag = refusedStartTag(document_);
    if (!refusedTag.isEmpty()) return refused(refusedTag);
    if (XML_Parse(parser_, document_.constData(), int(document_.size()), XML_TRUE) ==
            XML_STATUS_ERROR &&
        error_.isEmpty()) {
      const qsizetype at = qMax<XML_Index>(XML_GetCurrentByteIndex(parser_), 0);
      error_ = parserErrorText(XML_GetErrorCode(parser_), {document_, at, encoding_, prefixes_}) +
               where(parser_);
    }
    if (!error_.isEmpty()) return refused(error_);
    return {std::move(elements_), QString()};
  }

 private:
  static XmlParse refused(const QString& error) {
    return {{}, QStringLiteral("XML inválido: ") + error};
  }

  void stop(const QString& error) {
    error_ = error + where(parser_);
    XML_StopParser(parser_, XML_FALSE);
  }

  static void onXmlDeclaration(void* self, const XML_Char* version, const XML_Char* encoding, int) {
    auto* builder = static_cast<TreeBuilder*>(self);
    if (encoding && QByteArrayView(encoding).compare("UTF-8", Qt::CaseInsensitive) != 0)
      builder->encoding_ = QString::fromUtf8(encoding);
    if (version && std::string_view(version) != "1.0")
      builder->stop(QStringLiteral("versão de XML não suportada"));
  }

  static void onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* builder = static_cast<TreeBuilder*>(self);
    // Placed at the declaration's opening rather than after its name, where the parser is.
    const qsizetype at = builder->document_.lastIndexOf(
        "<!DOCTYPE", qMax<XML_Index>(XML_GetCurrentByteIndex(builder->parser_), 0));
    builder->error_ = QStringLiteral("uma NF-e não tem DOCTYPE") +
                      (at < 0 ? where(builder->parser_) : whereInBytes(builder->document_, at));
    XML_StopParser(builder->parser_, XML_FALSE);
  }

  static void onNamespaceDeclaration(void* self, const XML_Char* prefix, const XML_Char*) {
    static_cast<TreeBuilder*>(self)->prefixes_.emplace_back(prefix ? prefix : "");
  }

  static void onNamespaceEnd(void* self, const XML_Char* prefix) {
    std::vector<std::string>& prefixes = static_cast<TreeBuilder*>(self)->prefixes_;
    const auto innermost = std::find(prefixes.rbegin(), prefixes.rend(), prefix ? prefix : "");
    prefixes.erase(std::prev(innermost.base()));
  }

  static void onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<TreeBuilder*>(self)->open(name, attributes);
  }

  static void onEnd(void* self, const XML_Char*) { static_cast<TreeBuilder*>(self)->close(); }

  static void onText(void* self, const XML_Char* text, int length) {
    auto* builder = static_cast<TreeBuilder*>(self);
    if (!builder->open_.empty() && builder->foreignDepth_ == 0)
      builder->texts_[builder->open_.size() - 1].append(text, std::size_t(length));
  }

  // Every element counts toward the limits, those of other namespaces too, whose content is
  // then read past without being kept.
  void open(std::string_view name, const XML_Char** attributes) {
    if (int(open_.size()) + foreignDepth_ >= kMaximumDepth)
      return stop(QStringLiteral("elementos aninhados demais"));
    if (++elementCount_ > kMaximumElements)
      return stop(QStringLiteral("mais de %1 elementos").arg(kMaximumElements));
    if (foreignDepth_ > 0 || !name.starts_with(std::string_view(namespace_))) {
      if (elements_.empty())
        return stop(QStringLiteral("o elemento raiz não é do leiaute da NF-e"));
      ++foreignDepth_;
      return;
    }
    open_.push_back(elements_.size());
    XmlElement& element = elements_.emplace_back();
    element.name = names_[name.substr(namespace_.size())];
    element.offset = int(XML_GetCurrentByteIndex(parser_));
    for (const XML_Char** a = attributes; *a; a += 2) {
      const std::string_view qualified = a[0];
      // The local name follows the separator; one without a namespace is all local name.
      const std::string_view local = qualified.substr(qualified.find(kNamespaceSeparator) + 1);
      element.attributes.emplace_back(QString::fromUtf8(local), QString::fromUtf8(a[1]));
    }
    if (texts_.size() < open_.size()) texts_.resize(open_.size());
    texts_[open_.size() - 1].clear();
  }

  void close() {
    // After a stop the parser may still report the end of an empty element.
    if (!error_.isEmpty()) return;
    if (foreignDepth_ > 0) {
      --foreignDepth_;
      return;
    }
    XmlElement& element = elements_[open_.back()];
    element.text = trimmedText(texts_[open_.size() - 1]);
    element.descendants = int(elements_.size() - open_.back() - 1);
    open_.pop_back();
  }

  const QByteArray& document_;
  const QByteArray namespace_;  // with the separator, as the names begin
  XML_Parser parser_;
  std::vector<XmlElement> elements_;
  std::vector<std::size_t> open_;   // the open elements of the namespace, by index
  std::vector<std::string> texts_;  // their texts so far, one per level, reused
  NameTable names_;
  QString encoding_ = QStringLiteral("UTF-8");  // as the XML declaration names another
  std::vector<std::string> prefixes_;  // declared around the tag being read, innermost last
  int elementCount_ = 0;
  int foreignDepth_ = 0;  // open elements of another namespace
  QString error_;
};

const XmlElement* findStep(const XmlElement& parent, QStringView name) {
  for (const XmlElement& child : parent.children())
    if (child.name == name) return &child;
  return nullptr;
}

}  // namespace

const XmlElement* XmlElement::find(QStringView path) const {
  // Walks the path a step at a time rather than splitting it: the reader looks up every field.
  const XmlElement* element = this;
  while (element) {
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0) return findStep(*element, path);
    element = findStep(*element, path.left(slash));
    path = path.mid(slash + 1);
  }
  return nullptr;
}

std::vector<const XmlElement*> XmlElement::all(QStringView wanted) const {
  std::vector<const XmlElement*> found;
  for (const XmlElement& child : children())
    if (child.name == wanted) found.push_back(&child);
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
