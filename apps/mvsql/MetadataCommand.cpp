// mvsql metadata: a metadata container read from a metadata XML file or
// from the catalog of a SQLite database, printed as a summary or written as
// metadata XML.
//
// --xml FILE reads a metadata file; a file the reader refuses prints its
// error (file, line, element) and exits with 1. --sqlite FILE opens the
// database read-only and reads its catalog under the SQL-92 dialect (or
// --dialect). -o FILE writes the container as metadata XML to FILE;
// --summary prints the summary: the default names, then the objects by
// kind, each with its fields and relations. Without either, --xml prints
// the summary and --sqlite the XML, so that `--sqlite DB --summary` and
// `--xml FILE` written from it can be compared.
//
// --postgresql CONNINFO (libpq's connection string) reads the objects of a
// PostgreSQL server outside its catalog schemas like --sqlite, under the
// PostgreSQL dialect (or --dialect); a server that is
// down or refuses the login exits with 1 and names the server. With
// --dialect auto the dialect is detected from the connection and the
// summary names it.
//
// --mysql URI (mysql://user:password@host:port/database) reads the objects
// of a MySQL or MariaDB server the same way under the MySQL dialect: those
// of the URI's database, or of every database but the server's own.
// --firebird DSN (the client library's "host/port:database") with --user
// and --password (else the variables ISC_USER and ISC_PASSWORD) reads a
// Firebird database under the Firebird dialect, without the server's own
// RDB$, MON$ and SEC$ objects.
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "Arguments.h"
#include "Command.h"
#include "DialectNames.h"
#include "MetadataSource.h"
#include "dialects/universal/AutoSyntaxProvider.h"
#include "frontend/SQLContext.h"

namespace mvsql {

namespace {

std::string Text(const mv::WideString& text) { return mv::UTF8Encode(text); }

std::string Plural(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

struct ObjectKind {
  const char* title;
  const mv::TmvMetadataClass& (*objectClass)();
};

const ObjectKind kKinds[] = {
    {"tables", &mv::TmvMetadataTable::StaticClass},
    {"views", &mv::TmvMetadataView::StaticClass},
    {"procedures", &mv::TmvMetadataProcedure::StaticClass},
    {"synonyms", &mv::TmvMetadataSynonym::StaticClass},
};

void PrintSummary(const mv::TmvMetadataContainer& container, std::ostream& out) {
  const std::string database = Text(container.DefaultDatabaseNameStr());
  const std::string schemas = Text(container.DefaultSchemaNamesStr());
  out << "default database: " << (database.empty() ? "(none)" : database) << "\n";
  out << "default schemas: " << (schemas.empty() ? "(none)" : schemas) << "\n";
  out << "custom aggregate functions: " << container.CustomAggregateFunctions()->Count() << "\n";
  int fields = 0;
  int relations = 0;
  for (const ObjectKind& kind : kKinds) {
    std::string lines;
    int count = 0;
    for (int i = 0; i < container.Count(); ++i) {
      const mv::TmvMetadataObject* object = container.Items(i);
      if (&object->MetadataClass() != &kind.objectClass()) continue;
      ++count;
      const mv::TmvMetadataFieldsList* objectFields = object->GetFields();
      const int objectRelations = object->GetRelations()->Count();
      fields += objectFields->Count();
      relations += objectRelations;
      lines += "  " + Text(object->FullNameStr()) + ": " +
               (objectFields->Loaded() ? Plural(objectFields->Count(), "field", "fields") : "fields not loaded") +
               ", " + Plural(objectRelations, "relation", "relations") + "\n";
    }
    out << kind.title << ": " << count << "\n" << lines;
  }
  out << "total: " << Plural(container.Count(), "object", "objects") << ", " << Plural(fields, "field", "fields")
      << ", " << Plural(relations, "relation", "relations") << "\n";
}

// The short name of the dialect the automatic one found; "none" before a connection.
std::string DetectedDialect(const mv::TmvAutoSyntaxProvider& automatic) {
  const mv::TmvSyntaxProviderClass* found =
      automatic.IsSyntaxProviderDetected() ? automatic.GetSyntaxProviderInternalClass() : nullptr;
  if (!found) return "none";
  for (const DialectShortName& name : DialectShortNames())
    if (found->ClassName() == name.className) return name.shortName;
  return std::string(found->ClassName());
}

// The value of an environment variable; empty when it is not set.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "-o FILE" is "--output FILE".
std::vector<std::string> WithLongOptions(std::vector<std::string> args) {
  for (std::string& arg : args)
    if (arg == "-o") arg = "--output";
  return args;
}

}  // namespace

int RunMetadata(const std::vector<std::string>& rawArgs, std::ostream& out, std::ostream& err) {
  Arguments arguments(WithLongOptions(rawArgs),
                      {"xml", "sqlite", "postgresql", "mysql", "firebird", "user", "password", "output", "dialect"},
                      {"summary"});
  if (!arguments.Positional().empty()) throw UsageError{"unexpected argument '" + arguments.Positional().front() + "'"};
  const bool fromXml = arguments.Has("xml");
  const bool fromPostgres = arguments.Has("postgresql");
  const bool fromMySQL = arguments.Has("mysql");
  const bool fromFirebird = arguments.Has("firebird");
  if (int(fromXml) + int(arguments.Has("sqlite")) + int(fromPostgres) + int(fromMySQL) + int(fromFirebird) != 1)
    throw UsageError{"give one of --xml FILE, --sqlite FILE, --postgresql CONNINFO, --mysql URI and --firebird DSN"};
  if (!fromFirebird && (arguments.Has("user") || arguments.Has("password")))
    throw UsageError{"--user and --password go with --firebird"};
  mv::TmvOwned<mv::TmvBaseSyntaxProvider> provider = CreateDialect(arguments.Value(
      "dialect", fromPostgres ? "postgresql" : fromMySQL ? "mysql" : fromFirebird ? "firebird" : "sql92"));
  const std::string output = arguments.Value("output");
  const bool summary = arguments.Has("summary") || (fromXml && output.empty());

  auto* automatic = dynamic_cast<mv::TmvAutoSyntaxProvider*>(provider.get());
  mv::TmvBaseSQLContext context;
  context.SetSyntaxProvider(provider.get());
  int code = kExitSuccess;
  {
    MetadataSource metadata(context);
    mv::TmvMetadataContainer& container = metadata.Container();
    try {
      if (fromXml)
        metadata.LoadXml(arguments.Value("xml"));
      else if (fromPostgres)
        metadata.LoadPostgreSQL(arguments.Value("postgresql"));
      else if (fromMySQL)
        metadata.LoadMySQL(arguments.Value("mysql"));
      else if (fromFirebird)
        metadata.LoadFirebird(arguments.Value("firebird"), arguments.Value("user", Environment("ISC_USER")),
                              arguments.Value("password", Environment("ISC_PASSWORD")));
      else
        metadata.LoadSQLite(arguments.Value("sqlite"));
      if (!output.empty()) container.SaveToXMLFile(mv::UTF8Decode(output));
      if (summary && automatic) out << "detected dialect: " << DetectedDialect(*automatic) << "\n";
      if (summary)
        PrintSummary(container, out);
      else if (output.empty())
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << Text(container.GetXML());
    } catch (const mv::Exception& e) {
      err << "mvsql metadata: " << Text(e.Message()) << "\n";
      code = kExitFailure;
    }
  }
  context.SetSyntaxProvider(nullptr);
  return code;
}

}  // namespace mvsql
