// Feeds arbitrary bytes to the RTF reader. Besides crashes and hangs it checks
// that whatever the reader made of the input survives a save and a load: the
// same text, the same tables, lists and pictures, and the same file again.
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <cstdio>
#include <cstdlib>

namespace {

// The shape of a document: its tables with their sizes, and which paragraphs
// are list items of what style.
QString structureOf(const QTextDocument &document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (const QTextTable *table = qobject_cast<QTextTable *>(block.document()->frameAt(block.position())))
            out += QStringLiteral("T%1x%2 ").arg(table->rows()).arg(table->columns());
        if (const QTextList *list = block.textList())
            out += QStringLiteral("L%1/%2 ").arg(list->format().style()).arg(list->format().indent());
        out += QStringLiteral("P%1;").arg(block.length());
    }
    return out;
}

void fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts need an application; it lives as long as the process.
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument first;
    RtfReader::read(input, first);

    const QByteArray saved = RtfWriter::write(first);
    QTextDocument second;
    RtfReader::read(saved, second);
    if (second.toRawText() != first.toRawText())
        fail("text changed by a save and a load");
    if (structureOf(second) != structureOf(first))
        fail("tables or lists changed by a save and a load");
    if (RtfWriter::write(second) != saved)
        fail("saving a loaded file gave another file");
    return 0;
}
