#include "shell/Restore.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "session/Backups.h"
#include "session/DatabaseSession.h"
#include "shell/BackupList.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The database's name as the caption shows it.
QString restoreListDatabaseName(const QString& path)
{
    const QString caption = SetMainCaption(path);
    const QString separator = QStringLiteral(" - ");
    const qsizetype at = caption.indexOf(separator);
    return at < 0 ? path : caption.mid(at + separator.size());
}

} // namespace

void ShowRestore(Workspace& workspace)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, QStringLiteral("Restore")))
        return;
    workspace.openScreen(new Restore(workspace), Workspace::Size::Maximized);
}

Restore::Restore(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Restore"), parent)
{
    setWindowTitle(tr("Restore from Backup"));
    applyScreenFace(this);
    m_where = ui::shownText("lblBackups", this, true);
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_model = new BackupListModel(this);
    m_grid = ui::recordTable("grdBackups", tr("Backups"), this);
    m_grid->setModel(m_model);
    ui::pickOneRecordLook(m_grid);
    QHeaderView* header = m_grid->horizontalHeader();
    const auto chars = [&](int count) { return ui::charWidths(m_grid, count) + 16; };
    m_grid->setColumnWidth(BackupListModel::ColTaken, chars(22));
    m_grid->setColumnWidth(BackupListModel::ColSize, chars(10));
    m_grid->setColumnWidth(BackupListModel::ColAutomobiles, chars(12));
    m_grid->setColumnWidth(BackupListModel::ColTransactions, chars(13));
    // What was about to happen takes what room is left.
    header->setSectionResizeMode(BackupListModel::ColOccasion, QHeaderView::Stretch);

    m_restore = ui::button(tr("&Restore"), "btnRestore", this);
    m_exit = ui::leavingButton(tr("E&xit"), "btnExit", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Restore from Backup"), this));
    layout->addWidget(m_where);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ui::footButtons(m_restore, m_exit));
    layout->setContentsMargins(24, 16, 24, 16);

    ui::tabOrder({m_grid, m_restore, m_exit});

    ui::openRows(m_grid, [this] { restoreChosen(); });
    connect(m_restore, &QPushButton::clicked, this, &Restore::restoreChosen);
    connect(m_exit, &QPushButton::clicked, this, &Restore::exitScreen);

    addHelpTopicMenu(20);
    finishFields();
    reread();
    m_grid->setFocus();
}

void Restore::reread()
{
    BusyCursor busy;
    const QString database = ctx().CurrentDbPath;
    const SnapshotPlace place = backupPlace(ctx().settings, database);
    m_model->setSnapshots(listSnapshots(database, place));
    const QString folder = QDir::toNativeSeparators(place.folder);
    if (m_model->rowCount() == 0) {
        m_where->setText(tr("There are no backups of %1 in %2 yet.  Drivetally keeps one each "
                            "time the database is opened, and before an automobile is deleted, "
                            "an import is undone or the database is compacted.")
                             .arg(restoreListDatabaseName(database), folder));
    } else {
        m_where->setText(tr("The backups of %1 in %2, newest first.  Choose the one to go back "
                            "to and click Restore; the database as it is now is kept as a "
                            "backup first.")
                             .arg(restoreListDatabaseName(database), folder));
        m_grid->selectRow(0);
    }
    m_restore->setEnabled(m_model->rowCount() > 0);
}

int Restore::selectedRow() const
{
    return ui::selectedRow(m_grid);
}

void Restore::restoreChosen()
{
    BusyCursor busy;
    const int row = selectedRow();
    if (row < 0)
        return;
    const Snapshot chosen = m_model->snapshot(row);
    if (!ctx().prompts.askYesNo(
            BackupText::restoreQuestion(chosen), Prompts::Icon::Question, Prompts::Answer::No))
        return;
    // The database closes and opens again, and this screen closes with it.
    workspace().restoreDatabase(chosen.path);
}

void Restore::exitScreen()
{
    BusyCursor busy;
    closeScreen();
}
