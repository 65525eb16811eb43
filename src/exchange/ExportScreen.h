#pragma once

#include "ui/ChildScreen.h"

class DateBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Taking transactions out to a CSV file: those of the list's filter (every active automobile,
// or one), all of them or those of a range of days.
class ExportScreen final : public ChildScreen {
    Q_OBJECT
public:
    explicit ExportScreen(Workspace& workspace, QWidget* parent = nullptr);

private:
    void browse();
    void exportFile();

    bool m_metric = false;
    QComboBox* m_automobile = nullptr;
    DateBox* m_from = nullptr;
    DateBox* m_to = nullptr;
    QLineEdit* m_file = nullptr;
};

// File > Export...: opens the export screen on the transaction list's filter.
void ShowExport(Workspace& workspace);
