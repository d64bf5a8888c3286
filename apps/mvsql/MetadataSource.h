// The metadata a command reads names against: a container filled from an
// XML file or from the catalog of a SQLite database or a PostgreSQL server,
// attached to a context
// for as long as the object lives (or a container the caller has, such as
// a query builder's own). What was read is all there is: the
// container works offline afterwards, so nothing asks a server again.
#pragma once

#include <memory>
#include <string>

#include "metadata/MetadataContainer.h"
#include "metadata/MetadataProvider.h"
#include "metadata/dataset/Connection.h"

namespace mvsql {

class MetadataSource {
 public:
  // `context` must have its syntax provider and outlive this object.
  explicit MetadataSource(mv::TmvBaseSQLContext& context);
  // Loads into `container`, which stays the caller's (a query builder's own
  // container on the builder's context); it must outlive this object.
  MetadataSource(mv::TmvBaseSQLContext& context, mv::TmvMetadataContainer& container);
  ~MetadataSource();
  MetadataSource(const MetadataSource&) = delete;
  MetadataSource& operator=(const MetadataSource&) = delete;

  // Raise mv::Exception with the file and the reason.
  void LoadXml(const std::string& path);
  void LoadSQLite(const std::string& path);
  // The objects of a PostgreSQL server outside its catalog schemas
  // (pg_catalog, information_schema, pg_toast), their fields and foreign
  // keys, and its aggregates of one argument; `connectionString` is libpq's.
  // Under the automatic dialect the server's dialect is detected first.
  void LoadPostgreSQL(const std::string& connectionString);
  // The objects of a MySQL or MariaDB server, their fields and foreign keys:
  // those of the URI's database (mysql://user:password@host:port/database),
  // or without one those of every database but the server's own
  // (information_schema, mysql, performance_schema, sys). Under the
  // automatic dialect the server's dialect is detected first.
  void LoadMySQL(const std::string& uri);
  // The tables, views and stored procedures of a Firebird database outside
  // the server's own (RDB$, MON$, SEC$), their fields and foreign keys; `dsn`
  // is the client library's ("host/port:database"), `user` and `password`
  // the login.
  void LoadFirebird(const std::string& dsn, const std::string& user, const std::string& password);

  mv::TmvMetadataContainer& Container() { return *container_; }

 private:
  mv::TmvBaseSQLContext& context_;
  mv::TmvOwned<mv::TmvMetadataContainer> ownContainer_;  // null when the caller's is used
  mv::TmvMetadataContainer* container_;
  std::unique_ptr<mv::TmvConnection> connection_;
  mv::TmvConnectionMetadataProvider provider_;
};

}  // namespace mvsql
