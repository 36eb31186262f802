#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace danfe::test {

// The CUPS queue the print tests print on for real: a cups-pdf queue named PDF, which
// scripts/cups.sh sets up and which writes each job as a PDF file into the PDF folder in the
// home of the user who sent it.
inline constexpr const char* kPdfQueue = "PDF";

bool pdfQueueAvailable();

QDir cupsPdfFolder();

// The PDF files the queue has written so far.
QStringList queuedPdfs();

// The path of a PDF the queue wrote whose name matches `name` and is not in `before`, once
// cups-pdf has written it whole (the file appears empty first); empty when none came within
// 90 seconds.  Other test programs may print on the same queue at the same time.
QString waitForQueuedPdf(const QRegularExpression& name, const QStringList& before);

}  // namespace danfe::test

// The print tests need a scheduler with the PDF queue; the test script starts one and asks
// for them to run, elsewhere they are skipped.
#define REQUIRE_PDF_QUEUE()                                                                 \
  do {                                                                                      \
    if (!danfe::test::pdfQueueAvailable()) {                                                \
      if (qEnvironmentVariableIsSet("DANFE_REQUIRE_CUPS")) FAIL() << "no CUPS queue PDF";   \
      GTEST_SKIP() << "no CUPS scheduler with a queue PDF (scripts/cups.sh starts one)";    \
    }                                                                                       \
  } while (false)
