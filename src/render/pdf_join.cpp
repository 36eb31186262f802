#include "render/pdf_join.h"

#include "diagnostics/failure.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <utility>

namespace danfe {
namespace {

[[noreturn]] void refuseJoin(const QString& detail) {
  raiseFailure(errnum::kInvalidCall,
               QStringLiteral("PDF inesperado ao juntar as metades: ") + detail);
}

[[noreturn]] void refuse(qsizetype part, const QString& detail) {
  refuseJoin(QStringLiteral("parte %1, %2").arg(part).arg(detail));
}

// ---------------------------------------------------------------------------------------------
// The PDF syntax outside stream data.

enum class TokenKind { Name, Number, String, Open, Close, Keyword };

struct Token {
  TokenKind kind = TokenKind::Keyword;
  qsizetype begin = 0;
  qsizetype end = 0;
};

bool isWhite(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%': return true;
    default: return false;
  }
}

bool isNumeric(QByteArrayView text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
}

QByteArrayView textOf(QByteArrayView bytes, const Token& token) {
  return bytes.sliced(token.begin, token.end - token.begin);
}

// Reads tokens from a stretch of the file; the caller stops it before any stream data.
class Lexer {
 public:
  Lexer(QByteArrayView bytes, qsizetype part, qsizetype from, qsizetype to)
      : bytes_(bytes), part_(part), pos_(from), end_(std::min(to, bytes.size())) {}

  std::optional<Token> next();
  qsizetype position() const { return pos_; }

 private:
  void skipBlanksAndComments();
  Token literalString(qsizetype begin);
  Token angleBracket(qsizetype begin);
  Token regularRun(qsizetype begin, TokenKind kind);
  bool at(qsizetype pos, char c) const { return pos < end_ && bytes_[pos] == c; }

  QByteArrayView bytes_;
  qsizetype part_;
  qsizetype pos_;
  qsizetype end_;
};

std::optional<Token> Lexer::next() {
  skipBlanksAndComments();
  if (pos_ >= end_) return std::nullopt;
  const qsizetype begin = pos_;
  switch (bytes_[pos_]) {
    case '(': return literalString(begin);
    case '<': return angleBracket(begin);
    case '[': ++pos_; return Token{TokenKind::Open, begin, pos_};
    case ']': ++pos_; return Token{TokenKind::Close, begin, pos_};
    case '/': ++pos_; return regularRun(begin, TokenKind::Name);
    case '>':
      if (at(pos_ + 1, '>')) {
        pos_ += 2;
        return Token{TokenKind::Close, begin, pos_};
      }
      break;
    case ')':
    case '{':
    case '}': break;
    default: {
      Token token = regularRun(begin, TokenKind::Keyword);
      if (isNumeric(textOf(bytes_, token))) token.kind = TokenKind::Number;
      return token;
    }
  }
  refuse(part_, QStringLiteral("sintaxe inesperada na posição %1").arg(begin));
}

void Lexer::skipBlanksAndComments() {
  while (pos_ < end_) {
    if (isWhite(bytes_[pos_])) {
      ++pos_;
    } else if (bytes_[pos_] == '%') {
      while (pos_ < end_ && bytes_[pos_] != '\n' && bytes_[pos_] != '\r') ++pos_;
    } else {
      return;
    }
  }
}

Token Lexer::literalString(qsizetype begin) {
  int depth = 0;
  for (; pos_ < end_; ++pos_) {
    const char c = bytes_[pos_];
    if (c == '\\') {
      ++pos_;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      ++pos_;
      return Token{TokenKind::String, begin, pos_};
    }
  }
  refuse(part_, QStringLiteral("texto sem fim na posição %1").arg(begin));
}

Token Lexer::angleBracket(qsizetype begin) {
  if (at(pos_ + 1, '<')) {
    pos_ += 2;
    return Token{TokenKind::Open, begin, pos_};
  }
  while (pos_ < end_ && bytes_[pos_] != '>') ++pos_;
  if (pos_ >= end_) refuse(part_, QStringLiteral("texto sem fim na posição %1").arg(begin));
  ++pos_;
  return Token{TokenKind::String, begin, pos_};
}

Token Lexer::regularRun(qsizetype begin, TokenKind kind) {
  while (pos_ < end_ && !isWhite(bytes_[pos_]) && !isDelimiter(bytes_[pos_])) ++pos_;
  return Token{kind, begin, pos_};
}

// ---------------------------------------------------------------------------------------------
// One part, read through its cross-reference table.

struct PdfObject {
  int number = 0;
  qsizetype begin = 0;  // where "n 0 obj" starts
  qsizetype end = 0;    // where the next object (or the xref) starts
  Token numberToken;
  QList<Token> head;  // after "obj", up to "stream" or "endobj"
  qsizetype streamBegin = -1;
  qsizetype streamEnd = -1;  // where "endstream" starts
  bool hasStream() const { return streamBegin >= 0; }
};

struct ParsedPart {
  QByteArrayView bytes;
  qsizetype headerEnd = 0;
  QList<PdfObject> objects;  // in file order
  QList<qsizetype> indexOf;  // object number -> index into objects
  int info = 0;
  int root = 0;
  int pageTree = 0;
  QList<int> kids;
  qsizetype kidsBegin = 0;  // the '[' of /Kids
  qsizetype kidsEnd = 0;    // after its ']'
  Token count;              // the value of /Count

  int size() const { return int(indexOf.size()); }
  // The objects a later part drops for the first part's.
  bool givesWay(int number) const { return number == info || number == root || number == pageTree; }
  const PdfObject& object(int number) const { return objects[indexOf[number]]; }
};

// A dictionary's keys (without the slash) and the index of each value's first token.
using Dictionary = QHash<QByteArray, qsizetype>;

bool isKeyword(QByteArrayView bytes, const Token& token, QByteArrayView word) {
  return token.kind == TokenKind::Keyword && textOf(bytes, token) == word;
}

bool isReferenceAt(QByteArrayView bytes, const QList<Token>& tokens, qsizetype i) {
  return i + 2 < tokens.size() && tokens[i].kind == TokenKind::Number &&
         tokens[i + 1].kind == TokenKind::Number && isKeyword(bytes, tokens[i + 2], "R");
}

// The index after the value that starts at i.
qsizetype skipValue(QByteArrayView bytes, const QList<Token>& tokens, qsizetype i) {
  if (isReferenceAt(bytes, tokens, i)) return i + 3;
  int depth = 0;
  do {
    if (tokens[i].kind == TokenKind::Open) ++depth;
    if (tokens[i].kind == TokenKind::Close) --depth;
    ++i;
  } while (depth > 0 && i < tokens.size());
  return i;
}

// Where [from, to) ends without its trailing white space.
qsizetype trimmedEnd(QByteArrayView bytes, qsizetype from, qsizetype to) {
  while (to > from && isWhite(bytes[to - 1])) --to;
  return to;
}

class PartReader {
 public:
  PartReader(QByteArrayView bytes, qsizetype part) : bytes_(bytes), part_(part) {}
  ParsedPart read();

 private:
  [[noreturn]] void fail(const QString& detail) const { refuse(part_, detail); }
  QList<Token> tokensUntil(Lexer& lexer, std::initializer_list<QByteArrayView> stops,
                           Token& stop) const;
  int integer(const Token& token) const;
  int reference(const QList<Token>& tokens, qsizetype i) const;
  Dictionary dictionary(const QList<Token>& tokens, qsizetype at) const;
  void requireKeys(const Dictionary& dictionary, std::initializer_list<QByteArrayView> allowed,
                   const QString& what) const;
  bool nameIs(const QList<Token>& tokens, qsizetype i, QByteArrayView name) const;

  qsizetype startXref() const;
  QList<std::pair<qsizetype, int>> readXref(qsizetype at, qsizetype& trailerAt) const;
  void readTrailer(qsizetype at, int size, ParsedPart& part) const;
  void readObjects(QList<std::pair<qsizetype, int>> offsets, qsizetype xrefAt,
                   ParsedPart& part) const;
  PdfObject readObject(int number, qsizetype begin, qsizetype end) const;
  void readStreamBounds(PdfObject& object, qsizetype afterKeyword) const;
  void checkObject(const ParsedPart& part, const PdfObject& object) const;
  void checkStreamLength(const ParsedPart& part, const PdfObject& object) const;
  void readPageTree(ParsedPart& part) const;
  void readKids(const QList<Token>& tokens, qsizetype at, ParsedPart& part) const;

  QByteArrayView bytes_;
  qsizetype part_;
};

ParsedPart PartReader::read() {
  if (!bytes_.startsWith("%PDF-")) fail(QStringLiteral("não é um PDF"));
  const qsizetype xrefAt = startXref();
  qsizetype trailerAt = 0;
  const auto offsets = readXref(xrefAt, trailerAt);
  ParsedPart part;
  part.bytes = bytes_;
  readTrailer(trailerAt, int(offsets.size()) + 1, part);
  readObjects(offsets, xrefAt, part);
  for (const PdfObject& object : part.objects) checkObject(part, object);
  readPageTree(part);
  return part;
}

QList<Token> PartReader::tokensUntil(Lexer& lexer, std::initializer_list<QByteArrayView> stops,
                                     Token& stop) const {
  QList<Token> tokens;
  while (const std::optional<Token> token = lexer.next()) {
    for (QByteArrayView word : stops) {
      if (isKeyword(bytes_, *token, word)) {
        stop = *token;
        return tokens;
      }
    }
    tokens.append(*token);
  }
  fail(QStringLiteral("falta %1 antes da posição %2")
           .arg(QString::fromLatin1((stops.end() - 1)->toByteArray()))
           .arg(lexer.position()));
}

int PartReader::integer(const Token& token) const {
  bool ok = false;
  const int value = token.kind == TokenKind::Number ? textOf(bytes_, token).toInt(&ok) : 0;
  if (!ok) fail(QStringLiteral("número esperado na posição %1").arg(token.begin));
  return value;
}

int PartReader::reference(const QList<Token>& tokens, qsizetype i) const {
  if (!isReferenceAt(bytes_, tokens, i) || integer(tokens[i + 1]) != 0) {
    fail(QStringLiteral("referência esperada na posição %1")
             .arg(i < tokens.size() ? tokens[i].begin : -1));
  }
  return integer(tokens[i]);
}

Dictionary PartReader::dictionary(const QList<Token>& tokens, qsizetype at) const {
  if (at >= tokens.size() || textOf(bytes_, tokens[at]) != "<<") {
    fail(QStringLiteral("dicionário esperado"));
  }
  Dictionary entries;
  qsizetype i = at + 1;
  while (i < tokens.size() && tokens[i].kind != TokenKind::Close) {
    if (tokens[i].kind != TokenKind::Name || i + 1 >= tokens.size() ||
        tokens[i + 1].kind == TokenKind::Close) {
      fail(QStringLiteral("dicionário malformado na posição %1").arg(tokens[i].begin));
    }
    entries.insert(textOf(bytes_, tokens[i]).sliced(1).toByteArray(), i + 1);
    i = skipValue(bytes_, tokens, i + 1);
  }
  if (i >= tokens.size() || textOf(bytes_, tokens[i]) != ">>") {
    fail(QStringLiteral("dicionário sem fim"));
  }
  return entries;
}

void PartReader::requireKeys(const Dictionary& dictionary,
                             std::initializer_list<QByteArrayView> allowed,
                             const QString& what) const {
  for (auto entry = dictionary.keyBegin(); entry != dictionary.keyEnd(); ++entry) {
    if (std::find(allowed.begin(), allowed.end(), QByteArrayView(*entry)) == allowed.end()) {
      fail(QStringLiteral("%1 com a chave inesperada /%2").arg(what, QString::fromLatin1(*entry)));
    }
  }
}

bool PartReader::nameIs(const QList<Token>& tokens, qsizetype i, QByteArrayView name) const {
  return i >= 0 && i < tokens.size() && tokens[i].kind == TokenKind::Name &&
         textOf(bytes_, tokens[i]).sliced(1) == name;
}

qsizetype PartReader::startXref() const {
  constexpr qsizetype kTail = 1024;
  const qsizetype tailBegin = std::max<qsizetype>(0, bytes_.size() - kTail);
  const qsizetype keyword = bytes_.sliced(tailBegin).lastIndexOf("startxref");
  if (keyword < 0) fail(QStringLiteral("sem startxref"));
  Lexer lexer(bytes_, part_, tailBegin + keyword + 9, bytes_.size());
  const std::optional<Token> offset = lexer.next();
  if (!offset) fail(QStringLiteral("startxref sem posição"));
  const qsizetype xrefAt = integer(*offset);
  QByteArrayView rest = bytes_.sliced(offset->end).trimmed();
  if (rest != "%%EOF") fail(QStringLiteral("sem %%EOF no fim"));
  if (xrefAt <= 0 || !bytes_.sliced(std::min(xrefAt, bytes_.size())).startsWith("xref")) {
    fail(QStringLiteral("startxref não aponta para a tabela xref"));
  }
  return xrefAt;
}

// Each in-use object's (offset, number); trailerAt is set to where the table ends.
QList<std::pair<qsizetype, int>> PartReader::readXref(qsizetype at, qsizetype& trailerAt) const {
  Lexer lexer(bytes_, part_, at + 4, bytes_.size());
  const std::optional<Token> first = lexer.next();
  const std::optional<Token> count = lexer.next();
  if (!first || !count || integer(*first) != 0 || integer(*count) < 1) {
    fail(QStringLiteral("tabela xref sem a seção 0"));
  }
  constexpr qsizetype kEntry = 20;
  qsizetype entry = count->end;
  if (entry < bytes_.size() && bytes_[entry] == '\r') ++entry;
  if (entry < bytes_.size() && bytes_[entry] == '\n') ++entry;
  const qsizetype entries = integer(*count);
  if (entries > (bytes_.size() - entry) / kEntry) fail(QStringLiteral("tabela xref truncada"));
  QList<std::pair<qsizetype, int>> offsets;
  for (int number = 0; number < entries; ++number, entry += kEntry) {
    const QByteArrayView line = bytes_.sliced(entry, kEntry);
    const bool digits = isNumeric(line.first(10)) && isNumeric(line.sliced(11, 5));
    const char type = number == 0 ? 'f' : 'n';
    const QByteArrayView generation = number == 0 ? "65535" : "00000";
    if (!digits || line[10] != ' ' || line[16] != ' ' || line[17] != type ||
        line.sliced(11, 5) != generation || !isWhite(line[18]) || !isWhite(line[19])) {
      fail(QStringLiteral("entrada %1 da tabela xref inválida").arg(number));
    }
    if (number > 0) offsets.append({line.first(10).toLongLong(), number});
  }
  trailerAt = entry;
  return offsets;
}

void PartReader::readTrailer(qsizetype at, int size, ParsedPart& part) const {
  Lexer lexer(bytes_, part_, at, bytes_.size());
  const std::optional<Token> keyword = lexer.next();
  if (!keyword || !isKeyword(bytes_, *keyword, "trailer")) fail(QStringLiteral("sem trailer"));
  Token stop;
  const QList<Token> tokens = tokensUntil(lexer, {"startxref"}, stop);
  const Dictionary trailer = dictionary(tokens, 0);
  requireKeys(trailer, {"Size", "Info", "Root"}, QStringLiteral("trailer"));
  if (!trailer.contains("Size") || !trailer.contains("Info") || !trailer.contains("Root") ||
      integer(tokens[trailer["Size"]]) != size) {
    fail(QStringLiteral("trailer não confere com a tabela xref"));
  }
  part.info = reference(tokens, trailer["Info"]);
  part.root = reference(tokens, trailer["Root"]);
  if (part.info <= 0 || part.info >= size || part.root <= 0 || part.root >= size) {
    fail(QStringLiteral("trailer aponta para um objeto inexistente"));
  }
  part.indexOf.fill(-1, size);
}

void PartReader::readObjects(QList<std::pair<qsizetype, int>> offsets, qsizetype xrefAt,
                             ParsedPart& part) const {
  std::sort(offsets.begin(), offsets.end());
  for (qsizetype i = 0; i < offsets.size(); ++i) {
    const auto [begin, number] = offsets[i];
    const qsizetype end = i + 1 < offsets.size() ? offsets[i + 1].first : xrefAt;
    if (begin <= 0 || begin >= end) {
      fail(QStringLiteral("posição do objeto %1 fora do lugar na tabela xref").arg(number));
    }
    part.indexOf[number] = part.objects.size();
    part.objects.append(readObject(number, begin, end));
  }
  part.headerEnd = part.objects.isEmpty() ? xrefAt : part.objects.first().begin;
}

PdfObject PartReader::readObject(int number, qsizetype begin, qsizetype end) const {
  const QString misplaced = QStringLiteral("objeto %1 não começa onde a tabela xref indica");
  Lexer lexer(bytes_, part_, begin, end);
  const std::optional<Token> numberToken = lexer.next();
  const std::optional<Token> generation = lexer.next();
  const std::optional<Token> keyword = lexer.next();
  if (!numberToken || numberToken->begin != begin || !generation || !keyword ||
      !isKeyword(bytes_, *keyword, "obj") || textOf(bytes_, *numberToken).toInt() != number ||
      textOf(bytes_, *generation) != "0") {
    fail(misplaced.arg(number));
  }
  PdfObject object{number, begin, end, *numberToken, {}, -1, -1};
  Token stop;
  object.head = tokensUntil(lexer, {"stream", "endobj"}, stop);
  if (isKeyword(bytes_, stop, "stream")) {
    readStreamBounds(object, stop.end);
  } else if (!bytes_.sliced(stop.end, end - stop.end).trimmed().isEmpty()) {
    fail(QStringLiteral("objeto %1 continua depois de endobj").arg(number));
  }
  return object;
}

// The stream data lies between the line end after "stream" and the "endstream" that ends the
// object's stretch; the data itself is never looked into.
void PartReader::readStreamBounds(PdfObject& object, qsizetype afterKeyword) const {
  qsizetype data = afterKeyword;
  if (data < object.end && bytes_[data] == '\r') ++data;
  if (data >= object.end || bytes_[data] != '\n') {
    fail(QStringLiteral("objeto %1 sem fim de linha depois de stream").arg(object.number));
  }
  const qsizetype endobj = trimmedEnd(bytes_, data + 1, object.end) - 6;
  const qsizetype endstream = endobj > data ? trimmedEnd(bytes_, data + 1, endobj) - 9 : -1;
  if (endstream <= data || bytes_.sliced(endobj, 6) != "endobj" ||
      bytes_.sliced(endstream, 9) != "endstream") {
    fail(QStringLiteral("objeto %1 sem endstream").arg(object.number));
  }
  object.streamBegin = data + 1;
  object.streamEnd = endstream;
}

void PartReader::checkObject(const ParsedPart& part, const PdfObject& object) const {
  for (qsizetype i = 0; i < object.head.size(); ++i) {
    if (!isReferenceAt(bytes_, object.head, i)) continue;
    const int target = reference(object.head, i);
    if (target <= 0 || target >= part.size()) {
      fail(QStringLiteral("objeto %1 aponta para o objeto inexistente %2")
               .arg(object.number)
               .arg(target));
    }
  }
  if (object.hasStream()) checkStreamLength(part, object);
}

// The data may be followed by one line end before "endstream", no more.
void PartReader::checkStreamLength(const ParsedPart& part, const PdfObject& object) const {
  const Dictionary entries = dictionary(object.head, 0);
  const QString wrong = QStringLiteral("objeto %1 com /Length que não confere com os dados");
  if (!entries.contains("Length")) fail(wrong.arg(object.number));
  const qsizetype at = entries["Length"];
  const PdfObject* holder = &object;
  qsizetype lengthToken = at;
  if (isReferenceAt(bytes_, object.head, at)) {
    holder = &part.object(reference(object.head, at));
    lengthToken = 0;
    if (holder->head.size() != 1 || holder->hasStream()) fail(wrong.arg(object.number));
  }
  const qsizetype length = integer(holder->head[lengthToken]);
  const qsizetype extra = object.streamEnd - object.streamBegin - length;
  if (extra < 0 || extra > 2 ||
      !bytes_.sliced(object.streamBegin + length, extra).trimmed().isEmpty()) {
    fail(wrong.arg(object.number));
  }
}

void PartReader::readPageTree(ParsedPart& part) const {
  const QList<Token>& catalogue = part.object(part.root).head;
  const Dictionary catalogueEntries = dictionary(catalogue, 0);
  requireKeys(catalogueEntries, {"Type", "Pages"}, QStringLiteral("catálogo"));
  if (!nameIs(catalogue, catalogueEntries.value("Type", -1), "Catalog") ||
      !catalogueEntries.contains("Pages")) {
    fail(QStringLiteral("sem árvore de páginas"));
  }
  part.pageTree = reference(catalogue, catalogueEntries["Pages"]);
  const QList<Token>& tree = part.object(part.pageTree).head;
  const Dictionary treeEntries = dictionary(tree, 0);
  requireKeys(treeEntries, {"Type", "Kids", "Count", "ProcSet"},
              QStringLiteral("árvore de páginas"));
  if (!nameIs(tree, treeEntries.value("Type", -1), "Pages") || !treeEntries.contains("Kids") ||
      !treeEntries.contains("Count")) {
    fail(QStringLiteral("sem árvore de páginas"));
  }
  readKids(tree, treeEntries["Kids"], part);
  part.count = tree[treeEntries["Count"]];
  if (integer(part.count) != part.kids.size()) {
    fail(QStringLiteral("/Count da árvore de páginas não confere com /Kids"));
  }
}

// The kids must all be pages of this tree: a nested tree would need its own renumbering.
void PartReader::readKids(const QList<Token>& tokens, qsizetype at, ParsedPart& part) const {
  const QString notFlat = QStringLiteral("a árvore de páginas não é uma lista simples");
  if (textOf(bytes_, tokens[at]) != "[") fail(notFlat);
  part.kidsBegin = tokens[at].begin;
  qsizetype i = at + 1;
  for (; i < tokens.size() && tokens[i].kind != TokenKind::Close; i += 3) {
    const int kid = reference(tokens, i);
    const QList<Token>& page = part.object(kid).head;
    const Dictionary entries = dictionary(page, 0);
    if (!nameIs(page, entries.value("Type", -1), "Page") || !entries.contains("Parent") ||
        reference(page, entries["Parent"]) != part.pageTree) {
      fail(notFlat);
    }
    part.kids.append(kid);
  }
  if (i >= tokens.size() || textOf(bytes_, tokens[i]) != "]") fail(notFlat);
  part.kidsEnd = tokens[i].end;
}

// ---------------------------------------------------------------------------------------------
// Writing the joined document.

struct Edit {
  qsizetype begin;
  qsizetype end;
  QByteArray text;
};

void appendEdited(QByteArray& out, QByteArrayView bytes, const PdfObject& object,
                  QList<Edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  qsizetype from = object.begin;
  for (const Edit& edit : edits) {
    out.append(bytes.sliced(from, edit.begin - from));
    out.append(edit.text);
    from = edit.end;
  }
  out.append(bytes.sliced(from, object.end - from));
}

// The six capital letters before '+' in a subset font's name, or nothing.
QByteArray subsetTag(QByteArrayView bytes, const Token& token) {
  if (token.kind != TokenKind::Name || token.end - token.begin < 9) return {};
  const QByteArrayView tag = bytes.sliced(token.begin + 1, 6);
  const bool letters =
      std::all_of(tag.begin(), tag.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return letters && bytes[token.begin + 7] == '+' ? tag.toByteArray() : QByteArray();
}

// The tags in the order they first appear.
QList<QByteArray> subsetTags(const ParsedPart& part) {
  QList<QByteArray> tags;
  for (const PdfObject& object : part.objects) {
    for (const Token& token : object.head) {
      const QByteArray tag = subsetTag(part.bytes, token);
      if (!tag.isEmpty() && !tags.contains(tag)) tags.append(tag);
    }
  }
  return tags;
}

// The tag that follows in the order AAAAAA, AAAAAB, ..., ZZZZZZ, AAAAAA.
QByteArray followingTag(QByteArray tag) {
  for (qsizetype i = tag.size() - 1; i >= 0; --i) {
    if (tag[i] != 'Z') {
      ++tag[i];
      return tag;
    }
    tag[i] = 'A';
  }
  return tag;
}

QByteArray referenceText(int number) { return QByteArray::number(number) + " 0 R"; }

class Joiner {
 public:
  explicit Joiner(const QList<ParsedPart>& parts) : parts_(parts) {}
  QByteArray joined();

 private:
  void numberLaterParts();
  QHash<QByteArray, QByteArray> retag(const ParsedPart& part);
  void writeFirstPart();
  void writeLaterPart(qsizetype index);
  QList<Edit> laterObjectEdits(qsizetype index, const PdfObject& object,
                               const QHash<QByteArray, QByteArray>& tags) const;
  void writeXrefAndTrailer();

  const QList<ParsedPart>& parts_;
  QList<QList<int>> numbers_;  // per part: old object number -> new, 0 when dropped
  QList<int> kids_;
  QSet<QByteArray> tagsInUse_;
  QList<qsizetype> offsets_;  // per new object number
  QByteArray out_;
};

QByteArray Joiner::joined() {
  numberLaterParts();
  out_.reserve(
      std::accumulate(parts_.begin(), parts_.end(), qsizetype(0),
                      [](qsizetype sum, const ParsedPart& p) { return sum + p.bytes.size(); }));
  writeFirstPart();
  for (qsizetype i = 1; i < parts_.size(); ++i) writeLaterPart(i);
  writeXrefAndTrailer();
  return out_;
}

// A later part's objects follow the first part's, in their own order; its information,
// catalogue and page tree give way to the first part's.
void Joiner::numberLaterParts() {
  const ParsedPart& first = parts_.first();
  int next = first.size();
  kids_ = first.kids;
  numbers_.resize(parts_.size());
  for (qsizetype i = 1; i < parts_.size(); ++i) {
    const ParsedPart& part = parts_[i];
    QList<int>& numbers = numbers_[i];
    numbers.fill(0, part.size());
    for (int number = 1; number < part.size(); ++number) {
      if (!part.givesWay(number)) numbers[number] = next++;
    }
    numbers[part.pageTree] = first.pageTree;
    for (int kid : part.kids) kids_.append(numbers[kid]);
  }
  offsets_.fill(0, next);
}

void Joiner::writeFirstPart() {
  const ParsedPart& first = parts_.first();
  for (const QByteArray& tag : subsetTags(first)) tagsInUse_.insert(tag);
  out_.append(first.bytes.first(first.headerEnd));
  for (const PdfObject& object : first.objects) {
    offsets_[object.number] = out_.size();
    if (object.number != first.pageTree) {
      out_.append(first.bytes.sliced(object.begin, object.end - object.begin));
      continue;
    }
    QByteArray kids = "[\n";
    for (int kid : kids_) kids += referenceText(kid) + '\n';
    kids += ']';
    appendEdited(out_, first.bytes, object,
                 {{first.kidsBegin, first.kidsEnd, kids},
                  {first.count.begin, first.count.end, QByteArray::number(kids_.size())}});
  }
}

// A tag names one subset; readers and printers may cache fonts by it, so a later part's tag
// already taken moves on to the next free one.
QHash<QByteArray, QByteArray> Joiner::retag(const ParsedPart& part) {
  const QList<QByteArray> tags = subsetTags(part);
  QSet<QByteArray> taken = tagsInUse_;
  for (const QByteArray& tag : tags) taken.insert(tag);
  QHash<QByteArray, QByteArray> renamed;
  for (const QByteArray& tag : tags) {
    if (!tagsInUse_.contains(tag)) continue;
    QByteArray fresh = followingTag(tag);
    while (taken.contains(fresh)) fresh = followingTag(fresh);
    taken.insert(fresh);
    renamed.insert(tag, fresh);
  }
  for (const QByteArray& tag : tags) tagsInUse_.insert(renamed.value(tag, tag));
  return renamed;
}

void Joiner::writeLaterPart(qsizetype index) {
  const ParsedPart& part = parts_[index];
  const QHash<QByteArray, QByteArray> tags = retag(part);
  for (const PdfObject& object : part.objects) {
    if (part.givesWay(object.number)) continue;
    offsets_[numbers_[index][object.number]] = out_.size();
    appendEdited(out_, part.bytes, object, laterObjectEdits(index, object, tags));
  }
}

QList<Edit> Joiner::laterObjectEdits(qsizetype index, const PdfObject& object,
                                     const QHash<QByteArray, QByteArray>& tags) const {
  const ParsedPart& part = parts_[index];
  const QList<int>& numbers = numbers_[index];
  QList<Edit> edits{{object.numberToken.begin, object.numberToken.end,
                     QByteArray::number(numbers[object.number])}};
  const QList<Token>& head = object.head;
  for (qsizetype i = 0; i < head.size(); ++i) {
    const QByteArray tag = subsetTag(part.bytes, head[i]);
    if (tags.contains(tag)) {
      edits.append({head[i].begin + 1, head[i].begin + 7, tags[tag]});
    } else if (isReferenceAt(part.bytes, head, i)) {
      const int target = numbers[textOf(part.bytes, head[i]).toInt()];
      if (target == 0) {
        refuse(index + 1, QStringLiteral("objeto %1 aponta para o catálogo ou as informações")
                              .arg(object.number));
      }
      edits.append({head[i].begin, head[i].end, QByteArray::number(target)});
      i += 2;
    }
  }
  return edits;
}

void Joiner::writeXrefAndTrailer() {
  const qsizetype xrefAt = out_.size();
  out_ += "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
  for (qsizetype i = 1; i < offsets_.size(); ++i) {
    out_ += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
  }
  const ParsedPart& first = parts_.first();
  out_ += "trailer\n<<\n/Size " + QByteArray::number(offsets_.size()) + "\n/Info " +
          referenceText(first.info) + "\n/Root " + referenceText(first.root) + "\n>>\nstartxref\n" +
          QByteArray::number(xrefAt) + "\n%%EOF\n";
}

}  // namespace

QByteArray joinPdfDocuments(const QList<QByteArray>& parts) {
  if (parts.isEmpty()) refuseJoin(QStringLiteral("nenhuma parte"));
  QList<ParsedPart> parsed;
  for (qsizetype i = 0; i < parts.size(); ++i) parsed.append(PartReader(parts[i], i + 1).read());
  if (parts.size() == 1) return parts.first();
  return Joiner(parsed).joined();
}

}  // namespace danfe
