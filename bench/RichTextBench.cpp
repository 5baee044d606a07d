/*
 * Builds one large RTF letter in a temporary folder and registers two benchmarks on it: the
 * program's reader and writer, and the office suite run as a separate process. The two share a
 * name apart from "/store" and "/sql", which is how RatioReporter pairs them, so "sql" here stands
 * for the office suite. Both bodies find the letter through documentPath, so
 * finishRichTextBenchmarks, which deletes the folder, has to wait until the benchmarks have run.
 */
#include "RichTextBench.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfImages.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr qsizetype DocumentBytes = 5 * 1024 * 1024;

// Owns the directory with the letter, the converted copy and the office suite's profile;
// destroying it removes them from disk.
std::unique_ptr<QTemporaryDir> folder;
QString documentPath;

// One page of a letter: formatted text with fields, a list, a table and a picture.
void appendPage(QTextDocument &document, QTextCursor &cursor, int page)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    cursor.insertText(QStringLiteral("Skierowanie nr %1").arg(page), bold);
    cursor.insertBlock();
    for (int i = 0; i < 12; ++i) {
        cursor.insertText(QStringLiteral("Pacjent zgłasza bóle głowy i gorączkę od trzech dni; "), QTextCharFormat());
        cursor.insertText(QStringLiteral("ciśnienie 140/90"), FieldMark::formatFor(1 + i % 7));
        cursor.insertText(QStringLiteral(", zalecono odpoczynek i kontrolę za tydzień. "), FieldMark::formatFor(0));
    }
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // createList turns the current block into the first item, so a new block is begun first;
    // otherwise the paragraph above would become a bullet.
    cursor.insertBlock();
    QTextList *list = cursor.createList(bullets);
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("badanie %1: morfologia, próby wątrobowe").arg(i + 1));
    }
    // A block inserted without a format would carry the list on, and the table would land in a
    // sixth item.
    cursor.insertBlock(QTextBlockFormat());
    list->remove(cursor.block());
    QTextTableFormat tableFormat;
    tableFormat.setBorder(1);
    QTextTable *table = cursor.insertTable(4, 3, tableFormat);
    // Cells are counted row by row: cell 7 goes to row 2, column 1.
    for (int cell = 0; cell < 12; ++cell)
        table->cellAt(cell / 3, cell % 3).firstCursorPosition().insertText(QStringLiteral("wynik %1").arg(cell));
    // insertTable leaves the cursor in the first cell. Going on from the last cell to the next
    // block gets it out of the table, so the picture and the next page are not nested inside.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(page % 360, 200, 200));
    // An inline picture is this one character carrying an image format.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                      RtfImages::formatFor(document, RtfImages::fromImage(image), 64, 64));
    cursor.insertBlock();
}

void readAndWrite(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument document;
        RtfReader::load(documentPath, document);
        benchmark::DoNotOptimize(RtfWriter::write(document));
    }
}

void officeSuiteConversion(benchmark::State &state, const QString &program)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess run;
        const QString out = folder->filePath(QStringLiteral("out"));
        // A profile of its own keeps the conversion apart from the user's settings and from an
        // office suite already open.
        run.start(program, {QStringLiteral("-env:UserInstallation=")
                                + QUrl::fromLocalFile(folder->filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("rtf:Rich Text Format"), QStringLiteral("--outdir"), out, documentPath});
        // Waits ten minutes at most. The output file is the proof of success; the exit code is not
        // looked at.
        if (!run.waitForFinished(600000) || !QFile::exists(out + QStringLiteral("/letter.rtf"))) {
            state.SkipWithError("the office suite did not convert the document");
            return;
        }
        // Manual timing expects seconds: 90 000 ms is passed as 90.0. It includes the start of the
        // process.
        state.SetIterationTime(timer.elapsed() / 1000.0);
        // A file left over would make a later failed conversion look successful.
        QFile::remove(out + QStringLiteral("/letter.rtf"));
    }
}

} // namespace

void registerRichTextBenchmarks(bool withOfficeSuite)
{
    if (!withOfficeSuite) {
        std::printf("The 5 MB rich text line (against the office suite's conversion) runs with --office-suite.\n");
        return;
    }
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        std::printf("The office suite (soffice) is not installed: the 5 MB rich text line is skipped.\n");
        return;
    }
    folder = std::make_unique<QTemporaryDir>();
    documentPath = folder->filePath(QStringLiteral("letter.rtf"));
    QTextDocument document;
    QTextCursor cursor(&document);
    // Measuring the size writes the whole document out, so it is done once per 40 pages. Page
    // numbers run on without gaps: the first pass makes 40 to 79, the second 80 to 119.
    for (int page = 1; RtfWriter::write(document).size() < DocumentBytes; page += 1) {
        for (int i = 0; i < 40; ++i)
            appendPage(document, cursor, page * 40 + i);
    }
    if (!RtfWriter::writeFile(document, documentPath)) {
        std::fprintf(stderr, "the 5 MB rich text cannot be written\n");
        return;
    }
    std::printf("A rich text of %.1f MB made.\n", QFile(documentPath).size() / 1048576.0);
    const char *name = "read and write a 5 MB rich text vs the office suite's conversion";
    benchmark::RegisterBenchmark((std::string(name) + "/store").c_str(), readAndWrite)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true);
    // One conversion takes minutes: it is run once.
    benchmark::RegisterBenchmark((std::string(name) + "/sql").c_str(), officeSuiteConversion, office)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
}

// Harmless when registration ended early, as there is then no folder to delete.
void finishRichTextBenchmarks()
{
    folder.reset();
}
