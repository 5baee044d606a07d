#pragma once

#include "app/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QVariant>
#include <functional>

// Records every box shown and answers from a queue that the test fills.
// A box that needs an answer and finds none fails the running test.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Confirm, Input, OpenFile, SaveFile, Font, Beep, Directory };
    struct Shown {
        Kind kind;
        QString text;  // message or prompt
        QString title;
        QString extra; // preset of an input box, filter of a file dialog
        QString directory = {}; // the folder a file dialog opens in
    };

    // Answers, taken in order by the boxes that ask.
    void answerConfirm(bool ok) { m_answers.enqueue(ok); }
    void answerText(const QString &text) { m_answers.enqueue(text); }        // input, file and folder dialogs
    void answerFont(const QFont &font) { m_answers.enqueue(font); }
    void answerCancelFont() { m_answers.enqueue(QVariant()); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList messages() const; // texts of the message boxes (OK only and OK/Cancel)
    QString lastMessage() const;
    int beeps() const;
    int pendingAnswers() const { return int(m_answers.size()); }
    void clear() { m_shown.clear(); m_answers.clear(); }
    // Run while a question waits for its answer: what a program killed at
    // that moment would leave behind is what the test finds then.
    std::function<void(const Shown &)> whileAsking;

    void message(const QString &text, const QString &title = programTitle()) override;
    bool confirm(const QString &text, const QString &title = programTitle()) override;
    QString input(const QString &prompt, const QString &title, const QString &preset = {}) override;
    QString openFileName(const QString &title, const QString &filter, const QString &directory = {}) override;
    QString saveFileName(const QString &title, const QString &filter, const QString &directory = {}) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    void beep() override;
    QString directoryName(const QString &title, const QString &directory) override;

private:
    QVariant takeAnswer(const Shown &box);

    QList<Shown> m_shown;
    QQueue<QVariant> m_answers;
};
