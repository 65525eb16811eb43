#include "common/ScriptedPrompts.h"

void ScriptedPrompts::inform(const QString& text, Icon icon, const QString& detail)
{
    m_shown.append({Shown::Kind::Inform, text, icon, Answer::Yes, detail});
}

bool ScriptedPrompts::askYesNo(const QString& text, Icon icon, Answer defaultAnswer)
{
    m_shown.append({Shown::Kind::Question, text, icon, defaultAnswer});
    if (m_answers.empty())
        return defaultAnswer == Answer::Yes;
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

std::optional<QString> ScriptedPrompts::askText(const QString& question, const QString& suggested)
{
    m_shown.append({Shown::Kind::TextEntry, question, Icon::None, Answer::Yes});
    if (m_texts.empty())
        return suggested;
    // Read as its two parts: g++ 12 takes a copy of the whole optional text for one that may be
    // uninitialised, a false alarm that would stop the release build.
    const bool given = m_texts.front().has_value();
    const QString text = m_texts.front().value_or(QString());
    m_texts.pop_front();
    return given ? std::optional<QString>(text) : std::nullopt;
}

QString ScriptedPrompts::chooseOpenFile(const QString& title)
{
    m_shown.append({Shown::Kind::OpenFile, title, Icon::None, Answer::Yes});
    if (m_files.empty())
        return {};
    const QString path = m_files.front();
    m_files.pop_front();
    return path;
}

QString ScriptedPrompts::chooseSaveFile(const QString& title)
{
    m_shown.append({Shown::Kind::SaveFile, title, Icon::None, Answer::Yes});
    if (m_files.empty())
        return {};
    const QString path = m_files.front();
    m_files.pop_front();
    return path;
}

QString ScriptedPrompts::chooseFolder(const QString& title, const QString& start)
{
    m_shown.append({Shown::Kind::Folder, title, Icon::None, Answer::Yes, start});
    if (m_files.empty())
        return {};
    const QString path = m_files.front();
    m_files.pop_front();
    return path;
}

QStringList ScriptedPrompts::messages() const
{
    QStringList texts;
    for (const Shown& s : m_shown) {
        if (s.kind == Shown::Kind::Inform || s.kind == Shown::Kind::Question)
            texts.append(s.text);
    }
    return texts;
}

QString ScriptedPrompts::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}
