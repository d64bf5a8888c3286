// The MariaDB client adapter on the throw-away test server: column types and
// values, NULLs, parameters, a failed statement and the connection after it,
// a server that is not there, a wrong password, and cancel.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <iostream>

#include "MariaDbServer.h"
#include "Thrown.h"
#include "metadata/dataset/MariaDbConnection.h"
#include "support/DateTime.h"
#include "support/Exceptions.h"

using namespace mv;
using Clock = std::chrono::steady_clock;

namespace {

std::unique_ptr<TmvMariaDbConnection> Connect() {
  return std::make_unique<TmvMariaDbConnection>(UTF8Decode(mvtest::MariaDbServer::Shared().Uri()));
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A port on which nothing listens.
int ClosedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

bool Contains(const WideString& text, WideStringView part) { return text.find(part) != WideString::npos; }

struct TypeCase {
  const char* Declaration;  // column type on the server
  const char* Literal;      // the value stored in the first row
  TFieldType DataType;
  const char16_t* TypeName;
  int Size, Precision, Scale;
  TmvVariant Expected;
};

bool Required(const TypeCase& c) { return std::string(c.Declaration).find("not null") != std::string::npos; }

TEST(MariaDbConnection, ColumnTypesValuesAndNulls) {
  MV_REQUIRE_MARIADB();
  const WideString nonAscii = u"Zo\u00EB \u65E5\u672C \U0001F600";
  const std::vector<TypeCase> cases = {
      {"int not null", "42", ftInteger, u"int", 0, 0, 0, TmvVariant(42)},
      {"smallint", "-7", ftSmallint, u"smallint", 0, 0, 0, TmvVariant(-7)},
      {"bigint", "9007199254740993", ftLargeint, u"bigint", 0, 0, 0, TmvVariant(int64_t{9007199254740993})},
      {"bigint unsigned", "18446744073709551615", ftLargeint, u"bigint unsigned", 0, 0, 0,
       TmvVariant(u"18446744073709551615")},
      {"boolean", "true", ftBoolean, u"tinyint", 0, 0, 0, TmvVariant(true)},
      {"decimal(10,2)", "1234.5", ftBCD, u"decimal", 0, 10, 2, TmvVariant(1234.5)},
      {"double", "-2.25", ftFloat, u"double", 0, 0, 0, TmvVariant(-2.25)},
      {"varchar(30) not null", "'Zo\u00EB \u65E5\u672C \U0001F600'", ftWideString, u"varchar", 30, 0, 0,
       TmvVariant(nonAscii)},
      {"char(3)", "'ab'", ftFixedChar, u"char", 3, 0, 0, TmvVariant(u"ab")},
      {"text", "CONCAT('it''s \\\\ ', REPEAT('x', 300))", ftMemo, u"text", 0, 0, 0,
       TmvVariant(u"it's \\ " + WideString(300, u'x'))},
      {"date", "'2009-01-31'", ftDate, u"date", 0, 0, 0, TmvVariant(EncodeDate(2009, 1, 31))},
      {"datetime(3)", "'2009-01-02 03:04:05.678'", ftDateTime, u"datetime", 0, 0, 0,
       TmvVariant(ComposeDateTime(EncodeDate(2009, 1, 2), EncodeTime(3, 4, 5, 678)))},
      {"time", "'23:59:58'", ftTime, u"time", 0, 0, 0, TmvVariant(EncodeTime(23, 59, 58, 0))},
      {"time", "'-838:59:59'", ftTime, u"time", 0, 0, 0, TmvVariant(u"-838:59:59")},
      {"varbinary(4)", "x'00ff41'", ftVarBytes, u"varbinary", 4, 0, 0, TmvVariant(WideString(u"\u0000\u00ff" u"A", 3))},
      {"blob", "x'00ff41'", ftBlob, u"blob", 0, 0, 0, TmvVariant(WideString(u"\u0000\u00ff" u"A", 3))},
  };
  auto db = Connect();
  std::string create = "create table types (", first = "insert into types values (", second = first;
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string sep = i ? ", " : "";
    create += sep + "c" + std::to_string(i) + " " + cases[i].Declaration;
    first += sep + cases[i].Literal;
    second += sep + (Required(cases[i]) ? std::string(cases[i].Literal) : "null");
  }
  db->ExecSQL(UTF8Decode(create + "); " + first + "); " + second + ")"));

  // Described without running.
  auto query = db->CreateQuery(u"select t.*, 1 + 1 as two from types t order by c1 is null, c1");
  query->UpdateFieldDefs();
  EXPECT_FALSE(query->Active());
  ASSERT_EQ(query->FieldDefs().Count(), static_cast<int>(cases.size()) + 1);
  EXPECT_TRUE(query->FieldDefs()[static_cast<int>(cases.size())].ReadOnly());
  query->Open();
  for (size_t i = 0; i < cases.size(); ++i) {
    const TypeCase& c = cases[i];
    const TmvFieldDef& def = query->FieldDefs()[static_cast<int>(i)];
    SCOPED_TRACE(c.Declaration);
    EXPECT_EQ(def.DataType, c.DataType);
    EXPECT_EQ(def.TypeName, c.TypeName);
    EXPECT_EQ(def.Size, c.Size);
    EXPECT_EQ(def.Precision, c.Precision);
    EXPECT_EQ(def.Scale, c.Scale);
    EXPECT_EQ(def.Required(), Required(c));
    EXPECT_FALSE(def.ReadOnly());
    EXPECT_EQ(query->Fields()[static_cast<int>(i)].AsVariant(), c.Expected);
  }
  query->Next();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(query->Fields()[static_cast<int>(i)].IsNull(), !Required(cases[i])) << cases[i].Declaration;
  query->Next();
  EXPECT_TRUE(query->Eof());
}

TEST(MariaDbConnection, ParametersFailedStatementsAndTheConnectionAfter) {
  MV_REQUIRE_MARIADB();
  auto db = Connect();
  db->ExecSQL(u"create table p (id int primary key, name varchar(40))");
  TmvParams params;
  params.CreateParam(ftInteger, u"id");
  params.CreateParam(ftWideString, u"name");
  for (const auto& [id, name] : std::vector<std::pair<int, TmvVariant>>{
           {1, TmvVariant(u"Ann")}, {2, TmvVariant::Null()}, {3, TmvVariant(u"\u017Elu\u0165ou\u010Dk\u00FD :x ?")}}) {
    params.ParamByName(u"id").SetAsInteger(id);
    params.ParamByName(u"name").SetValue(name);
    EXPECT_EQ(db->ExecSQL(u"insert into p values (:id, :name)", &params), 1);
  }
  EXPECT_EQ(db->ExecSQL(u"update p set name = concat(name, '!') where id <> 2"), 2);

  // A name used twice is one parameter bound twice; ':x' in strings (with a
  // backslash escape) and # comments stay.
  auto query = db->CreateQuery(
      u"select id, name, ':x \\' :y' as lit from p # :z\n where id = :id or (:id = 0 and name is null)");
  ASSERT_EQ(query->Params().Count(), 1);
  const std::vector<std::pair<int, TmvVariant>> lookups = {
      {1, TmvVariant(u"Ann!")}, {0, TmvVariant::Null()}, {3, TmvVariant(u"\u017Elu\u0165ou\u010Dk\u00FD :x ?!")}};
  for (const auto& [id, name] : lookups) {
    query->ParamByName(u"ID").SetAsInteger(id);
    query->Open();
    ASSERT_FALSE(query->IsEmpty()) << id;
    EXPECT_EQ(query->FieldByName(u"name").AsVariant(), name) << id;
    EXPECT_EQ(query->FieldByName(u"lit").AsWideString(), u":x ' :y");
    query->First();  // again from the kept result
    EXPECT_EQ(query->FieldByName(u"id").AsInteger(), id == 0 ? 2 : id);
    query->Close();
  }

  // A refused statement names the server and gives its reason; the
  // connection serves the next statement.
  const std::vector<std::pair<const char16_t*, const char16_t*>> failures = {
      {u"select * from no_such_table", u"Table 'test.no_such_table' doesn't exist"},
      {u"selec 1", u"You have an error in your SQL syntax"},
      {u"insert into p values (1, 'again')", u"Duplicate entry '1' for key 'PRIMARY'"},
  };
  const WideString server = db->ServerText();
  EXPECT_EQ(server, UTF8Decode("MariaDB server 127.0.0.1:" + std::to_string(mvtest::MariaDbServer::Shared().Port()) +
                               ", database test"));
  for (const auto& [sql, reason] : failures) {
    auto failing = db->CreateQuery(sql);
    const auto e = mvtest::Thrown<EmvQueryBuilderError>([&] { failing->Open(); });
    ASSERT_TRUE(e) << UTF8Encode(sql);
    EXPECT_TRUE(Contains(e->Message(), server)) << e->what();
    EXPECT_TRUE(Contains(e->Message(), reason)) << e->what();
    EXPECT_EQ(e->Text(), sql);
    EXPECT_EQ(db->OpenQuery(u"select count(*) as n from p")->FieldByName(u"n").AsInteger(), 3);
  }
  EXPECT_THROW(db->ExecSQL(u"insert into p values (9, 'x'); insert into nowhere values (1)"), EmvQueryBuilderError);
  EXPECT_EQ(db->OpenQuery(u"select count(*) as n from p")->FieldByName(u"n").AsInteger(), 4);

  EXPECT_EQ(db->ServerVersion().substr(0, 3), u"10.");
  std::unique_ptr<TmvConnection> clone = db->CloneClosed();
  EXPECT_FALSE(clone->Connected());
  EXPECT_EQ(clone->Description(), db->Description());
  EXPECT_EQ(clone->OpenQuery(u"select count(*) as n from p")->FieldByName(u"n").AsInteger(), 4);
}

// Failures to connect end within seconds, naming the server and the reason;
// the error's text is the description, without the password.
TEST(MariaDbConnection, ServerDownAndWrongPasswordFailFast) {
  MV_REQUIRE_MARIADB();
  mvtest::MariaDbServer& server = mvtest::MariaDbServer::Shared();
  const std::string port = std::to_string(server.Port()), closed = std::to_string(ClosedPort());
  const struct {
    std::string Uri, Server, Reason;
  } cases[] = {
      {"mysql://x:y@127.0.0.1:" + closed + "/shop", "127.0.0.1:" + closed + ", database shop", "Can't connect"},
      {"mysql://test:wrong%20one@127.0.0.1:" + port + "/test", "127.0.0.1:" + port + ", database test",
       "Access denied for user 'test'@'127.0.0.1' (using password: YES)"},
      {"mysql://test:test@127.0.0.1:" + port + "/nope", "127.0.0.1:" + port + ", database nope",
       "Unknown database 'nope'"},
  };
  for (const auto& c : cases) {
    TmvMariaDbConnection db(UTF8Decode(c.Uri));
    const Clock::time_point start = Clock::now();
    const auto e = mvtest::Thrown<EmvQueryBuilderError>([&] { db.Open(); });
    const double seconds = SecondsSince(start);
    ASSERT_TRUE(e) << c.Uri;
    EXPECT_LT(seconds, 3.0) << c.Uri;
    EXPECT_TRUE(Contains(e->Message(), UTF8Decode(c.Server))) << e->what();
    EXPECT_TRUE(Contains(e->Message(), UTF8Decode(c.Reason))) << e->what();
    EXPECT_EQ(e->Text(), db.Description());
    EXPECT_FALSE(Contains(e->Message(), u"wrong one"));
    EXPECT_FALSE(db.Connected());
    std::cout << "[ timing ] " << c.Reason << ": " << seconds << " s\n";
  }
}

TEST(MariaDbConnection, CancelEndsARunningStatement) {
  MV_REQUIRE_MARIADB();
  auto db = Connect();
  EXPECT_FALSE(db->Cancel()) << "nothing to cancel before connecting";
  db->Open();
  auto sleeping = std::async(std::launch::async, [&] {
    return mvtest::ThrownMessage<EmvQueryBuilderError>([&] { db->OpenQuery(u"select sleep(10) as s"); });
  });
  const Clock::time_point start = Clock::now();
  // The request reaches only a statement already running: repeat it until
  // the query ends.
  while (sleeping.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready && SecondsSince(start) < 15)
    db->Cancel();
  EXPECT_LT(SecondsSince(start), 1.5);
  const WideString message = sleeping.get();
  EXPECT_TRUE(Contains(message, u"the statement was cancelled")) << UTF8Encode(message);
  EXPECT_EQ(db->OpenQuery(u"select 7 as n")->FieldByName(u"n").AsInteger(), 7);
}

}  // namespace
