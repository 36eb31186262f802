#include "session/command_line.h"

#include <gtest/gtest.h>

namespace danfe {
namespace {

// A server URI is one piece of the command line whatever ';' its user part holds: a password
// never becomes the link or the version (it is refused with the URI).  A file path is cut at
// every ';' as ever, and a server URI's query ends at its first ';'.
TEST(CommandLine, AServerUriKeepsTheSemicolonsOfItsUserPart) {
  const struct {
    const char* line;
    const char* source;
    int32_t link;
    const char* version;
  } rows[] = {
      {"/srv/erp/Dados.db;4711;5.20.001;x", "/srv/erp/Dados.db", 4711, "5.20.001"},
      {"postgresql://erp@db/erp?sslmode=require;7;5.20", "postgresql://erp@db/erp?sslmode=require",
       7, "5.20"},
      {"postgresql://erp:a;1;b@db/erp;7;5.20", "postgresql://erp:a;1;b@db/erp", 7, "5.20"},
      {"postgresql://erp:a@b;c@db/erp;7;5.20", "postgresql://erp:a@b;c@db/erp", 7, "5.20"},
      {"postgres://erp@db/erp?password=a;7;5.20", "postgres://erp@db/erp?password=a", 7, "5.20"},
  };
  for (const auto& row : rows) {
    const PrintRequest request = parseCommandLine(QString::fromUtf8(row.line));
    EXPECT_EQ(request.source, QString::fromUtf8(row.source)) << row.line;
    EXPECT_EQ(request.link, row.link) << row.line;
    EXPECT_EQ(request.erpVersion, QString::fromUtf8(row.version)) << row.line;
    EXPECT_EQ(parseBatchLine(QString::fromUtf8(row.line)).first().source, request.source);
  }
}

}  // namespace
}  // namespace danfe
