#pragma once

#include <QDate>
#include <QDateTime>

// "Today" and "now" for every due check, reminder and default date: one seam, so that
// tests run on fixed dates.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now)
        : m_now(std::move(now))
    { }
    explicit FixedClock(QDate today)
        : m_now(today, QTime(12, 0))
    { }
    QDateTime now() const override { return m_now; }
    void set(QDateTime now) { m_now = std::move(now); }
    void set(QDate today) { m_now = QDateTime(today, QTime(12, 0)); }

private:
    QDateTime m_now;
};
