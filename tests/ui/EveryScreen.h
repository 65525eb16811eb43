#pragma once

#include "ScreenEnv.h"

#include <QList>
#include <QString>
#include <memory>

class GraphChart;
class QTextBrowser;
class QWidget;

// Every window of the program open at once over a small household, as a user meets them, for
// the tests that look at all of them: the child screens in a workspace (the vehicle screen with
// its insurance, parts, task list and task editor, the transaction list and every screen its
// menus open, the three entry screens, the chooser, the options, the restore list, the
// conversion), each with its texts shown (the analysis and the task check processed), and the
// windows of their own: the help, About, the splash, the add chooser, the start-up check and a
// report's print preview.
class EveryScreen {
public:
    EveryScreen();
    ~EveryScreen();
    EveryScreen(const EveryScreen&) = delete;
    EveryScreen& operator=(const EveryScreen&) = delete;

    struct Window {
        QString name;
        QWidget* widget;
    };
    // Each window with the name a failure gives it: the child screens by their code.
    QList<Window> windows() const;
    // Draws a graph: the graph screen from then on shows its chart, which this returns.
    GraphChart* showGraph();
    // The help's page, at a topic that shows its headings, links and boxed messages.
    QTextBrowser* helpPage() const;

    ScreenEnv& env() { return m_env; }

private:
    struct Own;
    ScreenEnv m_env;
    std::unique_ptr<Own> m_own;
};
