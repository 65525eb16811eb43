#pragma once

#include "store/Conversion.h"
#include "ui/BusyCursor.h"
#include "ui/ChildScreen.h"

#include <QTimer>
#include <optional>

class QLabel;
class QProgressBar;

// The conversion of a version-1.x database, or of a file of the old engine with schema 2.0,
// shown when the user accepts the offer made on opening it: it converts CurrentDbPath as soon
// as it is first shown, with its progress, then closes on a timer tick and says whether the new
// database is there to be opened.
class Conv1x final : public ChildScreen, private ConversionProgress {
    Q_OBJECT
public:
    // `recalcs` recompute one automobile's fuel economy and tasks inside the conversion.
    Conv1x(Workspace& workspace, ConversionRecalcs recalcs, QWidget* parent = nullptr);

signals:
    // The screen has closed. `converted`: the new database stands under CurrentDbPath and is
    // to be opened; otherwise no database is open.
    void conversionFinished(bool converted);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void convert();
    void reopen();
    void repaintNow();

    // ConversionProgress
    void creationProgress(int value) override;
    void copyProgress(int value) override;
    void status(const QString& text) override;
    void problem(const QString& message) override;

    ConversionRecalcs m_recalcs;
    QProgressBar* m_creation = nullptr;
    QProgressBar* m_copy = nullptr;
    QLabel* m_status = nullptr;
    QTimer m_timer;
    bool m_started = false;
    // From the end of the work until the new database is opened.
    std::optional<BusyCursor> m_waiting;
};
