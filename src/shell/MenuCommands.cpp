#include "shell/MenuCommands.h"

#include "analysis/DataAnalysis.h"
#include "analysis/Graph.h"
#include "common/Prompts.h"
#include "exchange/ExportScreen.h"
#include "exchange/ImportScreen.h"
#include "reports/Report.h"
#include "session/DatabaseMaintenance.h"
#include "session/DatabaseSession.h"
#include "shell/Restore.h"
#include "shopping/Lease.h"
#include "shopping/Loan.h"
#include "tasks/AutChk.h"
#include "transactions/Log.h"
#include "transactions/LogGas.h"
#include "transactions/LogMnt.h"
#include "transactions/LogOth.h"
#include "ui/BusyCursor.h"
#include "vehicles/Aut.h"
#include "vehicles/AutSel.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace {

enum class Availability {
    Always,
    WithDatabase, // only while a database is open
    NotYet, // its screen is not part of this version yet
};

struct Item {
    const char* mainName; // on the main window's bar; nullptr: not there
    const char* listName; // on the transaction list's bar; nullptr: not there
    const char* caption; // nullptr: a separator
    const char* listCaption = nullptr; // where the list's bar words it otherwise
    QKeyCombination shortcut = {};
    Availability availability = Availability::Always;
    void (*run)(Workspace&) = nullptr;
    // A submenu instead, its entries made afresh each time its menu opens; the item is
    // disabled while it has none.
    void (*fill)(QMenu&, Workspace&) = nullptr;
};

struct Menu {
    const char* title;
    const char* mainName;
    const char* listName;
    std::vector<Item> items;
};

Item separator(bool onMain, bool onList)
{
    return {onMain ? "-" : nullptr, onList ? "-" : nullptr, nullptr};
}

// File > Open Recent: "&1 /path/cars.MDB" and so on, the newest first.
void fillRecentDatabases(QMenu& menu, Workspace& workspace)
{
    menu.clear();
    const QStringList paths = RecentDatabases(workspace.context());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QAction* entry = menu.addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QString(paths[i]).replace(QLatin1Char('&'), QStringLiteral("&&"))));
        entry->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        QObject::connect(entry, &QAction::triggered, &menu,
            [&workspace, path = paths[i]] { workspace.openDatabaseFile(path); });
    }
}

Log* transactionList(Workspace& workspace)
{
    return qobject_cast<Log*>(workspace.findScreen(QStringLiteral("Log")));
}

const std::vector<Menu>& menus()
{
    using A = Availability;
    static const std::vector<Menu> table = {
        {"&File", "mnuFile", "mnuLogFile",
            {
                {"mnuFileNew", "mnuLogNew", "&New", nullptr, {}, A::Always,
                    [](Workspace& w) { w.newDatabase(); }},
                {"mnuFileOpen", "mnuLogOpen", "&Open", nullptr, {}, A::Always,
                    [](Workspace& w) { w.openDatabase(); }},
                {"mnuFileRecent", "mnuLogRecent", "Open &Recent", nullptr, {}, A::Always, nullptr,
                    fillRecentDatabases},
                {"mnuFileClose", "mnuLogClose", "&Close", nullptr, {}, A::WithDatabase,
                    [](Workspace& w) { w.closeDatabase(); }},
                {"mnuFileRestore", "mnuLogRestore", "Restore from &Backup...", nullptr, {},
                    A::WithDatabase, [](Workspace& w) { ShowRestore(w); }},
                separator(false, true),
                {nullptr, "mnuLogImport", "&Import...", nullptr, {}, A::Always,
                    [](Workspace& w) { ShowImport(w); }},
                {nullptr, "mnuLogExport", "&Export...", nullptr, {}, A::Always,
                    [](Workspace& w) { ShowExport(w); }},
                separator(true, true),
                {"mnuFileOptions", "mnuLogOptions", "O&ptions", nullptr, {}, A::Always,
                    [](Workspace& w) { w.showOptions(); }},
                separator(true, true),
                // The main window's Exit ends the program at once; the list's ends the usage
                // period of its database first.
                {"mnuFileExit", nullptr, "E&xit", nullptr, {}, A::Always,
                    [](Workspace& w) { w.exitProgram(false); }},
                {nullptr, "mnuLogExit", "E&xit", nullptr, {}, A::Always,
                    [](Workspace& w) { w.exitProgram(true); }},
            }},
        {"&Edit", nullptr, "mnuLogEdit",
            {
                {nullptr, "mnuEditUndoImport", "&Undo Last Import", nullptr, {}, A::Always,
                    [](Workspace& w) { UndoLastImport(w); }},
            }},
        {"&Automobile", nullptr, "mnuAutomobile",
            {
                {nullptr, "mnuAutAdd", "&Add", nullptr, Qt::CTRL | Qt::Key_A, A::Always,
                    [](Workspace& w) { AddAutomobile(w); }},
                {nullptr, "mnuAutModify", "&Modify", nullptr, {}, A::Always,
                    [](Workspace& w) { ChooseAutomobile(w, kAutSelModify); }},
                {nullptr, "mnuAutDelete", "&Delete", nullptr, {}, A::Always,
                    [](Workspace& w) { ChooseAutomobile(w, kAutSelDelete); }},
                separator(false, true),
                {nullptr, "mnuAutAnalysis", "Data A&nalysis", nullptr, {}, A::Always,
                    [](Workspace& w) { ShowDataAnalysis(w); }},
                {nullptr, "mnuAutTaskCheck", "Task &Check", nullptr, {}, A::Always,
                    [](Workspace& w) { ShowTaskCheck(w); }},
            }},
        {"&Transactions", nullptr, "mnuTransactions",
            {
                {nullptr, "mnuTransAddGas", "Add &Gasoline", nullptr, Qt::CTRL | Qt::Key_G,
                    A::Always, [](Workspace& w) { AddGasTransaction(w); }},
                {nullptr, "mnuTransAddMnt", "Add &Maintenance", nullptr, Qt::CTRL | Qt::Key_M,
                    A::Always, [](Workspace& w) { AddMaintenanceTransaction(w); }},
                {nullptr, "mnuTransAddOth", "Add &Other", nullptr, Qt::CTRL | Qt::Key_O, A::Always,
                    [](Workspace& w) { AddOtherTransaction(w); }},
                separator(false, true),
                {nullptr, "mnuTransModify", "Modi&fy Selected", nullptr, Qt::CTRL | Qt::Key_F,
                    A::Always,
                    [](Workspace& w) {
                        if (Log* log = transactionList(w))
                            log->modifySelected();
                    }},
                {nullptr, "mnuTransDelete", "&Delete Selected", nullptr, Qt::CTRL | Qt::Key_D,
                    A::Always,
                    [](Workspace& w) {
                        if (Log* log = transactionList(w))
                            log->deleteSelected();
                    }},
            }},
        {"&Reporting", nullptr, "mnuReporting",
            {
                {nullptr, "mnuRptReports", "&Reports", nullptr, {}, A::Always,
                    [](Workspace& w) { ShowReport(w); }},
                {nullptr, "mnuRptGraphs", "&Graphs", nullptr, {}, A::Always,
                    [](Workspace& w) { ShowGraphs(w); }},
            }},
        {"&Shopping", "mnuShopping", "mnuLogShopping",
            {
                {"mnuShopLoan", "mnuLogLoan", "L&oan Calculator", "L&oan", {}, A::Always,
                    [](Workspace& w) { ShowLoan(w); }},
                {"mnuShopLease", "mnuLogLease", "L&ease Calculator", "L&ease", {}, A::Always,
                    [](Workspace& w) { ShowLease(w); }},
            }},
        {"&Utility", "mnuUtility", "mnuLogUtility",
            {
                {"mnuUtilMaint", "mnuLogDbMaint", "&Database Maintenance", nullptr, {}, A::Always,
                    [](Workspace& w) {
                        BusyCursor busy;
                        DatabaseMaintenance(w.context());
                    }},
            }},
        {"&Help", "mnuHelp", "mnuLogHelp",
            {
                {"mnuHelpContents", "mnuLogHelpContents", "&Contents", nullptr, Qt::Key_F1,
                    A::Always, [](Workspace& w) { w.showHelp(0, 0); }},
                {"mnuHelpSearch", "mnuLogHelpSearch", "&Search for Help on ...",
                    "&Search for Help On ...", {}, A::Always,
                    [](Workspace& w) { w.showHelp(0, 9999); }},
                separator(true, true),
                // "%1": the program's title.
                {"mnuHelpAbout", "mnuLogHelpAbout", "&About %1 ...", nullptr, {}, A::Always,
                    [](Workspace& w) { w.showAbout(); }},
            }},
    };
    return table;
}

} // namespace

QList<QMenu*> buildMenuBar(MenuBarKind kind, QWidget* owner, Workspace& workspace)
{
    const bool main = kind == MenuBarKind::Main;
    QList<QMenu*> bar;
    for (const Menu& spec : menus()) {
        const char* menuName = main ? spec.mainName : spec.listName;
        if (!menuName)
            continue;
        auto* menu = new QMenu(QString::fromLatin1(spec.title), owner);
        menu->setObjectName(QLatin1String(menuName));
        for (const Item& item : spec.items) {
            const char* name = main ? item.mainName : item.listName;
            if (!name)
                continue;
            if (!item.caption) {
                menu->addSeparator();
                continue;
            }
            QString caption
                = QString::fromLatin1(!main && item.listCaption ? item.listCaption : item.caption);
            if (caption.contains(QLatin1String("%1")))
                caption = caption.arg(programTitle());
            if (item.fill) {
                auto* submenu = new QMenu(caption, menu);
                submenu->setObjectName(QLatin1String(name));
                QAction* action = menu->addMenu(submenu);
                const auto refill = [fill = item.fill, submenu, action, &workspace] {
                    fill(*submenu, workspace);
                    action->setEnabled(!submenu->isEmpty());
                };
                refill();
                QObject::connect(menu, &QMenu::aboutToShow, submenu, refill);
                continue;
            }
            QAction* action = menu->addAction(caption);
            action->setObjectName(QLatin1String(name));
            if (item.shortcut != QKeyCombination())
                action->setShortcut(QKeySequence(item.shortcut));
            if (item.availability == Availability::NotYet || !item.run) {
                action->setEnabled(false);
                continue;
            }
            if (item.availability == Availability::WithDatabase)
                action->setProperty("needsDatabase", true);
            QObject::connect(action, &QAction::triggered, owner,
                [run = item.run, &workspace] { run(workspace); });
        }
        bar.append(menu);
    }
    return bar;
}
