#include "exchange/ExportScreen.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "exchange/Export.h"
#include "store/Database.h"
#include "store/OutputFile.h"
#include "transactions/TransactionList.h"
#include "ui/BusyCursor.h"
#include "ui/DateBox.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenFront.h"
#include "ui/ScreenLook.h"
#include "ui/Workspace.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ExportScreen::ExportScreen(Workspace& workspace, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("Export"), parent)
    , m_metric(ctx().settings.metric())
{
    setWindowTitle(tr("Export"));
    applyScreenFace(this);

    m_automobile = ui::choiceField("AutKey", 24, this);
    m_from = ui::dateField("tboxFrom", ctx().clock, this);
    m_to = ui::dateField("tboxTo", ctx().clock, this);
    m_file = ui::textField("tboxFile", 0, this);
    m_file->setMinimumWidth(ui::charWidths(m_file, 50));
    auto* browse = ui::button(tr("&Browse..."), "btnBrowse", this);
    auto* save = ui::button(tr("E&xport"), "btnExport", this);
    save->setDefault(true);
    auto* cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    ui::FormRows form(this, ui::FormRows::Captions::Left, ui::FormRows::Fields::Fill);
    form.add(tr("&Automobile"), m_automobile, 2);
    form.add(tr("&From"), m_from, new QLabel(tr("(+/-)  empty: from the first transaction"), this));
    form.add(tr("&To"), m_to, new QLabel(tr("(+/-)  empty: to the last transaction"), this));
    form.add(tr("F&ile"), fileRow, m_file, 3);
    form.grid()->setColumnStretch(3, 1);

    auto* note = new QLabel(tr("The file is CSV in UTF-8: a header row that names the units, "
                               "dates as 2026-12-15 and numbers with a \".\", as spreadsheets "
                               "and other programs read them. Import reads it back."),
        this);
    note->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Export"), this));
    layout->addSpacing(8);
    layout->addLayout(form.grid());
    layout->addSpacing(8);
    layout->addWidget(note);
    layout->addSpacing(12);
    layout->addLayout(ui::buttonRow({save, cancel}));
    layout->addStretch();
    layout->setContentsMargins(20, 12, 20, 16);

    readDatabase([&](const Database& db) {
        for (const AutomobileChoice& entry : filterEntries(db))
            m_automobile->addItem(entry.name, entry.key);
    });
    m_automobile->setCurrentIndex(std::max(0, m_automobile->findData(ctx().LogFilterAutKey)));
    m_file->setText(QDir::home().filePath(QStringLiteral("Drivetally transactions.csv")));

    connect(browse, &QPushButton::clicked, this, &ExportScreen::browse);
    connect(save, &QPushButton::clicked, this, &ExportScreen::exportFile);
    connect(cancel, &QPushButton::clicked, this, [this] {
        BusyCursor busy;
        closeScreen();
    });
    addHelpTopicMenu(50);
    finishFields();
}

void ExportScreen::browse()
{
    QString path;
    {
        NormalCursorWhileShown normal;
        path
            = QFileDialog::getSaveFileName(workspace().dialogParent(), tr("Export"), m_file->text(),
                tr("CSV files (*.csv);;All Files (*)"), nullptr, QFileDialog::DontConfirmOverwrite);
    }
    if (!path.isEmpty())
        m_file->setText(path);
}

void ExportScreen::exportFile()
{
    BusyCursor busy;
    ExportForm form;
    form.autKey = m_automobile->currentIndex() >= 0 ? m_automobile->currentData().toInt() : 0;
    form.from = m_from->text();
    form.to = m_to->text();
    form.file = m_file->text().trimmed();
    const QDate today = ctx().clock.today();
    if (refuse(validateExport(form, today)))
        return;
    const QString path = QFileInfo(form.file).absoluteFilePath();
    const auto notWritten = [&](const QString& reason) {
        ctx().prompts.inform(tr("The file %1 could not be written: %2.  Nothing was exported.")
                                 .arg(QDir::toNativeSeparators(path), reason),
            Prompts::Icon::Information);
    };
    // Refused before anything is asked or read: a database is never offered for replacing.
    if (const auto refusal = outputRefusal(path, ctx().CurrentDbPath)) {
        notWritten(*refusal);
        return;
    }
    if (QFileInfo(path).isFile()
        && !ctx().prompts.askYesNo(
            tr("The file %1 already exists.  Replace it?").arg(QDir::toNativeSeparators(path)),
            Prompts::Icon::Question, Prompts::Answer::No))
        return;

    ExportResult result;
    if (!readDatabase([&](const Database& db) {
            result = exportToFile(path, db, exportRange(form, today), m_metric);
        }))
        return;
    if (result.failure) {
        notWritten(*result.failure);
        return;
    }
    AppContext& context = ctx();
    closeScreen();
    context.prompts.inform(
        tr("Exported %1 transactions to %2.").arg(result.rows).arg(QDir::toNativeSeparators(path)),
        Prompts::Icon::Information);
}

void ShowExport(Workspace& workspace)
{
    BusyCursor busy;
    if (ui::bringForward(workspace, QStringLiteral("Export")))
        return;
    workspace.openScreen(new ExportScreen(workspace), Workspace::Size::Normal);
}
