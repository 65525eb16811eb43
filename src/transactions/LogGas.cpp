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
#include "ui/FieldWidgets.h"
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

    m_automobile = ui::choiceField("LogAut", 0, this);
    m_automobile->setMinimumWidth(260);
    m_automobile->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_date = ui::dateField("LogDate", ctx().clock, this);
    m_date->setFixedWidth(110);
    m_station = ui::textField("LogName", 0, this);
    m_station->setMinimumWidth(360);
    m_odometer = ui::numberField("LogOdo", QStringLiteral("#,##0"), 0, this);
    m_gallons = ui::numberField("LogGal", QStringLiteral("##0.000"), 0, this);
    m_price = ui::numberField("LogPrice", QStringLiteral("##0.000"), 0, this);
    m_cost = ui::numberField("LogCost", QStringLiteral("$#,##0.00;($#,##0.00)"), 0, this);
    m_octane = ui::textField("LogOct", 0, this);
    m_octane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit* box : {static_cast<QLineEdit*>(m_odometer), static_cast<QLineEdit*>(m_gallons),
             static_cast<QLineEdit*>(m_price), static_cast<QLineEdit*>(m_cost), m_octane})
        box->setFixedWidth(110);
    m_comment = ui::notesField("LogComment", this);
    m_comment->setMinimumSize(360, 90);
    m_comment->setMaximumHeight(140);

    ui::FormRows form(this, ui::FormRows::Captions::Right);
    form.add(tr("&Automobile"), m_automobile);
    form.add(tr("&Date"), ui::withBeside(m_date, ui::dateHint("lblDateHint", this), this));
    form.add(tr("Gas &Station"), m_station);
    form.add(m_metric ? tr("&Kilometers") : tr("&Odometer"), m_odometer)
        ->setObjectName(QStringLiteral("lblLogOdo"));
    form.add(m_metric ? tr("&Liters") : tr("&Gallons"), m_gallons)
        ->setObjectName(QStringLiteral("lblLogGal"));
    form.add(m_metric ? tr("&Price/Liter") : tr("&Price/Gallon"), m_price)
        ->setObjectName(QStringLiteral("lblLogPrice"));
    form.add(tr("&Cost"), m_cost);
    form.add(tr("Octa&ne Level"), m_octane);
    form.add(tr("Co&mments"), m_comment);
    form.grid()->setHorizontalSpacing(10);
    form.grid()->setVerticalSpacing(8);
    form.grid()->setColumnStretch(2, 1);

    m_save = ui::button(tr("Save"), "btnSave", this);
    m_cancel = ui::leavingButton(tr("Cancel"), "btnCancel", this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeHeading(tr("Gasoline"), this));
    layout->addSpacing(12);
    layout->addLayout(form.grid());
    layout->addSpacing(16);
    layout->addLayout(ui::buttonRow({m_save, m_cancel}));
    layout->addStretch();
    layout->setContentsMargins(24, 16, 24, 16);

    ui::tabOrder({m_automobile, m_date, m_station, m_odometer, m_gallons, m_price, m_cost, m_octane,
        m_comment, m_save, m_cancel});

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
