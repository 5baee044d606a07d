/*
 * Shows an HTML help file in one tab and a keyword list built from its meta lines in the other.
 * showContents(), showPage() and showIndex() each call load() first, which skips a file already
 * shown, then pick the tab and call present(). Typing in the keyword box moves the selection
 * through filterKeywords(); Enter or activating an item runs openKeyword(), which scrolls the page
 * to the anchor stored with that item. An unreadable file still opens the window, with a message
 * as the page.
 */
#include "app/HelpWindow.h"

#include "app/TextFile.h"
#include "app/WindowPlacement.h"

#include <QCollator>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaClassInfo>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
const int anchorRole = Qt::UserRole + 1;
}

HelpWindow::HelpWindow(Program &, QWidget *parent)
    : QWidget(parent, Qt::Window), m_tabs(new QTabWidget(this)), m_page(new QTextBrowser),
      m_keyword(new QLineEdit), m_keywords(new QListWidget)
{
    setObjectName(QStringLiteral("Pomoc"));
    setWindowTitle(QStringLiteral("Pomoc - Kurandis"));
    m_page->setOpenLinks(true);

    auto *index = new QWidget;
    auto *indexLayout = new QVBoxLayout(index);
    indexLayout->addWidget(m_keyword);
    indexLayout->addWidget(m_keywords);
    m_tabs->addTab(m_page, QStringLiteral("Spis treści"));
    m_tabs->addTab(index, QStringLiteral("Indeks"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    resize(640, 480);

    connect(m_keyword, &QLineEdit::textEdited, this, &HelpWindow::filterKeywords);
    connect(m_keyword, &QLineEdit::returnPressed, this, &HelpWindow::openKeyword);
    connect(m_keywords, &QListWidget::itemActivated, this, &HelpWindow::openKeyword);
}

bool HelpWindow::load(const QString &helpFile)
{
    if (helpFile == m_loadedFile && !m_page->toHtml().isEmpty())
        return true;
    const std::optional<QString> html = TextFile::readText(helpFile);
    m_keywords->clear();
    if (!html) {
        m_page->setPlainText(QStringLiteral("Brak pliku pomocy: ") + helpFile);
        // Forgotten, so that the next call tries the file again.
        m_loadedFile.clear();
        return false;
    }
    m_page->setHtml(*html);
    static const QRegularExpression keyword(
        QStringLiteral("<meta\\s+name=\"index\"\\s+content=\"([^\"|]+)\\|([^\"]*)\"\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> anchors;
    QStringList keywords;
    for (auto it = keyword.globalMatch(*html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A keyword met twice is listed once, and insert() leaves it the later anchor: after
        // "Sieć|a" and "Sieć|b" it opens b.
        if (!anchors.contains(match.captured(1)))
            keywords << match.captured(1);
        anchors.insert(match.captured(1), match.captured(2));
    }
    sortKeywords(keywords);
    for (const QString &text : std::as_const(keywords)) {
        auto *item = new QListWidgetItem(text, m_keywords);
        item->setData(anchorRole, anchors.value(text));
    }
    m_loadedFile = helpFile;
    return true;
}

void HelpWindow::sortKeywords(QStringList &keywords)
{
    QCollator polish{QLocale(QLocale::Polish, QLocale::Poland)};
    polish.setCaseSensitivity(Qt::CaseInsensitive);
    // The collator puts Ś right after S, where comparing code points would put it after Z.
    std::stable_sort(keywords.begin(), keywords.end(),
                     [&polish](const QString &a, const QString &b) { return polish.compare(a, b) < 0; });
}

QString HelpWindow::pageOf(const QObject *window)
{
    const QMetaObject *meta = window ? window->metaObject() : nullptr;
    // indexOfClassInfo() also searches the base classes, so a window inherits its base's page
    // unless it names its own.
    const int index = meta ? meta->indexOfClassInfo("helpPage") : -1;
    return index >= 0 ? QString::fromLatin1(meta->classInfo(index).value()) : QStringLiteral("spis");
}

void HelpWindow::filterKeywords(const QString &typed)
{
    // Selects the first match and keeps all rows listed; when nothing begins with the typed text,
    // the selection stays where it was.
    for (int i = 0; i < m_keywords->count(); ++i) {
        QListWidgetItem *item = m_keywords->item(i);
        if (item->text().startsWith(typed, Qt::CaseInsensitive)) {
            m_keywords->setCurrentItem(item);
            return;
        }
    }
}

void HelpWindow::openKeyword()
{
    const QListWidgetItem *item = m_keywords->currentItem();
    if (!item)
        return;
    m_page->scrollToAnchor(item->data(anchorRole).toString());
    m_tabs->setCurrentWidget(m_page);
}

void HelpWindow::present(QWidget *owner)
{
    // A window already on screen stays where it is. At 640 by 480 its centre is (319, 239), so for
    // an owner centred at (599, 499) it moves to (280, 260).
    if (!isVisible()) {
        if (owner)
            move(owner->geometry().center() - rect().center());
        else
            centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::showContents(const QString &helpFile, QWidget *owner)
{
    load(helpFile);
    m_page->scrollToAnchor(QStringLiteral("spis"));
    m_page->moveCursor(QTextCursor::Start);
    m_tabs->setCurrentWidget(m_page);
    present(owner);
}

void HelpWindow::showPage(const QString &helpFile, const QString &anchor, QWidget *owner)
{
    load(helpFile);
    m_tabs->setCurrentWidget(m_page);
    present(owner);
    // Scrolled after present(), when the page is on screen at its real size.
    m_page->scrollToAnchor(anchor);
}

void HelpWindow::showIndex(const QString &helpFile, QWidget *owner)
{
    load(helpFile);
    // clear() does not emit textEdited, so filterKeywords() does not run and the list keeps its
    // selection.
    m_keyword->clear();
    m_tabs->setCurrentIndex(1);
    present(owner);
    m_keyword->setFocus();
}
