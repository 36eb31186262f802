#pragma once

#include <QString>

class QWidget;

namespace danfe {

// The DANFE of the NF-e in the XML file `xml`, shown on the preview window in the national
// layout, with "Imprimir" (the printer dialog, then the chosen printer) and "Salvar PDF": the
// file is read, checked and refused as danfe-pdf --xml reads it, and nothing is written but
// the PDF the operator asks for.  Returns once the window is closed, with the program's exit
// status: 0 when the DANFE was shown, 3 when the file cannot be read, 4 when it is refused
// (the message said).
int previewXmlFile(const QString& xml);

// Asks the operator for an NF-e's XML file; empty when the dialog was left.
QString chooseXmlFile(QWidget* parent = nullptr);

}  // namespace danfe
