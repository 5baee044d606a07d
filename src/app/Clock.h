#pragma once

#include <QDate>
#include <QDateTime>

#include "printing/PrintServices.h"

// Today and now, behind a service so that tests can fix the date.
class Clock : public PrintClock
{
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    QDateTime now() const override = 0;
};

class SystemClock : public Clock
{
public:
    QDate today() const override { return QDate::currentDate(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
