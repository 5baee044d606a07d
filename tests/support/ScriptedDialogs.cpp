/*
 * Replaces the program's dialogs with a list of what was shown and a queue of prepared answers.
 * Each box is recorded first; those that ask then take the next answer, while message() and beep()
 * take none. Answers are not tied to a kind of box, so a test must queue them in the order the
 * boxes will come up.
 */
#include "support/ScriptedDialogs.h"

#include <QTest>

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    // Prompts of input boxes and titles of file dialogs are left out.
    for (const Shown &box : m_shown)
        if (box.kind == Kind::Message || box.kind == Kind::Confirm)
            texts << box.text;
    return texts;
}

QString ScriptedDialogs::lastMessage() const
{
    const QStringList texts = messages();
    return texts.isEmpty() ? QString() : texts.last();
}

int ScriptedDialogs::beeps() const
{
    return int(std::count_if(m_shown.cbegin(), m_shown.cend(), [](const Shown &b) { return b.kind == Kind::Beep; }));
}

QVariant ScriptedDialogs::takeAnswer(const Shown &box)
{
    if (m_answers.isEmpty()) {
        // qFail() marks the test as failed but does not stop it. The invalid answer then reads as
        // a cancelled box: false, an empty text or no font.
        QTest::qFail(qPrintable(QStringLiteral("unexpected box without an answer: \"%1\" (%2)").arg(box.text, box.title)),
                     __FILE__, __LINE__);
        return {};
    }
    return m_answers.dequeue();
}

void ScriptedDialogs::message(const QString &text, const QString &title)
{
    m_shown << Shown{Kind::Message, text, title, {}, {}};
}

bool ScriptedDialogs::confirm(const QString &text, const QString &title)
{
    m_shown << Shown{Kind::Confirm, text, title, {}, {}};
    // Runs after the box is recorded and before its answer is taken, so the callback may still
    // queue that answer.
    if (whileAsking)
        whileAsking(m_shown.last());
    return takeAnswer(m_shown.last()).toBool();
}

QString ScriptedDialogs::input(const QString &prompt, const QString &title, const QString &preset)
{
    m_shown << Shown{Kind::Input, prompt, title, preset, {}};
    return takeAnswer(m_shown.last()).toString();
}

QString ScriptedDialogs::openFileName(const QString &title, const QString &filter, const QString &directory)
{
    m_shown << Shown{Kind::OpenFile, {}, title, filter, directory};
    return takeAnswer(m_shown.last()).toString();
}

QString ScriptedDialogs::saveFileName(const QString &title, const QString &filter, const QString &directory)
{
    m_shown << Shown{Kind::SaveFile, {}, title, filter, directory};
    return takeAnswer(m_shown.last()).toString();
}

QString ScriptedDialogs::directoryName(const QString &title, const QString &directory)
{
    m_shown << Shown{Kind::Directory, {}, title, {}, directory};
    return takeAnswer(m_shown.last()).toString();
}

std::optional<QFont> ScriptedDialogs::chooseFont(const QFont &)
{
    m_shown << Shown{Kind::Font, {}, {}, {}, {}};
    const QVariant answer = takeAnswer(m_shown.last());
    // answerCancelFont() queues an invalid value, which stands for Cancel.
    if (!answer.isValid())
        return std::nullopt;
    return answer.value<QFont>();
}

void ScriptedDialogs::beep()
{
    m_shown << Shown{Kind::Beep, {}, {}, {}, {}};
}
