#pragma once

#include <QString>

#include <cstdint>

namespace danfe {

// Values the whole process shares: set by the start-up and the write-back, read by the
// document run and its blocks.
struct ProcessValues {
  QString sPathNameDB;
  int32_t vLink = 0;
  QString sVersaoArvel;
  QString sVersaoDanfe;
  // Capitals of the main window's fields at the last write-back.
  QString sTxPlaca;
  QString sTxUFVeiculo;
  QString sTxMarca;
  QString sTxNumero;
  bool vImprimirSaida = false;
  int16_t vOrientacao = 0;  // 1 portrait, 2 landscape
};

ProcessValues& processValues();

// "7.01.029" for version 7.1 revision 29: major, minor with two digits at least, revision with
// three at least.
QString composeVersion(int major, int minor, int revision);

// This program's own version, composed as above.
QString programVersion();

}  // namespace danfe
