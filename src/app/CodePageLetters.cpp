#include "app/CodePageLetters.h"

#include <QSet>
#include <QStringDecoder>

#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace CodePageLetters {

namespace {

// Code points of a text (Qt 6.4 gives them as uint).
QList<char32_t> codePoints(const QString &text)
{
    QList<char32_t> points;
    for (const uint c : text.toUcs4())
        points << char32_t(c);
    return points;
}

const QSet<char32_t> &pageLetters()
{
    static const QSet<char32_t> letters = [] {
        QSet<char32_t> set;
        QByteArray bytes;
        for (int b = 0x20; b < 0x100; ++b)
            bytes += char(b);
        QStringDecoder decoder("windows-1250");
        for (char32_t c : codePoints(decoder.decode(bytes))) {
            // Bytes the page leaves undefined decode to the replacement character.
            if (c != 0xFFFD && !(c >= 0x7F && c < 0xA0))
                set.insert(c);
        }
        set.insert(U'\t');
        set.insert(U'\r');
        set.insert(U'\n');
        return set;
    }();
    return letters;
}

bool isHeld(char32_t c)
{
    return pageLetters().contains(c);
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

std::unique_ptr<icu::Transliterator> transliterator(const char *id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
}

QString transliterated(icu::Transliterator *through, const QString &text)
{
    if (!through)
        return text;
    icu::UnicodeString buffer(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    through->transliterate(buffer);
    return QString(reinterpret_cast<const QChar *>(buffer.getBuffer()), buffer.length());
}

// A letter with accents the page lacks: the base letter with as many of its
// accents as the page holds together ("ễ" has "ê" nowhere, so "e").
QString withoutMissingAccents(char32_t c)
{
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    const QList<char32_t> parts = codePoints(decomposed);
    if (parts.size() < 2 || !isHeld(parts.first()))
        return {};
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const char32_t pair[] = {parts.first(), parts.at(i)};
        const QString letter = QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C);
        const QList<char32_t> composed = codePoints(letter);
        if (composed.size() == 1 && isHeld(composed.first()))
            return QString::fromUcs4(&composed.first(), 1);
    }
    return QString::fromUcs4(&parts.first(), 1);
}

// One character the page lacks, after the run it stood in was spelled in Latin.
QString closestOf(char32_t c, icu::Transliterator *toAscii)
{
    if (isHeld(c))
        return QString::fromUcs4(&c, 1);
    if (isControl(c))
        return QStringLiteral(" ");
    // An accent that composes with nothing the page holds is left out.
    if (QChar::category(c) == QChar::Mark_NonSpacing)
        return {};
    const QString accentsDropped = withoutMissingAccents(c);
    if (!accentsDropped.isEmpty())
        return accentsDropped;
    const QString ascii = transliterated(toAscii, QString::fromUcs4(&c, 1));
    if (!ascii.isEmpty() && holds(ascii))
        return ascii;
    return QStringLiteral("?");
}

} // namespace

bool holds(const QString &text)
{
    for (char32_t c : codePoints(text)) {
        if (!isHeld(c))
            return false;
    }
    return true;
}

QString closest(const QString &original)
{
    if (holds(original))
        return original;
    // Letters typed as a base and a separate accent are one letter first.
    const QString text = original.normalized(QString::NormalizationForm_C);
    const std::unique_ptr<icu::Transliterator> toLatin = transliterator("Any-Latin");
    const std::unique_ptr<icu::Transliterator> toAscii = transliterator("Latin-ASCII");

    QString result;
    const QList<char32_t> characters = codePoints(text);
    for (qsizetype i = 0; i < characters.size();) {
        if (isHeld(characters.at(i))) {
            result += QString::fromUcs4(&characters.at(i), 1);
            ++i;
            continue;
        }
        // A whole run of missing letters at once: a word of another script is
        // spelled with its neighbours in view.
        qsizetype end = i;
        while (end < characters.size() && !isHeld(characters.at(end)))
            ++end;
        const QString run = transliterated(toLatin.get(), QString::fromUcs4(characters.constData() + i, end - i));
        for (char32_t c : codePoints(run))
            result += closestOf(c, toAscii.get());
        i = end;
    }
    if (result.isEmpty() && !text.isEmpty())
        result = QStringLiteral("?");
    return result;
}

} // namespace CodePageLetters
