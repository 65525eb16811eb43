#pragma once

#include "transactions/ExpenseEntry.h"

#include "transactions/ExpenseEntry.h"

#include <optional>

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

    // Fills the automobile box, then starts a new transaction of `type` ("Mnt", "Oth") with
    // a key taken for it (`logKey` receives it) or shows the stored one of key `logKey`.
    // Returns what was shown of a stored transaction. Throws StoreError, also when the
    // transaction is no longer there.
    std::optional<ExpenseFields> begin(
        const Database& db, bool adding, qint32& logKey, const QString& type, const QDate& today);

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
