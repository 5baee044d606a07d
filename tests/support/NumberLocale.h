#pragma once

#include <QLocale>

// Numbers and money written as under the named locale ("pl_PL", "C") for the
// life of the object, as on a workstation set up so; the locale before comes back.
class NumberLocale
{
public:
    explicit NumberLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~NumberLocale() { QLocale::setDefault(m_before); }

    NumberLocale(const NumberLocale &) = delete;
    NumberLocale &operator=(const NumberLocale &) = delete;

private:
    QLocale m_before;
};
