#include "transactions/ExpenseFieldsForm.h"

#include "common/DateText.h"
#include "common/Format.h"
#include "store/StoreError.h"
#include "ui/DateBox.h"
#include "ui/FieldWidgets.h"
#include "ui/FormattedEdit.h"
#include "vehicles/Automobiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

ExpenseFieldsForm::ExpenseFieldsForm(
    QWidget* parent, const Clock& clock, const QString& nameCaption, bool metric)
{
    automobile = ui::choiceField("LogAut", 24, parent);
    date = ui::dateField("LogDate", clock, parent);
    name = ui::textField("LogName", 0, parent);
    odometer = ui::numberField("LogOdo", QStringLiteral("#,##0"), 0, parent);
    cost = ui::numberField("LogCost", QStringLiteral("$#,##0.00;($#,##0.00)"), 0, parent);
    comments = ui::notesField("LogComment", parent);
    comments->setFixedHeight(comments->fontMetrics().lineSpacing() * 4 + 12);

    // A compact form at the left, as on the fuel screen: short boxes for numbers, room for
    // about fifty characters of name.
    automobile->setMinimumWidth(ui::charWidths(name, 34));
    for (QLineEdit* box : {static_cast<QLineEdit*>(date), static_cast<QLineEdit*>(odometer),
             static_cast<QLineEdit*>(cost)})
        box->setFixedWidth(ui::charWidths(name, 15));
    name->setFixedWidth(ui::charWidths(name, 52));
    comments->setFixedWidth(ui::charWidths(name, 52));
    // Fixed, so that spare height goes below the form and not between its rows.
    comments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    ui::FormRows form(parent, ui::FormRows::Captions::Right);
    form.add(QStringLiteral("&Automobile"), automobile);
    form.add(
        QStringLiteral("Da&te"), ui::withBeside(date, ui::dateHint("lblDateHint", parent), parent));
    form.add(nameCaption, name);
    odometerLabel
        = form.add(metric ? QStringLiteral("&Kilometers") : QStringLiteral("&Odometer"), odometer);
    odometerLabel->setObjectName(QStringLiteral("lblLogOdo"));
    form.add(QStringLiteral("Co&st"), cost);
    form.add(QStringLiteral("Co&mments"), comments);
    m_layout = form.grid();
    m_layout->setColumnStretch(2, 1);
    m_layout->setHorizontalSpacing(10);
    m_layout->setVerticalSpacing(8);

    ui::tabOrder({automobile, date, name, odometer, cost, comments});
}

void ExpenseFieldsForm::loadAutomobiles(const Database& db)
{
    const QSignalBlocker quiet(automobile);
    automobile->clear();
    for (const AutomobileChoice& choice : activeAutomobiles(db))
        automobile->addItem(choice.name, choice.key);
    automobile->setCurrentIndex(-1);
}

void ExpenseFieldsForm::chooseAutomobile(qint32 autKey)
{
    automobile->setCurrentIndex(automobile->findData(autKey));
}

qint32 ExpenseFieldsForm::chosenAutomobile() const
{
    return automobile->currentIndex() < 0 ? 0 : automobile->currentData().toInt();
}

ExpenseFields ExpenseFieldsForm::read() const
{
    ExpenseFields f;
    f.autKey = chosenAutomobile();
    f.date = date->text();
    f.name = name->text();
    f.odometer = odometer->text();
    f.cost = cost->text();
    f.comments = comments->toPlainText();
    return f;
}

void ExpenseFieldsForm::show(const ExpenseFields& fields)
{
    chooseAutomobile(fields.autKey);
    date->setText(fields.date);
    name->setText(fields.name);
    odometer->setText(fields.odometer);
    cost->setText(fields.cost);
    comments->setPlainText(fields.comments);
}

void ExpenseFieldsForm::startNew(const QDate& today)
{
    date->setText(todayFieldText(today));
}

std::optional<ExpenseFields> ExpenseFieldsForm::begin(
    const Database& db, bool adding, qint32& logKey, const QString& type, const QDate& today)
{
    loadAutomobiles(db);
    if (adding) {
        logKey = reserveExpenseKey(db);
        startNew(today);
        return std::nullopt;
    }
    const auto stored = readExpense(db, logKey, type);
    if (!stored) {
        throw StoreError(StoreError::Kind::Missing, QStringLiteral("Reading the transaction"),
            QStringLiteral("the transaction is no longer in the database"));
    }
    show(*stored);
    return stored;
}
