#pragma once

#include "transactions/TransactionList.h"
#include "ui/ChildScreen.h"

#include <optional>

class QAction;
class QComboBox;
class QPushButton;
class QTableView;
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

    // Opens the entry screen of `type` ("Gas", "Mnt", "Oth"): to add a transaction, or with
    // `modify` to change the one in CurrentLogKey.
    void openEntryScreen(const QString& type, bool modify);

    // The handlers of the buttons and menu items.
    void chooseFilter(int index);
    void addTransaction();
    void modifySelected();
    void deleteSelected();

    TransactionListModel* model() const { return m_model; }

protected:
    // On the grid: Delete deletes the chosen transaction, and Ctrl+End goes to the very last
    // row, read first when only the list's head is read. (Enter modifies it, as a
    // double-click does.)
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row the user has chosen, or -1 when there is none.
    int selectedRow() const;
    std::optional<TransactionList> readWholeList(qint32 filterAutKey);
    void selectRow(int row);

    QComboBox* m_filter = nullptr;
    QTableView* m_grid = nullptr;
    TransactionListModel* m_model = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_modify = nullptr;
    QPushButton* m_delete = nullptr;
};
