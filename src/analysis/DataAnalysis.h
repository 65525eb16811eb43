#pragma once

#include "analysis/AutomobileAnalysis.h"
#include "ui/ChildScreen.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

// "Automobile Data Analysis": for the chosen automobile, its driving against the loan or
// lease, its fuel statistics and its costs in total, per distance, week, month and year.
// Nothing is worked out until Process is pressed; every press works it all out anew.
class DataAnalysis final : public ChildScreen {
    Q_OBJECT
public:
    explicit DataAnalysis(Workspace& workspace, QWidget* parent = nullptr);

    // Fills the automobile box with the active automobiles, keeping the one chosen if it is
    // still there; false (the message shown) when the database could not be read.
    bool loadAutomobiles();

    void process();
    // Writes what the report holds into the labels; labels it does not hold keep their text.
    void showReport(const DataAnalysisReport& report);

private:
    QGridLayout* costTable(bool metric);
    void exit();

    QComboBox* m_automobile = nullptr;
    QPushButton* m_process = nullptr;
    QPushButton* m_exit = nullptr;
    QLabel* m_loan = nullptr;
    QLabel* m_gas = nullptr;
    QLabel* m_costMile = nullptr;
    QLabel* m_cells[CostRowCount][CostColumnCount] = {};
};

// Opens the data analysis (or brings the open one forward).
void ShowDataAnalysis(Workspace& workspace);
