#include "render/pdf_output.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/painter_target.h"
#include "render/pdf_join.h"

#include <QBuffer>
#include <QPdfWriter>

#include <array>
#include <system_error>
#include <thread>

namespace danfe {
namespace {

// As many parts as the processors this program is meant for have cores.
constexpr int kParts = 2;

struct PartOutput {
  PrintResult result;
  QByteArray pdf;
};

PartOutput drawPart(const DanfeDocument& document, const QString& creator, JobPart part) {
  PartOutput output;
  const std::optional<Failure> failure = caughtFailure([&] {
    QBuffer buffer(&output.pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    setUpPdfSheet(writer);
    writer.setCreator(creator);
    const auto paper = PainterTarget::forPaper(writer);
    output.result = document.printPart(*paper, part);
  });
  if (failure) {
    output.result.outcome = PrintResult::Outcome::RunFailed;
    output.result.failedRoutine = routine::kPrintDanfe;
    output.result.heldFailures.push_back({*failure, routine::kPrintDanfe});
  }
  return output;
}

// The parts' results as one job's: the first failure in page order names the job's.
PrintResult jobResult(std::array<PartOutput, kParts>& parts) {
  PrintResult job = parts.front().result;
  job.heldFailures.clear();
  for (PartOutput& part : parts) {
    for (const HeldFailure& held : part.result.heldFailures)
      reportFailure(held.failure, held.routine);
    const PrintResult& result = part.result;
    if (result.outcome > job.outcome) job.outcome = result.outcome;
    if (job.failedRoutine.isEmpty()) job.failedRoutine = result.failedRoutine;
  }
  return job;
}

QByteArray joinedPdf(std::array<PartOutput, kParts>& parts) {
  QList<QByteArray> drawn;
  for (PartOutput& part : parts)
    if (!part.result.drewNothing) drawn.append(std::move(part.pdf));
  return joinPdfDocuments(drawn);
}

}  // namespace

PdfRendering renderPdf(const DanfeDocument& document, const QString& creator) {
  std::array<PartOutput, kParts> parts;
  const auto drawSecond = [&] {
    parts[1] = drawPart(document, creator, {.index = 1, .count = kParts});
  };
  std::thread second;
  try {
    second = std::thread(drawSecond);
  } catch (const std::system_error&) {
    // No thread to be had: the second part is drawn after the first, as fast as one job.
  }
  parts[0] = drawPart(document, creator, {.index = 0, .count = kParts});
  if (second.joinable()) {
    second.join();
  } else {
    drawSecond();
  }
  PdfRendering rendering{jobResult(parts), {}};
  if (!rendering.result.reachedEnd()) return rendering;
  const bool joined = guarded(routine::kPrintDanfe, [&] { rendering.pdf = joinedPdf(parts); });
  if (!joined) {
    rendering.result.outcome = PrintResult::Outcome::RunFailed;
    rendering.result.failedRoutine = routine::kPrintDanfe;
  }
  return rendering;
}

}  // namespace danfe
