#pragma once

#include "transactions/ExpenseFieldsForm.h"
#include "ui/ChildScreen.h"

#include <memory>

class QPushButton;

// An other expense: any cost of an automobile that is neither fuel nor maintenance.
class LogOth final : public ChildScreen {
    Q_OBJECT
public:
    // Adds (OthMode 1) or changes the transaction CurrentLogKey (OthMode 2).
    explicit LogOth(Workspace& workspace, QWidget* parent = nullptr);
    ~LogOth() override;

    // Takes the new key or reads the transaction; false (the message shown) when that failed.
    bool load();

private:
    void save();
    void cancel();

    bool m_adding = true;
    qint32 m_logKey = 0;
    bool m_metric = false;
    std::unique_ptr<ExpenseFieldsForm> m_fields;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

void AddOtherTransaction(Workspace& workspace);
void ModifyOtherTransaction(Workspace& workspace, qint32 logKey);
