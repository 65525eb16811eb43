#pragma once

#include <QList>
#include <QString>
#include <optional>

// The program's help file: an HTML document of topics, each a
//   <section class="topic" id="LogGas" data-context="50" title="Gasoline"> ... </section>
// The id names the screen (or subject) the topic describes, the context number is what the
// screens ask for, and the topic "contents" is the contents page.
struct HelpTopic {
    QString id;
    QString title;
    int context = -1; // -1: reached from the contents and the finder only
    QString html; // the section's inner HTML
    QString plainText; // for the full-text search
};

class HelpFile {
public:
    static std::optional<HelpFile> load(const QString& path);
    static HelpFile parse(const QString& html);

    const QList<HelpTopic>& topics() const { return m_topics; }
    const HelpTopic* byId(const QString& id) const;
    // The topic asked for by a screen: the one named after the screen when there is one,
    // otherwise the first that carries the context number.
    const HelpTopic* forContext(int context, const QString& section = {}) const;
    // Topics whose title or text hold every word (case ignored), best matches first.
    QList<const HelpTopic*> search(const QString& words) const;

private:
    QList<HelpTopic> m_topics;
};
