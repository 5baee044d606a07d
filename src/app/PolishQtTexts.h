#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

// Qt's own texts (the buttons of message and input boxes, the text boxes'
// context menu, the file dialogs) in Polish for as long as this object lives.
// Qt's Polish translation comes from `folder`; where it is missing, a few
// words of the program's own stand in for the buttons and the context menu.
class PolishQtTexts
{
public:
    explicit PolishQtTexts(const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    ~PolishQtTexts();
    PolishQtTexts(const PolishQtTexts &) = delete;
    PolishQtTexts &operator=(const PolishQtTexts &) = delete;

    // True when Qt's own translation was found and is in use.
    bool hasQtTranslation() const { return m_qtLoaded; }

    // The program's own Polish for a few of Qt's words, whatever their context.
    class FewWords : public QTranslator
    {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                          int n = -1) const override;
    };

private:
    FewWords m_fewWords;
    QTranslator m_qt;
    bool m_qtLoaded = false;
};
