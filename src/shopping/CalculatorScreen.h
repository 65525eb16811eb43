#pragma once

#include "common/NumberParse.h"
#include "reports/ReportBuilder.h"
#include "shopping/Calculators.h"
#include "ui/ChildScreen.h"

#include <initializer_list>

class Workspace;

class QGroupBox;
class QLineEdit;
class QPushButton;

// What the loan and the lease calculators share: number fields in two frames, Enter moving on
// as Tab does, the computed fields that show results without selecting them, Print Preview
// and Exit.
class CalculatorScreen : public ChildScreen {
    Q_OBJECT
public:
    CalculatorScreen(Workspace& workspace, const QString& name, const QString& heading);
    bool belongsToDatabase() const override { return false; }

signals:
    // A schedule was written and handed to the report engine.
    void printRequested(const ReportRequest& request);

protected:
    // A field the user types a number into; it selects its text on focus. An amount of money
    // reads "1,500" in en_US as grouped thousands (no amount has three decimals); a percent
    // (`percent`) refuses it as either 1500 or 1.5.
    QLineEdit* entryField(const char* name, bool percent = false);
    // A field the program writes its result into: read only, and its text is not selected.
    QLineEdit* resultField(const char* name);

    // A frame of captioned rows: each a caption and one field, or a field and beside it the
    // result computed from it, which Tab and Enter pass over on their way to the next field to
    // type in (a click still reaches it).
    struct Row {
        QString caption;
        QLineEdit* field;
        QLineEdit* beside = nullptr;
    };
    QGroupBox* frame(const QString& title, std::initializer_list<Row> rows, QPushButton* button);
    // The two frames side by side under the heading, Print Preview and Exit below; call last.
    void arrange(QGroupBox* left, QGroupBox* right);

    FieldNumber numberIn(const QLineEdit* field) const;
    NumberReading readingOf(const QLineEdit* field) const;
    // Shows a calculation's failure as refuse() does, but a field that holds a number read two
    // ways ("1.659" in de_DE) is refused with the message that says how to type it.
    bool refuseCalculation(const Validation& failure);
    static void write(QLineEdit* field, double value);
    // Results computed from `inputs` no longer hold once one of them changes: they are cleared.
    void clearOnChange(
        std::initializer_list<QLineEdit*> inputs, std::initializer_list<QLineEdit*> results);

    // The fields Print Preview checks and prints from, as they show.
    virtual SchedulePrintFields printFields() const = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Print Preview: the checks, the schedule written, then the request for the print.
    void printPreview();
    void exitScreen();

    QString m_heading;
    QList<const QLineEdit*> m_percents;
    QPushButton* m_print = nullptr;
    QPushButton* m_exit = nullptr;
};

// Opens the calculator that `make` makes under the name `name`, or brings the open one to the
// front.
void openCalculator(
    Workspace& workspace, const QString& name, CalculatorScreen* (*make)(Workspace&));

template <typename Screen> void showCalculator(Workspace& workspace, const QString& name)
{
    openCalculator(
        workspace, name, [](Workspace& w) -> CalculatorScreen* { return new Screen(w); });
}
