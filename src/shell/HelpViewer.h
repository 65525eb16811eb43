#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class HelpFile;
class QLineEdit;
class QListWidget;
class QTextBrowser;

// The help window: the list of topics (with a full-text search over them) beside the
// topic being read. One window for the program, brought to the front on every request.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(std::shared_ptr<const HelpFile> file, QWidget* parent = nullptr);
    ~HelpViewer() override;

    // The contents page.
    void showContents();
    // The finder: the topic list with the search field ready for typing.
    void showFinder();
    // The topic of a context number, at the screen's own section when it has one.
    void showContext(int context, const QString& section = {});

    QString currentTopicId() const;

private:
    void showTopic(const QString& id);
    void search(const QString& words);

    std::shared_ptr<const HelpFile> m_file;
    QLineEdit* m_search = nullptr;
    QListWidget* m_topics = nullptr;
    QTextBrowser* m_page = nullptr;
    QString m_currentId;
};
