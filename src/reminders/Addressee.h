#pragma once

#include <QString>

// The addressee's town line of a letter and its envelope: the postal code
// before the town ("00-950 Warszawa"), as the post needs it to deliver; the
// town alone when the card has no code, the code alone when it has no town.
QString addresseeTownLine(const QString &postcode, const QString &city);
