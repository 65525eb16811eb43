#pragma once

#include "common/Prompts.h"

#include <QList>
#include <QStringList>
#include <deque>

// A Prompts for tests and for the command-line tool: records every text shown, in order,
// and returns the answers that were queued. An unqueued question gets its default answer;
// an unqueued file dialog is cancelled.
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        enum class Kind { Inform, Question, TextEntry, OpenFile, SaveFile, Folder } kind;
        QString text;
        Icon icon = Icon::None;
        Answer defaultAnswer = Answer::No;
        QString detail = {}; // what a notice offered behind it; where a folder dialog began
    };

    void queueYes() { m_answers.push_back(true); }
    void queueNo() { m_answers.push_back(false); }
    void queueFile(const QString& path) { m_files.push_back(path); }
    void queueText(std::optional<QString> text) { m_texts.push_back(std::move(text)); }

    void inform(
        const QString& text, Icon icon = Icon::Information, const QString& detail = {}) override;
    bool askYesNo(const QString& text, Icon icon, Answer defaultAnswer) override;
    std::optional<QString> askText(const QString& question, const QString& suggested) override;
    QString chooseOpenFile(const QString& title) override;
    QString chooseSaveFile(const QString& title) override;
    // Answered from the files queued, as the file dialogs are.
    QString chooseFolder(const QString& title, const QString& start) override;

    const QList<Shown>& shown() const { return m_shown; }
    // The texts of notices and questions only, in the order shown.
    QStringList messages() const;
    QString lastMessage() const;
    void clear() { m_shown.clear(); }
    bool allAnswersUsed() const { return m_answers.empty() && m_files.empty() && m_texts.empty(); }

private:
    QList<Shown> m_shown;
    std::deque<bool> m_answers;
    std::deque<QString> m_files;
    std::deque<std::optional<QString>> m_texts;
};
