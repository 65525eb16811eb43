#pragma once

#include "reports/ReportBuilder.h"
#include "ui/ChildScreen.h"

class FormattedEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The task check: which tasks of one automobile, or of every active one, are due now or will
// be within a look-ahead of days and distance, optionally after asking for each automobile's
// current odometer; the result can be printed.
class AutChk final : public ChildScreen {
    Q_OBJECT
public:
    explicit AutChk(Workspace& workspace, QWidget* parent = nullptr);

    // Fills the automobile list; false (the message shown) when the database could not be read.
    bool load();

    // The automobile of the latest run (0 = all active); none before the first run.
    std::optional<qint32> processedAutomobile() const { return m_processed; }

signals:
    // A print was handed to the report engine.
    void printRequested(const ReportRequest& request);

private:
    void process();
    void printPreview();
    void exitScreen();
    std::optional<qint32> chosenAutomobile() const;

    bool m_metric = false;
    std::optional<qint32> m_processed;

    QComboBox* m_automobile = nullptr;
    QCheckBox* m_mileagePrompt = nullptr;
    QLineEdit* m_padDays = nullptr;
    FormattedEdit* m_padMiles = nullptr;
    QPushButton* m_process = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_exit = nullptr;
};

// Opens the task check (Automobile > Task Check), or brings the open one to the front.
void ShowTaskCheck(Workspace& workspace);
