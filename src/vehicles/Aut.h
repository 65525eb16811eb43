#pragma once

#include "ui/ChildScreen.h"
#include "vehicles/VehicleRecord.h"

#include <QHash>

class FormattedEdit;
class QBoxLayout;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Workspace;

// Opens the vehicle screen to add an automobile: takes its keys, creates its insurance,
// recommended-parts and purchase rows, and offers the starter task set.
void AddAutomobile(Workspace& workspace);
// Opens the vehicle screen on an existing automobile.
void ModifyAutomobile(Workspace& workspace, qint32 autKey);

// "Automobile Information": one automobile's name, purchase, loan or lease and current
// odometer, with the doors to its tasks, insurance and recommended parts.
class Aut final : public ChildScreen {
    Q_OBJECT
public:
    // A new automobile's rows (tasks, insurance, parts, purchase) go as on Cancel.
    void abandon() override;
    // Reads AutMode (and CurrentAutKey in modify mode) from the context. In add mode it
    // starts the automobile at once.
    explicit Aut(Workspace& workspace, QWidget* parent = nullptr);

    // False when the automobile could not be started or read (the user was told why).
    bool isLoaded() const { return m_loaded; }
    VehicleMode mode() const { return m_mode; }
    qint32 autKey() const { return m_autKey; }

    // Add mode: asks whether to create the starter task set, and creates it on Yes.
    void offerStarterTasks();

private:
    void buildLayout();
    // The screen's parts: each field made by these is read and shown by its name.
    QLineEdit* textBox(const char* name, int chars, QWidget* parent);
    FormattedEdit* numberBox(const char* name, const QString& pattern, int chars, QWidget* parent);
    QBoxLayout* nameLine(QWidget* content);
    QGroupBox* purchasedWhere(QWidget* content);
    QGroupBox* programPreferences(QWidget* content);
    QBoxLayout* purchaseFrames(QWidget* content);
    void load();
    void showForm(const VehicleForm& form);
    VehicleForm readForm() const;
    QLineEdit* field(const QString& name) const;

    void save();
    void cancel();
    void openInsurance();
    void openParts();

    VehicleMode m_mode;
    bool m_metric;
    bool m_loaded = false;
    qint32 m_autKey = 0;
    qint32 m_startingOdometer = 0;
    QHash<QString, QLineEdit*> m_fields;
    QCheckBox* m_proc = nullptr;
    QCheckBox* m_strChk = nullptr;
    QPushButton* m_tasks = nullptr;
    QPushButton* m_insurance = nullptr;
    QPushButton* m_parts = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
