#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the officer list must do after a roster operation. The operations change the officers'
// records only; the list view carries out these steps, in this order, so that line i again
// stands for officer i.
struct ListUpdate
{
    struct Line
    {
        enum Change {
            Insert, // a new line `text` at `row`; the lines from there on move down
            Remove, // the line at `row`; the lines after it move up
            Rename, // the names of the line at `row` become `text`; its number stays
        };
        Change change = Insert;
        qint32 row = 0;
        QString text;

        friend bool operator==(const Line &, const Line &) = default;
    };

    // Every line anew, before the single lines below.
    std::optional<QStringList> refill;
    QList<Line> lines;
    // The line that was first in view before the change stays first in view.
    bool keepScroll = false;
    // The line to select at the end, which shows its officer; -1 leaves the selection alone.
    qint32 select = -1;

    friend bool operator==(const ListUpdate &, const ListUpdate &) = default;
};
