#include "shell/start_arguments.h"

#include "diagnostics/program_version.h"
#include "session/command_line.h"

namespace danfe {

StartRequest readStartArguments(const QStringList& arguments) {
  using Kind = StartRequest::Kind;
  if (arguments.isEmpty()) return {Kind::ChooseXml, {}};
  const QString& first = arguments.first();
  if (arguments.size() == 1 && (first == QLatin1String("-h") || first == QLatin1String("--help")))
    return {Kind::Help, {}};
  if (arguments.size() == 1 && first == QLatin1String("--version")) return {Kind::Version, {}};
  if (first == QLatin1String("--xml")) {
    if (arguments.size() == 2) return {Kind::OpenXml, arguments.at(1)};
    return {Kind::WrongUsage, QStringLiteral("--xml pede o nome de um arquivo XML, e só ele")};
  }
  const QString line = joinArguments(arguments);
  // A blank line is the ERP's too: the window says that it names nothing.
  if (line.contains(QLatin1Char(';')) || isEmptyCommandLine(line)) return {Kind::ErpInvoice, line};
  if (line.startsWith(QLatin1Char('-')))
    return {Kind::WrongUsage, QStringLiteral("opção desconhecida: ") + first};
  return {Kind::OpenXml, line};
}

QString helpText() {
  return QStringLiteral(
      "Uso: danfe \"<banco de dados>;<vínculo>;<versão do ERP>\"\n"
      "     danfe [--xml] NOTA.xml\n"
      "     danfe\n"
      "\n"
      "Mostra e imprime a DANFE de uma nota fiscal eletrônica.\n"
      "\n"
      "  \"<banco>;<vínculo>;<versão>\"  abre a janela de impressão da nota do ERP: o ERP inicia\n"
      "                                o programa assim (o banco é um arquivo ou um endereço\n"
      "                                postgresql://)\n"
      "  NOTA.xml, --xml NOTA.xml      mostra a DANFE do XML de uma NF-e, com Imprimir e\n"
      "                                Salvar PDF; nada é gravado além do PDF pedido\n"
      "  (sem argumento)               pergunta qual arquivo XML de NF-e mostrar\n"
      "  -h, --help                    mostra este texto e termina\n"
      "  --version                     mostra a versão do programa e termina\n"
      "\n"
      "A janela precisa de uma tela. Para gerar o PDF sem janela, use danfe-pdf.\n");
}

QString versionText() { return versionLine(QStringLiteral("danfe")) + QLatin1Char('\n'); }

}  // namespace danfe
