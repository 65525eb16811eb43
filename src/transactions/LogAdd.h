#pragma once

#include <QDialog>

class QPushButton;

// The small chooser behind the transaction list's Add button: which kind of transaction to
// add. Closes before the entry screen opens.
class LogAdd final : public QDialog {
    Q_OBJECT
public:
    explicit LogAdd(QWidget* parent = nullptr);

    // "Gas", "Mnt" or "Oth" once an Add button closed the chooser; empty after Cancel.
    const QString& chosenType() const { return m_chosen; }

private:
    void choose(const QString& type);

    QString m_chosen;
};
