#pragma once

#include "app/Clock.h"

// A clock that stands still at the day and time a test gives.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDate day = QDate(2009, 6, 15), QTime time = QTime(10, 30))
        : m_now(day, time) {}

    QDate today() const override { return m_now.date(); }
    QDateTime now() const override { return m_now; }
    void set(QDate day, QTime time = QTime(10, 30)) { m_now = QDateTime(day, time); }

private:
    QDateTime m_now;
};
