#pragma once

#include "store/Schema.h"

#include <QDate>
#include <QVariant>
#include <optional>

// How a value enters a field of each kind and how it reads back.
namespace FieldValues {

// The value as stored in a field of this kind, or nullopt (with the reason in
// `error`) when the field cannot hold it. Empty text becomes "no value" in
// whole-number and date fields and stays empty text in text fields; a date
// field takes a QDate as "dd.mm.yy" text and text as typed.
std::optional<QVariant> toStorage(const FieldDef &field, const QVariant &value, QString *error = nullptr);

// A stored value as its kind reads: bool for yes/no (false when empty), qlonglong
// for whole numbers, QString otherwise. A field without a value reads as a
// null QVariant of that type (isNull() is true).
QVariant fromStorage(FieldKind kind, const QVariant &stored);

// A day as the program writes it: "dd.mm.yy".
QString shortDate(QDate day);

} // namespace FieldValues
