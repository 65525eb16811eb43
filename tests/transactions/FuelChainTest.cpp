/*
 * Checks fill-up arithmetic and saving by exact expected values, many of them held in data tables.
 * Tests that need stored rows create a database in a new TestEnv, open it, add an automobile and
 * its fill-ups, run RecalcFuelEconomy or saveFillUp, and read the result back as text: "300 30.0"
 * is a distance of 300 and an economy of 30.0. A fill-up inserted by the fuel helpers reads "0
 * 0.0" until its automobile's chain is recomputed, so the order of insert, recompute and read
 * matters. Tests of typed input alter a form and pass it to validateFillUp, or through
 * fillUpFromForm to saveFillUp.
 */
#include "FuelFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/KeyCounters.h"
#include "store/StoreError.h"
#include "transactions/FillUp.h"
#include "transactions/FuelChain.h"

#include <QTest>
#include <algorithm>
#include <functional>
#include <sqlite3.h>

// The fuel-economy chain, the variance warning, ScreenCalc, the checks of Save and the save
// itself, without a window.
class FuelChainTest : public QObject {
    Q_OBJECT

private:
    static QDate day(const QString& iso) { return QDate::fromString(iso, Qt::ISODate); }

    // A form that passes validation, for tests to change in the one respect they are about. Its
    // texts are in US English form and agree with each other: 10.000 at 3.199 is 31.99. Against
    // the purchase reading of 10000 that addAutomobile uses unless told otherwise, it gives a
    // distance of 300 and an economy of 30.0.
    static FillUpForm validForm()
    {
        FillUpForm f;
        f.automobile = 1;
        f.date = QStringLiteral("12/15/26");
        f.station = QStringLiteral("Corner Fuel");
        f.odometer = QStringLiteral("10,300");
        f.gallons = QStringLiteral("10.000");
        f.price = QStringLiteral("3.199");
        f.cost = QStringLiteral("$31.99");
        f.octane = QStringLiteral("87");
        f.comment = QStringLiteral("Full tank");
        return f;
    }

private slots:
    // Each fill-up is entered in turn, in the row's order, and the chain recomputed after each
    // one, as the fuel screen does; then every fill-up's "distance economy" is read.
    void chain_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QVariant>(
            "purchase"); // the odometer at purchase; invalid: no purchase row
        QTest::addColumn<QStringList>("fillUps"); // "date odometer gallons", in the order entered
        QTest::addColumn<QStringList>("expected"); // "distance economy", same order

        // An invalid QVariant, which differs from the null Int used below. Invalid means that
        // there is no purchase row; a null of a valid type means that the row exists but has no
        // odometer.
        const QVariant none;
        // 10300 - 10000 = 300 over 10 gives 30.0, then 10600 - 10300 = 300 over 12 gives 25.0.
        QTest::newRow("first measured from the purchase")
            << false << QVariant(10000)
            << QStringList {"2026-01-05 10300 10", "2026-01-20 10600 12"}
            << QStringList {"300 30.0", "300 25.0"};
        // With nothing to measure from, the first fill-up gets no distance but still serves as the
        // base for the second: 10600 - 10300 = 300.
        QTest::newRow("no purchase row: the first is the base")
            << false << none << QStringList {"2026-01-05 10300 10", "2026-01-20 10600 12"}
            << QStringList {"0 0.0", "300 25.0"};
        // The null reading counts as 0, so 300 - 0 = 300 over 10. The fill-up's odometer is kept
        // small here because a usual one would exceed the distance limit.
        QTest::newRow("purchase without odometer: measured from 0")
            << false << QVariant(QMetaType(QMetaType::Int)) << QStringList {"2026-01-05 300 10"}
            << QStringList {"300 30.0"};
        // The middle fill-up would go back from 10300 to 0, and a negative distance is stored as
        // 0. It remains a link all the same: the third is measured from its 0, and 10600 is above
        // 700.
        QTest::newRow("missing odometer: 0, and the next exceeds the limit")
            << false << QVariant(10000)
            << QStringList {"2026-01-05 10300 10", "2026-01-10 0 10", "2026-01-20 10600 10"}
            << QStringList {"300 30.0", "0 0.0", "0 0.0"};
        // The limit is inclusive: 10700 - 10000 = 700 is kept, while 11401 - 10700 = 701 is
        // dropped to 0 together with its economy.
        QTest::newRow("700 counts, 701 does not (US)")
            << false << QVariant(10000)
            << QStringList {"2026-01-05 10700 14", "2026-01-20 11401 10"}
            << QStringList {"700 50.0", "0 0.0"};
        // The same edge for the metric limit: 11200 - 10000 = 1200 is kept and 12401 - 11200 =
        // 1201 is not.
        QTest::newRow("1200 counts, 1201 does not (metric)")
            << true << QVariant(10000) << QStringList {"2026-01-05 11200 60", "2026-01-20 12401 50"}
            << QStringList {"1200 20.0", "0 0.0"};
        // One more than the US limit, to show that the metric flag really selects the larger one:
        // 701 over 10 is 70.1.
        QTest::newRow("701 counts in metric")
            << true << QVariant(10000) << QStringList {"2026-01-05 10701 10"}
            << QStringList {"701 70.1"};
        QTest::newRow("same odometer again: no distance")
            << false << QVariant(10000) << QStringList {"2026-01-05 10300 10", "2026-01-06 10300 5"}
            << QStringList {"300 30.0", "0 0.0"};
        // Entered with the higher reading first. On the shared date 10250 comes before 10600, so
        // the distances are 250 from the purchase and then 350, listed here in the order of entry.
        QTest::newRow("two on one date, chained by odometer")
            << false << QVariant(10000)
            << QStringList {"2026-01-05 10600 10", "2026-01-05 10250 10"}
            << QStringList {"350 35.0", "250 25.0"};
        // The fill-up of 20 January has a distance of 600 until the earlier one is entered. The
        // second recomputation must shorten it to 10600 - 10250 = 350.
        QTest::newRow("entered before existing ones: the next gets a shorter distance")
            << false << QVariant(10000)
            << QStringList {"2026-01-20 10600 10", "2026-01-10 10250 10"}
            << QStringList {"350 35.0", "250 25.0"};
        // The volume is the divisor, so 0 has to be handled apart; the distance of 300 is still
        // stored.
        QTest::newRow("no volume: distance kept, economy 0")
            << false << QVariant(10000) << QStringList {"2026-01-05 10300 0"}
            << QStringList {"300 0.0"};
        // 225 / 100 = 2.25 goes down to 2.2 and 235 / 100 = 2.35 goes up to 2.4. Rounding halves
        // upwards would give 2.3 for the first.
        QTest::newRow("economy rounds half to even")
            << false << QVariant(10000)
            << QStringList {"2026-01-05 10225 100", "2026-01-06 10460 100"}
            << QStringList {"225 2.2", "235 2.4"};
    }

    void chain()
    {
        QFETCH(bool, metric);
        QFETCH(QVariant, purchase);
        QFETCH(QStringList, fillUps);
        QFETCH(QStringList, expected);
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 0, purchase);
        // Keys run from 100 in the order of entry, so a result can be matched to its input even
        // where the chain's order differs. Recomputing inside the loop makes later entries correct
        // results that are already stored.
        for (int i = 0; i < fillUps.size(); ++i) {
            const QStringList parts = fillUps[i].split(QLatin1Char(' '));
            fuel::addFillUp(db, 100 + i, 1, day(parts[0]), parts[1].toInt(), parts[2].toDouble());
            RecalcFuelEconomy(db, 1, metric);
        }
        QStringList actual;
        for (int i = 0; i < fillUps.size(); ++i)
            actual << fuel::chainEntry(db, 100 + i);
        QCOMPARE(actual, expected);
        // Key 1001 is the purchase row of automobile 1. The case without a purchase has no such
        // row to read, hence the condition.
        if (purchase.isValid())
            QCOMPARE(
                fuel::chainEntry(db, 1001), QStringLiteral("0 0.0")); // the base is never changed
    }

    // Equal date and odometer: the key decides, so that the chain is the same on every run.
    void equalDateAndOdometerKeepsKeyOrder()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 0);
        fuel::addFillUp(db, 101, 1, QDate(2026, 1, 5), 10300, 10);
        fuel::addFillUp(db, 102, 1, QDate(2026, 1, 5), 10300, 5);
        RecalcFuelEconomy(db, 1, false);
        // The lower key comes first and takes the whole distance. In the opposite order 102 would
        // have "300 60.0" and 101 would have "0 0.0".
        QCOMPARE(fuel::chainEntry(db, 101), QStringLiteral("300 30.0"));
        QCOMPARE(fuel::chainEntry(db, 102), QStringLiteral("0 0.0"));
    }

    // Other automobiles' fill-ups and other kinds of transaction are not links of the chain.
    void chainIsTheAutomobilesFillUpsOnly()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 0);
        fuel::addAutomobile(db, 2, QStringLiteral("Wagon"), 0, 10100);
        fuel::addFillUp(db, 101, 1, QDate(2026, 1, 5), 10300, 10);
        fuel::addFillUp(db, 201, 2, QDate(2026, 1, 6), 10400, 10);
        // A maintenance row between the two fill-ups in both date and odometer. If it were taken
        // for a link, 103 would be measured from 10450 and come out as "150 15.0" instead of "300
        // 30.0".
        db.exec(QStringLiteral(
            "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, LogCost) "
            "VALUES (102, 1, 'Mnt', 1, '2026-01-07', 10450, 45)"));
        fuel::addFillUp(db, 103, 1, QDate(2026, 1, 9), 10600, 10);
        RecalcFuelEconomy(db, 1, false);
        QCOMPARE(fuel::chainEntry(db, 103), QStringLiteral("300 30.0"));
        QCOMPARE(fuel::chainEntry(db, 201), QStringLiteral("0 0.0")); // not recomputed
        // The insert above leaves LogMPG out, so a null here shows that the recomputation did not
        // write to the maintenance row, not even a 0.
        QVERIFY(fuel::field(
            db, QStringLiteral("LogMPG"), QStringLiteral("Log"), QStringLiteral("LogKey"), 102)
                    .isNull());
    }

    // A stored economy is never stale: changing only the volume of a fill-up whose distance
    // stays right rewrites its economy.
    void volumeChangeRewritesTheEconomy()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 10300);
        FillUpForm form = validForm();
        // The fourth argument is the value stored in LogUse. The fifth decides whether the
        // automobile's odometer is written too; it is false here because only the chain matters.
        saveFillUp(
            db, fillUpFromForm(form, 101, env.clock.today()), FillUpMode::Add, 1, false, false);
        QCOMPARE(fuel::chainEntry(db, 101), QStringLiteral("300 30.0"));

        // The odometer stays at 10,300, so the distance is 300 before and after and only 300 / 12
        // = 25.0 is new. A recomputation that compared distances alone would skip this row and
        // leave 30.0.
        form.gallons = QStringLiteral("12");
        saveFillUp(
            db, fillUpFromForm(form, 101, env.clock.today()), FillUpMode::Modify, 1, false, false);
        QCOMPARE(fuel::chainEntry(db, 101), QStringLiteral("300 25.0"));
    }

    // Moving a fill-up to another automobile mends the chain it left as well as the one it joins.
    void movingAFillUpRecomputesBothChains()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 10900);
        // The wagon's purchase reading of 10400 differs from the sedan's 10000, so the result for
        // the moved fill-up shows which chain it was measured in.
        fuel::addAutomobile(db, 2, QStringLiteral("Wagon"), 10000, 10400);
        fuel::addFillUp(db, 101, 1, QDate(2026, 1, 5), 10300, 10);
        fuel::addFillUp(db, 102, 1, QDate(2026, 1, 10), 10600, 10);
        fuel::addFillUp(db, 103, 1, QDate(2026, 1, 15), 10900, 10);
        RecalcFuelEconomy(db, 1, false);
        QCOMPARE(fuel::chainEntry(db, 103), QStringLiteral("300 30.0"));

        // Keeps the date, odometer and volume that fill-up 102 already has, so that the change of
        // automobile alone accounts for the new results.
        FillUpForm moved = validForm();
        moved.automobile = 2;
        moved.date = QStringLiteral("1/10/26");
        moved.odometer = QStringLiteral("10600");
        saveFillUp(
            db, fillUpFromForm(moved, 102, env.clock.today()), FillUpMode::Modify, 1, false, false);

        QCOMPARE(
            fuel::chainEntry(db, 102), QStringLiteral("200 20.0")); // from the wagon's purchase
        // 10900 - 10300 = 600, still within the limit of 700. Had only the wagon's chain been
        // recomputed, this row would have kept "300 30.0".
        QCOMPARE(fuel::chainEntry(db, 103), QStringLiteral("600 60.0")); // now reaches back to 101
    }

    // Saves a form with its optional fields left empty and compares the whole row. An empty price,
    // cost and octane are stored as 0, while an empty station and comment are stored as null.
    void addWritesTheRow()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 9000);
        FillUpForm form;
        form.automobile = 1;
        form.date = QStringLiteral("3/7/26");
        // 10299.5 lies halfway between two whole numbers and goes to the even one, 10300. The
        // distance is then 300, and 300 / 9.5 = 31.58 is stored as 31.6.
        form.odometer = QStringLiteral("10,299.5"); // a whole number, half to even
        form.gallons = QStringLiteral("9.5");
        saveFillUp(
            db, fillUpFromForm(form, 77, env.clock.today()), FillUpMode::Add, 4, true, false);

        QSqlQuery q = db.query(
            QStringLiteral("SELECT LogUse, LogType, LogAut, LogDate, LogMth, LogOdo, LogName, "
                           "LogMileAccr, LogGal, LogMPG, "
                           "LogOct, LogPrice, LogCost, LogComment FROM Log WHERE LogKey = 77"));
        QVERIFY(q.next());
        const QVariantList expected {4, "Gas", 1, "2026-03-07", 3, 10300, QVariant(), 300, 9.5,
            31.6, 0.0, 0.0, 0.0, QVariant()};
        // Values are compared as text, so the type in which the database returns a number does not
        // matter. A null and an empty string look alike that way, which is why the station is
        // tested for null separately below.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(q.value(i).toString(), expected[i].toString());
        QVERIFY(q.value(6).isNull());
        q.finish();
        // The fifth argument of the save was true, so the automobile takes over the fill-up's
        // reading and date: 9000 becomes 10300.
        QCOMPARE(fuel::field(db, QStringLiteral("AutOdo"), QStringLiteral("Aut"),
                     QStringLiteral("AutKey"), 1),
            QVariant(10300));
        QCOMPARE(fuel::field(db, QStringLiteral("AutOdoDate"), QStringLiteral("Aut"),
                     QStringLiteral("AutKey"), 1),
            QVariant(QStringLiteral("2026-03-07")));
    }

    // Nothing of a failed save is left: not the row, not the odometer, not the chain.
    void failedSaveWritesNothing()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 9000);
        // The engine refuses the chain's rewrite, after the row and the odometer are written.
        db.exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF LogMPG ON Log "
                               "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));
        // RAISE(ABORT) undoes just the statement that fired the trigger and leaves earlier
        // statements of the transaction in place. The row and the odometer therefore vanish only
        // if saveFillUp rolls its transaction back. A TEMP trigger exists only on the connection
        // that made it, so the save must run on this same db.
        QVERIFY_THROWS_EXCEPTION(StoreError,
            saveFillUp(db, fillUpFromForm(validForm(), 101, env.clock.today()), FillUpMode::Add, 1,
                true, false));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogKey = 101")).toInt(), 0);
        // The odometer flag was true, so without the rollback this would read 10300.
        QCOMPARE(fuel::field(db, QStringLiteral("AutOdo"), QStringLiteral("Aut"),
                     QStringLiteral("AutKey"), 1),
            QVariant(9000));
    }

    // Modify needs an existing row. No fill-up with key 101 was added, so the save must throw, and
    // the count below shows that it did not insert the row instead.
    void changingAFillUpThatIsGoneIsRefused()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 9000);
        QVERIFY_THROWS_EXCEPTION(StoreError,
            saveFillUp(db, fillUpFromForm(validForm(), 101, env.clock.today()), FillUpMode::Modify,
                1, false, false));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT count(*) FROM Log WHERE LogType = 'Gas'")).toInt(), 0);
    }

    // Each row gives the three texts before and after the calculation. They are chosen around two
    // questions: whether the cost is the product or the typed amount, and which texts are
    // rewritten with fixed decimals.
    void screenCalc_data()
    {
        QTest::addColumn<QStringList>("typed"); // gallons, price, cost
        QTest::addColumn<QStringList>("expected");
        // 12.3456 * 1.25 = 15.432, shown as $15.43. Volume and price are rewritten with three
        // decimals, the cost with two.
        QTest::newRow("cost is the product, rounded to cents")
            << QStringList {"12.3456", "1.25", ""} << QStringList {"12.346", "1.250", "$15.43"};
        QTest::newRow("a typed cost is replaced by the product")
            << QStringList {"10", "2", "5"} << QStringList {"10.000", "2.000", "$20.00"};
        // Without both factors there is no product, so the typed cost stands and is only
        // formatted: 10.125 is a tie and goes to the even cent, 10.12.
        QTest::newRow("typed cost with no volume, half to even")
            << QStringList {"", "1.25", "10.125"} << QStringList {"", "1.250", "$10.12"};
        QTest::newRow("typed cost with no price")
            << QStringList {"12", "", "10.125"} << QStringList {"12.000", "", "$10.12"};
        // A volume of 0 gives no product that could replace the cost. The "0" itself is left as
        // typed because it is not above 0, while 7.005 goes to the even cent, 7.00.
        QTest::newRow("zero volume keeps the typed cost")
            << QStringList {"0", "1.25", "7.005"} << QStringList {"0", "1.250", "$7.00"};
        QTest::newRow("grouped cost")
            << QStringList {"", "", "$1,234.565"} << QStringList {"", "", "$1,234.56"};
        // Only amounts above 0 are rounded; the product is given in full, as it is stored.
        QTest::newRow("negative volume: not rounded, product still taken")
            << QStringList {"-5.5555", "2", ""} << QStringList {"-5.5555", "2.000", "-11.111"};
        // Shows the order of the steps: -2 * 1.2345 = -2.469 is taken from the price as typed, and
        // the price is rounded to 1.234 after that. Rounding first would give -2.468.
        QTest::newRow("negative cost from a price that is rounded afterwards")
            << QStringList {"-2", "1.2345", ""} << QStringList {"-2", "1.234", "-2.469"};
        // Such text is neither cleared nor treated as 0, so validateFillUp can still report it.
        // The valid price beside it is formatted as usual.
        QTest::newRow("text that is no number stays for validation")
            << QStringList {"abc", "1.25", "x"} << QStringList {"abc", "1.250", "x"};
        QTest::newRow("nothing typed") << QStringList {"", "", ""} << QStringList {"", "", ""};
    }

    void screenCalc()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        TestEnv env; // US English
        const FuelAmounts out = ScreenCalc({typed[0], typed[1], typed[2]});
        QCOMPARE((QStringList {out.gallons, out.price, out.cost}), expected);
    }

    // Row k spoils check k and every check after it, so the message proves the order.
    void validation_data()
    {
        QTest::addColumn<int>("firstBad");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("field");
        const struct {
            const char* us;
            const char* metric;
            const char* field;
        } checks[] = {
            {"Automobile is a required field", nullptr, "LogAut"},
            {"Date is a required field", nullptr, "LogDate"},
            {"Date is not a valid date", nullptr, "LogDate"},
            {"Gas Station cannot excede 50 characters", nullptr, "LogName"},
            {"Odometer is not a valid number", "Kilometers is not a valid number", "LogOdo"},
            {"Gallons is not a valid number", "Liters is not a valid number", "LogGal"},
            {"Price/Gallon is not a valid number", "Price/Liter is not a valid number", "LogPrice"},
            {"Cost is not a valid number", nullptr, "LogCost"},
            {"Octane is not a valid number", nullptr, "LogOct"},
            {"Comments cannot excede 255 characters", nullptr, "LogComment"},
        };
        // A check whose wording depends on the unit gets a second, metric row. That applies to the
        // odometer, the volume and the price, so ten checks make thirteen rows.
        for (int k = 0; k < int(std::size(checks)); ++k) {
            QTest::addRow("%d %s", k, checks[k].field)
                << k << false << checks[k].us << checks[k].field;
            if (checks[k].metric)
                QTest::addRow("%d %s metric", k, checks[k].field)
                    << k << true << checks[k].metric << checks[k].field;
        }
    }

    void validation()
    {
        QFETCH(int, firstBad);
        QFETCH(bool, metric);
        QFETCH(QString, message);
        QFETCH(QString, field);
        TestEnv env;
        FillUpForm f = validForm();
        // The entry at index k must break exactly what checks[k] in validation_data describes, so
        // both lists have to keep the same order and length. The texts lie just past a limit or
        // are nearly right: 51 and 256 characters, 30 February, and letters O in place of zeros in
        // the odometer.
        const QList<std::function<void(FillUpForm&)>> spoil {
            [](FillUpForm& f) { f.automobile.reset(); },
            [](FillUpForm& f) { f.date.clear(); },
            [](FillUpForm& f) { f.date = QStringLiteral("2/30/26"); },
            [](FillUpForm& f) { f.station = QString(51, QLatin1Char('s')); },
            [](FillUpForm& f) { f.odometer = QStringLiteral("10,3OO"); },
            [](FillUpForm& f) { f.gallons = QStringLiteral("ten"); },
            [](FillUpForm& f) { f.price = QStringLiteral("3.1.9"); },
            [](FillUpForm& f) { f.cost = QStringLiteral("$"); },
            [](FillUpForm& f) { f.octane = QStringLiteral("87 plus"); },
            [](FillUpForm& f) { f.comment = QString(256, QLatin1Char('c')); },
        };
        // "Date is a required field" and "not a valid date" are one check of one field.
        for (int k = firstBad; k < spoil.size(); ++k) {
            // Both entries write the date. For firstBad 1 the date has been emptied, and applying
            // entry 2 would replace it with "2/30/26", so the message would be that of the invalid
            // date and not of the missing one.
            if (k == 2 && firstBad == 1)
                continue;
            spoil[k](f);
        }
        const Validation failure = validateFillUp(f, metric, env.clock.today());
        // Has to come before the reads below, since using -> on an empty optional is undefined.
        QVERIFY(failure.has_value());
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->field, field);
    }

    void validationPasses_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        // The text goes into all five number fields at once, so none of them is required.
        QTest::newRow("empty numbers") << "numbers"
                                       << "";
        QTest::newRow("negative numbers") << "numbers"
                                          << "-5";
        QTest::newRow("amount in parentheses") << "numbers"
                                               << "($5.00)";
        QTest::newRow("date as yyyy-mm-dd") << "date"
                                            << "2026-12-15";
        QTest::newRow("date without year") << "date"
                                           << "3/7";
        // Exactly at the limit; the failing case in validation() has 51 characters. The comment
        // row below does the same with 255 against 256.
        QTest::newRow("50 characters") << "station" << QString(50, QLatin1Char('s'));
        QTest::newRow("255 characters") << "comment" << QString(255, QLatin1Char('c'));
        // Each of these characters takes two UTF-16 units, so the QString has a size of 510. The
        // row passes only if the limit counts characters and not QString::size().
        QTest::newRow("255 characters outside the basic plane")
            << "comment" << QString::fromUcs4(std::u32string(255, U'\U0001F697').c_str(), 255);
    }

    void validationPasses()
    {
        QFETCH(QString, what);
        QFETCH(QString, text);
        TestEnv env;
        FillUpForm f = validForm();
        if (what == QLatin1String("numbers"))
            f.odometer = f.gallons = f.price = f.cost = f.octane = text;
        else if (what == QLatin1String("date"))
            f.date = text;
        else if (what == QLatin1String("station"))
            f.station = text;
        else
            f.comment = text;
        QCOMPARE(validateFillUp(f, false, env.clock.today()), Validation());
    }

    // An odometer too large for the field is refused like one that is not a number, instead
    // of failing in the engine.
    void odometerMustFitTheField()
    {
        TestEnv env;
        FillUpForm f = validForm();
        // The largest signed 32-bit value is still accepted; the next number, tried below, is
        // refused with the same message and field as text that is no number.
        f.odometer = QStringLiteral("2,147,483,647");
        QCOMPARE(validateFillUp(f, false, env.clock.today()), Validation());
        f.odometer = QStringLiteral("2,147,483,648");
        QCOMPARE(validateFillUp(f, false, env.clock.today()),
            Validation(ValidationFailure {
                QStringLiteral("Odometer is not a valid number"), QStringLiteral("LogOdo")}));
    }

    void variance_data()
    {
        QTest::addColumn<QList<double>>("economies"); // the walked fill-ups, in chain order
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<QString>("warning");
        // This sentence follows a warning only when the economy is below the average; the expected
        // texts for "above" end without it.
        const QString below = QStringLiteral(
            "  This could be a sign of a possible problem or just a change in use.");
        // The average includes the transaction itself: (30 + 30 + 24) / 3 = 28.0. The percentage
        // is taken of the transaction's own economy and not of the average: 4 / 24 = 16.7%, where
        // 4 / 28 would be 14.3%.
        QTest::newRow("below the average") << QList<double> {30, 30, 24} << 10 << false
                                           << "This transaction with a Miles/Gallon of 24.0 is "
                                              "below your total current average of 28.0 by 16.7%."
                + below;
        // The average is 96 / 3 = 32.0, and 4 / 36 = 11.1%, again relative to the transaction's
        // own value.
        QTest::newRow("above the average") << QList<double> {30, 30, 36} << 10 << false
                                           << "This transaction with a Miles/Gallon of 36.0 is "
                                              "above your total current average of 32.0 by 11.1%.";
        QTest::newRow("metric words") << QList<double> {30, 30, 24} << 10 << true
                                      << "This transaction with a Kilometers/Liter of 24.0 is "
                                         "below your total current average of 28.0 by "
                                         "16.7%."
                + below;
        // A single economy is its own average, so there is no difference to warn about.
        QTest::newRow("one fill-up") << QList<double> {30} << 10 << false << QString();
        // Leaving out the zeros leaves one economy equal to its average. The setting of 0 makes
        // the case strict, because a difference of any size would exceed it.
        QTest::newRow("economies of 0 do not count")
            << QList<double> {0, 30, 0} << 0 << false << QString();
        // The trailing 0 is passed over both as the transaction reported and in the average, so
        // the result is the same as for 30, 30, 24.
        QTest::newRow("saved fill-up without economy: the last one counted")
            << QList<double> {30, 30, 24, 0} << 10 << false
            << "This transaction with a Miles/Gallon of 24.0 is below your total current average "
               "of 28.0 by 16.7%."
                + below;
        // The average is 22 and 2 / 20 is exactly 10%. The difference must exceed the setting, so
        // equality gives no warning; the same numbers with a setting of 9 do warn below.
        QTest::newRow("below by exactly the setting")
            << QList<double> {24, 20} << 10 << false << QString();
        // The average is 19 and 1 / 20 is exactly 5%, the same edge from the other side.
        QTest::newRow("above by exactly the setting")
            << QList<double> {18, 20} << 5 << false << QString();
        // The average is 29.33, and 1.33 / 28 is about 4.8%, less than 10.
        QTest::newRow("within the setting")
            << QList<double> {30, 30, 28} << 10 << false << QString();
        QTest::newRow("just beyond the setting")
            << QList<double> {24, 20} << 9 << false
            << "This transaction with a Miles/Gallon of 20.0 is below your total current average "
               "of 22.0 by 10.0%."
                + below;
        QTest::newRow("grouped numbers") << QList<double> {1500, 1000} << 10 << false
                                         << "This transaction with a Miles/Gallon of 1,000.0 is "
                                            "below your total current average of 1,250.0 by "
                                            "25.0%."
                + below;
    }

    void variance()
    {
        QFETCH(QList<double>, economies);
        QFETCH(int, setting);
        QFETCH(bool, metric);
        QFETCH(QString, warning);
        TestEnv env;
        // No warning is an empty optional, turned into an empty string here to match the rows that
        // expect QString().
        QCOMPARE(varianceWarning(economies, metric, setting).value_or(QString()), warning);
    }

    // The warning of a fill-up entered before later ones weighs only the fill-ups up to its date.
    void varianceStopsAtTheSavedDate()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 0);
        // The economies are stored directly, without a recomputation, because the warning reads
        // what is stored. The fill-up of February is inserted before that of 20 January, so the
        // order of insertion cannot pass for the order of dates.
        const struct {
            qint32 key;
            QDate date;
            double economy;
        } rows[] = {{101, QDate(2026, 1, 5), 30}, {103, QDate(2026, 2, 10), 60},
            {102, QDate(2026, 1, 20), 24}};
        for (const auto& r : rows)
            db.exec(
                QStringLiteral(
                    "INSERT INTO Log (LogKey, LogUse, LogType, LogAut, LogDate, LogOdo, LogMPG) "
                    "VALUES (?, 1, 'Gas', 1, ?, 0, ?)"),
                {r.key, dbDate(r.date), r.economy});
        // Up to 20 January the economies are 30 and 24: average 27.0, and 3 / 24 = 12.5%. If
        // February's 60 were included, it would be the transaction reported, and as above the
        // average.
        QCOMPARE(varianceWarning(db, 1, QDate(2026, 1, 20), false, 10).value_or(QString()),
            QStringLiteral(
                "This transaction with a Miles/Gallon of 24.0 is below your total current average "
                "of 27.0 by 12.5%.  This could be a sign of a possible problem or just a change "
                "in use."));
        // Only one fill-up is dated up to 5 January, so there is nothing to compare it with.
        QVERIFY(!varianceWarning(db, 1, QDate(2026, 1, 5), false, 10));
    }

    // The chain is read once and only the rows that change are written (the benchmark times
    // it over a household's chains).
    void recomputationWritesOnlyWhatChanges()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        fuel::addAutomobile(db, 1, QStringLiteral("Sedan"), 0);
        const int n = 200;
        {
            Transaction t(db);
            QSqlQuery insert
                = db.prepare(QStringLiteral("INSERT INTO Log (LogKey, LogUse, LogType, LogAut, "
                                            "LogDate, LogMth, LogOdo, LogMileAccr, LogGal, "
                                            "LogMPG) VALUES (?, 1, 'Gas', 1, ?, 1, ?, 0, ?, 0)"));
            // Fill-ups are two days and 300 miles apart, the first 300 above the purchase, so all
            // the distances are within the limit. Distance and economy are inserted as 0, and with
            // volumes of 10 to 16 no correct result is 0, so the first recomputation has to write
            // all n rows.
            for (int i = 0; i < n; ++i)
                Database::run(insert,
                    {2000 + i, dbDate(QDate(2000, 1, 1).addDays(2 * i)), 10000 + 300 * (i + 1),
                        10.0 + (i % 7)},
                    QStringLiteral("filling"));
            t.commit();
        }
        // sqlite3_total_changes counts the rows written through one connection since it was
        // opened, so the handle must be the one that RecalcFuelEconomy works on.
        sqlite3* handle = db.handle();
        QVERIFY(handle);
        // Runs one recomputation and compares the number of rows it wrote. The count is taken just
        // before the call, so rows inserted between runs are not included. A failing QCOMPARE
        // returns from the lambda only, skipping the commit, and the calls after it still run.
        const auto recompute = [&](int expectedChanges) {
            Transaction t(db);
            const int before = sqlite3_total_changes(handle);
            RecalcFuelEconomy(db, 1, false);
            QCOMPARE(sqlite3_total_changes(handle) - before, expectedChanges);
            t.commit();
        };
        // The runs build on each other: every one starts from the chain that the previous one left
        // up to date, so their order cannot be changed.
        recompute(n); // every row new
        recompute(0); // nothing changed
        // Dated after the last fill-up and 300 above its reading, 70300 against 70000, so no
        // stored distance changes.
        fuel::addFillUp(db, 9001, 1, QDate(2000, 1, 1).addDays(2 * n), 10000 + 300 * (n + 1), 10);
        recompute(1); // one appended
        // Becomes the first link, 150 above the purchase. Fill-up 2000 is now measured from it,
        // 10300 - 10150 = 150 over 10, while the later ones keep their predecessors and need no
        // write.
        fuel::addFillUp(db, 9002, 1, QDate(1999, 12, 31), 10150, 10);
        recompute(2); // one entered before all: it and the one after it
        QCOMPARE(fuel::chainEntry(db, 2000), QStringLiteral("150 15.0"));
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output included after this line is
// needed for the test to link.
DRIVETALLY_TEST_MAIN(FuelChainTest)
#include "FuelChainTest.moc"
