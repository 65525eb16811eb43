#pragma once

#include "transactions/FillUp.h"
#include "ui/ChildScreen.h"

class DateBox;
class FormattedEdit;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Opens the fuel screen to add a fill-up (GasMode 1). The new transaction's key is taken as
// the screen opens and is used up even when the user cancels.
void AddGasTransaction(Workspace& workspace);
// Opens the fuel screen to change the fill-up `logKey` (GasMode 2, CurrentLogKey).
void ModifyGasTransaction(Workspace& workspace, qint32 logKey);

// One fuel fill-up of an automobile. Save writes it, keeps the automobile's odometer, the
// distances and economies of its fill-ups up to date, and warns when the fill-up's economy
// strays from the automobile's average.
class LogGas final : public ChildScreen {
    Q_OBJECT
public:
    LogGas(Workspace& workspace, FillUpMode mode, QWidget* parent = nullptr);

    // Fills the automobile list and either takes the new fill-up's key or shows the stored
    // fill-up CurrentLogKey. False when the database refused; the user has been told.
    bool load();

    qint32 logKey() const { return m_logKey; }

private:
    void calculate();
    void save();
    void cancel();
    FillUpForm form() const;
    void showStored(const StoredFillUp& stored);

    FillUpMode m_mode;
    bool m_metric;
    qint32 m_logKey = 0;

    QComboBox* m_automobile = nullptr;
    DateBox* m_date = nullptr;
    QLineEdit* m_station = nullptr;
    FormattedEdit* m_odometer = nullptr;
    FormattedEdit* m_gallons = nullptr;
    FormattedEdit* m_price = nullptr;
    FormattedEdit* m_cost = nullptr;
    QLineEdit* m_octane = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
