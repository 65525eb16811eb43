#include "transactions/ExpenseFieldsForm.h"

#include "common/Format.h"
#include "common/FormattedEdit.h"
#include "transactions/DateBox.h"
#include "vehicles/Automobiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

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

    odometerLabel = caption(
        metric ? QStringLiteral("&Kilometers") : QStringLiteral("&Odometer"), odometer, parent);
    odometerLabel->setObjectName(QStringLiteral("lblLogOdo"));
    auto* hint = new QLabel(QStringLiteral("(+/-)"), parent);
    hint->setObjectName(QStringLiteral("lblDateHint"));

    const int fieldWidth = automobile->sizeHint().width();
    date->setFixedWidth(fieldWidth / 2);
    odometer->setFixedWidth(fieldWidth / 2);
    cost->setFixedWidth(fieldWidth / 2);
    name->setMinimumWidth(fieldWidth);

    m_layout = new QGridLayout;
    m_layout->addWidget(caption(QStringLiteral("&Automobile"), automobile, parent), 0, 0);
    m_layout->addWidget(automobile, 0, 1, 1, 2, Qt::AlignLeft);
    m_layout->addWidget(caption(QStringLiteral("Da&te"), date, parent), 1, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date);
    dateRow->addWidget(hint);
    dateRow->addStretch();
    m_layout->addLayout(dateRow, 1, 1, 1, 2);
    m_layout->addWidget(caption(nameCaption, name, parent), 2, 0);
    m_layout->addWidget(name, 2, 1, 1, 2);
    m_layout->addWidget(odometerLabel, 3, 0);
    m_layout->addWidget(odometer, 3, 1, Qt::AlignLeft);
    m_layout->addWidget(caption(QStringLiteral("Co&st"), cost, parent), 4, 0);
    m_layout->addWidget(cost, 4, 1, Qt::AlignLeft);
    m_layout->addWidget(caption(QStringLiteral("Co&mments"), comments, parent), 5, 0, Qt::AlignTop);
    m_layout->addWidget(comments, 5, 1, 1, 2);
    m_layout->setColumnStretch(2, 1);
    m_layout->setHorizontalSpacing(12);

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
    date->setText(formatPattern(today, QStringLiteral("m/d/yy")));
}
