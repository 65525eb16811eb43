#pragma once

#include "ui/ChildScreen.h"
#include "transactions/TransactionList.h"

#include <optional>

class QAction;
class QComboBox;
class QPushButton;
class QTableView;
class StoreError;
class TransactionListModel;

// The transaction list: the working screen while a database is open. Lists the fuel,
// maintenance and other transactions of the active automobiles (or of one automobile),
// newest first, and carries the menu bar from which every other screen is reached.
class Log final : public ChildScreen {
    Q_OBJECT
public:
    explicit Log(Workspace& workspace, QWidget* parent = nullptr);

    // Refills the automobile filter with the active automobiles and puts it on
    // "*** All Active ***" (LogFilterAutKey 0).
    void FillFilterCombo();
    // Reads the list again under the filter in force, keeping the selected transaction (or
    // the row where it stood) selected.
    void requery();

    // Whether the entry screen of a transaction type ("Gas", "Mnt", "Oth") is part of the
    // program; its Add items stay disabled, and Modify of its rows does nothing, until it is.
    static bool hasEntryScreen(const QString& type);
    // Opens the entry screen of `type`: to add a transaction, or with `modify` to change the
    // one in CurrentLogKey.
    void openEntryScreen(const QString& type, bool modify);

    // The handlers of the buttons and menu items.
    void chooseFilter(int index);
    void addTransaction();
    void modifySelected();
    void deleteSelected();
    void chooseAutomobile(qint16 purpose);

    TransactionListModel* model() const { return m_model; }

private:
    void buildMenus();
    // The row the user has chosen, or -1 when there is none.
    int selectedRow() const;
    std::optional<TransactionList> readWholeList(qint32 filterAutKey);
    void selectRow(int row);
    void showStoreError(const StoreError& error);

    QComboBox* m_filter = nullptr;
    QTableView* m_grid = nullptr;
    TransactionListModel* m_model = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
};
