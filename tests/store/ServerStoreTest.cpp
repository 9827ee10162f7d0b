#include "store/AddressBook.h"
#include "store/ConnectionString.h"
#include "store/PrintLog.h"
#include "store/StoreLocation.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#if defined(DORVANE_WITH_POSTGRES) && !defined(_WIN32)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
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
        {"postgresql://pack:s%40cret@db1:5433/shop?sslmode=require", "postgresql://pack@db1:5433/shop?sslmode=require",
         "s@cret"},
        {"postgres://db1/shop?password=x%26y&connect_timeout=9", "postgres://db1/shop?connect_timeout=9", "x&y"},
        {"postgresql://pack@db1/shop", "postgresql://pack@db1/shop", ""},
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
// A server that takes the connection and then never answers (a machine hanging, a network
// swallowing the replies): the store gives up after its own connection timeout and says it
// cannot open the database, where waiting for an answer would freeze the window for good.
TEST(ServerStore, AServerThatNeverAnswersIsGivenUpOn)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 8), 0); // the system completes the handshake; nobody answers
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const auto location = StoreLocation::Server("host=127.0.0.1 port=" + std::to_string(ntohs(address.sin_port)) +
                                                " dbname=shop sslmode=disable");
    const auto listed = AddressBook(location).List(AddressTable::ReceiptAddress);
    close(listener);
    ASSERT_FALSE(listed.ok());
    EXPECT_EQ(listed.error().kind, StoreError::CannotOpen) << listed.error().message;
    EXPECT_EQ(UserMessage(listed.error()), kCannotOpen);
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
    EXPECT_EQ(store.ColumnBytes("select count(*) from pg_indexes where indexname = 'printlogrecipient' and schemaname = current_schema()"), "1");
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
        "template text NOT NULL, printer text NOT NULL, source text NOT NULL, waybill text NOT NULL, field0 text, "
        "field1 text, field2 text, field3 text, field4 text, field5 text, field6 text, field7 text, field8 text, "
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
    constexpr int kEach = 1000;
    const auto write = [&book](char station) {
        int failures = 0;
        for (int i = 0; i < kEach; ++i) {
            const auto id = book.Add(AddressTable::ReceiptAddress, station + std::to_string(i));
            failures += id ? 0 : 1;
            // Every fifth row is changed, and a scratch row added and deleted, between the
            // other's adds.
            if (id && i % 5 == 4) {
                failures += book.Change(AddressTable::ReceiptAddress, id.value(), station + std::to_string(i) + "c") ? 0 : 1;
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
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failed statements: " << WEXITSTATUS(status);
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
