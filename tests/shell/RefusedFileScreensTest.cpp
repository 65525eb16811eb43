#include "CraftedFiles.h"
#include "TestEnv.h"
#include "TestMain.h"
#include "TestWorkspace.h"

#include "exchange/ImportScreen.h"
#include "reports/Report.h"
#include "sample/SampleHousehold.h"
#include "session/DatabaseSession.h"
#include "shopping/Loan.h"
#include "store/Database.h"
#include "tasks/AutChk.h"
#include "transactions/LogGas.h"
#include "vehicles/Aut.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

namespace {

template <typename W> W* control(QWidget* screen, const char* name)
{
    W* w = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void click(QWidget* screen, const char* name)
{
    control<QPushButton>(screen, name)->click();
}

void type(QWidget* screen, const char* name, const QString& text)
{
    QLineEdit* field = control<QLineEdit>(screen, name);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Puts the crafted file (and the journal beside it, if any) where the open database is, as
// another program would change the file while it is open.
void replaceOpenFile(const QString& crafted, const QString& open)
{
    for (const QString& suffix : {QString(), QStringLiteral("-journal")}) {
        QFile::remove(open + suffix);
        if (QFile::exists(crafted + suffix) && !QFile::copy(crafted + suffix, open + suffix))
            qFatal("cannot put the crafted file in place");
    }
}

} // namespace

// What another program may do to the open database between two actions: every action that
// writes checks the file again as opening does, and a file that opening refuses is refused
// with one message and left byte for byte as it was: the fuel screen's save, a screen's save
// through its database work (the vehicle screen), the maintenance report's work table, the
// task check's, the loan schedule's, undoing an import and ending the usage period.
class RefusedFileScreensTest : public QObject {
    Q_OBJECT

private slots:
    void everyWriterRefusesAFileThatOpeningRefuses_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : crafted::kinds())
            QTest::newRow(qPrintable(kind)) << kind;
    }

    void everyWriterRefusesAFileThatOpeningRefuses()
    {
        QFETCH(QString, kind);
        TestEnv env;
        const QString folder = env.path(QStringLiteral("data"));
        const QString file = folder + QStringLiteral("/cars.mdb");
        QVERIFY(QDir().mkpath(folder));
        SampleOptions household;
        household.lastDay = env.clock.today();
        writeSampleHousehold(file, household);
        env.ctx->CurrentDbPath = file;
        QCOMPARE(OpenDatabase(*env.ctx), OpenOutcome::Opened);
        const qint32 fillUp = Database::open(file)
                                  .scalar(QStringLiteral("SELECT max(LogKey) FROM Log WHERE "
                                                         "LogType = 'Gas' AND LogAut = 1"))
                                  .toInt();
        const QString crafted = env.path(QStringLiteral("crafted.mdb"));
        QVERIFY(QFile::copy(file, crafted));
        QString problem = crafted::craft(crafted, kind);
        if (kind == QLatin1String("write-ahead log"))
            problem = crafted::writeAheadLogProblem(file); // it names the file

        // Every screen is open and filled in before the file is changed under it.
        TestWorkspace workspace(*env.ctx);
        ModifyGasTransaction(workspace, fillUp);
        auto* fuel = workspace.find<LogGas>(QStringLiteral("LogGas"));
        ModifyAutomobile(workspace, 1);
        auto* vehicle = workspace.find<Aut>(QStringLiteral("Aut"));
        ShowReport(workspace);
        auto* reports = workspace.find<Report>(QStringLiteral("Report"));
        reports->setPreviewer([](Workspace&, const ReportRequest&) {});
        auto* reportAutomobile = control<QComboBox>(reports, "AutKey");
        reportAutomobile->setCurrentIndex(reportAutomobile->findData(0));
        control<QLineEdit>(reports, "tboxDateStart")->setText(QStringLiteral("1/1/2000"));
        control<QLineEdit>(reports, "tboxDateEnd")->setText(QStringLiteral("12/31/2026"));
        control<QCheckBox>(reports, "cboxMnt")->setChecked(true);
        ShowTaskCheck(workspace);
        auto* taskCheck = workspace.find<AutChk>(QStringLiteral("AutChk"));
        auto* dueAutomobile = control<QComboBox>(taskCheck, "AutKey");
        dueAutomobile->setCurrentIndex(dueAutomobile->findData(0));
        ShowLoan(workspace);
        QWidget* loan = workspace.findScreen(QStringLiteral("Loan"));
        QApplication::setActiveWindow(&workspace.area());
        type(loan, "LoanAmt", QStringLiteral("10000"));
        type(loan, "LoanIntRate", QStringLiteral("7.75"));
        type(loan, "LoanMths", QStringLiteral("36"));
        click(loan, "btnCalc2");
        QVERIFY(fuel && vehicle && reports && taskCheck && loan);
        QCOMPARE(env.prompts.messages(), QStringList());

        replaceOpenFile(crafted, file);
        const QMap<QString, QByteArray> before = crafted::folderBytes(folder);
        // The engine's own words for a damaged file; the checks' words for the others.
        const bool damaged
            = kind == QLatin1String("damaged page") || kind == QLatin1String("misfit value");
        const QString expected
            = QStringLiteral("Drivetally could not finish this because %1.  Nothing of it was "
                             "saved.")
                  .arg(damaged ? QStringLiteral("the database file is damaged") : problem);

        const std::vector<std::pair<const char*, std::function<void()>>> actions = {
            {"fuel save", [&] { click(fuel, "btnSave"); }},
            {"vehicle save", [&] { click(vehicle, "btnSave"); }},
            {"maintenance report", [&] { click(reports, "btnPrint"); }},
            {"task check", [&] { click(taskCheck, "btnProcess"); }},
            {"loan schedule", [&] { click(loan, "btnPrint"); }},
            {"undo import", [&] { UndoLastImport(workspace); }},
        };
        for (const auto& [action, run] : actions) {
            env.prompts.clear();
            run();
            QVERIFY2(env.prompts.messages() == QStringList({expected}),
                qPrintable(QLatin1String(action) + QStringLiteral(": ")
                    + env.prompts.messages().join(QStringLiteral(" | "))));
            QVERIFY2(crafted::folderBytes(folder) == before,
                qPrintable(QLatin1String(action) + QStringLiteral(" changed the file")));
        }
        QVERIFY(workspace.previews.isEmpty());

        // Closing ends no usage period in it and empties none of its work tables.
        env.prompts.clear();
        CloseDatabase(*env.ctx);
        QCOMPARE(env.prompts.messages(), QStringList());
        QCOMPARE(crafted::folderBytes(folder), before);
    }
};

DRIVETALLY_TEST_MAIN(RefusedFileScreensTest)
#include "RefusedFileScreensTest.moc"
