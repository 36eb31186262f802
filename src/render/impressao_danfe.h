#pragma once

#include "invoice/class_get_dados_cliente.h"
#include "invoice/class_nota.h"
#include "render/drawing_target.h"

#include <QImage>
#include <QString>

#include <cstdint>

namespace danfe {

// The emitter's logo as the header scales it: the picture and its size in twips on the screen.
struct Logotipo {
  QImage picture;
  double Width = 0;
  double Height = 0;
  bool hasPicture() const { return !picture.isNull(); }
};

inline constexpr const char* kLogoFileName = "LogoDanfe.jpg";

// State the DANFE rendering keeps between runs: the emitter's data, the measured line heights,
// whether a packing list follows, and the logo looked up once at creation.
struct ImpressaoDanfe {
  ImpressaoDanfe();

  // Looks the logo up: Dlls/ under the working folder first, then Fundos/ under sPathBase.
  // A missing or unreadable file leaves the logo empty.
  void Form_Load();

  ClassGetDadosCliente objDadosCliente;
  int32_t vAlturaLinha5 = 0;  // one text line at size 5
  int32_t vAlturaLinha8 = 0;  // one text line at size 8
  bool vImprimeRomaneio = false;
  danfe::Logotipo Logotipo;
};

// Created on first use, as the hidden window was.
ImpressaoDanfe& impressaoDanfe();

// Loads a picture file into a logo; an unreadable file gives the empty logo.
Logotipo loadLogotipo(const QString& path);

// Where a paper run draws: the program's current printer (or a PDF writer), set by whoever
// starts the print.  Not owned.
void setCurrentPaper(DrawingTarget* paper);
DrawingTarget* currentPaper();

// The one entry point of both outputs: on paper every page, then the packing list when there
// is one; on the canvas Tela only page vPagina.  Reloads the invoice and the emitter first.
// True when the run got to its end: the invoice loaded and the page, or the whole job up to
// its end, drawn; the print status must not rise otherwise.
bool sub_Imprimir_Danfe(bool vTela, DrawingTarget* Tela = nullptr);

// The same paper run for a record read elsewhere (an NF-e XML) and the emitter it names:
// nothing is loaded, and no packing list follows (the record has no colour/size lines).
bool printGivenInvoice(ClassNota nota, const ClassGetDadosCliente& emitente);

// Composes one page from the blocks, top to bottom, and its footer; a page beyond the DANFE
// pages is a continuation sheet.
void sub_Imprimir_Pagina(int16_t vPagina);

}  // namespace danfe
