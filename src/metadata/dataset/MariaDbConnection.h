// The dataset layer on the MariaDB C client: a connection to a MariaDB or
// MySQL server and query datasets on it.
//
//   TmvMariaDbConnection server(u"mysql://reader:secret@127.0.0.1:3306/shop");
//   auto query = server.OpenQuery(u"select table_name from information_schema.tables where table_schema = :db", &params);
//
// The connection string is a URI: mysql://user:password@host:port/database
// (mariadb:// too; the parts are percent-decoded; port 3306, host
// localhost and no database when left out). Opening waits at most
// ConnectTimeout seconds and always talks utf8mb4 with the server. Every
// failure is an EmvQueryBuilderError whose message names the server
// ("127.0.0.1:3306, database shop") and gives the server's own reason; a
// statement the server refuses leaves the connection usable.
//
// Statements: `:name` parameters become one `?` per occurrence; the text is
// prepared on the server (mysql_stmt_prepare) and its columns described from
// the prepared statement without running it. A column that is no table's
// column is read-only; NOT NULL columns are required. Values come in the
// binary protocol: integers, floats, dates and times in their own types
// (tinyint(1) as a boolean; a date or time TmvDateTime cannot hold, like
// '0000-00-00' or a TIME past 24 hours, as text), decimals as floats, binary
// strings and blobs as bytes, everything else as text. Parameters go as
// integers, floats or text (binary ones as bytes); the server converts.
// Open reads the whole result; First does not run the statement again.
// ExecSQL without parameters may hold several statements. Cancel sends KILL
// QUERY for this connection's thread on a second connection.
#pragma once

#include <atomic>
#include <mutex>

#include "metadata/dataset/Connection.h"

struct st_mysql;

namespace mv {

class TmvMariaDbConnection : public TmvConnection {
 public:
  explicit TmvMariaDbConnection(WideString uri);
  ~TmvMariaDbConnection() override;

  const WideString& ConnectionString() const { return uri_; }
  // Seconds to wait for the server when opening (default 5).
  int ConnectTimeout() const { return connectTimeout_; }
  void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }

  std::unique_ptr<TmvDataSet> CreateQuery() override;
  using TmvConnection::CreateQuery;
  std::unique_ptr<TmvConnection> CloneClosed() const override;
  bool SupportsCancel() const override { return true; }
  // Sends KILL QUERY for the running statement from a second connection;
  // false while not connected or when that could not be done.
  bool Cancel() override;
  // The server's version text ("10.11.6-MariaDB-0+deb12u1"); empty while
  // not connected.
  WideString ServerVersion() override;
  // "MariaDB: host:port/database".
  WideString Description() const override;
  // Backslash escapes in strings and # comments.
  TmvSQLParamScanOptions ParamScanOptions() const override;
  // "MariaDB server host:port, database name": how messages name the server.
  WideString ServerText() const;

  const WideString& Host() const { return host_; }
  int Port() const { return port_; }
  const WideString& Database() const { return database_; }
  const WideString& User() const { return user_; }

 protected:
  void DoOpen() override;
  void DoClose() override;

 private:
  friend class TmvMariaDbDataSet;
  st_mysql* Handle() const { return conn_; }
  // A connected handle with this connection's settings; raises naming the
  // server when the connection fails.
  st_mysql* Connect() const;
  // Whether Cancel was delivered since the last call; clears it.
  bool TakeCancelled() { return cancelled_.exchange(false); }
  void CloseHandle();

  WideString uri_;
  int connectTimeout_ = 5;
  WideString host_, user_, password_, database_;
  int port_ = 3306;
  std::mutex handleMutex_;
  st_mysql* conn_ = nullptr;
  unsigned long threadId_ = 0;
  std::atomic<bool> cancelled_{false};
};

}  // namespace mv
