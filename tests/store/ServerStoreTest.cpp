#include "store/AddressBook.h"
#include "store/ConnectionString.h"
#include "store/PrintLog.h"
#include "store/StoreLocation.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"
#include "text/Utf8CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <thread>

#ifdef DORVANE_WITH_POSTGRES
#include "store/PostgresSession.h"
#endif
#if defined(DORVANE_WITH_POSTGRES) && !defined(_WIN32)
#include "store/UnansweredServers.h"
#include "support/MuteServer.h"

#include <ifaddrs.h>
#include <signal.h>
#include <sys/wait.h>
#endif

using namespace dorvane;

namespace {

// GB18030 "不能打开数据库"
const std::string kCannotOpen = "\xB2\xBB\xC4\xDC\xB4\xF2\xBF\xAA\xCA\xFD\xBE\xDD\xBF\xE2";

TEST(ConnectionString, ThePasswordIsKeptApartInBothFormsAndPutBackIntact)
{
    struct Case {
        std::string typed, rest, password;
    };
    const Case cases[] = {
        {"host=db1 dbname=shop user=pack password=s3cret", "host=db1 dbname=shop user=pack", "s3cret"},
        {"password = 'x \\\\y'  host=db1", "host=db1", "x \\y"},
        {"host=db1 password='a b\\'c' port=5433", "host=db1 port=5433", "a b'c"},
        {"host=/run/pg dbname=shop", "host=/run/pg dbname=shop", ""},
        {"postgresql://pack:s%40cret@db1:5433/shop?sslmode=require",
         "postgresql://pack@db1:5433/shop?sslmode=require", "s@cret"},
        {"postgres://db1/shop?password=x%26y&connect_timeout=9", "postgres://db1/shop?connect_timeout=9",
         "x&y"},
        {"postgresql://pack@db1/shop", "postgresql://pack@db1/shop", ""},
        // a URI in dbname, in capitals, a password typed with a blank
        {"host=db1 dbname='postgresql://pack:s3cret@db2/shop'",
         "host=db1 dbname='postgresql://pack@db2/shop'", "s3cret"},
        {"POSTGRESQL://pack:s3cret@db1/shop", "POSTGRESQL://pack@db1/shop", "s3cret"},
        {"host=db1 password=my s3cret dbname=shop", "host=db1 dbname=shop", "my s3cret"},
    };
    for (const Case& c : cases) {
        const SplitConnection split = SplitPassword(c.typed);
        EXPECT_EQ(split.rest, c.rest) << c.typed;
        EXPECT_EQ(split.password, c.password) << c.typed;
        // Joined again, the string splits into the same two parts.
        const SplitConnection again = SplitPassword(JoinPassword(split.rest, split.password));
        EXPECT_EQ(again.rest, c.rest) << c.typed;
        EXPECT_EQ(again.password, c.password) << c.typed;
        const std::string masked = MaskedConnectionString(c.typed);
        if (!c.password.empty()) {
            EXPECT_EQ(masked.find(c.password), std::string::npos) << masked;
            EXPECT_NE(masked.find("********"), std::string::npos) << masked;
        } else {
            EXPECT_EQ(masked, c.typed);
        }
    }
}

// The password is taken out of a message only where it stands whole: bare, quoted and escaped
// as in a connection string, or percent-encoded as in a URI. A password of one or two short
// words leaves the rest of the message as it was.
TEST(ConnectionString, APasswordIsHiddenWholeInMessagesAndAShortOneGarblesNothing)
{
    struct Case {
        std::string connection, message, shown;
    };
    const Case cases[] = {
        {"host=db1 password='a b'", "password authentication failed: 'a b' was refused at database shop",
         "password authentication failed: '********' was refused at database shop"},
        {"host=db1 password='a b'", "a bad password: a b", "a bad password: ********"},
        {"host=db1 password=a", "authentication failed at database shop for a",
         "authentication failed at database shop for ********"},
        {"host=db1 password=a", "could not translate host name \"db1\" to address",
         "could not translate host name \"db1\" to address"},
        {"host=db1 password='it\\'s \\\\x'", "syntax error in \"password='it\\'s \\\\x'\"",
         "syntax error in \"password='********'\""},
        {"host=db1 password='it\\'s'", "it's it", "******** it"},
        {"postgresql://pack:s%40cr%20t@db1/shop", "invalid URI \"postgresql://pack:s%40cr%20t@db1\"",
         "invalid URI \"postgresql://pack:********@db1\""},
        {"host=db1 password=*", "x * y", "x ******** y"},
        {"host=db1 password=pw", "pwd pw", "pwd ********"},
        {"host=db1", "a b", "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutPassword(c.message, c.connection), c.shown) << c.connection;
}

#ifndef _WIN32
// The connection string may carry the server's password: Set/database.ini is the user's
// alone, new or made readable by others before, and reads back the line saved.
TEST(DatabaseSettings, TheFileHoldingThePasswordIsTheUsersAlone)
{
    const test::TempFolder set;
    const auto file = set.path() / "database.ini";
    const auto othersCanRead = [&] {
        return (std::filesystem::status(file).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
               std::filesystem::perms::none;
    };
    ASSERT_TRUE(SaveDatabaseConnection(file, "host=db1 dbname=shop password=s3cret"));
    EXPECT_FALSE(othersCanRead());
    EXPECT_EQ(LoadDatabaseConnection(file), "host=db1 dbname=shop password=s3cret");

    std::filesystem::permissions(file, std::filesystem::perms::all);
    ASSERT_TRUE(SaveDatabaseConnection(file, "host=db2 password=other"));
    EXPECT_FALSE(othersCanRead());
    EXPECT_EQ(LoadDatabaseConnection(file), "host=db2 password=other");
}
#endif

#ifdef DORVANE_WITH_POSTGRES
// No server behind the socket folder: every operation fails as a missing file does, at once,
// and no message tells the password.
TEST(ServerStore, AServerThatIsDownCannotBeOpenedAndItsPasswordIsNotTold)
{
    const test::TempFolder noServer;
    const auto location =
        StoreLocation::Server("host=" + noServer.path().string() + " dbname=shop password=pa55word");
    const AddressBook book(location);
    const auto expectCannotOpen = [](const StoreError& error) {
        EXPECT_EQ(error.kind, StoreError::CannotOpen) << error.message;
        EXPECT_EQ(UserMessage(error), kCannotOpen);
        EXPECT_EQ(error.message.find("pa55word"), std::string::npos) << error.message;
    };
    expectCannotOpen(book.List(AddressTable::SendAddress).error());
    expectCannotOpen(book.Add(AddressTable::SendAddress, "x").error());
    expectCannotOpen(book.Change(AddressTable::SendAddress, 1, "x").error());
    expectCannotOpen(book.Delete(AddressTable::SendAddress, 1).error());
    expectCannotOpen(PrintLog(location).Search({}).error());
    expectCannotOpen(PrintLog(location).Append({PrintLogEntry{}}).error());
}

#ifndef _WIN32
// Runs check beside the test: its result, or, when it has not ended within the bound (as a
// station frozen for good never would), the test fails and the process ends there, since the
// check cannot be taken back. Not in a forked child: a fork taken while the fake server's
// thread runs can inherit a lock it held (the allocator's, under the sanitizers) and hang.
int EndsWithin(int seconds, const std::function<int()>& check)
{
    std::packaged_task<int()> task(check);
    std::future<int> result = task.get_future();
    std::thread(std::move(task)).detach();
    if (result.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready)
        return result.get();
    ADD_FAILURE() << "the store did not give up within " << seconds << " s";
    std::fflush(nullptr);
    std::_Exit(1);
}

// A server that takes the connection and never answers, and one that lets the station log in
// and then never answers a statement (a machine hanging, a network swallowing the replies):
// the store gives up on its own and says it cannot open the database, without the password;
// the next call of the same workspace fails at once instead of making the station wait again.
// Another workspace (another station's run) has learnt nothing of it and tries the server.
TEST(ServerStore, AServerThatNeverAnswersIsGivenUpOnOnce)
{
    for (const auto mode : {test::MuteServer::Mode::NeverAnswers, test::MuteServer::Mode::LoginOnly}) {
        const test::MuteServer server(mode);
        ASSERT_TRUE(server.listening());
        auto location = StoreLocation::Server(server.connection() + " options='-c statement_timeout=1000'");
        location.unanswered = std::make_shared<UnansweredServers>();
        const int code = EndsWithin(60, [&] {
            const auto listed = AddressBook(location).List(AddressTable::ReceiptAddress);
            if (listed || listed.error().kind != StoreError::CannotOpen ||
                UserMessage(listed.error()) != kCannotOpen ||
                listed.error().message.find("pa55word") != std::string::npos)
                return 1;
            const auto again = AddressBook(location).Add(AddressTable::ReceiptAddress, "x");
            return again || again.error().kind != StoreError::CannotOpen ? 2 : 0;
        });
        EXPECT_EQ(code, 0) << (mode == test::MuteServer::Mode::LoginOnly ? "login only" : "never answers");
        EXPECT_EQ(server.connections(), 1);

        auto elsewhere = location;
        elsewhere.unanswered = std::make_shared<UnansweredServers>();
        EXPECT_EQ(
            EndsWithin(60, [&] { return AddressBook(elsewhere).List(AddressTable::ReceiptAddress) ? 1 : 0; }),
            0);
        EXPECT_EQ(server.connections(), 2);
    }
}
#endif

// Beyond this computer the connection must be encrypted and the password exchange bound to
// it, unless the string says otherwise; every connection gets keepalives, a user timeout and a
// statement timeout besides the user's own options; a connection string or URI in dbname, and
// a URI in capitals, are where the station connects.
TEST(ServerStore, TheConnectionProtectsThePasswordAndGivesUpOnADeadPeer)
{
    const auto keywords = [](const std::string& connection) {
        auto made = ServerConnectionKeywords(connection);
        EXPECT_TRUE(made) << made.error().message;
        return made ? made.value() : std::map<std::string, std::string>{};
    };
    for (const char* remote :
         {"host=db1.example dbname=shop", "host=/run/pg,10.0.0.5 dbname=shop",
          "host=localhost hostaddr=192.0.2.7", "postgresql://pack@127.0.0.1.example/shop",
          "POSTGRESQL://pack:pw@db1/shop", "dbname='postgresql://pack:pw@db1/shop'"}) {
        auto made = keywords(remote);
        EXPECT_EQ(made["sslmode"], "require") << remote;
        EXPECT_EQ(made["channel_binding"], "require") << remote;
    }
    for (const char* local :
         {"host=/run/postgresql dbname=shop", "dbname=shop", "host=127.0.0.1 port=5433", "host=localhost",
          "host=::1", "host=db1 hostaddr=127.0.0.1", "postgresql:///shop"}) {
        auto made = keywords(local);
        EXPECT_EQ(made.count("sslmode"), 0u) << local;
        EXPECT_EQ(made.count("channel_binding"), 0u) << local;
    }
    auto told = keywords("host=db1 sslmode=verify-full channel_binding=prefer connect_timeout=9 "
                         "options='-csearch_path=shop'");
    EXPECT_EQ(told["sslmode"], "verify-full");
    EXPECT_EQ(told["channel_binding"], "prefer");
    EXPECT_EQ(told["connect_timeout"], "9");
    EXPECT_EQ(told["options"], "-csearch_path=shop -c statement_timeout=10000");
    EXPECT_EQ(told["keepalives"], "1");
    EXPECT_NE(told["tcp_user_timeout"], "");
    EXPECT_EQ(told["client_encoding"], "UTF8");
    auto inner = keywords("dbname='postgresql://pack:pw@db1:5433/shop' user=other");
    EXPECT_EQ(inner["host"], "db1");
    EXPECT_EQ(inner["port"], "5433");
    EXPECT_EQ(inner["dbname"], "shop");
    EXPECT_EQ(inner["user"], "other");
    EXPECT_EQ(inner["password"], "pw");
    EXPECT_EQ(keywords("POSTGRESQL://pack@db1/shop")["dbname"], "shop");
    // libpq is given the password apart, as the program reads it: a password typed with a
    // blank and no quotes is the password, not a keyword libpq would refuse and name.
    auto blank = keywords("host=db1 password=Blank5pw Dbn4mePw dbname=shop");
    EXPECT_EQ(blank["password"], "Blank5pw Dbn4mePw");
    EXPECT_EQ(blank["dbname"], "shop");
    EXPECT_EQ(keywords("host=db1 password='it\\'s' dbname='host=db2 password=inner'")["password"], "it's");
    EXPECT_EQ(keywords("host=db1")["connect_timeout"], "3");
}

// The forms of connection string whose password messages once showed: a URI in dbname, a URI
// in capitals, and an unquoted password with a blank (which libpq, given the whole string,
// would refuse, naming its second word).
TEST(ServerStore, NoFormOfTheStringShowsThePasswordInMessages)
{
    const test::TempFolder noServer;
    const std::string socket = noServer.path().string();
    for (const std::string& connection : {"host=" + socket + " dbname='postgresql://pack:Dbn4mePw@/shop'",
                                          "dbname='host=" + socket + " password=Dbn4mePw dbname=shop'",
                                          "POSTGRESQL://pack:Dbn4mePw@/shop?host=" + socket,
                                          "host=" + socket + " password=Blank5pw Dbn4mePw dbname=shop"}) {
        const auto listed = AddressBook(StoreLocation::Server(connection)).List(AddressTable::SendAddress);
        ASSERT_FALSE(listed.ok()) << connection;
        EXPECT_EQ(listed.error().kind, StoreError::CannotOpen);
        EXPECT_EQ(listed.error().message.find("Dbn4mePw"), std::string::npos) << listed.error().message;
        EXPECT_EQ(listed.error().message.find("Blank5pw"), std::string::npos) << listed.error().message;
        EXPECT_NE(listed.error().message.find("********"), std::string::npos) << listed.error().message;
    }
}

#ifndef _WIN32
// A server at an address of this computer other than the loopback stands for one across the
// network: without encryption it never gets the password, and the user is told why in Chinese.
TEST(ServerStore, AServerWithoutEncryptionBeyondThisComputerIsRefused)
{
    std::string address;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* i = interfaces; i && address.empty(); i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text,
                      sizeof text);
            if (!std::string(text).starts_with("127."))
                address = text;
        }
        freeifaddrs(interfaces);
    }
    if (address.empty())
        GTEST_SKIP() << "no local address besides the loopback";
    const test::MuteServer server(test::MuteServer::Mode::LoginOnly, address);
    ASSERT_TRUE(server.listening());
    const auto listed =
        AddressBook(StoreLocation::Server(server.connection())).List(AddressTable::SendAddress);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().kind, StoreError::CannotOpen);
    EXPECT_TRUE(listed.error().insecureServer) << listed.error().message;
    EXPECT_EQ(UserMessage(listed.error()), kCannotOpen + CodePageFromUtf8(kInsecureServerText));
    // Told plainly that it may not connect this way: not the login the station was refused.
    const auto plain =
        AddressBook(StoreLocation::Server(
                        server.connection() +
                        " sslmode=disable channel_binding=disable options='-c statement_timeout=500'"))
            .List(AddressTable::SendAddress);
    ASSERT_FALSE(plain.ok());
    EXPECT_FALSE(plain.error().insecureServer) << plain.error().message;
}
#endif

// A database left by a version that had only the address book gets the print log's table;
// the rows it holds stay, and new ids follow the old ones.
TEST(ServerStore, AnOlderSchemaIsUpgradedAndNothingIsDropped)
{
    test::TestStore store(test::Engine::Server);
    DORVANE_NEED_STORE(store);
    ASSERT_TRUE(store.Exec(
        "CREATE TABLE dorvane_schema (version integer NOT NULL); INSERT INTO dorvane_schema VALUES (1);"
        "CREATE TABLE SendAddress (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, address text);"
        "CREATE TABLE ReceiptAddress (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, address text);"
        "CREATE TABLE ProductName (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name text);"
        "INSERT INTO ProductName (name) VALUES ('towel'), ('soap')"));
    const AddressBook book(store.location());
    const auto added = book.Add(AddressTable::ProductName, "comb");
    ASSERT_TRUE(added) << added.error().message;
    EXPECT_EQ(added.value(), 3);
    const auto rows = book.List(AddressTable::ProductName);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.value().size(), 3u);
    EXPECT_EQ(rows.value()[0].text, "towel");
    EXPECT_EQ(rows.value()[2].text, "comb");

    PrintLogEntry entry;
    entry.time = "2026-03-01 08:00:00";
    entry.texts[3] = "A";
    const PrintLog log(store.location());
    ASSERT_TRUE(log.Append({entry}));
    const auto found = log.Search({});
    ASSERT_TRUE(found);
    ASSERT_EQ(found.value().size(), 1u);
    EXPECT_EQ(found.value()[0].texts[3], "A");
    EXPECT_EQ(store.ColumnBytes("select version from dorvane_schema"), "4");
    EXPECT_EQ(store.ColumnBytes("select count(*) from pg_indexes where indexname = 'printlogrecipient' and "
                                "schemaname = current_schema()"),
              "1");
}
// A server whose print log was made before the order number, destination, check and entry id
// were kept gets them; its rows stay, and an entry appended twice is stored once.
TEST(ServerStore, AnOlderPrintLogGetsItsNewColumnsKeepingItsRows)
{
    test::TestStore store(test::Engine::Server);
    DORVANE_NEED_STORE(store);
    ASSERT_TRUE(store.Exec(
        "CREATE TABLE dorvane_schema (version integer NOT NULL); INSERT INTO dorvane_schema VALUES (2);"
        "CREATE TABLE SendAddress (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, address text);"
        "CREATE TABLE ReceiptAddress (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, address text);"
        "CREATE TABLE ProductName (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, name text);"
        "CREATE TABLE PrintLog (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, time text NOT NULL, "
        "template text NOT NULL, printer text NOT NULL, source text NOT NULL, waybill text NOT NULL, field0 "
        "text, "
        "field1 text, field2 text, field3 text, field4 text, field5 text, field6 text, field7 text, field8 "
        "text, "
        "field9 text, field10 text, field11 text, field12 text, field13 text, field14 text, field15 text, "
        "field16 text, field17 text, field18 text, field19 text);"
        "INSERT INTO PrintLog (time, template, printer, source, waybill, field3) "
        "VALUES ('2026-01-01 08:00:00', 't', 'p', 'cli', 'W1', 'A')"));
    PrintLogEntry entry;
    entry.time = "2026-03-01 08:00:00";
    entry.texts[3] = "B";
    entry.orderNumber = "T1";
    entry.entryId = "e1";
    const PrintLog log(store.location());
    ASSERT_TRUE(log.Append({entry}));
    ASSERT_TRUE(log.Append({entry}));
    const auto found = log.Search({});
    ASSERT_TRUE(found) << found.error().message;
    ASSERT_EQ(found.value().size(), 2u);
    EXPECT_EQ(found.value()[0].orderNumber, "T1");
    EXPECT_EQ(found.value()[1].texts[3], "A");
    EXPECT_EQ(found.value()[1].waybillNumber, "W1");
    EXPECT_EQ(store.ColumnBytes("select version from dorvane_schema"), "4");
}

#ifndef _WIN32 // two processes by fork
// Two stations adding, changing and deleting at the same moment on a database neither has
// used yet: the tables are made once, every statement is its own transaction, and each
// station's rows all arrive. (The file is one station's: under this load its lock wait runs
// out, which is reported, never lost.)
TEST(ServerStore, TwoStationsWritingAtOnceLoseNothing)
{
    test::TestStore store(test::Engine::Server);
    DORVANE_NEED_STORE(store);
    const AddressBook book(store.location());
    constexpr int kEach = 300;
    const auto write = [&book](char station) {
        int failures = 0;
        for (int i = 0; i < kEach; ++i) {
            const auto id = book.Add(AddressTable::ReceiptAddress, station + std::to_string(i));
            failures += id ? 0 : 1;
            // Every fifth row is changed, and a scratch row added and deleted, between the
            // other's adds.
            if (id && i % 5 == 4) {
                failures +=
                    book.Change(AddressTable::ReceiptAddress, id.value(), station + std::to_string(i) + "c")
                        ? 0
                        : 1;
                const auto scratch = book.Add(AddressTable::ReceiptAddress, "scratch");
                failures += scratch && book.Delete(AddressTable::ReceiptAddress, scratch.value()) ? 0 : 1;
            }
        }
        return failures;
    };
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0)
            _exit(std::min(write(i == 0 ? 'a' : 'b'), 100));
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "failed statements: " << WEXITSTATUS(status);
    }
    const auto rows = book.List(AddressTable::ReceiptAddress);
    ASSERT_TRUE(rows) << rows.error().message;
    std::set<std::string> texts;
    std::set<std::int64_t> ids;
    for (const StoredText& row : rows.value()) {
        texts.insert(row.text);
        ids.insert(row.id);
    }
    EXPECT_EQ(rows.value().size(), 2u * kEach);
    EXPECT_EQ(ids.size(), rows.value().size());
    EXPECT_EQ(texts.count("scratch"), 0u);
    for (const char station : {'a', 'b'}) {
        for (int i = 0; i < kEach; ++i) {
            const std::string text = station + std::to_string(i) + (i % 5 == 4 ? "c" : "");
            EXPECT_EQ(texts.count(text), 1u) << text;
        }
    }
}
#endif
#endif

} // namespace
