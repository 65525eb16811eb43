#pragma once

#include "ui/ChildScreen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The options: units of measure, the fuel-economy variance and the folder for backups, kept
// in the settings.
class Options final : public ChildScreen {
    Q_OBJECT
public:
    explicit Options(Workspace& workspace, QWidget* parent = nullptr);
    bool belongsToDatabase() const override { return false; }

protected:
    // Enter moves on to the next control, as Tab does; it never presses a button here.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void save();
    void cancel();
    void chooseBackupFolder();
    void followBackupChoice();

    QCheckBox* m_mpg = nullptr;
    QCheckBox* m_kpl = nullptr;
    QLineEdit* m_variance = nullptr;
    QRadioButton* m_besideEach = nullptr;
    QRadioButton* m_inFolder = nullptr;
    QLineEdit* m_backupFolder = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
