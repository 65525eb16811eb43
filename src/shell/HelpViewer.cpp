#include "shell/HelpViewer.h"

#include "common/Prompts.h"
#include "shell/HelpFile.h"
#include "ui/FieldWidgets.h"
#include "ui/ScreenLook.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kScheme = QStringLiteral("help");
constexpr int kTopicIdRole = Qt::UserRole;

QUrl topicUrl(const QString& id)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(id);
    return url;
}

// The page's colours, worked out from the palette the page is drawn with: its headings, links
// and notes keep their own colours where those read on the page, and are lightened (or
// darkened) until they do where they would not, as on a dark scheme.
QString pageStyle(const QPalette& palette)
{
    const QColor page = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // The boxed messages stand on a shade of the page a little towards its text.
    const bool darkPage = ui::contrastRatio(page, Qt::black) < ui::contrastRatio(page, Qt::white);
    const QColor message = darkPage
        ? QColor::fromRgbF(float(page.redF() * 0.92 + text.redF() * 0.08),
            float(page.greenF() * 0.92 + text.greenF() * 0.08),
            float(page.blueF() * 0.92 + text.blueF() * 0.08))
        : QColor(0xf1, 0xf5, 0xf7);
    const auto readable = [&](const QColor& colour) {
        return ui::readableOn(ui::readableOn(colour, page), message).name();
    };
    return QStringLiteral(R"(
    body { font-size: 10.5pt; }
    h1 { font-size: 17pt; font-weight: bold; color: %1; margin-bottom: 10px; }
    h2 { font-size: 13pt; font-weight: bold; color: %1; margin-top: 16px; margin-bottom: 6px; }
    h3 { font-size: 11pt; font-weight: bold; margin-top: 12px; }
    p { margin-top: 4px; margin-bottom: 8px; }
    li { margin-bottom: 4px; }
    a { color: %2; }
    td, th { padding: 3px 8px 3px 0px; }
    th { text-align: left; }
    .message { background-color: %3; margin-left: 12px; }
    .note { color: %4; }
)")
        .arg(readable(QColor(0x1d, 0x53, 0x68)), readable(QColor(0x1a, 0x6f, 0xb0)), message.name(),
            readable(QColor(0x44, 0x44, 0x44)));
}

// Looks a page up among the topics, so that the browser's own history (Back, Forward)
// works over topics as it does over files.
class TopicBrowser final : public QTextBrowser {
public:
    TopicBrowser(std::shared_ptr<const HelpFile> file, QWidget* parent)
        : QTextBrowser(parent)
        , m_file(std::move(file))
    {
        document()->setDefaultStyleSheet(pageStyle(palette()));
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme() != kScheme)
            return QTextBrowser::loadResource(type, name);
        if (type == QTextDocument::HtmlResource) {
            if (const HelpTopic* topic = m_file->byId(name.path()))
                return topic->html;
        }
        return {};
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QTextBrowser::changeEvent(event);
        // A change of the desktop's scheme: the page is laid out again in its new colours.
        if (event->type() == QEvent::PaletteChange) {
            const QString style = pageStyle(palette());
            if (style != document()->defaultStyleSheet()) {
                document()->setDefaultStyleSheet(style);
                if (!source().isEmpty())
                    reload();
            }
        }
    }

private:
    std::shared_ptr<const HelpFile> m_file;
};

// Keys that move from the search field into the list, as in any finder.
class SearchKeys final : public QObject {
public:
    SearchKeys(QLineEdit* search, QListWidget* list)
        : QObject(search)
        , m_list(list)
    {
        search->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
                m_list->setFocus(Qt::TabFocusReason);
                if (!m_list->currentItem() && m_list->count() > 0)
                    m_list->setCurrentRow(0);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QListWidget* m_list;
};

} // namespace

HelpViewer::HelpViewer(std::shared_ptr<const HelpFile> file, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_file(std::move(file))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(programTitle() + QStringLiteral(" Help"));

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(6, 6, 3, 6);
    m_search = ui::textField("helpSearch", 0, left);
    m_search->setPlaceholderText(tr("Type words to look for"));
    m_search->setClearButtonEnabled(true);
    QLabel* findLabel = ui::caption(tr("&Find topics:"), m_search, left);
    m_topics = new QListWidget;
    m_topics->setObjectName(QStringLiteral("helpTopics"));
    m_topics->setAccessibleName(tr("Topics"));
    m_topics->setUniformItemSizes(true);
    m_topics->setSpacing(1);
    leftLayout->addWidget(findLabel);
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_topics, 1);
    new SearchKeys(m_search, m_topics);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(3, 6, 6, 6);
    auto* buttons = new QHBoxLayout;
    const auto button
        = [right, buttons](const QString& name, const QString& text, const QString& tip) {
              auto* b = new QToolButton(right);
              b->setObjectName(name);
              b->setText(text);
              b->setToolTip(tip);
              b->setToolButtonStyle(Qt::ToolButtonTextOnly);
              buttons->addWidget(b);
              return b;
          };
    QToolButton* contents = button(QStringLiteral("btnContents"), tr("&Contents"), tr("Contents"));
    QToolButton* back = button(QStringLiteral("btnBack"), tr("&Back"), tr("Back (Alt+Left)"));
    QToolButton* forward
        = button(QStringLiteral("btnForward"), tr("F&orward"), tr("Forward (Alt+Right)"));
    buttons->addStretch(1);
    auto* page = new TopicBrowser(m_file, right);
    m_page = page;
    m_page->setObjectName(QStringLiteral("helpPage"));
    m_page->setOpenLinks(false);
    m_page->document()->setDocumentMargin(12);
    rightLayout->addLayout(buttons);
    rightLayout->addWidget(m_page, 1);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 550});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    left->setMinimumWidth(150);
    right->setMinimumWidth(240);
    resize(800, 580);

    back->setEnabled(false);
    forward->setEnabled(false);
    connect(contents, &QToolButton::clicked, this, &HelpViewer::showContents);
    connect(back, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(forward, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    connect(m_page, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
    // The browser handles Alt+Left and Alt+Right itself only while it has the focus.
    auto* backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(backKey, &QShortcut::activated, m_page, &QTextBrowser::backward);
    auto* forwardKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    connect(forwardKey, &QShortcut::activated, m_page, &QTextBrowser::forward);
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        if (m_search->hasFocus() && !m_search->text().isEmpty())
            m_search->clear();
        else
            close();
    });

    connect(m_search, &QLineEdit::textChanged, this, &HelpViewer::search);
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        for (int row = 0; row < m_topics->count(); ++row) {
            const QString id = m_topics->item(row)->data(kTopicIdRole).toString();
            if (id.isEmpty())
                continue;
            m_topics->setCurrentRow(row);
            showTopic(id);
            m_topics->setFocus(Qt::OtherFocusReason);
            return;
        }
    });
    connect(m_topics, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && !item->data(kTopicIdRole).toString().isEmpty())
            showTopic(item->data(kTopicIdRole).toString());
    });
    connect(m_topics, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item->data(kTopicIdRole).toString().isEmpty())
            return;
        showTopic(item->data(kTopicIdRole).toString());
        m_page->setFocus(Qt::OtherFocusReason);
    });
    connect(m_page, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QString fragment = url.fragment();
        if (url.scheme().isEmpty() || url.scheme() == kScheme) {
            if (!fragment.isEmpty() && m_file->byId(fragment)) {
                showTopic(fragment);
                return;
            }
            if (url.scheme() == kScheme && !url.path().isEmpty() && url.path() != m_currentId
                && m_file->byId(url.path()))
                showTopic(url.path());
            if (!fragment.isEmpty())
                m_page->scrollToAnchor(fragment);
            return;
        }
        QDesktopServices::openUrl(url);
    });
    connect(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        if (url.scheme() != kScheme)
            return;
        m_currentId = url.path();
        // Keep the list's selection on the topic being read, without reopening it.
        const QSignalBlocker block(m_topics);
        m_topics->setCurrentItem(nullptr);
        for (int row = 0; row < m_topics->count(); ++row) {
            if (m_topics->item(row)->data(kTopicIdRole).toString() == m_currentId) {
                m_topics->setCurrentRow(row);
                break;
            }
        }
    });

    search(QString());
}

HelpViewer::~HelpViewer() = default;

void HelpViewer::showContents()
{
    if (m_file->byId(QStringLiteral("contents")))
        showTopic(QStringLiteral("contents"));
    else if (!m_file->topics().isEmpty())
        showTopic(m_file->topics().constFirst().id);
}

void HelpViewer::showFinder()
{
    m_search->clear();
    if (m_currentId.isEmpty())
        showContents();
    m_search->setFocus(Qt::OtherFocusReason);
}

void HelpViewer::showContext(int context, const QString& section)
{
    if (const HelpTopic* topic = m_file->forContext(context, section))
        showTopic(topic->id);
    else
        showContents();
}

QString HelpViewer::currentTopicId() const
{
    return m_currentId;
}

void HelpViewer::showTopic(const QString& id)
{
    if (id == m_currentId || !m_file->byId(id))
        return;
    m_page->setSource(topicUrl(id), QTextDocument::HtmlResource);
}

void HelpViewer::search(const QString& words)
{
    const QSignalBlocker block(m_topics);
    m_topics->clear();
    const QList<const HelpTopic*> hits = m_file->search(words);
    for (const HelpTopic* topic : hits) {
        auto* item = new QListWidgetItem(topic->title, m_topics);
        item->setData(kTopicIdRole, topic->id);
        if (topic->id == m_currentId)
            m_topics->setCurrentItem(item);
    }
    if (hits.isEmpty()) {
        auto* none = new QListWidgetItem(tr("No topics found."), m_topics);
        none->setFlags(Qt::NoItemFlags);
    }
}
