#pragma once

#include "app/BusyPointer.h"
#include "printing/PrintServices.h"

#include <QFont>
#include <QString>
#include <optional>

class QWidget;

// Every modal box the program shows goes through this service, so that a test
// can answer them and see what was shown.
class Dialogs : public PrintMessages
{
public:
    virtual ~Dialogs() = default;

    // The program's own title, carried by every box that names none.
    static QString programTitle() { return QStringLiteral("Kurandis"); }

    // A message with one OK button.
    void message(const QString &text, const QString &title = programTitle()) override = 0;
    // A message with OK and Cancel; true when OK was chosen.
    virtual bool confirm(const QString &text, const QString &title = programTitle()) = 0;
    // An input box; empty text when cancelled, as the program's callers expect.
    virtual QString input(const QString &prompt, const QString &title, const QString &preset = {}) = 0;
    // Common file dialogs. The filter is "Description|pattern|Description|pattern".
    // Empty text when cancelled.
    virtual QString openFileName(const QString &title, const QString &filter, const QString &directory = {}) = 0;
    virtual QString saveFileName(const QString &title, const QString &filter, const QString &directory = {}) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    virtual void beep() = 0;
    // The program's busy pointer, for as long as `busy` stands.
    void showBusy(bool busy) override;
    // A folder to choose, starting at `directory`; empty text when cancelled.
    // Boxes that never ask for a folder need not give one.
    virtual QString directoryName(const QString &title, const QString &directory) { return (void)title, (void)directory, QString(); }

private:
    std::optional<BusyPointer> m_busyPointer;
};

// The real boxes of Qt Widgets.
class WidgetDialogs : public Dialogs
{
public:
    void message(const QString &text, const QString &title = programTitle()) override;
    bool confirm(const QString &text, const QString &title = programTitle()) override;
    QString input(const QString &prompt, const QString &title, const QString &preset = {}) override;
    QString openFileName(const QString &title, const QString &filter, const QString &directory = {}) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &directory = {}) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    void beep() override;
    QString directoryName(const QString &title, const QString &directory) override;

    // "Desc|*.x|Other|*.y" becomes "Desc (*.x);;Other (*.y)".
    static QString qtFilter(const QString &filter);
};
