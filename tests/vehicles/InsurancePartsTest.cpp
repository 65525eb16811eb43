/*
 * Checks how the insurance and parts forms are validated, totalled, saved and loaded. The checks
 * without a database fill a form through pointers to its members and compare the Validation that
 * comes back, which is empty on success and otherwise carries a message and a field name. The
 * database tests begin an automobile to get a key, save a form under it, and then look at the
 * result twice: as raw columns through storedRow and as shown text through the load functions.
 * That keeps what is stored apart from how it is displayed.
 */
#include "TestEnv.h"
#include "TestMain.h"
#include "VehicleFixture.h"

#include "store/StoreError.h"
#include "vehicles/InsuranceRecord.h"
#include "vehicles/PartsRecord.h"
#include "vehicles/VehicleRecord.h"

#include <QTest>

// The insurance and recommended-parts records: checks in order, the premium total, and
// what Save stores.
class InsurancePartsTest : public QObject {
    Q_OBJECT

private:
    using InsuranceMember = QString InsuranceForm::*;
    using PartsMember = QString PartsForm::*;

    // One failing check: the member to spoil, a text that fails it, and the message and field name
    // the failure must then carry.
    struct InsuranceStep {
        InsuranceMember member;
        // The member's name as text, needed because a member pointer cannot tell its name. It must
        // name the same field as `member`, since the test spoils the one and compares the other.
        const char* field;
        QString bad;
        QString message;
    };

    // The rows stand in the order in which validateInsurance must report them. Each field occurs
    // once, so clearing it after its failure is enough to bring up the next row; a second check on
    // the same field would need the two-step handling of the vehicle record test.
    static QList<InsuranceStep> insuranceChecks()
    {
        using F = InsuranceForm;
        // The long texts are one character over their limits: 31 against 30 here, 26 against 25
        // for phone and fax, and 21 and 16 against 20 and 15 in the table.
        const QString x31(31, QLatin1Char('x'));
        const QString n26(26, QLatin1Char('5'));
        // The three user-defined pairs share these two messages, so the field name is what tells
        // their failures apart.
        const QString user = QStringLiteral("User Defined cannot excede 30 characters");
        const QString userPremium = QStringLiteral("User Defined Premium is not a valid number");
        return {
            {&F::InsPlcyNbr, "InsPlcyNbr", x31, "Policy Number cannot excede 30 characters"},
            {&F::InsDed, "InsDed", "half", "Deductible is not a valid number"},
            {&F::InsCmpName, "InsCmpName", x31, "Company Name cannot excede 30 characters"},
            {&F::InsCmpAdr1, "InsCmpAdr1", x31, "Street Address cannot excede 30 characters"},
            {&F::InsCmpCity, "InsCmpCity", QString(21, 'c'), "City cannot excede 20 characters"},
            {&F::InsCmpSt, "InsCmpSt", QString(16, 's'), "State cannot excede 15 characters"},
            {&F::InsCmpZip, "InsCmpZip", QString(16, '1'), "Zip cannot excede 15 characters"},
            {&F::InsCmpPh, "InsCmpPh", n26, "Phone cannot excede 25 characters"},
            {&F::InsCmpFax, "InsCmpFax", n26, "Fax cannot excede 25 characters"},
            {&F::InsAgtName, "InsAgtName", x31, "Agent Name cannot excede 30 characters"},
            {&F::InsAgtAdr1, "InsAgtAdr1", x31, "Street Address cannot excede 30 characters"},
            {&F::InsAgtCity, "InsAgtCity", QString(21, 'c'), "City cannot excede 20 characters"},
            {&F::InsAgtSt, "InsAgtSt", QString(16, 's'), "State cannot excede 15 characters"},
            {&F::InsAgtZip, "InsAgtZip", QString(16, '1'), "Zip cannot excede 15 characters"},
            {&F::InsAgtPh, "InsAgtPh", n26, "Phone cannot excede 25 characters"},
            {&F::InsAgtFax, "InsAgtFax", n26, "Fax cannot excede 25 characters"},
            {&F::InsLiab, "InsLiab", "a", "Liability Premium is not a valid number"},
            {&F::InsComp, "InsComp", "b", "Comprehensive Premium is not a valid number"},
            {&F::InsColl, "InsColl", "c", "Collision Premium is not a valid number"},
            {&F::InsPropDmg, "InsPropDmg", "d", "Property Damage Premium is not a valid number"},
            {&F::InsBodInj, "InsBodInj", "e", "Bodily Injury Premium is not a valid number"},
            {&F::InsMedPymt, "InsMedPymt", "f", "Medical Payments Premium is not a valid number"},
            {&F::InsTowLbr, "InsTowLbr", "g", "Towing and Labor Premium is not a valid number"},
            {&F::InsRentCar, "InsRentCar", "h", "Rental Car Expense Premium is not a valid number"},
            {&F::InsUD01, "InsUD01", x31, user},
            {&F::InsUP01, "InsUP01", "1..2", userPremium},
            {&F::InsUD02, "InsUD02", x31, user},
            {&F::InsUP02, "InsUP02", "$$3", userPremium},
            {&F::InsUD03, "InsUD03", x31, user},
            {&F::InsUP03, "InsUP03", "(4", userPremium},
        };
    }

    // Fills the premium fields by position: {"500", "120.5", ""} sets InsLiab to 500, InsComp to
    // 120.5 and InsColl to empty, and leaves the other eight as a new form has them. The list may
    // hold at most eleven amounts, because the index is not checked against the member array.
    static InsuranceForm premiums(const QStringList& amounts)
    {
        InsuranceForm f;
        const InsuranceMember members[] = {&InsuranceForm::InsLiab, &InsuranceForm::InsComp,
            &InsuranceForm::InsColl, &InsuranceForm::InsPropDmg, &InsuranceForm::InsBodInj,
            &InsuranceForm::InsMedPymt, &InsuranceForm::InsTowLbr, &InsuranceForm::InsRentCar,
            &InsuranceForm::InsUP01, &InsuranceForm::InsUP02, &InsuranceForm::InsUP03};
        for (qsizetype i = 0; i < amounts.size(); ++i)
            f.*members[i] = amounts[i];
        return f;
    }

    // Begins an automobile under the current usage key and returns its key. From then on it has an
    // insurance row and a parts row, but no row in Aut until the vehicle itself is saved.
    static qint32 beginAutomobile(TestEnv& env)
    {
        Database db = Database::open(env.ctx->CurrentDbPath);
        return beginAddAutomobile(db, env.ctx->CurrentUseKey).autKey;
    }

private slots:
    // Checks that need no database still read numbers and dates the US way.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Starts with all thirty fields wrong and clears them one at a time, so each round must report
    // exactly the first check that still fails.
    void insuranceReportsEveryCheckInOrder()
    {
        const QList<InsuranceStep> steps = insuranceChecks();
        // Catches a row dropped from the table, which the loops below would otherwise pass over in
        // silence.
        QCOMPARE(steps.size(), 30);
        InsuranceForm form;
        for (const InsuranceStep& step : steps)
            form.*step.member = step.bad;
        for (const InsuranceStep& step : steps) {
            // In the first round the policy number is reported although the deductible is wrong
            // too; once the policy number is cleared, "half" in InsDed is reported.
            const Validation failure = validateInsurance(form);
            // The failure must be there before its message and field are read through the arrow
            // below.
            QVERIFY2(failure, qPrintable(step.message));
            QCOMPARE(failure->message, step.message);
            QCOMPARE(failure->field, QLatin1String(step.field));
            form.*step.member = QString();
        }
        // By now the thirty fields are empty, so this also shows that an insurance form needs none
        // of them filled in.
        QCOMPARE(validateInsurance(form), Validation());
    }

    // The ways of writing a number that must pass: currency sign, group separators, parentheses in
    // place of a minus sign, and blanks on either side.
    void insuranceAcceptsNumbersAsTheRegionWritesThem_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::newRow("plain") << "500";
        QTest::newRow("currency and groups") << "$1,234.50";
        QTest::newRow("parentheses") << "(1,234.50)";
        QTest::newRow("parentheses and currency") << "($1,234.50)";
        QTest::newRow("blanks around") << " 12.5 ";
    }

    void insuranceAcceptsNumbersAsTheRegionWritesThem()
    {
        QFETCH(QString, amount);
        // The same text goes into the eleven premiums and the deductible, so one case tries twelve
        // number fields at once.
        InsuranceForm form = premiums({amount, amount, amount, amount, amount, amount, amount,
            amount, amount, amount, amount});
        form.InsDed = amount;
        // Exactly at their limits of 30 and 20 characters, these texts must pass; one character
        // more fails in the table above.
        form.InsPlcyNbr = QString(30, 'p');
        form.InsCmpCity = QString(20, 'c');
        QCOMPARE(validateInsurance(form), Validation());
    }

    // Amounts are given from the first premium onwards; the ones not given stay empty and add
    // nothing.
    void totalAddsTheElevenPremiums_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("total");
        QTest::newRow("empty collision counts as nothing")
            << QStringList {"500", "120.5", ""} << "$620.50";
        // Separators are understood on the way in but not written on the way out: 1,000.00 and
        // 234.5 give $1234.50. This differs from the single premiums, which loading shows with
        // separators.
        QTest::newRow("no group separator in the total")
            << QStringList {"$1,000.00", "234.5"} << "$1234.50";
        QTest::newRow("nothing") << QStringList {} << "$0.00";
        // The numbers 1 to 11 add up to 66, so leaving out any one premium, or counting it twice,
        // changes the total.
        QTest::newRow("every premium counts")
            << QStringList {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"} << "$66.00";
        // Parentheses make the amount negative: 100 less 25 is 75.
        QTest::newRow("a refund in parentheses") << QStringList {"100", "($25.00)"} << "$75.00";
        // The total does not depend on a form that passes validation. Texts that validateInsurance
        // would reject are left out of the sum, and the rest still counts.
        QTest::newRow("what is not a number is skipped")
            << QStringList {"100", "abc", "1.2.3"} << "$100.00";
        QTest::newRow("cents add up exactly") << QStringList {"0.1", "0.2"} << "$0.30";
    }

    void totalAddsTheElevenPremiums()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, total);
        InsuranceForm form = premiums(amounts);
        form.InsDed = QStringLiteral("1000"); // the deductible is no premium
        QCOMPARE(premiumTotalText(form), total);
    }

    // Follows one form through validation, saving and loading. Empty numbers must become 0, empty
    // texts must become no value, and loading must give the numbers back in their display form.
    void insuranceSaveFillsEmptyNumbersAndLoadShowsThem()
    {
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        InsuranceForm form = premiums({"500", "120.5", ""});
        form.InsPlcyNbr = QStringLiteral("PL-7788");
        form.InsDed = QStringLiteral("250.5");
        form.InsUD01 = QStringLiteral("Glass");
        form.InsUP01 = QStringLiteral("$1,234.50");
        QCOMPARE(validateInsurance(form), Validation());
        Database db = Database::open(env.ctx->CurrentDbPath);
        // The 6 is the usage key, which must turn up in InsUse.
        saveInsurance(db, key, 6, form);

        const QVariantMap row = storedRow(db, "AutIns", "InsKey", key);
        QCOMPARE(row.value("InsUse").toInt(), 6);
        QCOMPARE(row.value("InsPlcyNbr").toString(), QStringLiteral("PL-7788"));
        QCOMPARE(row.value("InsDed").toDouble(), 250.5);
        QCOMPARE(row.value("InsLiab").toDouble(), 500.0);
        QCOMPARE(row.value("InsComp").toDouble(), 120.5);
        QCOMPARE(row.value("InsUP01").toDouble(), 1234.5);
        // The eight premiums left empty. The null check has to come first, because a NULL column
        // also converts to 0.0 and would pass the comparison alone.
        for (const char* column : {"InsColl", "InsPropDmg", "InsBodInj", "InsMedPymt", "InsTowLbr",
                 "InsRentCar", "InsUP02", "InsUP03"}) {
            QVERIFY2(!row.value(column).isNull(), column);
            QCOMPARE(row.value(column).toDouble(), 0.0);
        }
        // An empty text is stored as NULL, unlike an empty number.
        QVERIFY(row.value("InsCmpName").isNull());

        const InsuranceForm loaded = loadInsurance(db, key);
        // The deductible comes back as a plain number, the premiums as currency with two decimals
        // and separators.
        QCOMPARE(loaded.InsDed, QStringLiteral("250.5"));
        QCOMPARE(loaded.InsLiab, QStringLiteral("$500.00"));
        QCOMPARE(loaded.InsColl, QStringLiteral("$0.00"));
        QCOMPARE(loaded.InsUP01, QStringLiteral("$1,234.50"));
        QCOMPARE(loaded.InsUD01, QStringLiteral("Glass"));
        // 500 + 120.5 + 1234.5 = 1855; the loaded "$0.00" texts add nothing, and the separator in
        // "$1,234.50" does no harm.
        QCOMPARE(premiumTotalText(loaded), QStringLiteral("$1855.00"));
    }

    // Saving insurance or parts can insert a missing row, but it must do so just for a key that
    // has a row in Aut.
    void aRowLostByAnOldFileIsMadeAgainOnlyForAnAutomobile()
    {
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        Database db = Database::open(env.ctx->CurrentDbPath);
        VehicleForm van = newVehicleForm();
        van.AutNam = QStringLiteral("Van");
        van.AutPurDate = QStringLiteral("1/1/2020");
        QCOMPARE(validateVehicle(van, false, env.clock.today()), Validation());
        // This save writes the Aut row. Without it the two saves further down would be refused, as
        // the ones for key + 1 are.
        saveVehicle(db, van, {VehicleMode::Add, key, 1, 0, env.clock.today()});
        // The tables are emptied whole, which is enough here because this database holds a single
        // automobile.
        db.exec(QStringLiteral("DELETE FROM AutIns"));
        db.exec(QStringLiteral("DELETE FROM AutRec"));

        // A missing row loads as an empty form and is no error.
        QCOMPARE(loadInsurance(db, key), InsuranceForm());
        QCOMPARE(loadParts(db, key), PartsForm());
        saveInsurance(db, key, 2, premiums({"10"}));
        PartsForm octane;
        octane.RecOct = QStringLiteral("87");
        saveParts(db, key, 2, octane);
        QCOMPARE(storedRow(db, "AutIns", "InsKey", key).value("InsLiab").toDouble(), 10.0);
        QCOMPARE(storedRow(db, "AutRec", "RecKey", key).value("RecOct").toString(),
            QStringLiteral("87"));

        // No automobile, no row: an automobile deleted meanwhile stays deleted.
        QVERIFY_THROWS_EXCEPTION(StoreError, saveInsurance(db, key + 1, 2, premiums({"10"})));
        // Refused although the form is empty: the automobile is what counts, not the content.
        QVERIFY_THROWS_EXCEPTION(StoreError, saveParts(db, key + 1, 2, PartsForm {}));
        // The refused saves must leave nothing behind, not even a row with just its key.
        QCOMPARE(rowCount(db, "AutIns", "InsKey", key + 1), 0);
        QCOMPARE(rowCount(db, "AutRec", "RecKey", key + 1), 0);
    }

    // Cases on both sides of the limits, 10 characters for most fields and 20 for spark plug and
    // tire size. An empty message means that the length is accepted.
    void partsCheckTheLengthsInOrder_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("octane 10") << "RecOct" << 10 << "";
        QTest::newRow("octane 11") << "RecOct" << 11 << "Octane cannot excede 10 characters";
        QTest::newRow("engine oil 11")
            << "RecEngOil" << 11 << "Engine Oil cannot excede 10 characters";
        QTest::newRow("left wiper 11")
            << "RecWipeL" << 11 << "Wiper Size (Left) cannot excede 10 characters";
        QTest::newRow("right wiper 11")
            << "RecWipeR" << 11 << "Wiper Size (Right) cannot excede 10 characters";
        QTest::newRow("back wiper 11")
            << "RecWipeB" << 11 << "Wiper Size (Back) cannot excede 10 characters";
        QTest::newRow("spark plug 20") << "RecSprkPlg" << 20 << "";
        QTest::newRow("spark plug 21")
            << "RecSprkPlg" << 21 << "Spark Plug cannot excede 20 characters";
        QTest::newRow("tire size 21")
            << "RecTireSize" << 21 << "Tire Size cannot excede 20 characters";
        QTest::newRow("front pressure 11")
            << "RecTirePrsF" << 11 << "Tire Pressure (Front) cannot excede 10 characters";
        QTest::newRow("rear pressure 10") << "RecTirePrsR" << 10 << "";
        // The message names the rear pressure, the field it is about.
        QTest::newRow("rear pressure 11")
            << "RecTirePrsR" << 11 << "Tire Pressure (Rear) cannot excede 10 characters";
    }

    void partsCheckTheLengthsInOrder()
    {
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(QString, message);
        // Turns the field name of a data row into the member to fill. A hash has no dependable
        // order, so the order of the checks is listed separately below.
        static const QHash<QString, PartsMember> members {
            {"RecOct", &PartsForm::RecOct},
            {"RecEngOil", &PartsForm::RecEngOil},
            {"RecWipeL", &PartsForm::RecWipeL},
            {"RecWipeR", &PartsForm::RecWipeR},
            {"RecWipeB", &PartsForm::RecWipeB},
            {"RecSprkPlg", &PartsForm::RecSprkPlg},
            {"RecTireSize", &PartsForm::RecTireSize},
            {"RecTirePrsF", &PartsForm::RecTirePrsF},
            {"RecTirePrsR", &PartsForm::RecTirePrsR},
        };
        PartsForm form;
        // The field under test gets the length of the data row; the fields before it stay empty
        // and therefore pass.
        form.*members.value(field) = QString(length, QLatin1Char('7'));
        // Every field after this one is too long as well: only the first failure counts.
        bool after = false;
        const QStringList order {"RecOct", "RecEngOil", "RecWipeL", "RecWipeR", "RecWipeB",
            "RecSprkPlg", "RecTireSize", "RecTirePrsF", "RecTirePrsR"};
        // For RecWipeB the four fields before it stay empty and the four after it get 25
        // characters, which is over both limits. A validator that checked in another order would
        // report one of those instead.
        for (const QString& name : order) {
            if (after)
                form.*members.value(name) = QString(25, QLatin1Char('z'));
            // Set after the fill above, so the field under test keeps its own length and spoiling
            // starts with the next one.
            after = after || name == field;
        }
        const Validation failure = validateParts(form);
        if (message.isEmpty()) {
            // Accepted: the failure, if any, is a later field's.
            QVERIFY(!failure || failure->field != field);
        } else {
            QVERIFY(failure);
            QCOMPARE(failure->message, message);
            QCOMPARE(failure->field, field);
        }
    }

    // Saves the same parts row three times under the usage keys 9, 10 and 11, so the stored key
    // shows that each save really wrote.
    void partsSaveStampsTheUsageAndStoresEmptyAsNoValue()
    {
        TestEnv env;
        env.createOpenDatabase();
        const qint32 key = beginAutomobile(env);
        Database db = Database::open(env.ctx->CurrentDbPath);

        // Nothing changed: still written and stamped; the empty octane is stored as no value.
        const PartsForm unchanged = loadParts(db, key);
        // The row made with the automobile holds no values, and these load as empty texts equal to
        // a new form.
        QCOMPARE(unchanged, PartsForm());
        saveParts(db, key, 9, unchanged);
        QVariantMap row = storedRow(db, "AutRec", "RecKey", key);
        QCOMPARE(row.value("RecUse").toInt(), 9);
        QVERIFY(row.value("RecOct").isNull());

        PartsForm form;
        form.RecOct = QStringLiteral("91");
        form.RecEngOil = QStringLiteral("5W-30");
        form.RecSprkPlg = QString(20, QLatin1Char('S'));
        form.RecTirePrsR = QStringLiteral("35 psi");
        QCOMPARE(validateParts(form), Validation());
        saveParts(db, key, 10, form);
        // Parts are free text, so they come back exactly as typed, "35 psi" included.
        QCOMPARE(loadParts(db, key), form);

        // Emptied again: no value, and Save does not fail on the octane.
        form.RecOct.clear();
        // The save writes the emptied field as well as the filled ones: the octane goes back to
        // NULL while the engine oil stays.
        saveParts(db, key, 11, form);
        row = storedRow(db, "AutRec", "RecKey", key);
        QVERIFY(row.value("RecOct").isNull());
        QCOMPARE(row.value("RecUse").toInt(), 11);
        QCOMPARE(row.value("RecEngOil").toString(), QStringLiteral("5W-30"));
    }
};

DRIVETALLY_TEST_MAIN(InsurancePartsTest)
#include "InsurancePartsTest.moc"
