#pragma once

#include "ui/BusyCursor.h"
#include "ui/ChildScreen.h"

#include <optional>

class QListWidget;
class QPushButton;
class QTimer;

// The start-up task check: shortly after it is first shown it checks the automobiles of the
// database used last that are marked for it, each at an estimate of today's odometer. When a
// task is due it lists them and waits for Exit; otherwise, and on any failure, it ends the
// program by itself a moment later without a word. It asks nothing and writes nothing.
class Chk final : public ChildScreen {
    Q_OBJECT
public:
    explicit Chk(Workspace& workspace, QWidget* parent = nullptr);

    enum class State { Idle, CheckPending, Ending };
    State state() const { return m_state; }

signals:
    // The program is to end: Exit, or nothing to show.
    void programEndRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void tick();
    void check();
    void endSoon();
    void exitProgram();

    State m_state = State::Idle;
    bool m_started = false;
    std::optional<BusyCursor> m_busy;
    QTimer* m_timer = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_exit = nullptr;
};
