// Templates and letters go through the practice's word processor and back.
// Each test saves a document, lets a word processor installed here read it and
// write it again as RTF (headless), and reads what came back. Skipped when the
// word processor is not installed.
#include "richtext/FieldMark.h"
#include "richtext/RtfImages.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// A template as the program writes one: two fields, a list, a table, a picture and a page break.
void fillTemplate(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Wywiad: "));
    cursor.insertText(QStringLiteral("bóle głowy"), FieldMark::formatFor(6));
    cursor.insertText(QStringLiteral(" od rana, "), FieldMark::formatFor(0));
    cursor.insertText(QStringLiteral("gorączka"), FieldMark::formatFor(12));
    cursor.insertText(QStringLiteral("."), FieldMark::formatFor(0));

    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    cursor.createList(bullets);
    cursor.insertText(QStringLiteral("morfologia krwi"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("próby wątrobowe"));

    cursor.insertBlock(QTextBlockFormat());
    if (QTextList *list = cursor.currentList())
        list->remove(cursor.block());
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120), QTextLength(QTextLength::FixedLength, 80)});
    QTextTable *table = cursor.insertTable(2, 2, tableFormat);
    const QStringList cells{QStringLiteral("Badanie"), QStringLiteral("Wynik"), QStringLiteral("RR"), QStringLiteral("120/80")};
    for (int i = 0; i < 4; ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells[i]);
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);

    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      RtfImages::formatFor(document, RtfImages::fromImage(image), 48, 36));
    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(newPage);
    cursor.insertText(QStringLiteral("Druga strona"));
}

struct WordProcessor {
    QString program;
    QStringList arguments; // %1 the file in, %2 the folder out, %3 the file out
};

// What the word processor made of `rtf`, written back as RTF; empty when it failed.
QByteArray throughWordProcessor(const WordProcessor &processor, const QByteArray &rtf, const QTemporaryDir &dir)
{
    const QString in = dir.filePath(QStringLiteral("szablon.rtf"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        return {};
    file.close();
    const QString outFolder = dir.filePath(QStringLiteral("wynik"));
    QDir().mkpath(outFolder);
    const QString out = outFolder + QStringLiteral("/szablon.rtf");
    QStringList arguments;
    for (const QString &argument : processor.arguments)
        arguments << QString(argument).replace(QLatin1String("%1"), in).replace(QLatin1String("%2"), outFolder).replace(QLatin1String("%3"), out)
                         .replace(QLatin1String("%4"), QUrl::fromLocalFile(dir.filePath(QStringLiteral("profil"))).toString());
    QProcess run;
    run.start(processor.program, arguments);
    if (!run.waitForFinished(120000))
        return {};
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

} // namespace

class WordProcessorsTest : public QObject
{
    Q_OBJECT

private slots:
    void templateComesBack_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("keepsLists");
        // A profile of its own, so that a word processor the user has open does not get the job.
        QTest::addRow("office suite") << "soffice"
                                      << QStringList{"-env:UserInstallation=%4", "--headless", "--convert-to",
                                                     "rtf:Rich Text Format", "--outdir", "%2", "%1"}
                                      << true;
        // It writes list items back as paragraphs of their own, the text kept.
        QTest::addRow("word processor") << "abiword" << QStringList{"--to=rtf", "-o", "%3", "%1"} << false;
    }

    void templateComesBack()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, keepsLists);
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + QStringLiteral(" is not installed")));
        QTemporaryDir dir;
        QTextDocument original;
        fillTemplate(original);

        const QByteArray back = throughWordProcessor({program, arguments}, RtfWriter::write(original), dir);
        QVERIFY2(!back.isEmpty(), "the word processor wrote nothing");
        QTextDocument loaded;
        RtfReader::read(back, loaded);

        // The fields keep their numbers, over the same text.
        for (const auto &[number, text] : {std::pair{6, QStringLiteral("bóle głowy")}, std::pair{12, QStringLiteral("gorączka")}}) {
            const QTextCursor found = loaded.find(text);
            QVERIFY2(!found.isNull(), qPrintable(text));
            const FieldMark::Span span = FieldMark::fieldAt(loaded, found.selectionStart() + 1);
            QCOMPARE(span.number, number);
            QCOMPARE(span.start, found.selectionStart());
            QCOMPARE(span.length, int(text.size()));
        }
        QCOMPARE(FieldMark::fieldAt(loaded, loaded.find(QStringLiteral("od rana")).selectionStart() + 1).number, 0);

        const QTextBlock item = loaded.find(QStringLiteral("próby wątrobowe")).block();
        QCOMPARE(item.textList() != nullptr, keepsLists);
        if (keepsLists)
            QCOMPARE(item.textList()->count(), 2);

        const QTextCursor cell = loaded.find(QStringLiteral("120/80"));
        QVERIFY(!cell.isNull());
        QTextTable *table = cell.currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 2);
        QCOMPARE(table->columns(), 2);
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("120/80"));

        QVERIFY(loaded.toRawText().contains(QChar::ObjectReplacementCharacter));
        const QTextBlock secondPage = loaded.find(QStringLiteral("Druga strona")).block();
        QVERIFY(secondPage.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }
};

QTEST_MAIN(WordProcessorsTest)
#include "wordprocessors_test.moc"
