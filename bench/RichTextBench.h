#pragma once

// Reading and writing a 5 MB rich text (paragraphs, fields, lists, tables and
// pictures) with the program's RTF reader and writer, beside the office
// suite's headless conversion of the same file, RTF to RTF. Without the office
// suite only a notice is printed.
void registerRichTextBenchmarks();
void finishRichTextBenchmarks();
