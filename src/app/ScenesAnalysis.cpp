#include "app/ScreenshotSession.h"

#include "analysis/DataAnalysis.h"
#include "analysis/Graph.h"
#include "sample/SampleHousehold.h"
#include "shell/HelpViewer.h"
#include "shell/MainMenu.h"
#include "store/Database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

// Opens a sample household in a fresh main window: three years of two automobiles (one on a
// running lease), or thirty years of them.
MainMenu& householdWindow(ScreenshotSession& session, const QString& name, int years, bool metric)
{
    MainMenu& window = session.freshWindow(false);
    const QString path = session.dir.filePath(name + QStringLiteral(".mdb"));
    SampleOptions options;
    options.automobiles = 2;
    options.years = years;
    options.lastDay = session.clock.today();
    options.metric = metric;
    writeSampleHousehold(path, options);
    session.settings->setValue(QStringLiteral("Options"), QStringLiteral("USMeas"),
        metric ? QStringLiteral("1") : QStringLiteral("0"));
    session.prompts.queueFile(path);
    window.openDatabase();
    return window;
}

// The automobile on a loan or lease, so that every text and graph has something to show.
void chooseLeased(ScreenshotSession& session, QWidget* screen)
{
    const Database db = Database::open(session.ctx->CurrentDbPath, Database::Access::ReadOnly);
    const QString name = db.scalar(QStringLiteral("SELECT AutNam FROM Aut WHERE AutLseMths > 0 "
                                                  "ORDER BY AutNam LIMIT 1"))
                             .toString();
    auto* box = screen->findChild<QComboBox*>(QStringLiteral("AutKey"));
    box->setCurrentIndex(std::max(0, box->findText(name)));
}

void press(QWidget* screen, const char* button)
{
    screen->findChild<QPushButton*>(QLatin1String(button))->click();
}

void analysisScene(ScreenshotSession& session, MainMenu& window, const QString& name)
{
    ShowDataAnalysis(window);
    ChildScreen* screen = window.findScreen(QStringLiteral("DataAnalysis"));
    chooseLeased(session, screen);
    press(screen, "btnProcess"); // the odometer question is answered unchanged
    session.shoot(&window, name);
    press(screen, "btnExit");
}

// Every graph of the first automobile, each saved as <prefix>-<graph name>.
void graphScenes(ScreenshotSession& session, MainMenu& window, const QString& prefix,
    const QList<GraphKind>& kinds, bool shootSelection)
{
    ShowGraphs(window);
    ChildScreen* screen = window.findScreen(QStringLiteral("Graph"));
    chooseLeased(session, screen);
    if (shootSelection) {
        screen->findChild<QCheckBox*>(graphControlName(GraphKind::Cost))->setChecked(true);
        session.shoot(&window, prefix);
    }
    for (const GraphKind kind : kinds) {
        screen->findChild<QCheckBox*>(graphControlName(kind))->setChecked(true);
        press(screen, "btnProcess");
        session.shoot(&window, prefix + QLatin1Char('-') + graphCommandName(kind));
        press(screen, "btnExit"); // Cancel: back to the selection
    }
    press(screen, "btnExit");
}

void helpScene(ScreenshotSession& session, MainMenu& window, int context, const QString& topic)
{
    window.showHelp(1, context, topic);
    if (HelpViewer* help = window.helpViewer()) {
        help->resize(900, 650);
        session.shoot(help, topic + QStringLiteral("-help"));
        help->close();
    }
}

} // namespace

void analysisScenes(ScreenshotSession& session)
{
    const QList<GraphKind>& all = graphKinds();
    {
        MainMenu& window = householdWindow(session, QStringLiteral("Sample Household"), 3, false);
        analysisScene(session, window, QStringLiteral("DataAnalysis"));
        graphScenes(session, window, QStringLiteral("Graph"), all, true);
        helpScene(session, window, 80, QStringLiteral("DataAnalysis"));
        helpScene(session, window, 100, QStringLiteral("Graph"));
    }
    {
        MainMenu& window = householdWindow(session, QStringLiteral("Voitures"), 3, true);
        analysisScene(session, window, QStringLiteral("DataAnalysis-metric"));
        graphScenes(session, window, QStringLiteral("Graph-metric"), all, false);
    }
    {
        // Thirty years of months: the labels thin out to whole years.
        MainMenu& window = householdWindow(session, QStringLiteral("Family History"), 30, false);
        graphScenes(session, window, QStringLiteral("Graph-30-years"),
            {GraphKind::MileageTrend, GraphKind::Cost, GraphKind::Economy, GraphKind::Price},
            false);
    }
    session.settings->setValue(
        QStringLiteral("Options"), QStringLiteral("USMeas"), QStringLiteral("0"));
}
