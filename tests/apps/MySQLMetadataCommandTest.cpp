// mvsql metadata --mysql on the throw-away MariaDB server with Chinook and
// the tables with awkward names: the summary (a golden file), the XML read
// back, the dialect detected from the connection, and a server that is not
// there or refuses the password.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "ChinookLoader.h"
#include "MariaDbChinook.h"
#include "CatalogLines.h"
#include "RunTool.h"

namespace {

std::vector<std::string> SortedLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(MySQLMetadataCommand, SummaryXmlDetectionAndRefusedConnections) {
  MV_REQUIRE_MARIADB_CHINOOK();
  mvtest::MariaDbServer& db = mvtest::ChinookOnMariaDb();
  const std::string uri = db.Uri(mvtest::kMariaDbChinookDatabase);
  const std::string tables = "select count(*) from information_schema.tables where table_schema='chinook'";
  const std::string before = db.Query(tables).at(0).at(0).value();

  mvtest::TempFile written("", ".xml");
  const auto summary = mvtest::RunMvsql({"metadata", "--mysql", uri, "--summary", "-o", written.path()});
  ASSERT_EQ(summary.exitCode, 0) << summary.err;
  // The server lists a database's tables in the order of its folder: the lines are compared sorted.
  EXPECT_EQ(SortedLines(summary.out),
            SortedLines(mvtest::ReadFileBytes(std::string(MV_TEST_DATA_DIR) + "/metadata/chinook-mysql-summary.txt")))
      << summary.out;
  const auto reread = mvtest::RunMvsql({"metadata", "--xml", written.path(), "--dialect", "mysql"});
  EXPECT_EQ(reread.exitCode, 0) << reread.err;
  EXPECT_EQ(reread.out, summary.out);

  const auto automatic = mvtest::RunMvsql({"metadata", "--mysql", uri, "--dialect", "auto", "--summary"});
  EXPECT_EQ(automatic.exitCode, 0) << automatic.err;
  EXPECT_EQ(automatic.out, "detected dialect: mysql\n" + summary.out);

  // A closed port and a wrong password: a clear error, soon, and the server as it was.
  const std::string port = std::to_string(mvtest::ClosedLoopbackPort());
  const std::string wrong = "mysql://test:wrong@127.0.0.1:" + std::to_string(db.Port()) + "/chinook";
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"mysql://test:test@127.0.0.1:" + port + "/chinook",
       "mvsql metadata: Cannot connect to the MariaDB server 127.0.0.1:" + port + ", database chinook: "},
      {wrong, "mvsql metadata: Cannot connect to the MariaDB server 127.0.0.1:" + std::to_string(db.Port()) +
                  ", database chinook: Access denied for user 'test'@'127.0.0.1'"},
  };
  for (const auto& [target, message] : refusals) {
    const auto start = std::chrono::steady_clock::now();
    const auto refused = mvtest::RunMvsql({"metadata", "--mysql", target});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 3.0);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind(message, 0), 0u) << refused.err;
    EXPECT_EQ(refused.err.find("wrong"), std::string::npos) << "the password stays hidden";
  }
  EXPECT_EQ(db.Query(tables).at(0).at(0).value(), before);
  EXPECT_EQ(mvtest::RunMvsql({"metadata", "--mysql", uri, "--postgresql", "x"}).exitCode, 2);
}

}  // namespace
