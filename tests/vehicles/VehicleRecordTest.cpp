/*
 * Checks the vehicle record from validation through saving and loading to cancelling. Beginning an
 * automobile takes keys and makes its insurance, parts and purchase rows; the row in Aut follows
 * with the first save, which may also fill in the purchase transaction. Loading returns the form
 * together with the odometer reading at that moment, and the next save needs that reading to
 * decide whether the odometer date changes. The tests walk through this order and read the stored
 * rows directly. Today's date comes from the test environment's clock or is given as a fixed date,
 * so the expected dates do not move.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "VehicleFixture.h"

#include "store/KeyCounters.h"
#include "store/StoreError.h"
#include "vehicles/VehicleRecord.h"

#include <QTest>

// The vehicle record: validation order and messages, what Save stores (empty numbers as 0,
// the odometer date, the purchase transaction), loading, and adding and cancelling an
// automobile with every row that hangs on it.
class VehicleRecordTest : public QObject {
    Q_OBJECT

private:
    // The smallest form that passes validation: a new form plus the two required fields, name and
    // purchase date. The date is read month first and is stored as 2024-03-05.
    static VehicleForm validForm()
    {
        VehicleForm f = newVehicleForm();
        f.AutNam = QStringLiteral("Family Van");
        f.AutPurDate = QStringLiteral("3/5/2024");
        return f;
    }

    using Member = QString VehicleForm::*;

    // Finds the form member for a field name by searching vehicleFormFields. An unknown name gives
    // a null member pointer, which the callers apply without a check, so the names in the test
    // tables must occur in that list.
    static Member member(const QString& field)
    {
        for (const VehicleFormField& f : vehicleFormFields()) {
            if (field == QLatin1String(f.name))
                return f.member;
        }
        return nullptr;
    }

    // One failing check: the field to spoil, a text that fails it, and the message expected. The
    // field is kept by name, which serves both to find the member and to compare with the failure.
    struct Step {
        const char* field;
        QString bad;
        QString message;
    };

    // Every check of Save in its order, each with a value that fails it.
    static QList<Step> allChecks(bool metric)
    {
        const QString x31(31, QLatin1Char('x'));
        // The unit changes the wording of three messages, those for the purchase, lease-ending and
        // current readings. The checks and their order stay the same.
        const QString distance = metric ? QStringLiteral("Kilometers") : QStringLiteral("Mileage");
        // AutNam and AutPurDate have two checks each. Their two rows must stay next to each other,
        // because the test looks just one row ahead for a second check on the same field.
        return {
            {"AutNam", QStringLiteral(" Car"), "Automobile Name is a required field"},
            {"AutNam", x31, "Name cannot excede 30 characters"},
            {"AutVinNbr", x31, "Vin Number cannot excede 30 characters"},
            {"AutLicNbr", QString(11, 'L'), "License Number cannot excede 10 characters"},
            {"AutPurDlr", x31, "Dealership name cannot excede 30 characters"},
            {"AutPurAdr1", x31, "Street Address cannot excede 30 characters"},
            {"AutPurCity", QString(21, 'c'), "City cannot excede 20 characters"},
            {"AutPurSt", QString(16, 's'), "State cannot excede 15 characters"},
            {"AutPurZip", QString(16, '9'), "Zip cannot excede 15 characters"},
            {"AutPurSlsmn", x31, "Salesperson cannot excede 30 characters"},
            {"AutPurSlsmnPh", QString(26, '5'), "Salesperson Phone cannot excede 25 characters"},
            {"AutPurSlsMgr", x31, "Sales Manager cannot excede 30 characters"},
            {"AutPurSlsMgrPh", QString(26, '5'), "Sales Manager Phone cannot excede 25 characters"},
            {"AutPurRepTech", x31, "Repair Technician cannot excede 30 characters"},
            {"AutPurRepTechPh", QString(26, '5'),
                "Repair Technician Phone cannot excede 25 characters"},
            {"AutPurDate", QString(), "Date Purchased is a required field"},
            {"AutPurDate", QStringLiteral("2/30/2024"), "Date Purchased is not a valid date"},
            {"AutPrice", QStringLiteral("cheap"), "Purchase Price is not a valid number"},
            {"AutStrMile", QStringLiteral("12a"),
                QStringLiteral("Purchase %1 is not a valid number").arg(distance)},
            {"AutLseMths", QStringLiteral("three"), "Loan/Lease Months is not a valid number"},
            {"AutLseEndMile", QStringLiteral("1.2.3"),
                QStringLiteral("Loan/Lease Ending %1 is not a valid number").arg(distance)},
            {"AutOdo", QStringLiteral("n/a"),
                QStringLiteral("Current %1 is not a valid number").arg(distance)},
        };
    }

    // Returns the automobile key alone. The key of the purchase transaction is not kept; tests
    // that need that row find it through purchaseRow.
    static qint32 beginAutomobile(TestEnv& env)
    {
        Database db = Database::open(env.ctx->CurrentDbPath);
        return beginAddAutomobile(db, env.ctx->CurrentUseKey).autKey;
    }

    // Saves a form the way the screen must: validate first, then write. `startingOdometer` is the
    // reading the form was loaded with, 0 for a new automobile, and `useKey` is stamped on the
    // rows. A failed comparison leaves this helper before anything is written, but the calling
    // test goes on.
    static void save(TestEnv& env, const VehicleForm& form, VehicleMode mode, qint32 key,
        qint32 startingOdometer = 0, qint32 useKey = 1)
    {
        QCOMPARE(validateVehicle(form, false, env.clock.today()), Validation());
        Database db = Database::open(env.ctx->CurrentDbPath);
        saveVehicle(db, form, {mode, key, useKey, startingOdometer, env.clock.today()});
    }

private slots:
    // Checks that need no database still read numbers and dates the US way.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void reportsEveryCheckInOrder_data()
    {
        QTest::addColumn<bool>("metric");
        QTest::newRow("miles") << false;
        QTest::newRow("kilometres") << true;
    }

    // With every field wrong, Save reports the checks one by one in their order as each is
    // put right in turn; the failure names the field that gets the focus.
    void reportsEveryCheckInOrder()
    {
        QFETCH(bool, metric);
        const QList<Step> steps = allChecks(metric);
        // Guards the table itself: a lost row would shorten the loops without failing them.
        QCOMPARE(steps.size(), 22);
        VehicleForm form = validForm();
        // Filled from the back, so that for a field with two checks the value of the earlier one
        // is written last and stands. AutNam ends up as " Car" rather than the 31 characters, and
        // AutPurDate as empty rather than 2/30/2024.
        for (qsizetype i = steps.size() - 1; i >= 0; --i)
            form.*member(QLatin1String(steps[i].field)) = steps[i].bad;
        const VehicleForm good = validForm();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const Validation failure = validateVehicle(form, metric, QDate(2026, 12, 15));
            // Without a failure there is nothing to read a message from, so the test stops here
            // and prints the message it was waiting for.
            QVERIFY2(failure, qPrintable(steps[i].message));
            QCOMPARE(failure->message, steps[i].message);
            QCOMPARE(failure->field, QLatin1String(steps[i].field));
            const Member m = member(QLatin1String(steps[i].field));
            // Compares the names by their characters, since equal literals need not share an
            // address.
            const bool sameFieldNext
                = i + 1 < steps.size() && qstrcmp(steps[i + 1].field, steps[i].field) == 0;
            // Moves the form on to the next check. After " Car" is reported AutNam gets the 31
            // characters, after those it gets "Family Van", and the next round must report
            // AutVinNbr.
            form.*m = sameFieldNext ? steps[i + 1].bad : good.*m;
        }
        QCOMPARE(validateVehicle(form, metric, QDate(2026, 12, 15)), Validation());
    }

    // One text per case, on both sides of a limit. For the emoji case QString itself counts 31
    // units, as the emoji takes two of them, but the name has 30 characters and must pass.
    void checksEachFieldAtItsLimit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString nameTooLong = QStringLiteral("Name cannot excede 30 characters");
        QTest::newRow("name of 30") << "AutNam" << QString(30, 'n') << "";
        QTest::newRow("name of 31") << "AutNam" << QString(31, 'n') << nameTooLong;
        // A name must not begin with a blank or a dash; both give the same message as a missing
        // name. A digit in front is accepted.
        QTest::newRow("name with a leading blank") << "AutNam"
                                                   << " Car"
                                                   << "Automobile Name is a required field";
        QTest::newRow("name starting with a dash") << "AutNam"
                                                   << "-Car"
                                                   << "Automobile Name is a required field";
        QTest::newRow("name starting with a digit") << "AutNam"
                                                    << "4Runner"
                                                    << "";
        // A character outside the basic plane is one character, as the database counts it.
        QTest::newRow("name of 30 with an emoji")
            << "AutNam" << QString(29, 'n') + QStringLiteral("\U0001F697") << "";
        QTest::newRow("licence of 10") << "AutLicNbr" << QString(10, 'L') << "";
        QTest::newRow("licence of 11")
            << "AutLicNbr" << QString(11, 'L') << "License Number cannot excede 10 characters";
        QTest::newRow("city of 20") << "AutPurCity" << QString(20, 'c') << "";
        QTest::newRow("state of 15") << "AutPurSt" << QString(15, 's') << "";
        QTest::newRow("phone of 25") << "AutPurRepTechPh" << QString(25, '5') << "";
        // Dates are not tied to the US form: year first passes, and so does a month and day
        // without a year.
        QTest::newRow("date of another form") << "AutPurDate"
                                              << "2024-03-05"
                                              << "";
        QTest::newRow("date without a year") << "AutPurDate"
                                             << "3/5"
                                             << "";
        QTest::newRow("date that is no date") << "AutPurDate"
                                              << "yesterday"
                                              << "Date Purchased is not a valid date";
        QTest::newRow("price with sign and groups") << "AutPrice"
                                                    << "$1,234.50"
                                                    << "";
        QTest::newRow("price in parentheses") << "AutPrice"
                                              << "(1,234.50)"
                                              << "";
        QTest::newRow("price that is words") << "AutPrice"
                                             << "ten grand"
                                             << "Purchase Price is not a valid number";
        QTest::newRow("mileage with groups") << "AutStrMile"
                                             << "12,345"
                                             << "";
        // The text is a proper number, but it is above 2,147,483,647, the largest signed 32-bit
        // value, and is reported like text that is no number.
        QTest::newRow("mileage beyond a long") << "AutStrMile"
                                               << "3,000,000,000"
                                               << "Purchase Mileage is not a valid number";
        // 32767 is the largest signed 16-bit value and sets the limit for the months; 40000 in the
        // next case is over it.
        QTest::newRow("months at the largest") << "AutLseMths"
                                               << "32767"
                                               << "";
        QTest::newRow("months beyond an integer") << "AutLseMths"
                                                  << "40000"
                                                  << "Loan/Lease Months is not a valid number";
        // The current reading is not required, and the case after this shows that it may even be
        // negative.
        QTest::newRow("current mileage empty") << "AutOdo"
                                               << ""
                                               << "";
        QTest::newRow("current mileage negative") << "AutOdo"
                                                  << "-5"
                                                  << "";
    }

    void checksEachFieldAtItsLimit()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        VehicleForm form = validForm();
        // The rest of the form is valid, so a failure can come from this one field alone.
        form.*member(field) = text;
        const Validation failure = validateVehicle(form, false, QDate(2026, 12, 15));
        if (message.isEmpty()) {
            QCOMPARE(failure, Validation());
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->message, message);
            QCOMPARE(failure->field, field);
        }
    }

    // Begins two automobiles in a row and checks the keys handed out, the rows made under them and
    // the values those rows start with.
    void beginningAnAutomobileMakesItsRows()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        {
            // Using up one Log key puts the two counters out of step. The first automobile then
            // has key 1 and purchase transaction 2, so code that took one key for the other would
            // be noticed.
            Transaction t(db);
            takeKey(db, KeyCounter::Log); // a transaction of some other automobile
            t.commit();
        }
        const AutomobileKeys first = beginAddAutomobile(db, 4);
        const AutomobileKeys second = beginAddAutomobile(db, 4);
        QCOMPARE(first.autKey, 1);
        QCOMPARE(first.purchaseLogKey, 2);
        QCOMPARE(second.autKey, 2);
        QCOMPARE(second.purchaseLogKey, 3);
        // A counter holds the last key given out, not the next one to give.
        QCOMPARE(lastKey(db, KeyCounter::Aut), 2);
        QCOMPARE(lastKey(db, KeyCounter::Log), 3);

        const QVariantMap insurance = storedRow(db, "AutIns", "InsKey", 1);
        QCOMPARE(insurance.value("InsUse").toInt(), 4);
        // Walks over whatever columns the row has, so a column added later is covered too: apart
        // from the key and the usage key the row must hold no values.
        for (auto it = insurance.begin(); it != insurance.end(); ++it) {
            if (it.key() != "InsKey" && it.key() != "InsUse")
                QVERIFY2(it.value().isNull(), qPrintable(it.key()));
        }
        const QVariantMap parts = storedRow(db, "AutRec", "RecKey", 1);
        QCOMPARE(parts.value("RecUse").toInt(), 4);
        QVERIFY(parts.value("RecOct").isNull());

        const QVariantMap purchase = storedRow(db, "Log", "LogKey", 2);
        // The whole purchase row. Date, month, odometer and comment have no value yet, while the
        // amounts are 0 from the start.
        const QVariantMap expected {
            {"LogKey", 2},
            {"LogUse", 4},
            {"LogType", "Pur"},
            {"LogAut", 1},
            {"LogDate", QVariant()},
            {"LogMth", QVariant()},
            {"LogOdo", QVariant()},
            {"LogName", "Automobile Purchased"},
            {"LogMileAccr", 0},
            {"LogGal", 0.0},
            {"LogMPG", 0.0},
            {"LogOct", 0.0},
            {"LogPrice", 0.0},
            {"LogCost", 0.0},
            {"LogComment", QVariant()},
        };
        // Both maps are sorted by key, so the order written above does not matter; a column that
        // is missing or extra in the table fails here.
        QCOMPARE(purchase.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // Whether there is a value is compared first, because as text a NULL would look the
            // same as an empty string. The values are then compared as text, which makes 0 and 0.0
            // equal whatever number type the database returns.
            QCOMPARE(purchase.value(it.key()).isNull(), it.value().isNull());
            if (!it.value().isNull())
                QCOMPARE(purchase.value(it.key()).toString(), it.value().toString());
        }
        // The automobile row itself waits for Save.
        QCOMPARE(rowCount(db, "Aut", "AutKey", 1), 0);
    }

    void savesEmptyNumbersAsZeroWithoutAnOdometerDate()
    {
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        VehicleForm form = validForm();
        form.AutOdo.clear();
        // Saved with usage key 3, while the automobile was begun with 1; the difference is used at
        // the end of the test.
        save(env, form, VehicleMode::Add, key, 0, 3);

        Database db = Database::open(env.ctx->CurrentDbPath);
        const QVariantMap aut = storedRow(db, "Aut", "AutKey", key);
        QCOMPARE(aut.value("AutNam").toString(), QStringLiteral("Family Van"));
        QCOMPARE(aut.value("AutPurDate").toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(aut.value("AutUse").toInt(), 3);
        for (const char* column :
            {"AutPrice", "AutOdo", "AutStrMile", "AutLseMths", "AutLseEndMile"}) {
            // A NULL would also convert to 0.0, so the columns must first be shown to hold a
            // value.
            QVERIFY2(!aut.value(column).isNull(), column);
            QCOMPARE(aut.value(column).toDouble(), 0.0);
        }
        // An empty reading counts as 0, the same as the starting reading of a new automobile, so
        // there is no change to date.
        QVERIFY(aut.value("AutOdoDate").isNull());
        // Yes is stored as -1 and No as 0. Both flags are yes in a new form.
        QCOMPARE(aut.value("AutProc").toInt(), -1);
        QCOMPARE(aut.value("AutStrChk").toInt(), -1);
        QVERIFY(aut.value("AutVinNbr").isNull());
        // Purchase mileage 0: the purchase transaction is left as it was made.
        const QVariantMap purchase = purchaseRow(db, key);
        // Still without date and odometer, and still under usage key 1: the save with key 3 did
        // not touch this row.
        QVERIFY(purchase.value("LogDate").isNull());
        QVERIFY(purchase.value("LogOdo").isNull());
        QCOMPARE(purchase.value("LogUse").toInt(), 1);
    }

    // With a purchase mileage above 0 the save fills in two rows, the automobile and its purchase
    // transaction.
    void savesThePurchaseMileageIntoThePurchaseTransaction()
    {
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        VehicleForm form = validForm();
        form.AutStrMile = QStringLiteral("500");
        form.AutOdo = QStringLiteral("900");
        form.AutPrice = QStringLiteral("($1,234.50)");
        form.AutLseMths = QStringLiteral("36");
        form.AutLseEndMile = QStringLiteral("36,000");
        form.AutProc = false;
        save(env, form, VehicleMode::Add, key, 0, 2);

        Database db = Database::open(env.ctx->CurrentDbPath);
        const QVariantMap aut = storedRow(db, "Aut", "AutKey", key);
        // The reading 900 differs from the starting reading 0, so it is dated with the clock's
        // day.
        QCOMPARE(aut.value("AutOdoDate").toString(), QStringLiteral("2026-12-15"));
        QCOMPARE(aut.value("AutOdo").toInt(), 900);
        QCOMPARE(aut.value("AutStrMile").toInt(), 500);
        // Parentheses mean a negative amount, also around a currency sign.
        QCOMPARE(aut.value("AutPrice").toDouble(), -1234.5);
        QCOMPARE(aut.value("AutLseMths").toInt(), 36);
        QCOMPARE(aut.value("AutLseEndMile").toInt(), 36000);
        QCOMPARE(aut.value("AutProc").toInt(), 0);
        const QVariantMap purchase = purchaseRow(db, key);
        // The transaction takes its date from the purchase date, its odometer from the purchase
        // mileage, and the usage key of this save.
        QCOMPARE(purchase.value("LogDate").toString(), QStringLiteral("2024-03-05"));
        QCOMPARE(purchase.value("LogOdo").toInt(), 500);
        QCOMPARE(purchase.value("LogUse").toInt(), 2);
        // The price stays on the automobile; the cost of the purchase transaction remains 0.
        QCOMPARE(purchase.value("LogCost").toDouble(), 0.0);
    }

    // Each case edits a loaded reading of 12,345 whose date is 2025-06-01. A changed reading must
    // get the clock's day, 2026-12-15, and an equal one must keep the old date.
    void modifyStampsTheOdometerDateOnlyWhenTheReadingChanges_data()
    {
        QTest::addColumn<QString>("odometer");
        QTest::addColumn<QString>("odometerDate");
        QTest::newRow("untouched") << "12,345"
                                   << "2025-06-01";
        // The comparison is between numbers, not texts, so dropping the separator is no change.
        QTest::newRow("typed again without groups") << "12345"
                                                    << "2025-06-01";
        QTest::newRow("higher") << "12,400"
                                << "2026-12-15";
        QTest::newRow("lower") << "12,000"
                               << "2026-12-15";
        // Empty means 0, and going from 12345 to 0 is a change like any other. A new automobile
        // with an empty reading gets no date, because it starts from 0.
        QTest::newRow("cleared to 0") << ""
                                      << "2026-12-15";
    }

    void modifyStampsTheOdometerDateOnlyWhenTheReadingChanges()
    {
        QFETCH(QString, odometer);
        QFETCH(QString, odometerDate);
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        VehicleForm form = validForm();
        form.AutOdo = QStringLiteral("12345");
        save(env, form, VehicleMode::Add, key);
        Database db = Database::open(env.ctx->CurrentDbPath);
        // The first save has dated the reading with the clock's day. An older date is put in its
        // place, as otherwise a date that was kept could not be told from one that was stamped
        // again.
        db.exec(QStringLiteral("UPDATE Aut SET AutOdoDate = '2025-06-01' WHERE AutKey = ?"), {key});

        std::optional<LoadedVehicle> loaded = loadVehicle(db, key);
        QVERIFY(loaded);
        QCOMPARE(loaded->form.AutOdo, QStringLiteral("12,345"));
        // The same reading in two forms: text for editing, and a number that goes back into the
        // save as the value to compare with.
        QCOMPARE(loaded->startingOdometer, 12345);
        loaded->form.AutOdo = odometer;
        save(env, loaded->form, VehicleMode::Modify, key, loaded->startingOdometer, 5);

        const QVariantMap aut = storedRow(db, "Aut", "AutKey", key);
        QCOMPARE(aut.value("AutOdoDate").toString(), odometerDate);
        // The usage key is stamped even when the odometer was not changed.
        QCOMPARE(aut.value("AutUse").toInt(), 5);
    }

    // Saves plainly typed values and expects them back in display form: currency for the price,
    // separators for the readings, and a four-digit year.
    void loadShowsTheStoredRowThroughTheDisplayPatterns()
    {
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        VehicleForm form = validForm();
        form.AutNam = QStringLiteral("Old Roadster");
        form.AutPurDate = QStringLiteral("1/2/1940");
        form.AutPrice = QStringLiteral("1234.5");
        form.AutStrMile = QStringLiteral("1234.5"); // a half goes to the even whole number
        // The half here goes up, because 98766 is the even neighbour; 1234.5 above goes down to
        // 1234 for the same reason.
        form.AutOdo = QStringLiteral("98765.5");
        form.AutLseMths = QStringLiteral("48");
        form.AutPurCity = QStringLiteral("Springfield");
        form.AutStrChk = false;
        save(env, form, VehicleMode::Add, key);

        Database db = Database::open(env.ctx->CurrentDbPath);
        const std::optional<LoadedVehicle> loaded = loadVehicle(db, key);
        QVERIFY(loaded);
        // Starts as a copy of the saved form, so the fields not reassigned below must come back
        // exactly as they were typed.
        VehicleForm expected = form;
        // A four-digit year, so that saving again keeps the century.
        expected.AutPurDate = QStringLiteral("1/2/1940");
        expected.AutPrice = QStringLiteral("$1,234.50");
        expected.AutStrMile = QStringLiteral("1,234");
        expected.AutOdo = QStringLiteral("98,766");
        // Left empty, stored as 0, and therefore shown as 0 and not as empty.
        expected.AutLseEndMile = QStringLiteral("0");
        QCOMPARE(loaded->form, expected);
        // The starting reading is the rounded stored value, not the 98765.5 that was typed, so
        // saving the loaded form unchanged would find no difference.
        QCOMPARE(loaded->startingOdometer, 98766);
        // A key without a row in Aut gives an empty result and does not throw.
        QCOMPARE(loadVehicle(db, key + 1).has_value(), false);
    }

    void modifyingAnAutomobileThatIsGoneWritesNothing()
    {
        TestEnv env;
        env.createOpenDatabase();
        // Begun but never saved, so there is a purchase transaction but no row in Aut, which is
        // the state Modify has to refuse.
        const qint32 key = beginAutomobile(env);
        VehicleForm form = validForm();
        // A purchase mileage above 0 would be written into the purchase transaction, which gives
        // the last check of this test something to detect.
        form.AutStrMile = QStringLiteral("700");
        Database db = Database::open(env.ctx->CurrentDbPath);
        try {
            saveVehicle(db, form, {VehicleMode::Modify, key, 1, 0, env.clock.today()});
            // Reached just when no exception came; the test then fails and ends here.
            QFAIL("saved an automobile that does not exist");
        } catch (const StoreError& e) {
            QCOMPARE(e.kind(), StoreError::Kind::Missing);
        }
        // The refusal must cover the purchase transaction too: no 700 may be left in it.
        QVERIFY(purchaseRow(db, key).value("LogOdo").isNull());
    }

    // Sets up two automobiles with tasks, one saved and one only begun, cancels the second and
    // checks that nothing but its own rows has gone.
    void cancelRemovesEveryRowOfTheKeyAndKeepsTheCounters()
    {
        TestEnv env;
        env.createOpenDatabase();
        Database db = Database::open(env.ctx->CurrentDbPath);
        // Another automobile, saved, whose rows must stay.
        const qint32 kept = beginAddAutomobile(db, 1).autKey;
        createStarterTasks(db, kept, 1);
        saveVehicle(db, validForm(), {VehicleMode::Add, kept, 1, 0, env.clock.today()});

        const qint32 key = beginAddAutomobile(db, 1).autKey;
        createStarterTasks(db, key, 1);
        // The starter tasks must exist before the cancel, or finding none afterwards would prove
        // nothing.
        QCOMPARE(rowCount(db, "AutCat", "CatAut", key), 88);
        // Read after the second automobile has taken its keys, so a cancel that gave keys back
        // would show as a lower number.
        const qint32 lastAut = lastKey(db, KeyCounter::Aut);
        const qint32 lastLog = lastKey(db, KeyCounter::Log);
        const qint32 lastTask = lastKey(db, KeyCounter::AutCat);

        cancelAddAutomobile(db, key);
        // Aut is in the list although this automobile never had a row there: cancelling must not
        // create one.
        for (const auto& [table, column] : {std::pair {"AutCat", "CatAut"}, {"AutIns", "InsKey"},
                 {"AutRec", "RecKey"}, {"Log", "LogAut"}, {"Aut", "AutKey"}})
            QCOMPARE(rowCount(db, table, column, key), 0);
        QCOMPARE(lastKey(db, KeyCounter::Aut), lastAut);
        QCOMPARE(lastKey(db, KeyCounter::Log), lastLog);
        QCOMPARE(lastKey(db, KeyCounter::AutCat), lastTask);

        // The saved automobile keeps its 88 tasks and one row in each of the four other tables, so
        // the deletion went by the key.
        QCOMPARE(rowCount(db, "AutCat", "CatAut", kept), 88);
        for (const auto& [table, column] : {std::pair {"AutIns", "InsKey"}, {"AutRec", "RecKey"},
                 {"Log", "LogAut"}, {"Aut", "AutKey"}})
            QCOMPARE(rowCount(db, table, column, kept), 1);
        // The next automobile gets a fresh key, not the cancelled one.
        QCOMPARE(beginAddAutomobile(db, 1).autKey, key + 1);
    }
};

DRIVETALLY_TEST_MAIN(VehicleRecordTest)
#include "VehicleRecordTest.moc"
