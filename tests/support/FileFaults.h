#pragma once

#include "ChildProcess.h"

#include "store/FileSteps.h"

#include <QFileInfo>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

// While it lives, makes the store's file-system steps fail as a disk would, or ends the process
// at one of them as a crash would, and records every step asked for.
class FileFaults {
public:
    using Step = fileSteps::Step;

    struct Taken {
        Step step;
        QString path;
    };

    FileFaults()
        : m_state(std::make_shared<State>())
    {
        fileSteps::setFault([state = m_state](Step step, const QString& path) {
            state->taken.append({step, path});
            if (state->killAt == state->taken.size())
                killThisProcess();
            for (Rule& rule : state->rules) {
                if (rule.step != step || (!rule.name.isEmpty() && !path.endsWith(rule.name)))
                    continue;
                ++rule.seen;
                if (rule.occurrence == 0 || rule.occurrence == rule.seen)
                    return rule.error;
            }
            return 0;
        });
    }
    ~FileFaults() { fileSteps::setFault({}); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    // The `occurrence`-th step of that kind (every one with 0) on a path ending in `name` (any
    // path when empty) fails with `error`.
    void fail(Step step, int error, int occurrence = 1, const QString& name = {})
    {
        m_state->rules.append({step, error, occurrence, name, 0});
    }
    // The process is killed as the `n`-th step (counting from 1) is about to be taken.
    void killAt(int n) { m_state->killAt = n; }

    const QList<Taken>& taken() const { return m_state->taken; }

private:
    struct Rule {
        Step step;
        int error;
        int occurrence;
        QString name;
        int seen;
    };
    struct State {
        QList<Taken> taken;
        QList<Rule> rules;
        qsizetype killAt = 0;
    };
    std::shared_ptr<State> m_state;
};

// A step as a test row names it: "rename cars.mdb", "flush folder".
inline QString describeStep(const FileFaults::Taken& taken)
{
    using Step = fileSteps::Step;
    const auto on = [&](const char* what) {
        return QLatin1String(what) + QLatin1Char(' ') + QFileInfo(taken.path).fileName();
    };
    switch (taken.step) {
    case Step::Create:
        return on("create");
    case Step::Permissions:
        return on("permissions of");
    case Step::Sync:
        return on("flush");
    case Step::SyncFolder:
        return QStringLiteral("flush folder");
    case Step::Link:
        return on("link");
    case Step::Copy:
        return on("copy");
    case Step::Rename:
        return on("rename to");
    case Step::Remove:
        return on("remove");
    }
    return {};
}
