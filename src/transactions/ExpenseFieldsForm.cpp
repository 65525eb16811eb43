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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

ExpenseFieldsForm::ExpenseFieldsForm(
    QWidget* parent, const Clock& clock, const QString& nameCaption, bool metric)
{
    automobile = new QComboBox(parent);
    automobile->setObjectName(QStringLiteral("LogAut"));
    automobile->setMinimumContentsLength(24);
    date = new DateBox(clock, parent);
    date->setObjectName(QStringLiteral("LogDate"));
    name = new QLineEdit(parent);
    name->setObjectName(QStringLiteral("LogName"));
    odometer = new FormattedEdit(QStringLiteral("#,##0"), parent);
    odometer->setObjectName(QStringLiteral("LogOdo"));
    cost = new FormattedEdit(QStringLiteral("$#,##0.00;($#,##0.00)"), parent);
    cost->setObjectName(QStringLiteral("LogCost"));
    comments = new QPlainTextEdit(parent);
    comments->setObjectName(QStringLiteral("LogComment"));
    comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    comments->setTabChangesFocus(true);
    comments->setFixedHeight(comments->fontMetrics().lineSpacing() * 4 + 12);

    odometerLabel = ui::caption(
        metric ? QStringLiteral("&Kilometers") : QStringLiteral("&Odometer"), odometer, parent);
    odometerLabel->setObjectName(QStringLiteral("lblLogOdo"));
    auto* hint = new QLabel(QStringLiteral("(+/-)"), parent);
    hint->setObjectName(QStringLiteral("lblDateHint"));

    // A compact form at the left, as on the fuel screen: short boxes for numbers, room for
    // about fifty characters of name.
    const int charWidth = name->fontMetrics().averageCharWidth();
    automobile->setMinimumWidth(charWidth * 34);
    for (QLineEdit* box : {static_cast<QLineEdit*>(date), static_cast<QLineEdit*>(odometer),
             static_cast<QLineEdit*>(cost)})
        box->setFixedWidth(charWidth * 15);
    name->setFixedWidth(charWidth * 52);
    comments->setFixedWidth(charWidth * 52);
    // Fixed, so that spare height goes below the form and not between its rows.
    comments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_layout = new QGridLayout;
    const auto row = [this](int at, QLabel* label, QWidget* field) {
        m_layout->addWidget(label, at, 0, Qt::AlignRight | Qt::AlignVCenter);
        m_layout->addWidget(field, at, 1, Qt::AlignLeft);
    };
    row(0, ui::caption(QStringLiteral("&Automobile"), automobile, parent), automobile);
    // The hint stands beside the date box.
    auto* dateWithHint = new QWidget(parent);
    auto* dateRow = new QHBoxLayout(dateWithHint);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(8);
    date->setParent(dateWithHint);
    hint->setParent(dateWithHint);
    dateRow->addWidget(date);
    dateRow->addWidget(hint);
    row(1, ui::caption(QStringLiteral("Da&te"), date, parent), dateWithHint);
    row(2, ui::caption(nameCaption, name, parent), name);
    row(3, odometerLabel, odometer);
    row(4, ui::caption(QStringLiteral("Co&st"), cost, parent), cost);
    QLabel* commentsLabel = ui::caption(QStringLiteral("Co&mments"), comments, parent);
    m_layout->addWidget(commentsLabel, 5, 0, Qt::AlignRight | Qt::AlignTop);
    m_layout->addWidget(comments, 5, 1, Qt::AlignLeft);
    m_layout->setColumnStretch(2, 1);
    m_layout->setHorizontalSpacing(10);
    m_layout->setVerticalSpacing(8);

    QWidget::setTabOrder(automobile, date);
    QWidget::setTabOrder(date, name);
    QWidget::setTabOrder(name, odometer);
    QWidget::setTabOrder(odometer, cost);
    QWidget::setTabOrder(cost, comments);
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
