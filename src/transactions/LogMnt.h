#pragma once

#include "transactions/ExpenseFieldsForm.h"
#include "ui/ChildScreen.h"

#include <memory>

class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
struct TaskLists;

// A maintenance transaction: where, when, at what odometer and cost, and which of the
// automobile's tasks it performed (moved from Available to Selected).
class LogMnt final : public ChildScreen {
    Q_OBJECT
public:
    // Adds (MntMode 1) or changes the transaction CurrentLogKey of CurrentAutKey (MntMode 2).
    explicit LogMnt(Workspace& workspace, QWidget* parent = nullptr);
    ~LogMnt() override;

    // Takes the new key, or reads the transaction and its tasks; false (the message shown)
    // when that failed.
    bool load();

private:
    void automobileChosen();
    // Fills both lists for the listed automobile from the transaction's links (BldList).
    void buildLists();
    // Re-reads the listed automobile's tasks after they changed, keeping the user's choice.
    void refreshLists(int autKey);
    void showLists(const TaskLists& lists);
    void addTask();
    void removeTask();
    void createTask();
    void save();
    void cancel();
    // The automobile cannot change while tasks of the listed one are selected.
    void updateLock();
    int selectedTaskCount() const;

    bool m_adding = true;
    bool m_loading = true;
    qint32 m_logKey = 0;
    qint32 m_listedAutKey = 0;
    bool m_metric = false;

    std::unique_ptr<ExpenseFieldsForm> m_fields;
    QFrame* m_line = nullptr;
    QLabel* m_availLabel = nullptr;
    QLabel* m_selectLabel = nullptr;
    QListWidget* m_avail = nullptr;
    QListWidget* m_select = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_createNew = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

void AddMaintenanceTransaction(Workspace& workspace);
void ModifyMaintenanceTransaction(Workspace& workspace, qint32 logKey, qint32 autKey);
