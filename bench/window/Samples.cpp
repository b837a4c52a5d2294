/*
 * Computes the median on a sorted copy, leaving the samples in the order added.
 */
#include "Samples.h"

#include <algorithm>

double Samples::medianMs() const
{
    if (m_values.isEmpty())
        return 0;
    QList<qint64> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    const qsizetype middle = sorted.size() / 2;
    // For 1, 2, 4 and 9 ms middle is 2, giving (2 + 4) / 2 = 3 ms.
    const double median = sorted.size() % 2 ? double(sorted.at(middle))
                                            : (sorted.at(middle - 1) + sorted.at(middle)) / 2.0;
    return median / 1e6;
}
