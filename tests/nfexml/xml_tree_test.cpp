#include "nfexml/xml_tree.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace danfe {
namespace {

const QString kNamespace = QStringLiteral("urn:nota");

XmlParse parse(const QByteArray& document) { return parseXml(document, kNamespace); }

QStringList namesOf(const XmlChildren& children) {
  QStringList names;
  for (const XmlElement& child : children) names << child.name;
  return names;
}

// Texts come whole however the parser hands them over (references, CDATA, line ends), and
// elements of another namespace leave neither themselves nor their text behind.
TEST(XmlTree, KeepsTheNamespacesElementsWithWholeTrimmedTexts) {
  const XmlParse parsed = parse(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<n:raiz xmlns:n=\"urn:nota\" xmlns:s=\"urn:assinatura\" versao=\"4.00\">\n"
      "  <n:a Id=\"A1\" s:tipo=\"x\">\n"
      "    <n:b>  um &amp; dois &#x41;<![CDATA[ <três> ]]>\r\nfim\xc2\xa0 </n:b>\n"
      "    <n:c/>\n"
      "    <s:Assinatura>segredo<n:b>de outro</n:b></s:Assinatura>\n"
      "    <n:b>segundo</n:b>\n"
      "  </n:a>\n"
      "  antes<n:d><n:e>fundo</n:e></n:d>depois\n"
      "</n:raiz>");
  ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
  const XmlElement& root = *parsed.root();
  EXPECT_EQ(root.name, QStringLiteral("raiz"));
  EXPECT_EQ(root.attribute(QStringLiteral("versao")), QStringLiteral("4.00"));
  EXPECT_EQ(namesOf(root.children()), (QStringList{"a", "d"}));
  EXPECT_EQ(root.text, QStringLiteral("antesdepois")) << "text between children is the parent's";

  const XmlElement* a = root.find(QStringLiteral("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(namesOf(a->children()), (QStringList{"b", "c", "b"}));
  EXPECT_EQ(a->attribute(QStringLiteral("Id")), QStringLiteral("A1"));
  EXPECT_EQ(a->attribute(QStringLiteral("tipo")), QStringLiteral("x")) << "by its local name";
  EXPECT_EQ(a->attribute(QStringLiteral("nada")), QString());
  EXPECT_EQ(a->textAt(QStringLiteral("b")), QStringLiteral("um & dois A <três> \nfim"));
  const auto bs = a->all(QStringLiteral("b"));
  ASSERT_EQ(bs.size(), 2u);
  EXPECT_EQ(bs[1]->text, QStringLiteral("segundo"));
  EXPECT_TRUE(a->find(QStringLiteral("c"))->children().empty());

  EXPECT_EQ(root.textAt(QStringLiteral("d/e")), QStringLiteral("fundo"));
  EXPECT_EQ(root.find(QStringLiteral("d/x")), nullptr);
  EXPECT_EQ(root.find(QStringLiteral("x/e")), nullptr);
  EXPECT_EQ(root.textAt(QStringLiteral("a/c")), QString());
}

// Refusals of the parser and of the limits, each in Portuguese and placed where the fault is:
// lines and columns from 1, columns in characters.
TEST(XmlTree, RefusesWithAPortugueseReasonAndItsPlace) {
  const QByteArray open = "<raiz xmlns=\"urn:nota\">\n";
  QByteArray manyAttributes = open + "<a";
  for (int i = 0; i < 14; ++i) manyAttributes += " a" + QByteArray::number(i) + "=\"1\"";
  const struct {
    QByteArray document;
    const char* error;
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE raiz [<!ENTITY e \"x\">]><raiz xmlns=\"urn:nota\"/>",
       "uma NF-e não tem DOCTYPE (linha 2, coluna 1)"},
      {open + "<a b=\"1\" b=\"2\"/></raiz>", "atributo 'b' repetido (linha 2, coluna 10)"},
      {open + "<a>x]]>y</a></raiz>",
       "a sequência ']]>' não é permitida no conteúdo (linha 2, coluna 7)"},
      {open + "<a>x\x01</a></raiz>", "caractere inválido em XML (linha 2, coluna 5)"},
      {open + "<a b=1/></raiz>", "'1' inesperado (linha 2, coluna 6)"},
      {open + "<a>ação\xff</a></raiz>", "byte inválido em UTF-8 (linha 2, coluna 8)"},
      {open + "<a>ação&nbsp;</a></raiz>", "entidade 'nbsp' não declarada (linha 2, coluna 8)"},
      {open + "</raiz><outra/>", "conteúdo depois do fim do documento (linha 2, coluna 8)"},
      {open + "<x:a/></raiz>", "prefixo de espaço de nomes 'x' não declarado (linha 2, coluna 1)"},
      {open + "<p:a xmlns:p=\"urn:p\" xml:lang=\"pt\" p:b=\"x/>\" q:c=\"1\"/></raiz>",
       "prefixo de espaço de nomes 'q' não declarado (linha 2, coluna 1)"},
      {"<raiz xmlns=\"urn:nota\" xmlns:p=\"urn:p\">\n<a><p:b/></a><p:c>\n<a p:d='1' q:e='2'/>",
       "prefixo de espaço de nomes 'q' não declarado (linha 3, coluna 1)"},
      {"", "o documento termina antes do fim (linha 1, coluna 1)"},
      {"<?xml version=\"1.1\"?><raiz xmlns=\"urn:nota\"/>",
       "versão de XML não suportada (linha 1, coluna 1)"},
      {"<?xml version=\"1.0\" encoding=\"klingon\"?><raiz xmlns=\"urn:nota\"/>",
       "a codificação klingon não é suportada (linha 1, coluna 31)"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + open + "<a b=\xe9/>",
       "'é' inesperado (linha 3, coluna 6)"},
      {"<raiz xmlns=\"urn:outra\"/>",
       "o elemento raiz não é do leiaute da NF-e (linha 1, coluna 1)"},
      {manyAttributes + " xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" b=\"1\"/></raiz>",
       "elemento com mais de 16 atributos (linha 2, coluna 1)"},
  };
  for (const auto& c : cases) {
    const XmlParse parsed = parse(c.document);
    EXPECT_EQ(parsed.root(), nullptr) << c.error;
    EXPECT_EQ(parsed.error.toStdString(), std::string("XML inválido: ") + c.error);
  }
}

// A document in a single-byte code page other than Latin-1 reads as it declares.
TEST(XmlTree, ReadsTheSingleByteCodePageTheDocumentDeclares) {
  const struct {
    const char* encoding;
    QByteArray text;
    QString expected;
  } cases[] = {
      {"windows-1252", "caf\xe9 \x80 10", QStringLiteral("café € 10")},
      {"ISO-8859-15", "\xa4 \xe7", QStringLiteral("€ ç")},
      {"ISO-8859-1", "\xe7\xe3", QStringLiteral("çã")},
  };
  for (const auto& c : cases) {
    const XmlParse parsed = parse(QByteArray("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                                  "\"?><raiz xmlns=\"urn:nota\"><a>" + c.text + "</a></raiz>");
    ASSERT_TRUE(parsed.error.isEmpty()) << c.encoding << ": " << parsed.error.toStdString();
    EXPECT_EQ(parsed.root()->textAt(QStringLiteral("a")), c.expected) << c.encoding;
  }
}

// The limit counts namespace declarations with the attributes: sixteen in all still pass.
TEST(XmlTree, SixteenAttributesWithTheDeclarationsPass) {
  QByteArray tag = "<raiz xmlns=\"urn:nota\" xmlns:p=\"urn:p\"";
  for (int i = 0; i < 14; ++i) tag += " a" + QByteArray::number(i) + "=\"1\"";
  const XmlParse parsed = parse(tag + "/>");
  ASSERT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
  EXPECT_EQ(parsed.root()->attributes.size(), 14u);
}

}  // namespace
}  // namespace danfe
