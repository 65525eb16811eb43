#include "LocaleRoundTrip.h"
#include "ScreenEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "transactions/FuelChain.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The fuel, maintenance and other-expense screens in every locale: a stored transaction shown
// and saved unchanged keeps every byte of its row (and of the task it is linked to), and a date
// typed in the locale's own short form, or stepped with "+" and "-", is the date stored.
class EntryLocaleTest : public QObject {
    Q_OBJECT

private:
    static constexpr qint32 kAut = 4;
    static constexpr qint32 kTask = 40;
    static constexpr qint32 kFillUp = 501;
    static constexpr qint32 kMaintenance = 502;
    static constexpr qint32 kOther = 503;

    struct Env : ScreenEnv {
        Env() { store(db(), env.ctx->CurrentUseKey); }
        QStringList logRow(qint32 key) const { return rowImage(db(), "Log", "LogKey", key); }
        QStringList taskRow() const { return rowImage(db(), "AutCat", "CatKey", kTask); }
        QWidget* screen(const char* name) const
        {
            return workspace.findScreen(QLatin1String(name));
        }
    };

    // A fill-up dated 2046 (outside the two-digit year window) with amounts that group and have
    // fractions; maintenance on a day that can be taken for a month, linked to a task; and a
    // refund (a negative cost).
    static void store(const Database& db, qint32 use)
    {
        db.exec(QStringLiteral("INSERT INTO Aut (AutKey, AutUse, AutNam, AutOdo, AutProc, "
                               "AutStrChk) VALUES (?, ?, 'Family Van', 12345, -1, 0)"),
            {kAut, use});
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, LogName, "
                    "LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost) VALUES (1, ?, "
                    "'Pur', ?, '2045-12-01', 10000, 'Automobile Purchased', 0, 0, 0, 0, 0, 0)"),
            {use, kAut});
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
                    "LogName, LogMileAccr, LogGal, LogMPG, LogOct, LogPrice, LogCost, LogComment) "
                    "VALUES (?, ?, 'Gas', ?, '2046-01-05', 1, 10300, 'Corner Fuel', 0, 10.123, "
                    "0, 89.5, 3.459, 35.02, 'Full tank')"),
            {kFillUp, use, kAut});
        RecalcFuelEconomy(db, kAut, false);
        db.exec(QStringLiteral("INSERT INTO AutCat (CatKey, CatUse, CatAut, CatDesc, CatTyp, "
                               "CatChk, CatOccMths, CatOccMile, CatLstDate, CatLstMile) VALUES "
                               "(?, ?, ?, 'Change Oil', 'M', 'Yes', 3, 3000, '2026-03-05', 12345)"),
            {kTask, use, kAut});
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
                    "LogName, LogCost, LogComment) VALUES (?, ?, 'Mnt', ?, '2026-03-05', 3, "
                    "12345, 'Quick Lube', 1234.56, 'Oil and filter')"),
            {kMaintenance, use, kAut});
        db.exec(QStringLiteral("INSERT INTO LogCat (CatKey, CatUse, CatAut, CatLog, CatCat) "
                               "VALUES (1, ?, ?, ?, ?)"),
            {use, kAut, kMaintenance, kTask});
        db.exec(QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, "
                    "LogName, LogCost) VALUES (?, ?, 'Oth', ?, '2026-11-02', 11, 0, "
                    "'Toll refund', -45.5)"),
            {kOther, use, kAut});
        // The counters stay ahead of the keys written here, as the program keeps them.
        db.exec(QStringLiteral("UPDATE Opt SET OptLastAut = 10, OptLastAutCat = 100, "
                               "OptLastLog = 1000, OptLastLogCat = 100"));
    }

    static void save(QWidget* screen)
    {
        QVERIFY(screen);
        screen->findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
    }

    static QLineEdit* dateBox(QWidget* screen)
    {
        return screen->findChild<QLineEdit*>(QStringLiteral("LogDate"));
    }

    // Opens the stored transaction `key` in the row's locale with `open` and saves it
    // unchanged. The task a maintenance transaction is linked to takes its last occurrence
    // from the transaction's date and odometer, so it must not move either.
    static void saveUnchanged(void (*open)(Workspace&), const char* screenName, qint32 key)
    {
        QFETCH(QLocale, locale);
        Env e;
        const QStringList before = e.logRow(key);
        const QStringList task = e.taskRow();
        DefaultLocale scope(locale);
        open(e.workspace);
        save(e.screen(screenName));
        QCOMPARE(e.env.prompts.messages(), QStringList());
        QVERIFY(!e.screen(screenName));
        QCOMPARE(e.logRow(key), before);
        QCOMPARE(e.taskRow(), task);
    }

private slots:
    void fuelSavesWhatItShows_data() { addLocaleRows(); }
    void fuelSavesWhatItShows()
    {
        saveUnchanged([](Workspace& w) { ModifyGasTransaction(w, kFillUp); }, "LogGas", kFillUp);
    }

    void maintenanceSavesWhatItShows_data() { addLocaleRows(); }
    void maintenanceSavesWhatItShows()
    {
        saveUnchanged([](Workspace& w) { ModifyMaintenanceTransaction(w, kMaintenance, kAut); },
            "LogMnt", kMaintenance);
    }

    void otherExpenseSavesWhatItShows_data() { addLocaleRows(); }
    void otherExpenseSavesWhatItShows()
    {
        saveUnchanged([](Workspace& w) { ModifyOtherTransaction(w, kOther); }, "LogOth", kOther);
    }

    // Gallons and Price as typed in each locale: the other convention's decimal mark where it
    // can only be one is read as the decimal mark; where it could also group thousands the
    // fill-up is refused with the message that says how to type it, and nothing is saved.
    void aDecimalMarkTypedByHabit_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("gallons");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("message"); // empty: saved as 10.5 gallons at 1.659
        const QString pointFirst = QStringLiteral(
            "1,659 could mean 1659 or 1.659.  Please type it without a thousands separator, and "
            "with \".\" as the decimal mark.");
        const QString commaFirst = QStringLiteral(
            "1.659 could mean 1659 or 1,659.  Please type it without a thousands separator, and "
            "with \",\" as the decimal mark.");
        for (const char* name : {"en_US", "en_GB", "C"}) {
            const QLocale locale(QString::fromLatin1(name));
            QTest::addRow("%s, a comma by habit", name) << locale << "10,5"
                                                        << "1.659"
                                                        << "";
            QTest::addRow("%s, either", name) << locale << "10.5"
                                              << "1,659" << pointFirst;
        }
        for (const char* name : {"de_DE", "fr_FR"}) {
            const QLocale locale(QString::fromLatin1(name));
            QTest::addRow("%s, a point by habit", name) << locale << "10.5"
                                                        << "1,659"
                                                        << "";
            QTest::addRow("%s, either", name) << locale << "10,5"
                                              << "1.659" << commaFirst;
        }
    }

    void aDecimalMarkTypedByHabit()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, gallons);
        QFETCH(QString, price);
        QFETCH(QString, message);
        Env e;
        const QStringList before = e.logRow(kFillUp);
        DefaultLocale scope(locale);
        ModifyGasTransaction(e.workspace, kFillUp);
        QWidget* screen = e.screen("LogGas");
        QVERIFY(screen);
        for (const auto& [field, text] :
            {std::pair {"LogGal", gallons}, std::pair {"LogPrice", price}}) {
            auto* edit = screen->findChild<QLineEdit*>(QLatin1String(field));
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
        save(screen);
        if (message.isEmpty()) {
            QCOMPARE(e.env.prompts.messages(), QStringList());
            QVERIFY(!e.screen("LogGas"));
            QCOMPARE(e.db()
                         .scalar(QStringLiteral("SELECT LogGal || '/' || LogPrice FROM Log WHERE "
                                                "LogKey = ?"),
                             {kFillUp})
                         .toString(),
                QStringLiteral("10.5/1.659"));
        } else {
            QCOMPARE(e.env.prompts.messages(), QStringList({message}));
            QVERIFY(e.screen("LogGas"));
            QCOMPARE(
                screen->focusWidget(), screen->findChild<QLineEdit*>(QStringLiteral("LogPrice")));
            QCOMPARE(e.logRow(kFillUp), before);
        }
    }

    // A new expense starts on today in the locale's own short form; the user types another
    // day in that form, or steps over the year's end into a year that two digits would put in
    // the last century.
    void typedAndSteppedDatesAreStored_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("today");
        QTest::addColumn<QString>("typed"); // the last day of 2045
        QTest::addColumn<QString>("stepped"); // "+" once
        const auto row = [](const char* name, const char* today, const char* typed,
                             const char* stepped) {
            QTest::newRow(name) << QLocale(QString::fromLatin1(name)) << QString::fromUtf8(today)
                                << QString::fromUtf8(typed) << QString::fromUtf8(stepped);
        };
        row("en_US", "12/15/26", "12/31/45", "1/1/2046");
        row("en_GB", "15/12/2026", "31/12/2045", "01/01/2046");
        row("de_DE", "15.12.26", "31.12.45", "01.01.2046");
        row("fr_FR", "15/12/2026", "31/12/2045", "01/01/2046");
        row("C", "15 Dec 2026", "31 Dec 2045", "1 Jan 2046");
    }
    void typedAndSteppedDatesAreStored()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, today);
        QFETCH(QString, typed);
        QFETCH(QString, stepped);
        Env e;
        DefaultLocale scope(locale);
        AddOtherTransaction(e.workspace);
        QWidget* screen = e.screen("LogOth");
        QVERIFY(screen);
        QLineEdit* date = dateBox(screen);
        QCOMPARE(date->text(), today);
        auto* automobile = screen->findChild<QComboBox*>(QStringLiteral("LogAut"));
        automobile->setCurrentIndex(automobile->findData(kAut));
        // At the automobile's reading, so that no odometer question comes.
        QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("LogOdo")), "12345");

        date->selectAll();
        QTest::keyClicks(date, typed);
        QTest::keyClick(date, '+');
        QCOMPARE(date->text(), stepped);
        save(screen);
        QCOMPARE(e.env.prompts.messages(), QStringList());
        const QVariant stored = e.db().scalar(
            QStringLiteral("SELECT LogDate FROM Log WHERE LogType = 'Oth' AND LogKey <> ?"),
            {kOther});
        QCOMPARE(stored.toString(), QStringLiteral("2046-01-01"));
    }
};

DRIVETALLY_TEST_MAIN(EntryLocaleTest)
#include "EntryLocaleTest.moc"
