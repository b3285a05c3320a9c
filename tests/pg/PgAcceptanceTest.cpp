// The shared history end to end: the real trnsetup against simulated controllers and the real
// server, as stations on a line use it.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "../support/TrnsetupProcess.h"
#include "../support/TrnsimProcess.h"
#include "PgServer.h"

namespace {

const QString Unit = QStringLiteral("TRN48201-000AB0FF");

class SharedHistory : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER();
        ASSERT_TRUE(dir.isValid());
        db = PgServer::newDatabase();
        server = PgServer::url(QStringLiteral("trnsetup_owner"), db);
        ASSERT_EQ(trnsetup({QStringLiteral("history"), QStringLiteral("--init")}).status, 0);
        // A file that changes the sample controller's max motor current to 90%.
        TrnsimProcess sim;
        ASSERT_EQ(trnsetup({QStringLiteral("read"), QStringLiteral("-p"), sim.device(),
                            QStringLiteral("-o"), file()})
                      .status,
                  0);
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        text.replace("max_motor_current = 100%", "max_motor_current = 90%");
        f.resize(0);
        f.write(text);
        // One the unit refuses: below what its page offers.
        QFile low(dir.filePath(QStringLiteral("low.trncfg")));
        ASSERT_TRUE(low.open(QIODevice::WriteOnly));
        low.write(text.replace("max_motor_current = 90%", "max_motor_current = 10%"));
    }
    QString file() const { return dir.filePath(QStringLiteral("unit.trncfg")); }
    // trnsetup on the shared history, as the station (with history, only its entries).
    CommandResult trnsetup(const QStringList& arguments,
                           const QString& station = QStringLiteral("bay-1")) const {
        QStringList all = arguments + QStringList{QStringLiteral("--history"), server};
        if (!station.isEmpty())
            all << QStringLiteral("--station") << station;
        return runTrnsetup(all, dir.filePath(QStringLiteral("bay-1")));
    }
    QStringList write(const TrnsimProcess& sim,
                      const QString& name = QStringLiteral("unit.trncfg")) const {
        return {QStringLiteral("write"), dir.filePath(name),
                QStringLiteral("-p"),    sim.device(),
                QStringLiteral("--yes"), QStringLiteral("--force")};
    }

    QTemporaryDir dir;
    QString db, server;
};

}  // namespace

// Two stations write the same unit at once: two entries, both complete, each naming its
// station and the role that made it; a row planted with forged texts lists as one line.
TEST_F(SharedHistory, TwoStationsWriteTheSameUnitAtOnce) {
    TrnsimProcess a, b;
    QProcess pa, pb;
    for (auto [p, sim, station] : {std::tuple{&pa, &a, "A"}, std::tuple{&pb, &b, "B"}}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QLatin1String(station)));
        env.insert(QStringLiteral("TRNSETUP_HISTORY"), server);
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(TRN_BIN_DIR "/trnsetup"),
                 write(*sim) + QStringList{QStringLiteral("--station"), QLatin1String(station)});
    }
    for (QProcess* p : {&pa, &pb}) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    // A row planted by another role, whose texts would make a line of their own and drive the
    // terminal: one line, escaped, naming the role that made it.
    ASSERT_EQ(PgServer::plantEntry(db, Unit, QStringLiteral("x\n9  2024-01-01T00:00:00Z  verified"),
                                   QStringLiteral("bay\x1b[2J")),
              QString());
    const CommandResult history = trnsetup({QStringLiteral("history"), Unit}, QString());
    ASSERT_EQ(history.status, 0) << history.err.join('\n').toStdString();
    ASSERT_EQ(history.out.size(), 3) << history.out.join('\n').toStdString();
    EXPECT_TRUE(history.out[0].endsWith(
        QLatin1String("  bay\\x1b[2J  trnadmin  x\\x0a9  2024-01-01T00:00:00Z  verified")))
        << history.out[0].toStdString();
    QStringList stations;
    for (const QString& line : history.out.mid(1)) {
        EXPECT_TRUE(line.contains(QLatin1String("  verified  ") + Unit)) << line.toStdString();
        EXPECT_EQ(line.section(QStringLiteral("  "), 5, 5), QLatin1String("trnsetup_owner"));
        stations << line.section(QStringLiteral("  "), 4, 4);
    }
    stations.sort();
    EXPECT_EQ(stations, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
}

// The server stopped while a batch of four writes, and started again: every unit is written and
// verified, what the batch could not share waits at the station (status 4), and --sync sends it
// once the server is back, once.
TEST_F(SharedHistory, TheServerStoppedInTheMiddleOfABatch) {
    std::vector<std::unique_ptr<TrnsimProcess>> sims;
    QStringList batch{QStringLiteral("write"),     file(),
                      QStringLiteral("--yes"),     QStringLiteral("--force"),
                      QStringLiteral("--station"), QStringLiteral("bay-1"),
                      QStringLiteral("--history"), server};
    for (int i = 0; i < 4; ++i) {
        sims.push_back(std::make_unique<TrnsimProcess>(QStringList{QStringLiteral("--pace")}));
        batch << QStringLiteral("-p") << sims.back()->device();
    }
    QString paused = QStringLiteral("the batch never began to write");
    const CommandResult r =
        runTrnsetup(batch, dir.filePath(QStringLiteral("bay-1")), [&](QProcess& p) {
            // Once the units write, their entries are begun on the server and none is complete.
            while (p.waitForReadyRead(20000))
                if (p.peek(p.bytesAvailable()).contains(": writing")) {
                    paused = PgServer::pause();
                    break;
                }
        });
    ASSERT_EQ(paused, QString());
    EXPECT_EQ(r.status, 4) << (r.out + r.err).join('\n').toStdString();
    EXPECT_EQ(r.out.value(r.out.size() - 1), QStringLiteral("All 4 units written and verified."));
    EXPECT_TRUE(r.err.value(r.err.size() - 1)
                    .startsWith(QLatin1String("trnsetup: journal entries waiting")))
        << r.err.join('\n').toStdString();

    const CommandResult away = trnsetup({QStringLiteral("history"), QStringLiteral("--sync")});
    EXPECT_EQ(away.status, 4);
    ASSERT_EQ(PgServer::resume(), QString());
    const CommandResult sent = trnsetup({QStringLiteral("history"), QStringLiteral("--sync")});
    EXPECT_EQ(sent.status, 0) << sent.err.join('\n').toStdString();
    EXPECT_TRUE(sent.out.value(0).endsWith(QLatin1String("; still waiting: 0.")) &&
                !sent.out.value(0).contains(QLatin1String(": 0;")))
        << sent.out.join('\n').toStdString();
    const CommandResult again = trnsetup({QStringLiteral("history"), QStringLiteral("--sync")});
    EXPECT_TRUE(again.out.value(0).endsWith(QLatin1String(": 0; still waiting: 0.")))
        << again.out.join('\n').toStdString();

    const CommandResult history = trnsetup({QStringLiteral("history"), Unit});
    ASSERT_EQ(history.out.size(), 4) << history.out.join('\n').toStdString();
    for (const QString& line : history.out)
        EXPECT_TRUE(line.contains(QLatin1String("  verified  "))) << line.toStdString();
}

// What a station refuses, and why: a newer journal (never written to), a database without
// one, an address with a password, a server without the TLS asked for, a wrong search.
TEST_F(SharedHistory, WhatIsRefusedAndWhy) {
    const CommandResult again = trnsetup({QStringLiteral("history"), QStringLiteral("--init")});
    EXPECT_TRUE(again.out.value(0).contains(QLatin1String("at version 2 already")));
    ASSERT_EQ(PgServer::sql(db, QStringLiteral("INSERT INTO trnsetup.schema_version (version) "
                                               "VALUES (3);")),
              QString());
    TrnsimProcess sim;
    const QString secret = QStringLiteral("postgresql://trnsetup_owner:owner-secret@127.0.0.1/x");
    const struct {
        QStringList arguments;
        int status;
        const char* says;
    } rows[] = {
        {write(sim), 4, "newer than this program knows (2): nothing is written to it"},
        {{QStringLiteral("history"), QStringLiteral("--init")}, 1, "version 3, newer"},
        {{QStringLiteral("history"), Unit, QStringLiteral("--history"), secret}, 2, "no password"},
        {{QStringLiteral("history"), Unit, QStringLiteral("--history"),
          PgServer::url(QStringLiteral("trnsetup_owner"), db) + QStringLiteral("?sslmode=require")},
         1,
         "SSL"},
        {{QStringLiteral("history"), Unit, QStringLiteral("--history"),
          PgServer::url(QStringLiteral("trnsetup_owner"), QStringLiteral("postgres"))},
         1,
         "holds no trnsetup journal"},
        {{QStringLiteral("history"), QStringLiteral("--where"), QStringLiteral("abs>on")},
         2,
         "abs takes only = and !="},
        {{QStringLiteral("history"), QStringLiteral("--where"), QStringLiteral("torque=1")},
         2,
         "no setting is named 'torque'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        // The later --history wins over the fixture's.
        const CommandResult r =
            runTrnsetup(QStringList{QStringLiteral("--history"), server} + row.arguments,
                        dir.filePath(QStringLiteral("bay-1")));
        EXPECT_EQ(r.status, row.status) << r.err.join('\n').toStdString();
        EXPECT_TRUE(r.err.join('\n').contains(QLatin1String(row.says)))
            << r.err.join('\n').toStdString();
    }
}

// Every outcome reaches the server. A journal of version 1, as the previous program made it
// (without "refused"), takes nothing from a station: its entries wait until the owner's --init
// upgrades it. An entry the server then refuses waits, named with the server's reason, and the
// others go. On the upgraded journal a refused write and two good ones go as they are made,
// the refused one never pending.
TEST_F(SharedHistory, EveryOutcomeReachesTheServer) {
    ASSERT_EQ(PgServer::sql(
                  db, QStringLiteral(
                          "ALTER TABLE trnsetup.entries DROP CONSTRAINT entries_outcome_check, "
                          "ADD CONSTRAINT entries_outcome_check CHECK (outcome IN ('pending', "
                          "'verified', 'differs', 'failed', 'reply-lost-read-back', "
                          "'not-verified')); UPDATE trnsetup.schema_version SET version = 1;"
                          "CREATE TABLE trnsetup.arrived (id serial, outcome text);"
                          "CREATE TABLE trnsetup.stopped (outcome text);"
                          "CREATE FUNCTION trnsetup.arrives() RETURNS trigger LANGUAGE plpgsql "
                          "SECURITY DEFINER AS $$ BEGIN IF NEW.outcome IN (SELECT outcome FROM "
                          "trnsetup.stopped) THEN RAISE EXCEPTION 'not now'; END IF; INSERT INTO "
                          "trnsetup.arrived (outcome) VALUES (NEW.outcome); RETURN NEW; END $$;"
                          "CREATE TRIGGER arrives AFTER INSERT ON trnsetup.entries FOR EACH ROW "
                          "EXECUTE FUNCTION trnsetup.arrives();")),
              QString());
    TrnsimProcess sim;
    const QStringList init{QStringLiteral("history"), QStringLiteral("--init")};
    const QStringList sync{QStringLiteral("history"), QStringLiteral("--sync")};
    const QStringList low = write(sim, QStringLiteral("low.trncfg"));
    const struct {
        const char* sql;  // run first
        QStringList arguments;
        int status;
        const char* says;
    } steps[] = {
        {"", low, 2, "older than this program's (2)"},
        {"", write(sim), 4, "its owner upgrades it with 'trnsetup history --init'"},
        {"", sync, 4, "still waiting: 2."},
        {"", init, 0, "from version 1 to 2."},
        {"INSERT INTO trnsetup.stopped VALUES ('refused')", sync, 4,
         "journal entry 1 (TRN48201-000AB0FF) is refused by the server and waits at this "
         "station: ERROR: not now"},
        {"DELETE FROM trnsetup.stopped", sync, 0, ": 1; still waiting: 0."},
        {"", low, 2, "10% is outside"},
        {"", write(sim), 0, "read back"},
        {"", write(sim), 0, "read back"},
        {"", sync, 0, ": 0; still waiting: 0."},
    };
    for (const auto& step : steps) {
        ASSERT_EQ(*step.sql ? PgServer::sql(db, QLatin1String(step.sql) + ';') : QString(),
                  QString());
        const CommandResult r = trnsetup(step.arguments);
        const std::string said = (r.out + r.err).join('\n').toStdString();
        EXPECT_EQ(r.status, step.status) << said;
        EXPECT_NE(said.find(step.says), std::string::npos) << said;
    }
    for (const auto& [rows, outcomes] :
         {std::pair{"entries ORDER BY time", "refused verified refused verified verified"},
          std::pair{"arrived ORDER BY id", "verified refused refused pending pending"}})
        EXPECT_EQ(PgServer::rows(
                      db, QStringLiteral("SELECT outcome FROM trnsetup.") + QLatin1String(rows))
                      .join(' '),
                  QLatin1String(outcomes));
}

// The server frozen once a write has begun on it (a forwarder in front of it, stopped: the
// connections stay open and nothing answers): a single write and a batch of four end soon with
// status 4, every entry waiting here; thawed, --sync shares each entry once.
TEST_F(SharedHistory, AServerThatStopsAnswering) {
    for (const int units : {1, 4}) {
        SCOPED_TRACE(units);
        Forwarder forwarder;
        ASSERT_FALSE(forwarder.port.isEmpty());
        const QString home = dir.filePath(QStringLiteral("frozen-%1").arg(units));
        const QStringList via{QStringLiteral("--history"), forwarder.url(db),
                              QStringLiteral("--station"), QStringLiteral("bay-1")};
        std::vector<std::unique_ptr<TrnsimProcess>> sims;
        QStringList batch = via + QStringList{QStringLiteral("write"), file(),
                                              QStringLiteral("--yes"), QStringLiteral("--force")};
        for (int i = 0; i < units; ++i) {
            sims.push_back(std::make_unique<TrnsimProcess>(QStringList{QStringLiteral("--pace")}));
            batch << QStringLiteral("-p") << sims.back()->device();
        }
        QElapsedTimer frozen;
        const CommandResult r = runTrnsetup(batch, home, [&](QProcess& p) {
            while (!frozen.isValid() && !p.waitForFinished(10))
                if (!PgServer::rows(db, QStringLiteral("SELECT 1 FROM trnsetup.entries WHERE "
                                                       "outcome = 'pending'"))
                         .isEmpty() &&
                    forwarder.signal(SIGSTOP))
                    frozen.start();
        });
        ASSERT_TRUE(frozen.isValid()) << "no entry was begun on the server";
        std::printf("%d unit(s): ended %lld ms after the server froze\n", units, frozen.elapsed());
        EXPECT_LT(frozen.elapsed(), 30000);
        EXPECT_EQ(r.status, 4) << (r.out + r.err).join('\n').toStdString();
        EXPECT_TRUE(
            r.err.value(r.err.size() - 1).contains(QStringLiteral(": %1 (sent").arg(units)));
        ASSERT_TRUE(forwarder.signal(SIGCONT));
        const CommandResult sent = runTrnsetup(
            via + QStringList{QStringLiteral("history"), QStringLiteral("--sync")}, home);
        EXPECT_EQ(sent.status, 0);
        EXPECT_TRUE(
            sent.out.value(0).endsWith(QStringLiteral(": %1; still waiting: 0.").arg(units)));
        // Each once: 1 entry, then 1 + 4.
        EXPECT_EQ(PgServer::rows(db, QStringLiteral("SELECT outcome, count(*) FROM "
                                                    "trnsetup.entries GROUP BY outcome")),
                  QStringList{QStringLiteral("verified|%1").arg(units == 1 ? 1 : 5)});
    }
}
