#pragma once

#include <QList>

// Durations of repeated runs of one thing.
class Samples
{
public:
    void add(qint64 nanoseconds) { m_values.append(nanoseconds); }
    qsizetype count() const { return m_values.size(); }
    // The median in milliseconds; 0 without samples.
    double medianMs() const;

private:
    QList<qint64> m_values;
};
