#include "shell/HelpFile.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace {

// The named character references our topics use; anything else is written as a number.
QString namedEntity(QStringView name)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QString(QChar(0x00A0))},
        {QStringLiteral("ndash"), QString(QChar(0x2013))},
        {QStringLiteral("mdash"), QString(QChar(0x2014))},
        {QStringLiteral("hellip"), QString(QChar(0x2026))},
        {QStringLiteral("lsquo"), QString(QChar(0x2018))},
        {QStringLiteral("rsquo"), QString(QChar(0x2019))},
        {QStringLiteral("ldquo"), QString(QChar(0x201C))},
        {QStringLiteral("rdquo"), QString(QChar(0x201D))},
        {QStringLiteral("times"), QString(QChar(0x00D7))},
        {QStringLiteral("rarr"), QString(QChar(0x2192))},
        {QStringLiteral("copy"), QString(QChar(0x00A9))},
    };
    return names.value(name.toString());
}

QString decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const QRegularExpression entity(
        QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QStringView ref = m.capturedView(1);
        QString replacement;
        if (ref.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex
                = ref.size() > 1 && (ref[1] == QLatin1Char('x') || ref[1] == QLatin1Char('X'));
            const uint code = hex ? ref.mid(2).toUInt(&ok, 16) : ref.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                replacement = QString::fromUcs4(&c, 1);
            }
        } else {
            replacement = namedEntity(ref);
        }
        out += replacement.isNull() ? m.captured(0) : replacement;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The attributes of one start tag, names in lower case, values decoded.
QHash<QString, QString> attributesOf(const QString& tag)
{
    static const QRegularExpression attribute(QStringLiteral(
        R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))re"));
    QHash<QString, QString> result;
    auto it = attribute.globalMatch(tag);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        if (m.capturedStart(3) >= 0)
            value = m.captured(3);
        else if (m.capturedStart(4) >= 0)
            value = m.captured(4);
        result.insert(m.captured(1).toLower(), decodeEntities(value));
    }
    return result;
}

bool isTopicClass(const QString& classes)
{
    return classes.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
        .contains(QStringLiteral("topic"));
}

// What a reader sees of a piece of HTML: no tags, comments, scripts or styles; characters
// decoded; runs of blanks made one.
QString plainTextOf(const QString& html)
{
    static const QRegularExpression hidden(
        QStringLiteral("<!--.*?-->|<(script|style)\\b[^>]*>.*?</\\1\\s*>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("</?([A-Za-z][A-Za-z0-9]*)[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Markup inside a line of text ("<b>File</b>.") must not split or pad its words.
    static const QSet<QString> inlineTags = {QStringLiteral("a"), QStringLiteral("b"),
        QStringLiteral("i"), QStringLiteral("u"), QStringLiteral("em"), QStringLiteral("strong"),
        QStringLiteral("span"), QStringLiteral("code"), QStringLiteral("kbd"),
        QStringLiteral("small"), QStringLiteral("sub"), QStringLiteral("sup"), QStringLiteral("tt"),
        QStringLiteral("font"), QStringLiteral("big")};
    QString stripped = html;
    stripped.replace(hidden, QStringLiteral(" "));
    QString text;
    text.reserve(stripped.size());
    qsizetype last = 0;
    auto it = tag.globalMatch(stripped);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        text += QStringView(stripped).mid(last, m.capturedStart() - last);
        if (!inlineTags.contains(m.captured(1).toLower()))
            text += QLatin1Char(' ');
        last = m.capturedEnd();
    }
    text += QStringView(stripped).mid(last);
    text = decodeEntities(text);
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

} // namespace

std::optional<HelpFile> HelpFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    HelpFile help = parse(QString::fromUtf8(file.readAll()));
    // A file without a single topic is not a help file of ours.
    if (help.m_topics.isEmpty())
        return std::nullopt;
    return help;
}

HelpFile HelpFile::parse(const QString& html)
{
    // Start and end tags of sections; a topic runs to the end tag that balances its start
    // tag, so a topic may hold sections of its own.
    static const QRegularExpression sectionTag(
        QStringLiteral("<(/?)section\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    HelpFile help;
    qsizetype from = 0;
    while (true) {
        QRegularExpressionMatch start = sectionTag.match(html, from);
        if (!start.hasMatch())
            break;
        from = start.capturedEnd();
        if (!start.captured(1).isEmpty())
            continue;
        const QHash<QString, QString> attributes = attributesOf(start.captured(2));
        if (!isTopicClass(attributes.value(QStringLiteral("class"))))
            continue;

        int depth = 1;
        qsizetype bodyEnd = html.size();
        qsizetype after = html.size();
        auto it = sectionTag.globalMatch(html, from);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            depth += m.captured(1).isEmpty() ? 1 : -1;
            if (depth == 0) {
                bodyEnd = m.capturedStart();
                after = m.capturedEnd();
                break;
            }
        }

        HelpTopic topic;
        topic.id = attributes.value(QStringLiteral("id")).trimmed();
        topic.title = attributes.value(QStringLiteral("title")).trimmed();
        bool ok = false;
        const int context = attributes.value(QStringLiteral("data-context")).trimmed().toInt(&ok);
        topic.context = ok ? context : -1;
        topic.html = html.mid(from, bodyEnd - from).trimmed();
        topic.plainText = plainTextOf(topic.html);
        if (topic.title.isEmpty())
            topic.title = topic.id;
        if (!topic.id.isEmpty())
            help.m_topics.append(std::move(topic));
        from = after;
    }
    return help;
}

const HelpTopic* HelpFile::byId(const QString& id) const
{
    for (const HelpTopic& topic : m_topics) {
        if (topic.id == id)
            return &topic;
    }
    return nullptr;
}

const HelpTopic* HelpFile::forContext(int context, const QString& section) const
{
    if (!section.isEmpty()) {
        if (const HelpTopic* own = byId(section))
            return own;
    }
    if (context < 0)
        return nullptr;
    for (const HelpTopic& topic : m_topics) {
        if (topic.context == context)
            return &topic;
    }
    return nullptr;
}

QList<const HelpTopic*> HelpFile::search(const QString& words) const
{
    const QStringList wanted = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    struct Hit {
        const HelpTopic* topic;
        qsizetype inTitle;
    };
    QList<Hit> hits;
    for (const HelpTopic& topic : m_topics) {
        qsizetype inTitle = 0;
        bool all = true;
        for (const QString& word : wanted) {
            if (topic.title.contains(word, Qt::CaseInsensitive))
                ++inTitle;
            else if (!topic.plainText.contains(word, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all)
            hits.append({&topic, inTitle});
    }
    // Topics that name the words in their title come first; the file's order otherwise.
    std::stable_sort(
        hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.inTitle > b.inTitle; });
    QList<const HelpTopic*> result;
    result.reserve(hits.size());
    for (const Hit& hit : hits)
        result.append(hit.topic);
    return result;
}
