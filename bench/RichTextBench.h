#pragma once

// Reading and writing a 5 MB rich text (paragraphs, fields, lists, tables and
// pictures) with the program's RTF reader and writer, beside the office
// suite's headless conversion of the same file, RTF to RTF. The conversion
// takes minutes and is neither plain SQL nor a library call: the line runs
// only when `withOfficeSuite` (the option "--office-suite"); without it, or
// without the office suite, only a notice is printed.
void registerRichTextBenchmarks(bool withOfficeSuite);
void finishRichTextBenchmarks();
