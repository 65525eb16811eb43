#include "transactions/LogGas.h"

#include "transactions/ExpenseEntry.h"

#include "ui/ScreenLook.h"

#include "common/AppContext.h"
#include "common/Clock.h"
#include "common/DateText.h"
#include "common/Format.h"
#include "common/Prompts.h"
#include "common/Settings.h"
#include "store/Database.h"
#include "store/KeyCounters.h"
#include "store/StoreError.h"
#include "transactions/FuelChain.h"
#include "transactions/OdometerOffer.h"
#include "ui/BusyCursor.h"
#include "ui/DateBox.h"
#include "ui/FormattedEdit.h"
#include "ui/ScreenFront.h"
#include "ui/Workspace.h"
#include "vehicles/Automobiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void openGasScreen(Workspace& workspace, FillUpMode mode)
{
    BusyCursor busy;
    const qint32 record = mode == FillUpMode::Add ? 0 : workspace.context().CurrentLogKey;
    if (ui::bringForward(workspace, QStringLiteral("LogGas"), record))
        return;
    auto* screen = new LogGas(workspace, mode);
    if (!screen->load()) {
        delete screen;
        return;
    }
    workspace.openScreen(screen, Workspace::Size::Maximized);
}

} // namespace

void AddGasTransaction(Workspace& workspace)
{
    openGasScreen(workspace, FillUpMode::Add);
}

void ModifyGasTransaction(Workspace& workspace, qint32 logKey)
{
    workspace.context().CurrentLogKey = logKey;
    openGasScreen(workspace, FillUpMode::Modify);
}

LogGas::LogGas(Workspace& workspace, FillUpMode mode, QWidget* parent)
    : ChildScreen(workspace, QStringLiteral("LogGas"), parent)
    , m_mode(mode)
    , m_metric(ctx().settings.metric())
{
    setRecord(mode == FillUpMode::Add ? 0 : ctx().CurrentLogKey);
    setWindowTitle(tr("Gasoline"));

    QLabel* heading = makeHeading(tr("Gasoline"), this);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    int row = 0;
    const auto addRow = [this, grid, &row](const QString& caption, const char* labelName,
                            QWidget* field, QWidget* beside = nullptr) {
        auto* label = new QLabel(caption, this);
        if (labelName)
            label->setObjectName(QLatin1String(labelName));
        label->setBuddy(field);
        // A tall field (the comments) keeps its caption level with its first line.
        const bool tall = field->sizeHint().height() > 2 * label->sizeHint().height();
        grid->addWidget(label, row, 0, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        if (tall)
            label->setContentsMargins(0, 4, 0, 0);
        if (beside) {
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(field);
            line->addWidget(beside);
            line->addStretch();
            grid->addLayout(line, row, 1);
        } else {
            grid->addWidget(field, row, 1, Qt::AlignLeft);
        }
        ++row;
    };
    const auto numberField = [this](const QString& pattern, const char* name, int width) {
        auto* edit = new FormattedEdit(pattern, this);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedWidth(width);
        return edit;
    };

    m_automobile = new QComboBox(this);
    m_automobile->setObjectName(QStringLiteral("LogAut"));
    m_automobile->setMinimumWidth(260);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_date = new DateBox(ctx().clock, this);
    m_date->setObjectName(QStringLiteral("LogDate"));
    m_date->setFixedWidth(110);
    auto* dateHint = new QLabel(tr("(+/-)"), this);
    dateHint->setObjectName(QStringLiteral("lblDateHint"));
    m_station = new QLineEdit(this);
    m_station->setObjectName(QStringLiteral("LogName"));
    m_station->setMinimumWidth(360);
    m_odometer = numberField(QStringLiteral("#,##0"), "LogOdo", 110);
    m_gallons = numberField(QStringLiteral("##0.000"), "LogGal", 110);
    m_price = numberField(QStringLiteral("##0.000"), "LogPrice", 110);
    m_cost = numberField(QStringLiteral("$#,##0.00;($#,##0.00)"), "LogCost", 110);
    m_octane = new QLineEdit(this);
    m_octane->setObjectName(QStringLiteral("LogOct"));
    m_octane->setFixedWidth(110);
    m_octane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("LogComment"));
    m_comment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_comment->setTabChangesFocus(true);
    m_comment->setMinimumSize(360, 90);
    m_comment->setMaximumHeight(140);

    addRow(tr("&Automobile"), nullptr, m_automobile);
    addRow(tr("&Date"), nullptr, m_date, dateHint);
    addRow(tr("Gas &Station"), nullptr, m_station);
    addRow(m_metric ? tr("&Kilometers") : tr("&Odometer"), "lblLogOdo", m_odometer);
    addRow(m_metric ? tr("&Liters") : tr("&Gallons"), "lblLogGal", m_gallons);
    addRow(m_metric ? tr("&Price/Liter") : tr("&Price/Gallon"), "lblLogPrice", m_price);
    addRow(tr("&Cost"), nullptr, m_cost);
    addRow(tr("Octa&ne Level"), nullptr, m_octane);
    addRow(tr("Co&mments"), nullptr, m_comment);
    grid->setColumnStretch(2, 1);

    m_save = new QPushButton(tr("Save"), this);
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(12);
    layout->addLayout(grid);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    layout->addStretch();
    layout->setContentsMargins(24, 16, 24, 16);

    QWidget* order[] = {m_automobile, m_date, m_station, m_odometer, m_gallons, m_price, m_cost,
        m_octane, m_comment, m_save, m_cancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (FormattedEdit* amount : {m_gallons, m_price, m_cost})
        connect(amount, &QLineEdit::editingFinished, this, &LogGas::calculate);
    connect(m_save, &QPushButton::clicked, this, &LogGas::save);
    connect(m_cancel, &QPushButton::clicked, this, &LogGas::cancel);

    addHelpTopicMenu(50);
    finishFields();
    m_automobile->setFocus();
}

bool LogGas::load()
{
    if (!onDatabase([&](const Database& db) {
            for (const AutomobileChoice& automobile : activeAutomobiles(db))
                m_automobile->addItem(automobile.name, automobile.key);
            m_automobile->setCurrentIndex(-1);
            if (m_mode == FillUpMode::Add) {
                // Taken now: a cancelled fill-up leaves a gap.
                m_logKey = reserveExpenseKey(db);
                ctx().CurrentLogKey = m_logKey;
                m_date->setText(todayFieldText(ctx().clock.today()));
            } else {
                m_logKey = ctx().CurrentLogKey;
                const std::optional<StoredFillUp> stored = readFillUp(db, m_logKey);
                if (!stored)
                    throw StoreError(StoreError::Kind::Missing,
                        QStringLiteral("Reading the fill-up"),
                        QStringLiteral("the transaction is no longer there"));
                showStored(*stored);
            }
        }))
        return false;
    return true;
}

void LogGas::showStored(const StoredFillUp& stored)
{
    m_automobile->setCurrentIndex(m_automobile->findData(stored.autKey));
    m_date->setText(dateFieldText(stored.date));
    m_station->setText(stored.station);
    m_odometer->setValue(stored.odometer);
    m_gallons->setValue(stored.gallons);
    m_price->setValue(stored.price);
    m_cost->setValue(stored.cost);
    m_octane->setText(
        stored.octane.isNull() ? QString() : plainNumberText(stored.octane.toDouble()));
    m_comment->setPlainText(stored.comment);
}

void LogGas::calculate()
{
    const FuelAmounts calculated = ScreenCalc({m_gallons->text(), m_price->text(), m_cost->text()});
    const auto put = [](QLineEdit* field, const QString& text) {
        if (field->text() != text)
            field->setText(text);
    };
    put(m_gallons, calculated.gallons);
    put(m_price, calculated.price);
    put(m_cost, calculated.cost);
}

FillUpForm LogGas::form() const
{
    FillUpForm f;
    if (m_automobile->currentIndex() >= 0)
        f.automobile = m_automobile->currentData().toInt();
    f.date = m_date->text();
    f.station = m_station->text();
    f.odometer = m_odometer->text();
    f.gallons = m_gallons->text();
    f.price = m_price->text();
    f.cost = m_cost->text();
    f.octane = m_octane->text();
    f.comment = m_comment->toPlainText();
    return f;
}

void LogGas::save()
{
    BusyCursor busy;
    calculate();
    const FillUpForm typed = form();
    const QDate today = ctx().clock.today();
    if (refuse(validateFillUp(typed, m_metric, today)))
        return;
    const FillUp fillUp = fillUpFromForm(typed, m_logKey, today);

    if (!onDatabase([&](const Database& db) {
            // Asked before the save's transaction begins, so that no write waits on the user.
            const bool updateOdometer = m_mode == FillUpMode::Add
                && decideOdometerUpdate(db, ctx().prompts, fillUp.autKey, fillUp.typedOdometer);
            saveFillUp(db, fillUp, m_mode, ctx().CurrentUseKey, updateOdometer, m_metric);
        }))
        return;
    // Read after the save: should that fail, only the warning is missing, the fill-up and its
    // chain being written.
    std::optional<QString> warning;
    QString unread;
    readDatabase(
        [&](const Database& db) {
            warning = varianceWarning(
                db, fillUp.autKey, fillUp.date, m_metric, ctx().settings.mpgCoef());
        },
        &unread);

    AppContext& context = ctx();
    emit context.changes.transactionsChanged();
    closeScreen();
    if (warning)
        context.prompts.inform(*warning, Prompts::Icon::None);
}

void LogGas::cancel()
{
    BusyCursor busy;
    closeScreen();
}
