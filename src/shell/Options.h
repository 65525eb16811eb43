#pragma once

#include "ui/ChildScreen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

// The options: units of measure and the fuel-economy variance, kept in the settings.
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

    QCheckBox* m_mpg = nullptr;
    QCheckBox* m_kpl = nullptr;
    QLineEdit* m_variance = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
