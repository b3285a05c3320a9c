// The shared history end to end: the real trnsetup against simulated controllers and the real
// server, as stations on a line use it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QDir>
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
    QStringList write(const TrnsimProcess& sim) const {
        return {QStringLiteral("write"), file(),
                QStringLiteral("-p"),    sim.device(),
                QStringLiteral("--yes"), QStringLiteral("--force")};
    }

    QTemporaryDir dir;
    QString db, server;
};

}  // namespace

// Two stations write the same unit at once: two entries, both complete, each naming its
// station.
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
    const CommandResult history = trnsetup({QStringLiteral("history"), Unit}, QString());
    ASSERT_EQ(history.status, 0) << history.err.join('\n').toStdString();
    ASSERT_EQ(history.out.size(), 2);
    QStringList stations;
    for (const QString& line : history.out) {
        EXPECT_TRUE(line.contains(QLatin1String("  verified  ") + Unit)) << line.toStdString();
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
    EXPECT_TRUE(again.out.value(0).contains(QLatin1String("at version 1 already")));
    ASSERT_EQ(PgServer::sql(db, QStringLiteral("INSERT INTO trnsetup.schema_version (version) "
                                               "VALUES (2);")),
              QString());
    TrnsimProcess sim;
    const QString secret = QStringLiteral("postgresql://trnsetup_owner:owner-secret@127.0.0.1/x");
    const struct {
        QStringList arguments;
        int status;
        const char* says;
    } rows[] = {
        {write(sim), 4, "newer than this program knows (1): nothing is written to it"},
        {{QStringLiteral("history"), QStringLiteral("--init")}, 1, "version 2, newer"},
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
