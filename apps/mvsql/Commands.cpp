// The table of sub-commands. A new sub-command is one file with its run
// function and one row here.
#include <algorithm>

#include "BuilderSession.h"
#include "Command.h"
#include "EditScript.h"

namespace mvsql {

int RunHelp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunVersion(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDecode(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunTokens(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunParse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDialects(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunFormat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunMetadata(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunRoundtrip(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunEdit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunTransform(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const std::vector<Command>& AllCommands() {
  static const std::string roundtripUsage =
      std::string("mvsql roundtrip [--dialect NAME] [--metadata FILE.xml|--sqlite FILE] [--one-line]\n"
                  "                [--properties FILE.xml] [--layout FILE.xml | FILE|-] [--layout-out FILE.xml]\n") +
      kBuilderUsage +
      "  --properties FILE.xml the builder's properties (quoting, alternative names, ...) from a\n"
      "                        properties XML document, applied before the text\n"
      "  --layout FILE.xml     the query and the places of its boxes from a layout document\n"
      "  --layout-out FILE.xml write the layout document (the query with its places) to the file\n"
      "The statement becomes the query builder's model and the model's text is printed. A syntax\n"
      "error, or a statement that is no SELECT, prints the parser's message and exits with 1.\n";
  static const std::string statsUsage =
      std::string("mvsql stats [--format json|xml] [--dialect NAME] [--metadata FILE.xml|--sqlite FILE] [FILE|-]\n"
                  "  --format json|xml     json (default): the objects and columns the query reads and the\n"
                  "                        columns it returns, with the source columns of each; xml: the\n"
                  "                        query's structure document\n"
                  "  --dialect NAME        the dialect: a short name (sql92) or a provider class name (default sql92)\n"
                  "  --metadata FILE.xml   the builder's metadata from a metadata XML file\n"
                  "  --sqlite FILE         the builder's metadata from the catalog of a SQLite database\n") +
      "The statement becomes the query builder's model and its statistics are printed. Without\n"
      "metadata names stay unknown (\"known\": false, no column types). A syntax error, or a statement\n"
      "that is no SELECT, prints the parser's message and exits with 1.\n";
  static const std::string editUsage =
      std::string("mvsql edit --script FILE [--dialect NAME] [--metadata FILE.xml|--sqlite FILE] [--one-line]\n"
                  "           [FILE|-]\n"
                  "  --script FILE         the operations to run, one a line ('#' comments, blank lines skipped)\n") +
      kBuilderUsage +
      "Starts from FILE ('-': standard input; without FILE standard input unless it is a terminal;\n"
      "blank text is the empty query) and prints the query at each 'print'. The operations act on\n"
      "the active SELECT of the active sub-query; ROW counts the select list's rows from 1:\n" +
      EditScriptSummary() +
      "Texts go in double quotes (a quote inside doubled). A bad line prints 'line N: <why>' on\n"
      "standard error and exits with 1; nothing after it runs.\n";
  static const std::string transformUsage =
      std::string("mvsql transform [--dialect NAME] [--metadata FILE.xml|--sqlite FILE] [--one-line]\n"
                  "                [--filter \"COLUMN OP VALUE\"]... [--and] [--sort COLUMN [asc|desc]]...\n"
                  "                [--aggregate FUNC(COLUMN)]... [--distinct] [--offset N] [--limit N] [FILE|-]\n") +
      kBuilderUsage +
      "  --filter \"COLUMN OP VALUE\"  a condition on an output column; OP is one of = <> > >= < <=\n"
      "                        like, not like, in, not in, is null, is not null, between (VALUE 'A and B');\n"
      "                        VALUE is SQL text (quote strings: 'USA'); repeatable, joined by or\n"
      "  --and                 join the filters by and instead\n"
      "  --sort COLUMN [asc|desc]  sort by an output column; repeatable\n"
      "  --aggregate FUNC(COLUMN)  avg, count, max, min or sum of a column, or count(*); repeatable\n"
      "  --distinct            SELECT DISTINCT\n"
      "  --offset N, --limit N rows to skip and to return, in the dialect's own limit syntax\n"
      "  --wrap, --expand, --rename-duplicates  always wrap the query, list every column by name,\n"
      "                        rename columns whose names repeat\n"
      "COLUMN is a column's alias or name, without regard to case. A name that no column or two\n"
      "columns have, an unknown operator or function exits with 1. The builder's query stays as it was.\n";
  static const std::vector<Command> commands = {
      {"help", "show help for mvsql or one of its commands", "mvsql help [COMMAND]\n", RunHelp},
      {"version", "print the version", "mvsql version\n", RunVersion},
      {"decode", "read the input and print it as UTF-8 (shows how it was decoded)",
       "mvsql decode [FILE|-]\n", RunDecode},
      {"tokens", "print the tokens of the input, one a line (kind, line:col, pos, flags, text)",
       "mvsql tokens [--dialect NAME] [FILE|-]\n"
       "  --dialect NAME  the scanner to use (default sql92)\n", RunTokens},
      {"parse", "parse the input and print it back, its tree or its way",
       "mvsql parse [--dialect NAME] [--entry ENTRY] [--metadata FILE.xml|--sqlite FILE] [--way] [--tree]\n"
       "            [FILE|-]\n"
       "       mvsql parse --batch [--dialect NAME] [--failures] [--reasons N] [--dump] FILE...\n"
       "  --dialect NAME  the dialect: a short name (sql92) or a provider class name (default sql92)\n"
       "  --entry ENTRY   select (default), subquery, object, expression, selectitem, logical,\n"
       "                  fromsource or identifier\n"
       "  --way           print the decisions of the way the parser chose\n"
       "  --tree          print the syntax tree, one node a line\n"
       "  --metadata FILE.xml  bind the names to the metadata of that file before printing;\n"
       "                  with --tree each name shows the field or object it is bound to\n"
       "  --sqlite FILE   the same with the catalog of a SQLite database\n"
       "  --strict        with --metadata or --sqlite: an object the metadata does not know is an error\n"
       "  --batch         files of statements separated by ';;' lines: per file, how many parse,\n"
       "                  how many print back to text that parses to the same print and how many\n"
       "                  format back to the same formatted text\n"
       "  --failures      with --batch: list the statements that fail\n"
       "  --reasons N     with --batch: the N largest groups of syntax errors (the token blamed and\n"
       "                  the one before it, names, numbers and strings by class) with an example\n"
       "  --dump          with --batch: one line an entry: its way, tree hash and print, or its error\n"
       "Without --way and --tree the tree is printed back as one line of SQL. A syntax error\n"
       "prints the parser's message on standard error and exits with 1.\n",
       RunParse},
      {"format", "parse the input and print it laid out under the format options",
       "mvsql format [--dialect NAME] [--set NAME=VALUE]... [--one-line] [FILE|-]\n"
       "  --dialect NAME        the dialect: a short name (sql92) or a provider class name (default sql92)\n"
       "  --set NAME=VALUE      a format option by its property name, nested ones by a dotted path:\n"
       "                        RightMargin=60, KeywordFormat=akfUpperCase, QuoteIdentifiers=icAll,\n"
       "                        MainQueryFormat.WhereFormat.NewLineAfter=nlAllLogical; repeatable\n"
       "  --one-line            the statement on one line with single blanks\n"
       "Booleans are True or False, enumerations go by their member names. The text ends\n"
       "its lines with CR LF. A syntax error prints the parser's message on standard error\n"
       "and exits with 1; an unknown option or a bad value exits with 2.\n",
       RunFormat},
      {"convert", "read a SELECT in one dialect and print it for another",
       "mvsql convert --from NAME --to NAME [--format] [FILE|-]\n"
       "  --from NAME, --to NAME  the dialects: short names (postgresql) or provider class names\n"
       "  --format              lay the statement out under the default format options (else one line)\n"
       "The row limit goes over in the target's own form, names are quoted by the target's rules,\n"
       "and every clause the two dialects share is kept. A part the target cannot write (a clause\n"
       "it has no place for, a limit it has no form for, syntax it does not read) is named on\n"
       "standard error and the exit code is 1, as for a syntax error of the input.\n",
       RunConvert},
      {"dialects", "list the dialects: provider class, short name, description",
       "mvsql dialects [--capabilities]\n"
       "  --capabilities  the capability answers under each provider's default settings: a header\n"
       "                  row of short names, then one row per capability operation with T or F\n"
       "                  per provider, tab-separated\n",
       RunDialects},
      {"metadata",
       "read metadata from a metadata XML file, a SQLite database or a PostgreSQL, MySQL or Firebird server; "
       "summary or XML",
       "mvsql metadata --xml FILE [-o OUT.xml] [--summary] [--dialect NAME]\n"
       "       mvsql metadata --sqlite FILE [-o OUT.xml] [--summary] [--dialect NAME]\n"
       "       mvsql metadata --postgresql CONNINFO [-o OUT.xml] [--summary] [--dialect NAME]\n"
       "       mvsql metadata --mysql URI [-o OUT.xml] [--summary] [--dialect NAME]\n"
       "       mvsql metadata --firebird DSN [--user NAME] [--password TEXT] [-o OUT.xml] [--summary]\n"
       "                      [--dialect NAME]\n"
       "  --xml FILE      a metadata XML file\n"
       "  --sqlite FILE   the catalog of a SQLite database, opened read-only\n"
       "  --postgresql CONNINFO\n"
       "                  the catalog of a PostgreSQL server (libpq's connection string, e.g.\n"
       "                  \"host=127.0.0.1 port=5432 dbname=shop user=reader\"): the objects outside\n"
       "                  pg_catalog, information_schema and pg_toast, their fields and foreign keys\n"
       "  --mysql URI     the catalog of a MySQL or MariaDB server (mysql://user:password@host:port/db):\n"
       "                  the objects of that database (without one, of every database but\n"
       "                  information_schema, mysql, performance_schema and sys), their fields and\n"
       "                  foreign keys\n"
       "  --firebird DSN  the catalog of a Firebird database (the client's DSN, host/port:database):\n"
       "                  its tables, views and procedures outside RDB$, MON$ and SEC$, their fields\n"
       "                  and foreign keys; the login is --user and --password, else the variables\n"
       "                  ISC_USER and ISC_PASSWORD\n"
       "  -o, --output F  write the metadata as XML to F\n"
       "  --summary       print the default names and the objects by kind with their fields and\n"
       "                  relations (the default for --xml without -o)\n"
       "  --dialect NAME  the dialect names are read and compared under (default sql92; postgresql\n"
       "                  for --postgresql, mysql for --mysql, firebird for --firebird); auto\n"
       "                  detects it from the\n"
       "                  connection, and the summary names what it found\n"
       "Without -o and --summary, --sqlite and the servers print the XML. A file that cannot be\n"
       "read prints its error (file, line and element for XML), a server that cannot be reached\n"
       "or refuses the login its name and reason, on standard error, and the exit code is 1.\n",
       RunMetadata},
      {"roundtrip", "text through the query builder: the statement becomes the model, the model's text comes back",
       roundtripUsage.c_str(), RunRoundtrip},
      {"edit", "run an editing script on the query builder's model and print the query",
       editUsage.c_str(), RunEdit},
      {"stats", "what the query reads and returns: objects, columns and output columns (JSON), or its structure (XML)",
       statsUsage.c_str(), RunStats},
      {"options", "print the query builder's options and properties with their values, or as XML",
       "mvsql options [--dialect NAME] [--properties FILE.xml] [--set NAME=VALUE]... [--xml]\n"
       "  --dialect NAME        the dialect of the query builder (default sql92)\n"
       "  --properties FILE.xml apply a properties XML document first\n"
       "  --set NAME=VALUE      one property by its registry name: SnapToGrid=False, GridSize=10,\n"
       "                        Color=$00FF0000, OptionsView.TreeMargins=False,\n"
       "                        SelectListOptions.DisableDirectEditingIn=[mvColumnConditions]; repeatable\n"
       "  --xml                 print the properties XML document instead of the list\n"
       "Without --xml every property is printed as NAME=VALUE, one a line. An unknown name or\n"
       "a bad value exits with 2; a properties document with a bad value exits with 1.\n",
       RunOptions},
      {"transform", "print the query as a result grid runs it: with filters, sorts, aggregates and limits",
       transformUsage.c_str(), RunTransform},
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  const auto& all = AllCommands();
  auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return name == c.name; });
  return it == all.end() ? nullptr : &*it;
}

}  // namespace mvsql
