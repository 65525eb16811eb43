#pragma once

#include "common/Prompts.h"

#include <QPointer>
#include <QWidget>

// The program's message boxes, input boxes and file dialogs, all titled "Drivetally v2.1",
// with the normal pointer while they are up.
class QtPrompts final : public Prompts {
public:
    explicit QtPrompts(QWidget* parent = nullptr);
    void setParent(QWidget* parent) { m_parent = parent; }

    void inform(
        const QString& text, Icon icon = Icon::Information, const QString& detail = {}) override;
    bool askYesNo(const QString& text, Icon icon, Answer defaultAnswer) override;
    std::optional<QString> askText(const QString& question, const QString& suggested) override;
    QString chooseOpenFile(const QString& title) override;
    QString chooseSaveFile(const QString& title) override;
    QString chooseFolder(const QString& title, const QString& start) override;

    // The database filter, as Qt writes it: both cases of the extension match.
    static QString databaseFilter();

private:
    QPointer<QWidget> m_parent;
};
