#pragma once

#include <QWidget>

class Program;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

// The program's help: the help file (HTML) on a contents page, and its keyword
// index. Keywords are the file's <meta name="index" content="Keyword|anchor"> lines.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(Program &program, QWidget *parent = nullptr);

    void showContents(const QString &helpFile, QWidget *owner);
    // The keyword search with an empty keyword.
    void showIndex(const QString &helpFile, QWidget *owner);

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
