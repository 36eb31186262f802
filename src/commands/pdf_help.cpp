#include "commands/pdf_help.h"

namespace danfe {
namespace {

// Lines of 80 columns at most, as a terminal shows them.
constexpr char kUsage[] =
    "Uso: danfe-pdf [OPÇÕES] [--] \"<banco>;<link>;<versão>\" SAIDA.pdf\n"
    "     danfe-pdf [OPÇÕES] --xml NOTA.xml [--evento EVENTO.xml]... [--] SAIDA.pdf\n"
    "     danfe-pdf [OPÇÕES] --lote PASTA NOTA.xml... | - | \"<banco>;<links>;<versão>\"\n"
    "     danfe-pdf --help | --version\n";

constexpr char kDescription[] =
    "\n"
    "Imprime a DANFE de uma NF-e em um arquivo PDF, sem janela: a nota LINK do banco\n"
    "de dados do ERP (um arquivo SQLite ou um endereço postgresql://) ou a NF-e\n"
    "autorizada de um arquivo XML; com --lote, muitas notas de uma vez. Quando o\n"
    "caminho do banco de dados começa com \"-\", escreva -- antes dele.\n"
    "\n"
    "Um - no lugar de SAIDA.pdf escreve o PDF na saída padrão, só quando ele está\n"
    "inteiro; no lugar de NOTA.xml ou de um EVENTO.xml, lê o arquivo da entrada padrão\n"
    "(uma vez só).\n"
    "\n"
    "Opções:\n"
    "  --paisagem             folha A4 deitada (padrão: em pé; numa NF-e em XML, a que\n"
    "                         o seu tpImp pede)\n"
    "  --retrato              folha A4 em pé, mesmo que a NF-e peça deitada\n"
    "  --saida                imprime a data e a hora da saída\n"
    "  --layout nacional|erp  leiaute da DANFE: nacional (padrão com --xml) ou erp\n"
    "                         (padrão com o banco de dados, salvo o danfe.ini)\n"
    "  --xml NOTA.xml         imprime a NF-e deste arquivo XML, sem banco de dados\n"
    "  --evento EVENTO.xml    com --xml, aplica à NF-e o evento deste arquivo (repita\n"
    "                         a opção para cada arquivo)\n"
    "  --lote PASTA           imprime muitas notas, cada uma em PASTA/<nome>.pdf: os\n"
    "                         arquivos XML, - (a lista deles na entrada padrão) ou\n"
    "                         \"<banco>;1,2,7-9;<versão>\"\n"
    "  --relatorio json       conta o fim de cada nota em JSON, um objeto por linha\n"
    "                         na saída padrão (arquivo, link, pdf, status,\n"
    "                         mensagem, chave, folhas, impressora, trabalho); as\n"
    "                         frases vão para a saída de erro\n"
    "  --impressora [FILA]    envia cada PDF à fila FILA do CUPS (sem FILA: à fila\n"
    "                         padrão) e dá o número do trabalho; sem SAIDA.pdf, só\n"
    "                         imprime, sem deixar arquivo\n"
    "  -h, --help             mostra esta ajuda e termina\n"
    "  --version              mostra o nome e a versão do programa e termina\n"
    "\n"
    "Saída: 0 PDF gravado (no lote, todos); 1 falha na impressão (no lote, alguma\n"
    "nota não foi impressa); 2 uso incorreto; 3 banco de dados ou arquivo de entrada\n"
    "ausente ou ilegível; 4 nota recusada; 5 saída recusada ou que não se grava;\n"
    "6 a fila de impressão não aceitou o PDF.\n"
    "Mais em man danfe-pdf.\n";

}  // namespace

QString pdfUsage() { return QString::fromUtf8(kUsage); }

QString pdfHelp() { return QString::fromUtf8(kUsage) + QString::fromUtf8(kDescription); }

}  // namespace danfe
