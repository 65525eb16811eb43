#pragma once

#include "ui/ChildScreen.h"
#include "vehicles/PartsRecord.h"

#include <QHash>

class QLineEdit;
class QPushButton;

// "Manufacturer Recommended": the parts and fluids the maker recommends for the automobile
// CurrentAutKey.
class AutRec final : public ChildScreen {
    Q_OBJECT
public:
    explicit AutRec(Workspace& workspace, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    qint32 autKey() const { return m_autKey; }

private:
    void load();
    void save();
    void cancel();
    PartsForm readForm() const;

    qint32 m_autKey = 0;
    bool m_loaded = false;
    QHash<QString, QLineEdit*> m_fields;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
