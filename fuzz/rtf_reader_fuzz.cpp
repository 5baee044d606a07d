// Feeds arbitrary bytes to the RTF reader. Besides crashes and hangs it checks
// that whatever the reader made of the input survives a save and a load.
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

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
    if (second.toRawText() != first.toRawText()) {
        std::fprintf(stderr, "text changed by a save and a load\n");
        std::abort();
    }
    if (RtfWriter::write(second) != saved) {
        std::fprintf(stderr, "saving a loaded file gave another file\n");
        std::abort();
    }
    return 0;
}
