#pragma once

#include "ui/ChildScreen.h"
#include "vehicles/InsuranceRecord.h"

#include <QHash>

class FormattedEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Insurance Information": policy, company, agent and the annual premiums of the automobile
// CurrentAutKey, with their running total.
class AutIns final : public ChildScreen {
    Q_OBJECT
public:
    explicit AutIns(Workspace& workspace, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    qint32 autKey() const { return m_autKey; }

    // Shows the total of the premiums in lblTotal.
    void Calculate();

protected:
    // Leaving a premium field updates the total.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    // The screen's parts: each field made by these is read and shown by its name.
    QLineEdit* textBox(const char* name, int chars, QWidget* parent);
    FormattedEdit* amountBox(const char* name, QWidget* parent);
    QGroupBox* addressFrame(QWidget* content, const QString& title, const char* frameName,
        const char* nameField, const char* street, const char* city, const char* state,
        const char* zip, const char* phone, const char* fax);
    QGroupBox* premiumsFrame(QWidget* content);
    void load();
    InsuranceForm readForm() const;
    void showForm(const InsuranceForm& form);

    void save();
    void cancel();

    qint32 m_autKey = 0;
    bool m_loaded = false;
    QHash<QString, QLineEdit*> m_fields;
    QList<QLineEdit*> m_premiums;
    QLabel* m_total = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
