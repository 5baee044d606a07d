#pragma once

#include <QWidget>

class Program;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

// The program's help: the help file (HTML) on a contents page, and its keyword
// index. Keywords are the file's <meta name="index" content="Keyword|anchor"> lines,
// listed in Polish alphabetical order.
//
// A window's own page is the anchor named by its class info "helpPage"
// (Q_CLASSINFO("helpPage", "karta")); F1 in the window opens it.
class HelpWindow : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "spis")
    Q_CLASSINFO("escapeCloses", "yes")

public:
    explicit HelpWindow(Program &program, QWidget *parent = nullptr);

    void showContents(const QString &helpFile, QWidget *owner);
    // The keyword search with an empty keyword.
    void showIndex(const QString &helpFile, QWidget *owner);
    // The contents page scrolled to `anchor`.
    void showPage(const QString &helpFile, const QString &anchor, QWidget *owner);

    // The help page of a window: its class info "helpPage", else the contents.
    static QString pageOf(const QObject *window);
    // Keywords in Polish alphabetical order ("Sieć", "Słowniki", "Ścieżki", "Uprawnienia").
    static void sortKeywords(QStringList &keywords);

    QTextBrowser *page() const { return m_page; }
    QLineEdit *keywordBox() const { return m_keyword; }
    QListWidget *keywordList() const { return m_keywords; }

private:
    bool load(const QString &helpFile);
    void filterKeywords(const QString &typed);
    void openKeyword();
    void present(QWidget *owner);

    QTabWidget *m_tabs;
    QTextBrowser *m_page;
    QLineEdit *m_keyword;
    QListWidget *m_keywords;
    QString m_loadedFile;
};
