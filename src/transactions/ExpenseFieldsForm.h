#pragma once

#include "transactions/ExpenseEntry.h"

class Clock;
class Database;
class DateBox;
class FormattedEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The entry fields the maintenance and other-expense screens share, top to bottom:
// Automobile, Date (+/-), the name field, Odometer, Cost, Comments.
class ExpenseFieldsForm {
public:
    ExpenseFieldsForm(QWidget* parent, const Clock& clock, const QString& nameCaption, bool metric);

    QGridLayout* layout() const { return m_layout; }

    // Fills the automobile box with the active automobiles; nothing is chosen.
    void loadAutomobiles(const Database& db);
    void chooseAutomobile(qint32 autKey);
    qint32 chosenAutomobile() const;

    ExpenseFields read() const;
    void show(const ExpenseFields& fields);
    void startNew(const QDate& today);

    QComboBox* automobile = nullptr;
    DateBox* date = nullptr;
    QLineEdit* name = nullptr;
    QLabel* odometerLabel = nullptr;
    FormattedEdit* odometer = nullptr;
    FormattedEdit* cost = nullptr;
    QPlainTextEdit* comments = nullptr;

private:
    QGridLayout* m_layout = nullptr;
};
