// Writes a few made-up NF-e documents into the folder given: the fuzzer's starting corpus.
#include "demodata/nfe_xml_sample.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: nfe_xml_seeds PASTA\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(QStringLiteral("."))) return 1;
  danfe::NfeSample small;
  danfe::NfeSample full;
  full.goods = 3;
  full.services = 1;
  full.installments = 2;
  full.volumes = 2;
  danfe::NfeSample bare;
  bare.protocol = false;
  bare.tpAmb = 2;
  bare.emitterCnpj = QStringLiteral("XT9CDVWJ000172");
  const std::pair<const char*, const danfe::NfeSample*> seeds[] = {
      {"pequena.xml", &small}, {"completa.xml", &full}, {"homologacao.xml", &bare}};
  for (const auto& [name, sample] : seeds) {
    QFile file(folder.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(sample->xml()) < 0) return 1;
  }
  return 0;
}
