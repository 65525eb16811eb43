#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "store/DatabaseFile.h"
#include "store/KeyCounters.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QTest>

// What a freshly made database holds, and what the engine itself refuses.
class SchemaTest : public QObject {
    Q_OBJECT

private:
    TestEnv env;
    QString file;

    Database db() const { return Database::open(file); }
    void expectRefused(const QString& sql, const QVariantList& binds)
    {
        Database d = db();
        QVERIFY_THROWS_EXCEPTION(StoreError, d.exec(sql, binds));
    }

private slots:
    void initTestCase()
    {
        file = env.path(QStringLiteral("schema.mdb"));
        createDatabaseFile(file, env.clock.now());
    }

    void tablesAndFieldsInOrder()
    {
        Database d = db();
        QStringList expectedTables;
        for (const schema::Table& t : schema::tables()) {
            expectedTables << QLatin1String(t.name);
            QSqlQuery info
                = d.query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"),
                    {QLatin1String(t.name)});
            QStringList names;
            while (info.next())
                names << info.value(0).toString();
            QStringList expected;
            for (const schema::Field& f : t.fields)
                expected << QLatin1String(f.name);
            QCOMPARE(names, expected);
        }
        QCOMPARE(expectedTables.size(), 14);

        QSqlQuery all = d.query(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"));
        QStringList actual;
        while (all.next())
            actual << all.value(0).toString();
        QCOMPARE(actual, expectedTables);

        // Spot checks of the listed order and types.
        QSqlQuery log = d.query(QStringLiteral("SELECT group_concat(name || ':' || type, ' ') FROM "
                                               "pragma_table_info('LogCat')"));
        QVERIFY(log.next());
        QCOMPARE(log.value(0).toString(),
            QStringLiteral(
                "CatKey:INTEGER CatUse:INTEGER CatAut:INTEGER CatLog:INTEGER CatCat:INTEGER"));
    }

    void namedIndexes()
    {
        Database d = db();
        QSqlQuery q = d.query(QStringLiteral("SELECT name || ' on ' || tbl_name FROM sqlite_master "
                                             "WHERE type = 'index' ORDER BY name"));
        QStringList indexes;
        while (q.next())
            indexes << q.value(0).toString();
        QCOMPARE(indexes,
            QStringList({"CatAut on AutCat", "CatLog on LogCat", "LogAut on Log",
                "LogAutDate on Log", "LogDate on Log", "RptChkAut on RptChk", "RptLn2Ln1 on RptLn2",
                "RptMntAut on RptMnt"}));
        // Each primary index is its table's own key.
        const QVariant pk
            = d.scalar(QStringLiteral("SELECT name FROM pragma_table_info('Opt') WHERE pk = 1"));
        QCOMPARE(pk.toString(), QStringLiteral("OptKey"));
    }

    void seededRows()
    {
        Database d = db();
        QSqlQuery opt = d.query(QStringLiteral("SELECT * FROM Opt"));
        QVERIFY(opt.next());
        QCOMPARE(opt.value(0).toInt(), 9999);
        QCOMPARE(opt.value(1).toDouble(), 2.0);
        for (int i = 2; i <= 6; ++i)
            QCOMPARE(opt.value(i).toInt(), 0);
        QVERIFY(!opt.next());
        opt.finish();

        QCOMPARE(d.scalar(QStringLiteral("SELECT count(*) FROM Mth")).toInt(), 12);
        QCOMPARE(d.scalar(QStringLiteral("SELECT MthDesc FROM Mth WHERE MthKey = 9")).toString(),
            QStringLiteral("September"));
        QCOMPARE(d.scalar(QStringLiteral("SELECT group_concat(MthKey) FROM Mth")).toString(),
            QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
        QCOMPARE(d.scalar(QStringLiteral(
                              "SELECT count(*) || '/' || CmpYes || '/' || CmpDate FROM USysLogCmp"))
                     .toString(),
            QStringLiteral("1/0/2026-12-15 12:00:00"));
        QCOMPARE(
            d.scalar(QStringLiteral("PRAGMA application_id")).toInt(), Database::kApplicationId);
        QCOMPARE(d.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 2);
        QCOMPARE(
            d.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }

    void engineRefuses_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("binds");
        const QString log = QStringLiteral("INSERT INTO Log (LogKey, LogType) VALUES (?, ?)");
        const QString aut = QStringLiteral("INSERT INTO Aut (AutKey, AutNam) VALUES (?, ?)");
        QTest::newRow("empty LogType") << log << QVariantList {1, QStringLiteral("")};
        QTest::newRow("LogType of 4") << log << QVariantList {2, QStringLiteral("Gass")};
        QTest::newRow("AutNam of 31") << aut << QVariantList {3, QString(31, QLatin1Char('x'))};
        QTest::newRow("empty CatChk")
            << QStringLiteral("INSERT INTO AutCat (CatKey, CatTyp, CatChk) VALUES (?, ?, ?)")
            << QVariantList {4, QStringLiteral("M"), QStringLiteral("")};
        QTest::newRow("empty RecOct")
            << QStringLiteral("INSERT INTO AutRec (RecKey, RecOct) VALUES (?, ?)")
            << QVariantList {5, QStringLiteral("")};
        QTest::newRow("text in a Long")
            << QStringLiteral("INSERT INTO Log (LogKey, LogOdo) VALUES (?, ?)")
            << QVariantList {6, QStringLiteral("many")};
        QTest::newRow("Integer overflow")
            << QStringLiteral("INSERT INTO AutCat (CatKey, CatAut) VALUES (?, ?)")
            << QVariantList {7, 32768};
        QTest::newRow("Long overflow")
            << QStringLiteral("INSERT INTO Log (LogKey, LogOdo) VALUES (?, ?)")
            << QVariantList {8, Q_INT64_C(2147483648)};
        QTest::newRow("Yes/No of 1")
            << QStringLiteral("INSERT INTO Aut (AutKey, AutProc) VALUES (?, ?)")
            << QVariantList {9, 1};
        QTest::newRow("date not ISO")
            << QStringLiteral("INSERT INTO Log (LogKey, LogDate) VALUES (?, ?)")
            << QVariantList {10, QStringLiteral("12/15/2026")};
        QTest::newRow("RptMntLoc of 41")
            << QStringLiteral("INSERT INTO RptMnt (RptMntKey, RptMntLoc) VALUES (?, ?)")
            << QVariantList {11, QString(41, QLatin1Char('s'))};
        // The engine counts a length up to a NUL only: the NUL itself is refused.
        QTest::newRow("NUL and 100,000 characters in LogName")
            << QStringLiteral("INSERT INTO Log (LogKey, LogName) VALUES (?, ?)")
            << QVariantList {12, QStringLiteral("Shop") + QChar(0) + QString(100000, 'x')};
        QTest::newRow("NUL in a Memo") << QStringLiteral(
            "INSERT INTO RptMnt (RptMntKey, RptMntLoc, RptMntTask) VALUES (?, "
            "'Shop', ?)") << QVariantList {13, QStringLiteral("Oil") + QChar(0)};
        const QString logDate = QStringLiteral("INSERT INTO Log (LogKey, LogDate) VALUES (?, ?)");
        QTest::newRow("date 0000-00-00")
            << logDate << QVariantList {14, QStringLiteral("0000-00-00")};
        QTest::newRow("date 2026-02-30")
            << logDate << QVariantList {15, QStringLiteral("2026-02-30")};
        QTest::newRow("date 2026-13-01")
            << logDate << QVariantList {16, QStringLiteral("2026-13-01")};
        QTest::newRow("date 0000-01-01")
            << logDate << QVariantList {17, QStringLiteral("0000-01-01")};
        QTest::newRow("date and time 2026-02-29 10:00:00")
            << QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)")
            << QVariantList {18, QStringLiteral("2026-02-29 10:00:00")};
        QTest::newRow("time 24:00:00")
            << QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)")
            << QVariantList {19, QStringLiteral("2026-02-28 24:00:00")};
        QTest::newRow("date now") << logDate << QVariantList {20, QStringLiteral("now")};
    }

    void engineRefuses()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, binds);
        expectRefused(sql, binds);
    }

    void engineAccepts()
    {
        Database d = db();
        Transaction t(d);
        // A 30-character name, null where no value is given, the empty string where allowed,
        // and texts compared without regard to case.
        d.exec(QStringLiteral(
                   "INSERT INTO Aut (AutKey, AutNam, AutVinNbr, AutProc) VALUES (?, ?, ?, -1)"),
            {100, QString(30, QLatin1Char('n')), QStringLiteral("")});
        d.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType, LogAut) VALUES (?, 'Mnt', 100)"),
            {100});
        d.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatTyp, CatChk) VALUES (?, 'S', 'No ')"),
            {100});
        QCOMPARE(
            d.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogType = 'MNT'")).toInt(), 1);
        QCOMPARE(d.scalar(QStringLiteral("SELECT length(CatChk) FROM AutCat WHERE CatKey = 100"))
                     .toInt(),
            3);
        QVERIFY(d.scalar(QStringLiteral("SELECT AutPurDate FROM Aut WHERE AutKey = 100")).isNull());
        // Real days of the calendar, a leap day among them, with and without a time; line
        // breaks in a comment.
        d.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType, LogDate, LogComment) VALUES (?, "
                              "'Gas', ?, ?)"),
            {101, QStringLiteral("2028-02-29"), QStringLiteral("First line\r\nSecond\tline")});
        d.exec(QStringLiteral("INSERT INTO Log (LogKey, LogType, LogDate) VALUES (?, 'Gas', ?)"),
            {102, QStringLiteral("0001-01-01")});
        d.exec(QStringLiteral("INSERT INTO USysLogUse (UseKey, UseDateStr) VALUES (?, ?)"),
            {100, QStringLiteral("9999-12-31 23:59:59")});
        // Left uncommitted: the guard rolls it back.
    }

    void transactionRollsBackWhenLeftUncommitted()
    {
        {
            Database d = db();
            try {
                Transaction t(d);
                d.exec(QStringLiteral("INSERT INTO Aut (AutKey) VALUES (200)"));
                d.exec(QStringLiteral("INSERT INTO Aut (AutKey) VALUES (200)")); // duplicate key
                t.commit();
                QFAIL("the duplicate key was accepted");
            } catch (const StoreError&) { }
        }
        Database d = db();
        QCOMPARE(
            d.scalar(QStringLiteral("SELECT count(*) FROM Aut WHERE AutKey IN (100, 200)")).toInt(),
            0);
    }

    void keysCountUpFromOne()
    {
        Database d = db();
        Transaction t(d);
        QCOMPARE(takeKey(d, KeyCounter::Log), 1);
        QCOMPARE(takeKey(d, KeyCounter::Log), 2);
        // A maintenance save takes three link keys in one write.
        QCOMPARE(takeKeys(d, KeyCounter::LogCat, 3), 1);
        QCOMPARE(lastKey(d, KeyCounter::LogCat), 3);
        // A new automobile takes its own key and its purchase row's key together.
        const AutomobileKeys keys = takeAutomobileKeys(d);
        QCOMPARE(keys.autKey, 1);
        QCOMPARE(keys.purchaseLogKey, 3);
        QCOMPARE(lastKey(d, KeyCounter::AutCat), 0);
        QCOMPARE(lastKey(d, KeyCounter::Use), 0);
        t.commit();
    }

    void keyCounterAtItsLimitIsRefused()
    {
        Database d = db();
        Transaction t(d);
        d.exec(QStringLiteral("UPDATE Opt SET OptLastAutCat = 2147483647"));
        QVERIFY_THROWS_EXCEPTION(StoreError, takeKey(d, KeyCounter::AutCat));
    }
};

DRIVETALLY_TEST_MAIN(SchemaTest)
#include "SchemaTest.moc"
