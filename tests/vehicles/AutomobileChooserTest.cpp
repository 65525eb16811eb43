#include "LogFixture.h"
#include "TestEnv.h"
#include "TestMain.h"

#include "store/Database.h"
#include "store/KeyCounters.h"
#include "vehicles/AutomobileChooser.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace fixture;

namespace {

// An automobile with everything that can hang on it: tasks, insurance, parts, a purchase,
// a fill-up, maintenance with task links, and another expense. Keys are built from `aut`.
void addFullAutomobile(const Database& db, qint32 aut, const QString& name)
{
    addAutomobile(db, aut, name);
    addSatellites(db, aut);
    addTask(db, aut * 10 + 1, aut);
    addTask(db, aut * 10 + 2, aut);
    const QDate d(2026, 6, 1);
    addTransaction(db, aut * 100 + 1, aut, QStringLiteral("Pur"), d.addYears(-2), 10);
    addTransaction(
        db, aut * 100 + 2, aut, QStringLiteral("Gas"), d, 1000, QStringLiteral("Gas"), 40.0);
    addTransaction(
        db, aut * 100 + 3, aut, QStringLiteral("Mnt"), d, 1100, QStringLiteral("Shop"), 90.0);
    addTransaction(
        db, aut * 100 + 4, aut, QStringLiteral("Mnt"), d, 1200, QStringLiteral("Shop"), 20.0);
    addTransaction(
        db, aut * 100 + 5, aut, QStringLiteral("Oth"), d, 1300, QStringLiteral("Wash"), 9.0);
    addTaskLink(db, aut * 100 + 1, aut, aut * 100 + 3, aut * 10 + 1);
    addTaskLink(db, aut * 100 + 2, aut, aut * 100 + 3, aut * 10 + 2);
    addTaskLink(db, aut * 100 + 3, aut, aut * 100 + 4, aut * 10 + 1);
}

// How many rows of each table carry the automobile's key (LogCat: links of its transactions).
QList<int> rowsOf(const Database& db, qint32 aut)
{
    QList<int> counts;
    for (const char* sql : {"SELECT count(*) FROM Aut WHERE AutKey = ?",
             "SELECT count(*) FROM AutCat WHERE CatAut = ?",
             "SELECT count(*) FROM AutIns WHERE InsKey = ?",
             "SELECT count(*) FROM AutRec WHERE RecKey = ?",
             "SELECT count(*) FROM Log WHERE LogAut = ?",
             "SELECT count(*) FROM LogCat WHERE CatAut = ? OR CatLog BETWEEN ? * 100 AND ? * 100 + "
             "99"}) {
        const QString text = QLatin1String(sql);
        QVariantList binds(text.count(QLatin1Char('?')), aut);
        counts << count(db, text, binds);
    }
    return counts;
}

} // namespace

// The vehicle chooser's list, the deletion of an automobile with everything that hangs on
// it, and the question before it.
class AutomobileChooserTest : public QObject {
    Q_OBJECT

private slots:
    void deletionLeavesNothingWithTheKey()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addFullAutomobile(db, 1, QStringLiteral("Family Van"));
        addFullAutomobile(db, 2, QStringLiteral("Coupe"));
        const qint32 lastAut = lastKey(db, KeyCounter::Aut);
        const qint32 lastLog = lastKey(db, KeyCounter::Log);
        const QList<int> full {1, 2, 1, 1, 5, 3};
        QCOMPARE(rowsOf(db, 1), full);

        Transaction t(db);
        deleteAutomobileRows(db, 1);
        t.commit();
        QCOMPARE(rowsOf(db, 1), QList<int>({0, 0, 0, 0, 0, 0}));
        QCOMPARE(rowsOf(db, 2), full);
        QCOMPARE(lastKey(db, KeyCounter::Aut), lastAut);
        QCOMPARE(lastKey(db, KeyCounter::Log), lastLog);
    }

    void deletionRolledBackLeavesEverything()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addFullAutomobile(db, 3, QStringLiteral("Wagon"));
        {
            Transaction t(db);
            deleteAutomobileRows(db, 3);
        }
        QCOMPARE(rowsOf(db, 3), QList<int>({1, 2, 1, 1, 5, 3}));
    }

    void deletionQuestion()
    {
        QCOMPARE(deleteAutomobileQuestion(QStringLiteral("Family Van")),
            QStringLiteral("Are you sure that you want to delete the Family Van?  Deleting the "
                           "automobile will also delete all information related to that "
                           "automobile."));
    }

    void listsEveryAutomobileByName()
    {
        TestEnv env;
        env.createOpenDatabase();
        const Database db = Database::open(env.ctx->CurrentDbPath);
        addAutomobile(db, 1, QStringLiteral("Van"));
        addAutomobile(db, 2, QStringLiteral("beetle"), false);
        addAutomobile(db, 3, QStringLiteral("Coupe"));
        db.exec(QStringLiteral("UPDATE Aut SET AutOdo = NULL WHERE AutKey = 3"));

        AutomobileListModel model;
        QAbstractItemModelTester tester(&model);
        model.setRows(listAllAutomobiles(db));
        QStringList headings;
        for (int c = 0; c < model.columnCount(); ++c)
            headings << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings,
            QStringList({"               Automobile Name", "                    VIN", "  License",
                "Odometer ", "  Process", " Startup Check"}));
        QStringList lines;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.index(r, c).data().toString();
            lines << QString::number(model.automobile(r).autKey) + QLatin1Char('|')
                    + cells.join(QLatin1Char('|'));
        }
        QCOMPARE(lines,
            QStringList({"2|beetle|VIN2|LIC2|2,000|No|Yes", "3|Coupe|VIN3|LIC3||Yes|No",
                "1|Van|VIN1|LIC1|1,000|Yes|No"}));
        QCOMPARE(model.rowOf(3), 1);
    }
};

DRIVETALLY_TEST_MAIN(AutomobileChooserTest)
#include "AutomobileChooserTest.moc"
