// A throw-away MariaDB server for tests: a private data folder in a scratch
// folder (in /dev/shm when it has room, else in /tmp), listening on
// 127.0.0.1 at a free port, with the log and syncing cut down. It is stopped
// and its folder removed when the object goes, at exit, and by a watchdog
// process when the test executable dies any other way; a folder left by a
// killed run (the watchdog killed too) is cleaned at the next start.
//
//   TEST(MariaDbSomething, Rows) {
//     MV_REQUIRE_MARIADB();
//     mvtest::MariaDbServer& db = mvtest::MariaDbServer::Shared();
//     db.Exec("CREATE TABLE t (a int)");
//     mvtest::SqlRows rows = db.Query("SELECT a FROM t");
//   }
//
// The server has a database "test" (the fixture's connection uses it) and a
// user "test" with the password "test" and every right, for 127.0.0.1.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "PostgresServer.h"  // SqlRow, SqlRows, RowText, RunningInCI
#include "support/WideString.h"

struct st_mysql;

namespace mvtest {

class MariaDbServer {
 public:
  // Whether the server programs can be run here; the reason when not.
  static bool Available(std::string* why = nullptr);

  // The server shared by the tests of this executable, started at its first
  // use and stopped at exit. A failed start is reported again at every call
  // rather than retried.
  static MariaDbServer& Shared();

  // Starts a server; throws std::runtime_error naming the step that failed,
  // the port and the tail of the server's log, after cleaning up.
  MariaDbServer();
  ~MariaDbServer();
  MariaDbServer(const MariaDbServer&) = delete;
  MariaDbServer& operator=(const MariaDbServer&) = delete;

  // Runs statements (several separated by semicolons are allowed) on the
  // fixture's connection; throws std::runtime_error with the server's
  // message and the statement.
  void Exec(const std::string& sql);
  void Exec(const mv::WideString& sql) { Exec(mv::UTF8Encode(sql)); }

  // The rows of a query as text as the server sends them.
  SqlRows Query(const std::string& sql);
  SqlRows Query(const mv::WideString& sql) { return Query(mv::UTF8Encode(sql)); }

  int Port() const { return port_; }
  const std::string& Host() const { return host_; }
  // The user "test", its password "test" and the database "test".
  static constexpr const char* kUser = "test";
  static constexpr const char* kPassword = "test";
  static constexpr const char* kDatabase = "test";
  // mysql://test:test@127.0.0.1:PORT/<database>
  std::string Uri(const std::string& database = kDatabase) const;
  // The open connection of the fixture (utf8mb4, database "test").
  st_mysql* Connection() const { return connection_; }
  // The scratch folder: data/, error.log, the socket.
  const std::string& Folder() const { return folder_; }

 private:
  void Start();
  void StartWatchdog();
  void Stop() noexcept;

  std::string folder_;
  std::string host_ = "127.0.0.1";
  int port_ = 0;
  int serverPid_ = -1;
  st_mysql* connection_ = nullptr;
  int watchdogPid_ = -1;
  int watchdogPipe_ = -1;
};

}  // namespace mvtest

// Skips the test when no server can run here, with the reason; fails instead
// under continuous integration.
#define MV_REQUIRE_MARIADB()                                                       \
  do {                                                                             \
    std::string mvMariaDbWhy_;                                                     \
    if (!::mvtest::MariaDbServer::Available(&mvMariaDbWhy_)) {                     \
      if (::mvtest::RunningInCI()) GTEST_FAIL() << mvMariaDbWhy_;                  \
      GTEST_SKIP() << mvMariaDbWhy_;                                               \
    }                                                                              \
  } while (0)
