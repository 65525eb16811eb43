#include "EveryScreen.h"

#include "analysis/Graph.h"
#include "analysis/GraphChart.h"
#include "exchange/ImportScreen.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPreview.h"
#include "sample/SampleHousehold.h"
#include "sample/Version1xHousehold.h"
#include "shell/About.h"
#include "shell/Conv1x.h"
#include "shell/HelpFile.h"
#include "shell/HelpViewer.h"
#include "shell/Options.h"
#include "shell/Restore.h"
#include "shell/StartupCheckWindow.h"
#include "store/DatabaseFile.h"
#include "tasks/Chk.h"
#include "transactions/FuelChain.h"
#include "transactions/Log.h"
#include "transactions/LogAdd.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "vehicles/Aut.h"
#include "vehicles/AutSel.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

namespace {

// A help page with what the help's pages hold: headings, links, a boxed message.
std::shared_ptr<const HelpFile> helpFixture()
{
    return std::make_shared<const HelpFile>(HelpFile::parse(QStringLiteral(
        R"(<section class="topic" id="contents" data-context="0" title="Contents">
<h1>Contents</h1><p>Read about <a href="#Aut">the automobile</a>.</p>
<h2>Messages</h2><p class="message">"Automobile Name is a required field"</p>
<p>Every field says what it holds.</p></section>
<section class="topic" id="Aut" data-context="50" title="Automobile information">
<h1>Automobile information</h1><p>Its name.</p></section>)")));
}

template <typename W = QPushButton> W* part(QWidget* screen, const char* name)
{
    W* found = screen ? screen->findChild<W*>(QLatin1String(name)) : nullptr;
    if (!found)
        qFatal("no %s on %s", name, screen ? qPrintable(screen->objectName()) : "no screen");
    return found;
}

} // namespace

struct EveryScreen::Own {
    std::shared_ptr<const HelpFile> help = helpFixture();
    HelpViewer helpViewer {help};
    std::unique_ptr<QDialog> about;
    std::unique_ptr<QWidget> splash;
    LogAdd chooser;
    std::unique_ptr<StartupCheckWindow> startupCheck;
    std::unique_ptr<ReportPreviewWindow> preview;
};

EveryScreen::EveryScreen()
    : m_own(std::make_unique<Own>())
{
    TestEnv& env = m_env.env;
    TestWorkspace& ws = m_env.workspace;
    // Room for every screen whole, so that nothing is scrolled out of sight.
    ws.area().resize(1280, 1000);

    const QString household = env.path(QStringLiteral("household.mdb"));
    SampleOptions options;
    options.automobiles = 2;
    options.years = 2;
    options.lastDay = env.clock.today();
    writeSampleHousehold(household, options);
    env.ctx->CurrentDbPath = household;
    env.settings->setLastDbOpen(household);

    env.prompts.queueNo(); // no starter tasks asked for by the new automobile
    AddAutomobile(ws);
    for (const char* door : {"btnInsurance", "btnParts", "btnTasks"})
        part(ws.findScreen(QStringLiteral("Aut")), door)->click();
    part(ws.findScreen(QStringLiteral("AutTsk")), "btnAdd")->click();

    ws.openScreen(new Log(ws), Workspace::Size::Maximized);
    ChildScreen* log = ws.findScreen(QStringLiteral("Log"));
    for (const char* item : {"mnuLogImport", "mnuLogExport", "mnuAutAnalysis", "mnuAutTaskCheck",
             "mnuRptReports", "mnuRptGraphs", "mnuLogLoan", "mnuLogLease"})
        part<QAction>(log, item)->trigger();
    AddGasTransaction(ws);
    AddMaintenanceTransaction(ws);
    AddOtherTransaction(ws);
    ChooseAutomobile(ws, kAutSelModify);
    ws.openScreen(new Options(ws), Workspace::Size::Normal);
    ShowRestore(ws);

    // The screens that write their texts on request, with them written.
    for (const char* code : {"DataAnalysis", "AutChk"}) {
        ChildScreen* screen = ws.findScreen(QLatin1String(code));
        part<QComboBox>(screen, "AutKey")->setCurrentIndex(0);
        part(screen, "btnProcess")->click();
    }
    part<QComboBox>(ws.findScreen(QStringLiteral("Graph")), "AutKey")->setCurrentIndex(0);
    // The import with a file no tracker wrote: its columns to map.
    const QString sheet = env.path(QStringLiteral("sheet.csv"));
    {
        QFile file(sheet);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(sheet));
        file.write("Date,Mileage,Gallons,Total,Where,Entry\n"
                   "01/04/2025,10300,10.00,34.59,Shell,Fuel\n"
                   "01/18/2025,10640,,89.95,Quick Lube,Repair\n");
    }
    ws.find<ImportScreen>(QStringLiteral("Import"))->openFile(sheet);
    // The maintenance screen shows the automobile's tasks once one is chosen.
    part<QComboBox>(ws.findScreen(QStringLiteral("LogMnt")), "LogAut")->setCurrentIndex(0);

    m_own->helpViewer.showContents();
    m_own->helpViewer.show();
    m_own->about.reset(createAboutBox(nullptr));
    m_own->about->show();
    m_own->splash.reset(createSplash());
    m_own->splash->show();
    m_own->chooser.show();
    m_own->startupCheck = std::make_unique<StartupCheckWindow>(*env.ctx);
    m_own->startupCheck->start();
    // The check runs on its timer once the window is up.
    QTRY_VERIFY_WITH_TIMEOUT(m_own->startupCheck->check()
            && m_own->startupCheck->check()
                    ->findChild<QListWidget*>(QStringLiteral("lstMntChk"))
                    ->count()
                > 0,
        5000);
    env.ctx->CurrentDbPath = household;

    PreparedReport prepared = prepareReport({QStringLiteral(" - Gasoline Transactions"), household,
                                                QString(), QStringLiteral("rptgas.rpt")},
        env.clock.today());
    if (!prepared.report)
        qFatal("no report: %s", qPrintable(prepared.error));
    m_own->preview = std::make_unique<ReportPreviewWindow>(
        std::move(prepared.report), ws.dialogParent(), env.prompts, household);
    m_own->preview->dialog().resize(1024, 720);
    m_own->preview->dialog().show();

    // Last, the conversion of an older file, with its work done: the screen stays until the
    // next tick of its timer.
    const QString old = env.path(QStringLiteral("old.mdb"));
    Version1xOptions older;
    older.automobiles = 1;
    older.years = 1;
    older.lastDay = env.clock.today();
    writeVersion1xHousehold(old, older);
    env.ctx->CurrentDbPath = old;
    env.ctx->CurrentDbBase = keptFileName(keptFileBase(old));
    ws.openScreen(new Conv1x(ws, {[](const Database& db, qint32 autKey) {
        RecalcFuelEconomy(db, autKey, false);
    }}),
        Workspace::Size::Maximized);
    QCoreApplication::processEvents();
    if (!ws.findScreen(QStringLiteral("Conv1x")))
        qFatal("the conversion failed: %s", qPrintable(env.prompts.lastMessage()));
    env.ctx->CurrentDbPath = household;
}

EveryScreen::~EveryScreen() = default;

QList<EveryScreen::Window> EveryScreen::windows() const
{
    QList<Window> all;
    for (ChildScreen* screen : m_env.workspace.screens())
        all.append({screen->objectName(), screen});
    all.append({QStringLiteral("HelpViewer"), &m_own->helpViewer});
    all.append({QStringLiteral("About"), m_own->about.get()});
    all.append({QStringLiteral("Splash"), m_own->splash.get()});
    all.append({QStringLiteral("LogAdd"), &m_own->chooser});
    all.append({QStringLiteral("Chk"), m_own->startupCheck.get()});
    all.append({QStringLiteral("print preview"), &m_own->preview->dialog()});
    return all;
}

GraphChart* EveryScreen::showGraph()
{
    auto* graph = m_env.workspace.find<Graph>(QStringLiteral("Graph"));
    part<QCheckBox>(graph, "cboxCost")->setChecked(true);
    part(graph, "btnProcess")->click();
    QCoreApplication::processEvents();
    if (!graph->chart())
        qFatal("the graph drew no chart: %s", qPrintable(m_env.env.prompts.lastMessage()));
    return graph->chart();
}

QTextBrowser* EveryScreen::helpPage() const
{
    return m_own->helpViewer.findChild<QTextBrowser*>(QStringLiteral("helpPage"));
}
