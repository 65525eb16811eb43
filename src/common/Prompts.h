#pragma once

#include <QString>
#include <optional>

// Every message box, question, input box and file dialog goes through this interface, so
// that core procedures can talk to the user without a widget and tests can answer them.
class Prompts {
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Yes, No };

    virtual ~Prompts() = default;

    // A notice with an OK button. `detail` (the engine's own words on a failure) is offered
    // behind the notice, for whoever wants to look or to report it.
    virtual void inform(
        const QString& text, Icon icon = Icon::Information, const QString& detail = {})
        = 0;
    // A question with Yes and No buttons; returns true for Yes.
    virtual bool askYesNo(const QString& text, Icon icon, Answer defaultAnswer) = 0;
    // A text-entry box; no value when cancelled.
    virtual std::optional<QString> askText(const QString& question, const QString& suggested) = 0;
    // File dialogs with the database filter; an empty text when cancelled.
    virtual QString chooseOpenFile(const QString& title) = 0;
    virtual QString chooseSaveFile(const QString& title) = 0;
    // A folder dialog starting at `start`; an empty text when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& start)
    {
        Q_UNUSED(title);
        Q_UNUSED(start);
        return {};
    }
};

// The version both programs give with --version (the package's, too: CMakeLists.txt).
inline QString programVersion()
{
    return QStringLiteral("2.1");
}

// The title every message box of the program carries.
inline QString programTitle()
{
    return QStringLiteral("Drivetally v2.1");
}
