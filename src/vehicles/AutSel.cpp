#include "vehicles/AutSel.h"

#include "common/AppContext.h"
#include "common/Prompts.h"
#include "session/Backups.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "ui/BusyCursor.h"
#include "ui/FieldWidgets.h"
#include "ui/Workspace.h"
#include "vehicles/Aut.h"
#include "vehicles/AutomobileChooser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr qint16 kModify = kAutSelModify;
constexpr qint16 kDelete = kAutSelDelete;
} // namespace

void ChooseAutomobile(Workspace& workspace, qint16 purpose)
{
    BusyCursor busy;
    if (ChildScreen* open = workspace.findScreen(QStringLiteral("AutSel")))
        open->closeScreen();
    workspace.openScreen(new AutSel(workspace, purpose), Workspace::Size::Maximized);
}

AutSel::AutSel(Workspace& workspace, qint16 purpose, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("AutSel"), parent)
    , m_purpose(purpose)
{
    setWindowTitle(tr("Automobiles"));

    m_heading = ui::boldLabel(QString(), this, 1.6);
    m_heading->setObjectName(QStringLiteral("lblPurpose"));
    if (purpose == kModify)
        m_heading->setText(tr("Modify Automobile"));
    else if (purpose == kDelete)
        m_heading->setText(tr("Delete Automobile"));

    m_model = new AutomobileListModel(this);
    m_grid = ui::recordTable("DBGrid1", tr("Automobiles"), this);
    m_grid->setModel(m_model);
    ui::pickOneRecordLook(m_grid);
    QHeaderView* header = m_grid->horizontalHeader();
    const QFontMetrics metrics(m_grid->font());
    const auto width = [&](const QString& sample) {
        return metrics.horizontalAdvance(sample) + 2 * metrics.averageCharWidth() + 8;
    };
    const auto chars = [&](int count) { return ui::charWidths(m_grid, count) + 12; };
    m_grid->setColumnWidth(AutomobileListModel::ColAutNam, chars(30));
    m_grid->setColumnWidth(AutomobileListModel::ColAutVinNbr, chars(24));
    m_grid->setColumnWidth(AutomobileListModel::ColAutLicNbr, chars(11));
    m_grid->setColumnWidth(AutomobileListModel::ColAutOdo, width(QStringLiteral("Odometer ")));
    m_grid->setColumnWidth(AutomobileListModel::ColAutProc, width(QStringLiteral("  Process")));
    m_grid->setColumnWidth(
        AutomobileListModel::ColAutStrChk, width(QStringLiteral(" Startup Check")));
    // The name takes what room is left; the other columns keep their size.
    header->setSectionResizeMode(AutomobileListModel::ColAutNam, QHeaderView::Stretch);

    m_ok = ui::button(tr("OK"), "btnOK", this);
    m_exit = ui::leavingButton(tr("Exit"), "btnExit", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(
        ui::centredButtons({m_ok, m_exit}, metrics.horizontalAdvance(QStringLiteral("Exit")) * 4));

    ui::tabOrder({m_grid, m_ok, m_exit});

    ui::openRows(m_grid, [this] { confirm(); });
    connect(m_ok, &QPushButton::clicked, this, &AutSel::confirm);
    connect(m_exit, &QPushButton::clicked, this, &AutSel::exitScreen);
    // Under the vehicle screen, the chooser shows what it saved.
    connect(&ctx().changes, &ChangeNotifier::automobileSaved, this, &AutSel::reread);

    addHelpTopicMenu(80);
    finishFields();

    BusyCursor busy;
    reread();
    m_grid->setFocus();
}

void AutSel::reread()
{
    BusyCursor busy;
    const int oldRow = selectedRow();
    const qint32 oldKey = oldRow >= 0 ? m_model->automobile(oldRow).autKey : 0;
    QList<AutomobileListRow> rows;
    onDatabase([&](const Database& db) { rows = listAllAutomobiles(db); });
    m_model->setRows(std::move(rows));
    int row = oldRow >= 0 ? m_model->rowOf(oldKey) : 0;
    if (row < 0)
        row = std::min(oldRow, m_model->rowCount() - 1);
    selectRow(row);
}

int AutSel::selectedRow() const
{
    return ui::selectedRow(m_grid);
}

void AutSel::selectRow(int row)
{
    ui::selectRow(m_grid, row, AutomobileListModel::ColAutNam);
}

void AutSel::confirm()
{
    BusyCursor busy;
    const int row = selectedRow();
    const qint32 key = row >= 0 ? m_model->automobile(row).autKey : 0;
    if (key <= 0) {
        closeScreen();
        return;
    }
    if (m_purpose == kModify) {
        // The chooser stays open underneath, to modify several automobiles in turn.
        ModifyAutomobile(workspace(), key);
    } else if (m_purpose == kDelete) {
        deleteChosen(key, m_model->automobile(row).autNam);
        closeScreen();
    }
}

void AutSel::deleteChosen(qint32 autKey, const QString& autNam)
{
    // No is the default: one Enter must not remove an automobile with all its history.
    if (!ctx().prompts.askYesNo(
            deleteAutomobileQuestion(autNam), Prompts::Icon::Question, Prompts::Answer::No))
        return;
    // Everything of the automobile goes with it: the file as it was is kept first.
    KeepBackup(ctx(), {SnapshotReason::DeletingAutomobile, autNam});
    if (!onDatabase([&](const Database& db) { deleteAutomobile(db, autKey); }))
        return;
    // The transaction list rebuilds its filter as well, so that the automobile leaves it.
    emit ctx().changes.automobileDeleted(autKey);
}

void AutSel::exitScreen()
{
    BusyCursor busy;
    closeScreen();
}
