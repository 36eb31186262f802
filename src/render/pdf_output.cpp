#include "render/pdf_output.h"

#include "diagnostics/error_path.h"
#include "diagnostics/legacy_routines.h"
#include "render/painter_target.h"
#include "render/pdf_join.h"

#include <QBuffer>
#include <QPdfWriter>

#include <system_error>
#include <thread>
#include <vector>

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
PrintResult jobResult(std::vector<PartOutput>& parts) {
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

QByteArray joinedPdf(std::vector<PartOutput>& parts) {
  QList<QByteArray> drawn;
  for (PartOutput& part : parts)
    if (!part.result.drewNothing) drawn.append(std::move(part.pdf));
  return joinPdfDocuments(drawn);
}

}  // namespace

PdfRendering renderPdf(const DanfeDocument& document, const QString& creator) {
  const int count = document.partsWorthDrawing(kParts);
  std::vector<PartOutput> parts(static_cast<size_t>(count));
  const auto draw = [&](int index) {
    parts[static_cast<size_t>(index)] = drawPart(document, creator, {index, count});
  };
  std::vector<std::thread> others;
  for (int index = 1; index < count; ++index) {
    try {
      others.emplace_back(draw, index);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the rest are drawn after the first, as one job would be
    }
  }
  draw(0);
  for (std::thread& other : others) other.join();
  for (auto index = static_cast<int>(others.size()) + 1; index < count; ++index) draw(index);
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
